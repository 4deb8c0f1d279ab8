// One frame of the loop over 200 nodes carrying 400 components, each with a small frame update,
// as a level's scene holds them.

#include <cmath>
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "figures.h"

namespace {

class Spin : public engine::Component {
 public:
  float degrees_per_second = 30.0f;

 protected:
  void update() override {
    node().rotate({0.0f, degrees_per_second * world().time().delta(), 0.0f});
  }
};

class Bob : public engine::Component {
 public:
  float height = 0.1f;

 protected:
  void update() override {
    engine::Vec3 p = node().local_position();
    p.y = height * std::sin(static_cast<float>(world().time().time()) * 2.0f);
    node().set_local_position(p);
  }
};

void Frame200Nodes(benchmark::State& state) {
  engine::World world;
  world.register_scene("Bench", [](engine::World& w) {
    // 50 groups of a parent with three children, like furniture and humans under a room.
    for (int group = 0; group < 50; ++group) {
      engine::Node& parent = w.create_node("group" + std::to_string(group));
      for (int i = 0; i < 4; ++i) {
        engine::Node& node = i == 0 ? parent : parent.create_child("item" + std::to_string(i));
        node.set_local_position({static_cast<float>(i), 0.0f, static_cast<float>(group)});
        node.add_component<Spin>();
        node.add_component<Bob>();
      }
    }
  });
  world.load_scene_now("Bench");
  world.run_frames(10);

  bench::Samples samples(1 << 16);
  for (auto _ : state) samples.time([&] { world.frame(engine::World::kHeadlessFrame); });
  state.counters["nodes"] = static_cast<double>(world.node_count());
  bench::record("frame_200_nodes_us", samples.median(), "us");
}
BENCHMARK(Frame200Nodes)->UseRealTime()->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) { return bench::run(argc, argv); }
