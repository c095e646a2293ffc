#include "engine/audio/audio.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace engine {

Audio::Audio() = default;

Audio::~Audio() {
  // A world removes its objects before its services, so this only matters to a service torn
  // down on its own: no source may think it is still in this list.
  for (Tracked& t : tracked_) {
    if (AudioSource* s = t.source.get()) s->tracked_ = false;
  }
}

bool Audio::open_device(std::string& error) {
  device_ = AudioDevice::open_default(error);
  return device_ != nullptr;
}

bool Audio::open_loopback(int sample_rate, std::string& error) {
  device_ = AudioDevice::open_loopback(sample_rate, error);
  return device_ != nullptr;
}

std::vector<float> Audio::render(int frames) { return device_ ? device_->render(frames) : std::vector<float>{}; }

void Audio::track(AudioSource& source) {
  source.tracked_ = true;
  tracked_.push_back(Tracked{Ref<AudioSource>(source), {}, {}, false});
}

AudioListener* Audio::listener(World& world) {
  const std::vector<AudioListener*> all = world.find_components<AudioListener>();
  if (all.size() > 1 && !warned_listeners_) {
    warned_listeners_ = true;
    log_warningf("There are {} active audio listeners; sounds are heard at the first, on '{}'", all.size(),
                 all.front()->object().name());
  }
  return all.empty() ? nullptr : all.front();
}

void Audio::after_routines(World& world) {
  const float dt = world.time().delta;
  for (Tracked& t : tracked_) {
    if (AudioSource* s = t.source.get()) s->advance(dt, world.time().frame);
  }
  if (const Assets* assets = world.find_service<Assets>()) {
    assets->for_each_loaded(AssetTraits<AudioMixer>::kKind,
                            [dt](const AssetHandle& h) { static_cast<AudioMixer*>(h.ptr.get())->advance(dt); });
  }
}

void Audio::end_of_frame(World& world) {
  if (device_) sync_device(world);
  // Sources that finished or were destroyed leave the list (their device voices are gone by now).
  std::erase_if(tracked_, [this](Tracked& t) {
    AudioSource* s = t.source.get();
    if (s && s->has_voices()) return false;
    if (device_) {
      for (const DeviceVoice& v : t.voices) device_->stop(v.id);
    }
    if (s) s->tracked_ = false;
    return true;
  });
}

void Audio::set_volumes(const AudioVolumes& volumes) {
  const auto unit = [](float v) { return v > 0.0f ? std::min(v, 1.0f) : 0.0f; };  // NaN reads as 0
  volumes_ = {unit(volumes.master), unit(volumes.music), unit(volumes.effects), unit(volumes.voice)};
}

float Audio::volume_setting_for(const AudioSource& source) const {
  const std::string_view group = source.output ? std::string_view(source.output->name()) : std::string_view();
  const float kind = group == "Music" ? volumes_.music : group == "Voice" ? volumes_.voice : volumes_.effects;
  return volumes_.master * kind;
}

void Audio::sync_device(World& world) {
  glm::vec3 ear{0, 0, 0};
  glm::quat ear_rotation{1, 0, 0, 0};
  if (AudioListener* l = listener(world)) {
    ear = l->transform().position();
    ear_rotation = l->transform().rotation();
  } else if (!tracked_.empty() && !warned_no_listener_) {
    warned_no_listener_ = true;
    log_warning("There is no active audio listener; sounds are heard from the origin");
  }
  const float dt = world.time().delta;
  const glm::quat to_ear = glm::inverse(ear_rotation);
  const glm::vec3 ear_velocity = listener_placed_ && dt > 0.0f ? (ear - last_listener_position_) / dt : glm::vec3(0);
  last_listener_position_ = ear;
  listener_placed_ = true;

  for (Tracked& t : tracked_) {
    AudioSource* s = t.source.get();
    if (!s) continue;  // stopped below, with the finished ones
    const glm::vec3 where = s->transform().position();
    const glm::vec3 velocity = t.placed && dt > 0.0f ? (where - t.last_position) / dt : glm::vec3(0);
    t.last_position = where;
    t.placed = true;

    // Spatial blend mixes the flat and the 3D gain; the device can only pan fully or not at all,
    // so a mostly flat source is centred.
    const float blend = std::clamp(s->spatial_blend, 0.0f, 1.0f);
    const float distance_gain = 1.0f + (s->attenuation(glm::length(where - ear)) - 1.0f) * blend;
    AudioDevice::VoiceParams params;
    params.pitch = std::clamp(s->pitch, 0.0f, 3.0f);
    params.loop = false;
    if (blend >= 0.5f) {
      params.position = to_ear * (where - ear);
      params.velocity = to_ear * (velocity - ear_velocity) * std::clamp(s->doppler_level, 0.0f, 5.0f);
    }
    const float gain = s->gain() * distance_gain * volume_setting_for(*s);

    std::vector<DeviceVoice> kept;
    auto sync = [&](const AudioSource::Voice& v, bool loop) {
      AudioDevice::VoiceParams p = params;
      p.gain = gain * v.volume_scale;
      p.loop = loop;
      p.paused = v.paused;
      auto it = std::find_if(t.voices.begin(), t.voices.end(), [&](const DeviceVoice& d) { return d.serial == v.serial; });
      if (it != t.voices.end()) {
        device_->update(it->id, p);
        kept.push_back(*it);
        t.voices.erase(it);
      } else if (AudioDevice::VoiceId id = device_->start(v.clip, v.time, p)) {
        kept.push_back({v.serial, id});
      }
    };
    if (s->main_voice()) sync(*s->main_voice(), s->loop);
    for (const AudioSource::Voice& v : s->one_shots()) sync(v, false);
    for (const DeviceVoice& gone : t.voices) device_->stop(gone.id);
    t.voices = std::move(kept);
  }
}

}  // namespace engine
