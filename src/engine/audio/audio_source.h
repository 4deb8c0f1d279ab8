#pragma once

#include <string>

#include "engine/scene/component.h"

namespace engine {

// A sound on a node: clip name (a sound the audio device knows), volume in [0, 1], loop flag.
// playing() says play() ran and stop() has not since; the engine does not learn when a
// non-looping clip's sound has ended, so the flag stays set until stop() or a disable.
class AudioSource : public Component {
 public:
  std::string clip;
  bool loop = false;
  bool play_on_enable = false;

  AudioSource() = default;
  // A copy keeps the clip, loop and volume but is not playing: nothing has asked it to yet.
  AudioSource(const AudioSource& other)
      : Component(other),
        clip(other.clip),
        loop(other.loop),
        play_on_enable(other.play_on_enable),
        volume_(other.volume_) {}

  float volume() const { return volume_; }
  void set_volume(float v);
  void play();
  void stop();
  bool playing() const { return playing_; }
  int play_count() const { return play_count_; }

 protected:
  void on_enable() override;
  void on_disable() override;

 private:
  float volume_ = 1.0f;
  bool playing_ = false;
  int play_count_ = 0;
};

}  // namespace engine
