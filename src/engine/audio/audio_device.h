#pragma once

#include <string>

namespace engine {

class AudioSource;

// Where audio sources play; the desktop's mixer implements it. Without one, sources are silent.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual void play(const AudioSource& source) = 0;
  virtual void stop(const AudioSource& source) = 0;
  virtual void set_volume(const AudioSource& source, float volume) = 0;
};

}  // namespace engine
