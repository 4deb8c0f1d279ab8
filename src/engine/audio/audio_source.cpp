#include "engine/audio/audio_source.h"

#include "engine/audio/audio_device.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

namespace engine {

void AudioSource::set_volume(float v) {
  volume_ = v >= 0.0f ? clamp01(v) : 0.0f;  // NaN reads as silence
  if (AudioDevice* device = world().audio()) device->set_volume(*this, volume_);
}

void AudioSource::play() {
  // Counted and flagged even without a device, so headless runs see what would have sounded.
  ++play_count_;
  playing_ = true;
  if (AudioDevice* device = world().audio()) device->play(*this);
}

void AudioSource::stop() {
  playing_ = false;
  if (AudioDevice* device = world().audio()) device->stop(*this);
}

void AudioSource::on_enable() {
  if (play_on_enable) play();
}

void AudioSource::on_disable() {
  if (playing_) stop();
}

}  // namespace engine
