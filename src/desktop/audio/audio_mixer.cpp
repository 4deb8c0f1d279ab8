/*
 * Plays the engine's sounds through SDL_mixer. Opening fills a table of loaded chunks by clip
 * name; playing starts one on a free channel and records which source holds that channel.
 * Stopping, volume changes and the per-frame update all work from this record, so a channel
 * dropped from it can no longer be reached through its source.
 */
#include "desktop/audio/audio_mixer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "render/sound/sound_synth.h"

namespace desktop {

namespace {
constexpr int kChannels = 24;

// Maps 0 to 1 onto SDL_mixer's 0 to 128, clamping first: 0.5 gives 64 and 1.7 gives 128.
int mixer_volume(float v) {
  return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}
}  // namespace

AudioMixer::~AudioMixer() {
  if (!open_) return;
  // Silences every channel before the chunks they read from are freed.
  Mix_HaltChannel(-1);
  for (auto& [name, chunk] : chunks_) Mix_FreeChunk(chunk);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioMixer::open(const std::string& sound_folder, std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = std::string("no audio: ") + SDL_GetError();
    return false;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    if (error) *error = std::string("no audio output: ") + Mix_GetError();
    // The destructor skips a mixer that never opened, so the subsystem has to be released here.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  open_ = true;
  Mix_AllocateChannels(kChannels);
  for (const render::SynthSound& sound : render::synthesise_sounds()) {
    // This buffer lasts for one pass only; loading makes the chunk's own copy of the samples.
    const std::vector<std::uint8_t> wav = render::wav_image(sound.samples, render::kSynthRate);
    if (Mix_Chunk* chunk =
            Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1))
      chunks_[sound.name] = chunk;
  }
  std::error_code ec;
  if (!sound_folder.empty() && std::filesystem::is_directory(sound_folder, ec)) {
    for (const auto& entry : std::filesystem::directory_iterator(sound_folder, ec)) {
      const auto ext = entry.path().extension();
      // The match is case-sensitive, so a file ending in ".WAV" is passed over.
      if (ext != ".wav" && ext != ".ogg") continue;
      Mix_Chunk* chunk = Mix_LoadWAV(entry.path().string().c_str());
      if (!chunk) {
        engine::log_line("sound " + entry.path().string() + " cannot be read: " + Mix_GetError());
        continue;
      }
      const std::string name = entry.path().stem().string();
      // A file named like a synthesised sound replaces it, and the old chunk is freed first so it
      // does not leak.
      if (auto it = chunks_.find(name); it != chunks_.end()) Mix_FreeChunk(it->second);
      chunks_[name] = chunk;
    }
  }
  return true;
}

void AudioMixer::play(const engine::AudioSource& source) {
  if (!open_) return;
  // Playing again restarts the sound, as a source has one voice.
  stop(source);
  const auto it = chunks_.find(source.clip);
  if (it == chunks_.end()) {
    // insert reports true only for a new name, so a missing clip is logged once, not at each play.
    if (reported_.insert(source.clip).second) engine::log_line("sound not found: " + source.clip);
    return;
  }
  const int channel = Mix_PlayChannel(-1, it->second, source.loop ? -1 : 0);
  if (channel < 0) return;  // every channel busy: this one sound is dropped
  Mix_Volume(channel, mixer_volume(source.volume()));
  channels_[channel] = Channel{engine::Ref<const engine::AudioSource>(&source), source.loop};
}

void AudioMixer::stop(const engine::AudioSource& source) {
  for (auto it = channels_.begin(); it != channels_.end();) {
    if (it->second.source.get() == &source) {
      Mix_HaltChannel(it->first);
      it = channels_.erase(it);
    } else {
      ++it;
    }
  }
}

void AudioMixer::set_volume(const engine::AudioSource& source, float volume) {
  for (const auto& [channel, c] : channels_)
    if (c.source.get() == &source) Mix_Volume(channel, mixer_volume(volume));
}

void AudioMixer::update() {
  for (auto it = channels_.begin(); it != channels_.end();) {
    const engine::AudioSource* source = it->second.source.get();
    // A destroyed source runs no on_disable at world teardown; its loop must not outlive it.
    if (!source && it->second.loop) Mix_HaltChannel(it->first);
    // A one-shot whose source has gone is forgotten but plays to its end. Paused channels still
    // count as playing, so their entries survive a pause.
    if (!source || !Mix_Playing(it->first))
      it = channels_.erase(it);
    else
      ++it;
  }
}

void AudioMixer::pause(bool paused) {
  if (!open_) return;
  if (paused)
    Mix_Pause(-1);
  else
    Mix_Resume(-1);
}

}  // namespace desktop
