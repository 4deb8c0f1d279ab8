#pragma once

// Audio sources through Web Audio: the synthesised sounds become buffers of one AudioContext,
// each playing source gets a buffer source and a gain of its own. Browsers keep a page silent
// until a gesture, so the context is resumed from the first press.

#include <map>
#include <string>
#include <unordered_set>

#include "engine/audio/audio_device.h"
#include "engine/base/ref.h"

namespace engine {
class AudioSource;
}

namespace web {

class WebAudio final : public engine::AudioDevice {
 public:
  WebAudio() = default;
  ~WebAudio() override;
  WebAudio(const WebAudio&) = delete;
  WebAudio& operator=(const WebAudio&) = delete;

  // Makes the context and the game's sounds; false when the browser has no Web Audio.
  bool open(std::string* error);

  void play(const engine::AudioSource& source) override;
  void stop(const engine::AudioSource& source) override;
  void set_volume(const engine::AudioSource& source, float volume) override;

  // Once a frame: silences voices whose source has gone and forgets finished ones.
  void update();
  void pause(bool paused);

 private:
  struct Voice {
    engine::Ref<const engine::AudioSource> source;
    bool loop = false;
  };

  bool open_ = false;
  std::unordered_set<std::string> clips_;
  std::map<int, Voice> voices_;
  int next_voice_ = 1;
  std::unordered_set<std::string> reported_;
};

}  // namespace web
