/*
 * Turns voice commands into OpenAL sources, one per voice id, playing buffers decoded from WAV
 * files. Start replaces whatever runs under its id, takes the clip's buffer from a cache filled on
 * first use and records the new source; Stop and the setters find it again by id and do nothing
 * for an unknown one. The constructor ends up holding both device and context or neither, which is
 * what ok() reports. A sound that has finished keeps its source until Stop or the destructor
 * deletes it.
 */
#include "engine/gfx/OpenAlAudioBackend.h"

#include <al.h>
#include <alc.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/WavInfo.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace engine {

struct OpenAlAudioBackend::Impl {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  std::map<std::string, ALuint> buffers;  // 0: the file could not be used
  std::unordered_map<VoiceId, ALuint> voices;
  bool outOfSources = false;

  // A failed decode is cached as well, so a bad file is read and logged once rather than at each
  // Start.
  ALuint Buffer(const AudioClip& clip) {
    auto it = buffers.find(clip.file());
    if (it != buffers.end()) return it->second;
    ALuint b = Decode(clip.file());
    buffers[clip.file()] = b;
    return b;
  }

  // Mono or stereo PCM (8, 16, 24 bits) or 32-bit float, as 8 or 16-bit PCM.
  static ALuint Decode(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string bytes = ss.str();
    WavInfo info;
    std::string error;
    // A file that does not open skips the parse, so error is still empty and the log says
    // unreadable.
    if (!in || !WavInfo::Parse(bytes, bytes.size(), info, error)) {
      Log::Error(Format("[Audio] {0}: cannot play: {1}", file, error.empty() ? "unreadable" : error));
      return 0;
    }
    if (info.channels < 1 || info.channels > 2 || info.dataOffset + info.dataBytes > bytes.size()) {
      Log::Error(Format("[Audio] {0}: cannot play {1} channels", file, info.channels));
      return 0;
    }
    const char* data = bytes.data() + info.dataOffset;
    size_t n = static_cast<size_t>(info.dataBytes);
    ALenum format = 0;
    std::vector<int16_t> converted;
    // In a WAV header format 1 is integer PCM and 3 is IEEE float. 8 and 16-bit samples go to
    // OpenAL straight from the file's bytes; the other two fill converted first.
    if (info.format == 1 && info.bitsPerSample == 8) {
      format = info.channels == 1 ? AL_FORMAT_MONO8 : AL_FORMAT_STEREO8;
    } else if (info.format == 1 && info.bitsPerSample == 16) {
      format = info.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    } else if (info.format == 1 && info.bitsPerSample == 24) {
      // Keeps the upper two of the three little-endian bytes: 56 34 12 (hex) becomes 0x1234. The
      // top byte is read as signed to carry the sign.
      for (size_t i = 0; i + 2 < n; i += 3)
        converted.push_back(static_cast<int16_t>(static_cast<uint8_t>(data[i + 1]) |
                                                 (static_cast<int>(static_cast<int8_t>(data[i + 2])) << 8)));
    } else if (info.format == 3 && info.bitsPerSample == 32) {
      // Clamped first, as a value beyond 1 would not fit 16 bits: 1.5 gives 32767 and 0.5 gives
      // 16383.
      for (size_t i = 0; i + 3 < n; i += 4) {
        float f;
        std::memcpy(&f, data + i, 4);
        converted.push_back(static_cast<int16_t>(std::clamp(f, -1.0f, 1.0f) * 32767.0f));
      }
    } else {
      Log::Error(
          Format("[Audio] {0}: cannot play format {1} at {2} bits", file, info.format, info.bitsPerSample));
      return 0;
    }
    // alBufferData copies the samples, so converted has to live just until that call.
    if (!converted.empty()) {
      format = info.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
      data = reinterpret_cast<const char*>(converted.data());
      n = converted.size() * sizeof(int16_t);
    }
    ALuint b = 0;
    alGenBuffers(1, &b);
    alBufferData(b, format, data, static_cast<ALsizei>(n), info.sampleRate);
    if (alGetError() != AL_NO_ERROR) {
      Log::Error(Format("[Audio] {0}: the device refused the samples", file));
      alDeleteBuffers(1, &b);
      return 0;
    }
    return b;
  }

