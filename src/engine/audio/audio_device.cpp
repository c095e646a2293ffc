/*
 * Plays clips through OpenAL, with one AL source per voice and one AL buffer per clip, shared by
 * the voices that play it. A device is opened either on the system output or as a loopback, and
 * both go through the same context setup, which also tries to open the effects. Starting a voice
 * finds or fills the buffer, creates the source and applies its parameters; later updates reapply
 * them and pause or resume the source. A voice that has run out keeps its source until it is
 * stopped. Entry points that make AL calls select this device's context first, because AL calls go
 * to whichever context is current.
 */
#include "engine/audio/audio_device.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_efx.h"
#include "engine/core/log.h"

namespace engine {

// Owns every AL object of one device. It may be destroyed half built: when opening fails early,
// the null context or device is skipped.
struct AudioDevice::Impl {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  LPALCRENDERSAMPLESSOFT render_samples = nullptr;  // loopback only
  ALCenum sample_type = ALC_FLOAT_SOFT;
  int rate = 0;
  bool warned = false;

  struct Buffer {
    std::weak_ptr<AudioClip> clip;
    // The address a buffer is looked up by. It is compared only after expired entries are dropped,
    // so a new clip at a reused address cannot match an old buffer.
    const AudioClip* key = nullptr;
    ALuint id = 0;
  };
  struct Voice {
    ALuint source = 0;
    std::shared_ptr<AudioClip> clip;  // kept alive while its buffer plays
    // The filter and send last given, so that an unchanged voice costs no effect calls.
    float muffle_gain = 1, muffle_gain_hf = 1;
    bool room_send = false;
    bool effects_set = false;
  };
  AudioEfx efx;
  std::vector<Buffer> buffers;
  std::vector<Voice> voices;

  ~Impl() {
    if (context) {
      alcMakeContextCurrent(context);
      // Sources go before buffers, because AL refuses to delete a buffer still attached to a
      // source. The AL objects need the context current, and the context has to go before its
      // device is closed.
      for (Voice& v : voices) alDeleteSources(1, &v.source);
      for (Buffer& b : buffers) alDeleteBuffers(1, &b.id);
      if (efx.ready()) efx.close();
      alcMakeContextCurrent(nullptr);
      alcDestroyContext(context);
    }
    if (device) alcCloseDevice(device);
  }

  // Each device has its own context; make it the one the AL calls go to.
  void select() const { alcMakeContextCurrent(context); }

  void warn_once(const std::string& what) {
    if (warned) return;
    warned = true;
    log_warningf("Audio device: {} (further device errors are not reported)", what);
  }

  ALuint buffer_for(const std::shared_ptr<AudioClip>& clip) {
    // Buffers of clips nobody holds any more go first, so a long session does not pile them up.
    std::erase_if(buffers, [](Buffer& b) {
      // A voice holds its clip by shared pointer, so a buffer in use by a voice is not expired and
      // is not deleted here.
      if (!b.clip.expired()) return false;
      alDeleteBuffers(1, &b.id);
      return true;
    });
    for (const Buffer& b : buffers) {
      if (b.key == clip.get()) return b.id;
    }
    Buffer b{clip, clip.get(), 0};
    // Clears any earlier error, so that the check below answers for these calls alone.
    alGetError();
    alGenBuffers(1, &b.id);
    const ALenum format = clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(b.id, format, clip->samples().data(), ALsizei(clip->samples().size() * sizeof(int16_t)),
                 clip->sample_rate());
    if (alGetError() != AL_NO_ERROR) {
      alDeleteBuffers(1, &b.id);
      warn_once("cannot take the samples of clip '" + clip->name + "'");
      // The failed buffer is not stored, so the next start of this clip tries again; 0 makes the
      // start fail.
      return 0;
    }
    buffers.push_back(b);
    return b.id;
  }

