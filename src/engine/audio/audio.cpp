#include "engine/audio/audio.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_acoustics.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics.h"

namespace engine {
namespace {

constexpr int kWallRaysPerFrame = 4;      // sources whose walls are looked for again each frame
constexpr float kWallEase = 0.05f;        // seconds: a muffle comes in over a few frames
constexpr uint64_t kRoomProbeFrames = 12;  // the room is probed about five times a second at 60 fps
constexpr float kRoomEase = 0.4f;         // seconds: walking through a door, the room changes softly
constexpr float kRoomResend = 0.02f;      // a relative change the device is told of

float ease(float from, float to, float dt, float seconds) {
  return from + (to - from) * (1.0f - std::exp(-std::max(0.0f, dt) / seconds));
}

bool differs(float a, float b) { return std::abs(a - b) > kRoomResend * std::max(std::abs(b), 0.01f); }

}  // namespace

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

// Appends without looking for an earlier entry of the same source; `tracked_` on the source is the
// mark that it is already in the list, and it is cleared when the entry goes.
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
    // The cast relies on the kind filter: handles of the mixer kind are taken to hold an
    // AudioMixer.
    assets->for_each_loaded(AssetTraits<AudioMixer>::kKind,
                            [dt](const AssetHandle& h) { static_cast<AudioMixer*>(h.ptr.get())->advance(dt); });
  }
}

void Audio::end_of_frame(World& world) {
  // Syncing comes before the erase, so a source that has just finished still gets its device
  // voices stopped there.
  if (device_) sync_device(world);
  // Sources that finished or were destroyed leave the list (their device voices are gone by now).
  std::erase_if(tracked_, [this](Tracked& t) {
    AudioSource* s = t.source.get();
    if (s && s->has_voices()) return false;
    // Matters for a destroyed source: `sync_device` skips it, so its device voices are still
    // listed and have to be stopped here before the entry is dropped.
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

float Audio::occlusion(const AudioSource& source) const {
  for (const Tracked& t : tracked_) {
    if (t.source.get() == &source) return t.walls;
  }
  return 0.0f;
}

void Audio::hear_walls(World& world, const glm::vec3& ear, float dt) {
  Physics* physics = world.find_service<Physics>();
  auto look = [&](Tracked& t) {
    AudioSource* s = t.source.get();
    if (!s || s->spatial_blend < 0.5f) return false;  // not placed: no walls between
    const glm::vec3 where = s->transform().position();
    // Beyond its maximum distance a source is silent or held at its faintest: not worth a ray.
    if (glm::length(where - ear) > std::max(s->min_distance, s->max_distance)) {
      t.walls_found = 0;
      return false;
    }
    t.walls_found = count_occluders(*physics, ear, where, &s->object());
    return true;
  };
  for (Tracked& t : tracked_) {
    if (physics && !t.heard) {
      // A sound that starts behind a wall is muffled from its first frame.
      look(t);
      t.walls = float(t.walls_found);
      t.heard = true;
    } else {
      t.walls = ease(t.walls, float(t.walls_found), dt, kWallEase);
      if (std::abs(t.walls - float(t.walls_found)) < 0.01f) t.walls = float(t.walls_found);
    }
  }
  if (!physics || tracked_.empty()) return;
  int rays = 0;
  for (size_t looked = 0; looked < tracked_.size() && rays < kWallRaysPerFrame; ++looked) {
    next_ray_ %= tracked_.size();
    if (look(tracked_[next_ray_++])) ++rays;
  }
}

void Audio::hear_room(World& world, const glm::vec3& ear, float dt) {
  Physics* physics = world.find_service<Physics>();
  if (!physics) return;
  const uint64_t frame = world.time().frame;
  if (!room_probed_ || frame - room_probed_frame_ >= kRoomProbeFrames) {
    room_found_ = reverb_for(probe_room(*physics, ear));
    if (!room_probed_) room_ = room_found_;  // the first room is there at once
    room_probed_ = true;
    room_probed_frame_ = frame;
  }
  room_.decay = ease(room_.decay, room_found_.decay, dt, kRoomEase);
  room_.density = ease(room_.density, room_found_.density, dt, kRoomEase);
  room_.diffusion = ease(room_.diffusion, room_found_.diffusion, dt, kRoomEase);
  room_.gain = ease(room_.gain, room_found_.gain, dt, kRoomEase);
  room_.reflections_delay = ease(room_.reflections_delay, room_found_.reflections_delay, dt, kRoomEase);
  room_.late_delay = ease(room_.late_delay, room_found_.late_delay, dt, kRoomEase);
  const bool changed = differs(room_.decay, room_heard_.decay) || differs(room_.density, room_heard_.density) ||
                       differs(room_.gain, room_heard_.gain) ||
                       differs(room_.reflections_delay, room_heard_.reflections_delay) ||
                       differs(room_.late_delay, room_heard_.late_delay);
  if (changed) {
    device_->set_room(room_);
    room_heard_ = room_;
  }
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
  hear_walls(world, ear, dt);
  hear_room(world, ear, dt);
  const bool effects = device_->has_effects();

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
      params.room_send = effects;
      params.muffle_gain = muffle_gain(t.walls * blend);
      params.muffle_gain_hf = muffle_gain_hf(t.walls * blend);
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
