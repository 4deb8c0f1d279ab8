// Prints the humans' clips as the game builds them (JSON), for tools/models/check_rig.py
// --reference. tools/models/check builds it against the release build's libraries when they are
// there.
#include <cstdio>
#include <string>
#include "content/humans/human_clips.h"
#include "content/humans/human_rig.h"

// Walks the three pose sets and prints one JSON object to standard output: file name, then clip
// name, then length, joint tracks and hip track. Commas are written before items, so each level
// keeps its own first flag. Nothing is collected first; each piece is printed as soon as its keys
// are formatted.
int main() {
  const std::pair<const char*, content::Pose> files[] = {
      {"human_clips_standing", content::Pose::Walking},
      {"human_clips_sitting", content::Pose::Sitting},
      {"human_clips_sleeping", content::Pose::Sleeping}};
  std::printf("{");
  bool first_file = true;
  for (auto [file, kind] : files) {
    std::printf("%s\"%s\": {", first_file ? "" : ",", file);
    first_file = false;
    const auto& set = content::human_clips(kind);
    // A copy, so the walk clip can join the list without changing the shared set.
    auto clips = set.clips_ani;
    if (set.walk) clips.push_back(set.walk);
    bool first_clip = true;
    for (const auto& clip : clips) {
      std::printf("%s\"%s\": {\"length\": %g, \"tracks\": {", first_clip ? "" : ",",
                  clip->name.c_str(), clip->length);
      first_clip = false;
      const std::string root = "Body/BodyCasual/";
      bool first_track = true;
      std::string hips;
      for (const auto& track : clip->tracks) {
        if (track.path.rfind(root, 0) != 0) continue;
        std::string path = track.path.substr(root.size());
        // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is the
        // joint; "A/B" gives "B".
        std::string joint = path.substr(path.rfind('/') + 1);
        std::string keys = "[";
        for (std::size_t i = 0; i < track.keys.size(); ++i) {
          const auto& k = track.keys[i];
          char buf[128];
          std::snprintf(buf, sizeof buf, "%s[%.6g, [%.6g, %.6g, %.6g]]", i ? "," : "", k.time,
                        k.value.x, k.value.y, k.value.z);
          keys += buf;
        }
        keys += "]";
        if (track.channel == engine::Channel::Position) {
          // Position keys are held back for the "hips" member after the tracks; a later position
          // track replaces an earlier one. Skipping the print leaves first_track as it was, so no
          // stray comma appears.
          hips = keys;
          continue;
        }
        std::printf("%s\"%s\": %s", first_track ? "" : ",", joint.c_str(), keys.c_str());
        first_track = false;
      }
      std::printf("}, \"hips\": %s}", hips.c_str());
    }
    std::printf("}");
  }
  std::printf("}\n");
}