  // The pointer leads into the vector and is valid only until a voice is added or removed.
  Voice* find(VoiceId id) {
    for (Voice& v : voices) {
      if (v.source == id) return &v;
    }
    return nullptr;
  }

  // The engine is left-handed (+z forward); OpenAL is right-handed (-z forward).
  void place(Voice& v, const VoiceParams& p) {
    const ALuint source = v.source;
    alSourcef(source, AL_GAIN, std::max(0.0f, p.gain));
    // A pitch of 0 means held and is not handed to AL: the source keeps its last pitch, while the
    // callers leave it unplayed or pause it.
    if (p.pitch > 0.0f) alSourcef(source, AL_PITCH, p.pitch);
    alSource3f(source, AL_POSITION, p.position.x, p.position.y, -p.position.z);
    alSource3f(source, AL_VELOCITY, p.velocity.x, p.velocity.y, -p.velocity.z);
    alSourcei(source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    if (!efx.ready()) return;
    // `effects_set` is false on a new voice, so its first call goes through even when the values
    // equal the defaults.
    const bool same = v.effects_set && v.muffle_gain == p.muffle_gain && v.muffle_gain_hf == p.muffle_gain_hf &&
                      v.room_send == p.room_send;
    if (same) return;
    efx.apply(source, p.muffle_gain, p.muffle_gain_hf, p.room_send);
    v.muffle_gain = p.muffle_gain;
    v.muffle_gain_hf = p.muffle_gain_hf;
    v.room_send = p.room_send;
    v.effects_set = true;
  }

  // Expects `device` to be set. The new context is made current before the distance model and the
  // effects are set up, since those calls act on the current context.
  bool make_context(const ALCint* attributes, std::string& error) {
    context = alcCreateContext(device, attributes);
    if (!context) {
      error = "the sound device refused a mixing context";
      return false;
    }
    select();
    // Fall-off and spatial blend are the Audio service's; the device only pans.
    alDistanceModel(AL_NONE);
    efx.open(device);  // without it, voices play dry
    ALCint frequency = 0;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &frequency);
    // The rate the device really runs at replaces the requested one.
    if (frequency > 0) rate = frequency;
    return true;
  }

  // Acts on the source's real state, so repeated calls change nothing. A one-shot that reached its
  // end is in the stopped state and is not started again by an update that still asks for it to
  // run.
  static void set_running(ALuint source, bool run) {
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    // A voice that began held is still in its initial state; one that ran out stays stopped.
    if (run && (state == AL_PAUSED || state == AL_INITIAL)) alSourcePlay(source);
    if (!run && state == AL_PLAYING) alSourcePause(source);
  }
};

AudioDevice::AudioDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
AudioDevice::~AudioDevice() = default;

std::unique_ptr<AudioDevice> AudioDevice::open_default(std::string& error) {
  auto impl = std::make_unique<Impl>();
  impl->device = alcOpenDevice(nullptr);
  if (!impl->device) {
    error = "no sound output device could be opened";
    return nullptr;
  }
  // On failure `impl` goes out of scope here and its destructor closes the device.
  if (!impl->make_context(nullptr, error)) return nullptr;
  return std::unique_ptr<AudioDevice>(new AudioDevice(std::move(impl)));
}

std::unique_ptr<AudioDevice> AudioDevice::open_loopback(int sample_rate, std::string& error) {
  if (sample_rate <= 0) {
    error = "a loopback device needs a sample rate above 0, not " + std::to_string(sample_rate);
    return nullptr;
  }
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
    error = "OpenAL has no loopback devices (ALC_SOFT_loopback)";
    return nullptr;
  }
  // Looked up with a null device because no loopback device exists yet; these functions are what
  // opens one.
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto supported =
      reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
  auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (!open || !supported || !render) {
    error = "OpenAL's loopback functions are missing";
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->device = open(nullptr);
  if (!impl->device) {
    error = "OpenAL refused a loopback device";
    return nullptr;
  }
  impl->render_samples = render;
  // Falls back to 16-bit samples when float is not supported. The same type goes into the
  // context's attributes and decides which buffer `render` fills, so the three must agree.
  impl->sample_type = supported(impl->device, sample_rate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT) ? ALC_FLOAT_SOFT
                                                                                            : ALC_SHORT_SOFT;
  impl->rate = sample_rate;
  // No head-related filtering: a test's left and right should be plain panning.
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, impl->sample_type,
                               ALC_FREQUENCY, sample_rate, ALC_HRTF_SOFT, ALC_FALSE, 0};
  if (!impl->make_context(attributes, error)) return nullptr;
  return std::unique_ptr<AudioDevice>(new AudioDevice(std::move(impl)));
}

