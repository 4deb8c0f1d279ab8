/*
 * Plays the engine's audio sources on a browser AudioContext reached through small JavaScript
 * functions. open has to succeed first: it makes the context and uploads each synthesised sound
 * under its name. play then gives a source a numbered voice, and that number keys both voices_
 * here and the voices table on the JavaScript side, so the two are added to and erased from
 * together. update, run every frame, clears voices that have ended or lost their source.
 */
#include "web/audio/web_audio.h"

#include <emscripten.h>

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "render/sound/sound_synth.h"

namespace web {

namespace {

// clang-format off
EM_JS(int, js_audio_open, (), {
  const Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return 0;
  const audio = {context: new Context(), buffers: {}, voices: {}};
  Module.mosquitoAudio = audio;
  // iOS leaves a context "interrupted" after a call or an alarm, not "suspended": a touch resumes
  // either.
  const unlock = () => {
    const state = audio.context.state;
    if ((state === "suspended" || state === "interrupted") && !audio.paused) audio.context.resume();
  };
  for (const kind of ["pointerdown", "touchend", "keydown"]) window.addEventListener(kind, unlock, true);
  return 1;
});
// clang-format on

// clang-format off
EM_JS(void, js_audio_clip, (const char* name, const short* samples, int count, int rate), {
  const audio = Module.mosquitoAudio;
  const buffer = audio.context.createBuffer(1, Math.max(count, 1), rate);
  const data = buffer.getChannelData(0);
  const from = samples >> 1;
  for (let i = 0; i < count; ++i) data[i] = HEAP16[from + i] / 32768;
  audio.buffers[UTF8ToString(name)] = buffer;
});
// clang-format on

// clang-format off
EM_JS(void, js_audio_play, (int voice, const char* clip, int loop, float volume), {
  const audio = Module.mosquitoAudio;
  const buffer = audio.buffers[UTF8ToString(clip)];
  if (!buffer) return;
  const node = audio.context.createBufferSource();
  node.buffer = buffer;
  node.loop = !!loop;
  const gain = audio.context.createGain();
  gain.gain.value = volume;
  node.connect(gain).connect(audio.context.destination);
  const v = {node: node, gain: gain, ended: false};
  node.onended = () => { v.ended = true; };
  audio.voices[voice] = v;
  audio.started = (audio.started || 0) + 1;
  node.start();
});
// clang-format on

// clang-format off
EM_JS(void, js_audio_stop, (int voice), {
  const audio = Module.mosquitoAudio;
  const v = audio.voices[voice];
  if (!v) return;
  try {
    // An exception from stop must not keep the voice from being disconnected and deleted below.
    v.node.stop();
  } catch (e) {
  }
  v.node.disconnect();
  delete audio.voices[voice];
});
// clang-format on

// clang-format off
EM_JS(void, js_audio_volume, (int voice, float volume), {
  const v = Module.mosquitoAudio.voices[voice];
  if (v) v.gain.gain.value = volume;
});
// clang-format on

// clang-format off
EM_JS(int, js_audio_ended, (int voice), {
  const v = Module.mosquitoAudio.voices[voice];
  return !v || v.ended ? 1 : 0;
});
// clang-format on

// clang-format off
EM_JS(void, js_audio_pause, (int paused), {
  const audio = Module.mosquitoAudio;
  audio.paused = !!paused;
  if (paused)
    audio.context.suspend();
  else
    audio.context.resume();
});
// clang-format on

// clang-format off
EM_JS(void, js_audio_close, (), {
  const audio = Module.mosquitoAudio;
  if (audio) audio.context.close();
  Module.mosquitoAudio = null;
});
// clang-format on

}  // namespace

WebAudio::~WebAudio() {
  if (open_) js_audio_close();
}

bool WebAudio::open(std::string* error) {
  if (!js_audio_open()) {
    if (error) *error = "this browser has no Web Audio";
    return false;
  }
  open_ = true;
  for (const render::SynthSound& sound : render::synthesise_sounds()) {
    // The script copies the samples into an AudioBuffer, scaling -32768 to -1.0, so the sound's
    // own memory is not needed after the call.
    js_audio_clip(sound.name.c_str(), sound.samples.data(), static_cast<int>(sound.samples.size()),
                  render::kSynthRate);
    clips_.insert(sound.name);
  }
  return true;
}

void WebAudio::play(const engine::AudioSource& source) {
  if (!open_) return;
  // Playing again restarts the sound, as a source has one voice.
  stop(source);
  if (!clips_.count(source.clip)) {
    // insert reports true only for a name not yet in reported_, so a missing clip played every
    // frame is logged once.
    if (reported_.insert(source.clip).second) engine::log_line("sound not found: " + source.clip);
    return;
  }
  // Numbers only go up and are not reused, so a late onended from an old node marks its own voice
  // object and cannot end a newer sound.
  const int voice = next_voice_++;
  js_audio_play(voice, source.clip.c_str(), source.loop ? 1 : 0,
                std::clamp(source.volume(), 0.0f, 1.0f));
  voices_[voice] = Voice{engine::Ref<const engine::AudioSource>(&source), source.loop};
}

void WebAudio::stop(const engine::AudioSource& source) {
  for (auto it = voices_.begin(); it != voices_.end();) {
    // Sources are matched by address. erase returns the next entry, which keeps the loop valid
    // while it removes.
    if (it->second.source.get() == &source) {
      js_audio_stop(it->first);
      it = voices_.erase(it);
    } else {
      ++it;
    }
  }
}

void WebAudio::set_volume(const engine::AudioSource& source, float volume) {
  // A source without a voice matches nothing and the call has no effect; a volume of 1.5 is sent
  // as 1.
  for (const auto& [voice, v] : voices_)
    if (v.source.get() == &source) js_audio_volume(voice, std::clamp(volume, 0.0f, 1.0f));
}

void WebAudio::update() {
  for (auto it = voices_.begin(); it != voices_.end();) {
    const engine::AudioSource* source = it->second.source.get();
    // A destroyed source's loop must not outlive it.
    if (!source || js_audio_ended(it->first)) {
      // Needed for sounds that ended by themselves too: this call is what deletes the entry from
      // the JavaScript table, which would otherwise grow with each sound played.
      js_audio_stop(it->first);
      it = voices_.erase(it);
    } else {
      ++it;
    }
  }
}

// Suspending stops the context's clock, so voices hold their position and carry on from there. The
// script also records the paused state, which keeps the gesture handler from resuming the context
// while paused.
void WebAudio::pause(bool paused) {
  if (open_) js_audio_pause(paused ? 1 : 0);
}

}  // namespace web
