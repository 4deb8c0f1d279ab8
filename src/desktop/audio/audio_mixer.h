#pragma once

// Audio sources through SDL2_mixer: each source plays its clip on a channel of its own at its
// volume; looping sources loop until stopped, disabled or destroyed.

#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/audio/audio_device.h"
#include "engine/base/ref.h"

struct Mix_Chunk;

namespace engine {
class AudioSource;
}

namespace desktop {

class AudioMixer : public engine::AudioDevice {
 public:
  AudioMixer() = default;
  ~AudioMixer() override;
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // Opens the audio output and makes the sounds: the synthesised ones, then any .wav or .ogg
  // under sound_folder (file name without extension as the clip name). False when there is no
  // audio output; the game then runs silent.
  bool open(const std::string& sound_folder, std::string* error);
  bool is_open() const { return open_; }

  void play(const engine::AudioSource& source) override;
  void stop(const engine::AudioSource& source) override;
  void set_volume(const engine::AudioSource& source, float volume) override;

  // Once a frame: silences channels whose source has gone and forgets finished ones.
  void update();
  void pause(bool paused);

  bool has_clip(const std::string& name) const { return chunks_.count(name) > 0; }
  int active_channels() const { return static_cast<int>(channels_.size()); }

 private:
  struct Channel {
    engine::Ref<const engine::AudioSource> source;
    bool loop = false;
  };

  bool open_ = false;
  std::unordered_map<std::string, Mix_Chunk*> chunks_;
  std::map<int, Channel> channels_;
  std::unordered_set<std::string> reported_;
};

}  // namespace desktop