bool AudioDevice::is_loopback() const { return impl_->render_samples != nullptr; }
int AudioDevice::sample_rate() const { return impl_->rate; }
int AudioDevice::voice_count() const { return int(impl_->voices.size()); }
bool AudioDevice::has_effects() const { return impl_->efx.ready(); }

void AudioDevice::set_room(const RoomReverb& room) {
  if (!impl_->efx.ready()) return;
  impl_->select();
  impl_->efx.set_room(room);
}

// The returned id is the AL source name itself, and 0 stands for every refusal: no clip, an empty
// clip, no buffer or no source.
AudioDevice::VoiceId AudioDevice::start(const std::shared_ptr<AudioClip>& clip, double offset,
                                        const VoiceParams& params) {
  if (!clip || clip->frames() == 0) return 0;
  impl_->select();
  const ALuint buffer = impl_->buffer_for(clip);
  if (!buffer) return 0;
  alGetError();
  ALuint source = 0;
  alGenSources(1, &source);
  if (alGetError() != AL_NO_ERROR) {
    impl_->warn_once("no more voices available");
    return 0;
  }
  alSourcei(source, AL_BUFFER, ALint(buffer));
  // Positions come relative to the listener already.
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  Impl::Voice& v = impl_->voices.emplace_back();
  v.source = source;
  v.clip = clip;
  impl_->place(v, params);
  // Set before playing, so the first sample mixed is the one at the offset. A voice that starts
  // paused keeps the offset until an update lets it run.
  alSourcef(source, AL_SEC_OFFSET, float(std::clamp(offset, 0.0, clip->length())));
  if (!params.paused && params.pitch > 0.0f) alSourcePlay(source);
  return source;
}

void AudioDevice::update(VoiceId voice, const VoiceParams& params) {
  Impl::Voice* v = impl_->find(voice);
  if (!v) return;
  impl_->select();
  impl_->place(*v, params);
  Impl::set_running(v->source, !params.paused && params.pitch > 0.0f);
}

void AudioDevice::stop(VoiceId voice) {
  Impl::Voice* v = impl_->find(voice);
  if (!v) return;
  impl_->select();
  // The source is deleted before the voice is erased, so the clip reference is released only once
  // nothing plays from it. `v` is dangling after the erase, which is why the match is by id.
  alSourceStop(v->source);
  alDeleteSources(1, &v->source);
  std::erase_if(impl_->voices, [voice](const Impl::Voice& x) { return x.source == voice; });
}

std::vector<float> AudioDevice::render(int frames) {
  if (!impl_->render_samples || frames <= 0) return {};
  impl_->select();
  std::vector<float> out(size_t(frames) * 2);
  if (impl_->sample_type == ALC_FLOAT_SOFT) {
    impl_->render_samples(impl_->device, out.data(), frames);
  } else {
    std::vector<int16_t> pcm(out.size());
    impl_->render_samples(impl_->device, pcm.data(), frames);
    // Brings 16-bit samples to the float range: -32768 becomes -1 and 16384 becomes 0.5.
    std::transform(pcm.begin(), pcm.end(), out.begin(), [](int16_t s) { return float(s) / 32768.0f; });
  }
  return out;
}

}  // namespace engine