  ALuint Voice(VoiceId id) const {
    auto it = voices.find(id);
    return it == voices.end() ? 0 : it->second;
  }
};

OpenAlAudioBackend::OpenAlAudioBackend() : impl_(std::make_unique<Impl>()) {
  impl_->device = alcOpenDevice(nullptr);
  if (!impl_->device) return;
  impl_->context = alcCreateContext(impl_->device, nullptr);
  if (!impl_->context || !alcMakeContextCurrent(impl_->context)) {
    if (impl_->context) alcDestroyContext(impl_->context);
    impl_->context = nullptr;
    alcCloseDevice(impl_->device);
    impl_->device = nullptr;
  }
}

OpenAlAudioBackend::~OpenAlAudioBackend() {
  if (!ok()) return;
  // Sources go before buffers, because OpenAL refuses to delete a buffer still attached to a
  // source.
  for (auto& [id, s] : impl_->voices) {
    alSourceStop(s);
    alDeleteSources(1, &s);
  }
  for (auto& [file, b] : impl_->buffers)
    if (b) alDeleteBuffers(1, &b);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(impl_->context);
  alcCloseDevice(impl_->device);
}

bool OpenAlAudioBackend::ok() const { return impl_->context != nullptr; }

void OpenAlAudioBackend::Start(VoiceId id, const VoiceStart& v) {
  if (!ok() || !v.clip || v.clip->file().empty()) return;
  // Frees the id's previous source; the map entry is overwritten below and would otherwise lose
  // it.
  Stop(id);
  ALuint buffer = impl_->Buffer(*v.clip);
  if (!buffer) return;
  ALuint s = 0;
  // Clears any older error, so that the check below speaks for alGenSources alone.
  alGetError();
  alGenSources(1, &s);
  if (alGetError() != AL_NO_ERROR) {
    // The device's voices are all in use: this sound is skipped, said once.
    if (!impl_->outOfSources) Log::Warning("[Audio] no free device voice; some sounds are skipped");
    impl_->outOfSources = true;
    return;
  }
  alSourcei(s, AL_BUFFER, static_cast<ALint>(buffer));
  // A relative source left at its default position sits on the listener, so distance does not
  // change its gain.
  alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);  // the model mixes in 2D
  alSourcef(s, AL_GAIN, v.volume);
  // OpenAL accepts positive pitches only, so zero or less becomes 0.01.
  alSourcef(s, AL_PITCH, std::max(v.pitch, 0.01f));
  alSourcei(s, AL_LOOPING, v.loop ? AL_TRUE : AL_FALSE);
  if (v.time > 0) alSourcef(s, AL_SEC_OFFSET, v.time);
  alSourcePlay(s);
  impl_->voices[id] = s;
}

void OpenAlAudioBackend::Stop(VoiceId id) {
  auto it = impl_->voices.find(id);
  if (it == impl_->voices.end()) return;
  alSourceStop(it->second);
  alDeleteSources(1, &it->second);
  impl_->voices.erase(it);
}

void OpenAlAudioBackend::SetPaused(VoiceId id, bool paused) {
  // alSourcePlay on a paused source continues from where it was paused.
  if (ALuint s = impl_->Voice(id)) paused ? alSourcePause(s) : alSourcePlay(s);
}
void OpenAlAudioBackend::SetVolume(VoiceId id, float volume) {
  if (ALuint s = impl_->Voice(id)) alSourcef(s, AL_GAIN, volume);
}
void OpenAlAudioBackend::SetPitch(VoiceId id, float pitch) {
  if (ALuint s = impl_->Voice(id)) alSourcef(s, AL_PITCH, std::max(pitch, 0.01f));
}
void OpenAlAudioBackend::SetLoop(VoiceId id, bool loop) {
  if (ALuint s = impl_->Voice(id)) alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

// The order follows the unordered voice map, so a gain cannot be matched to its id.
std::vector<float> OpenAlAudioBackend::Gains() const {
  std::vector<float> gains;
  for (const auto& [id, s] : impl_->voices) {
    ALfloat g = 0;
    alGetSourcef(s, AL_GAIN, &g);
    gains.push_back(g);
  }
  return gains;
}

}  // namespace engine
