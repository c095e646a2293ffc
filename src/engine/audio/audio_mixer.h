#pragma once
// Mixers: named groups that sources play through, and snapshots that set every group's
// volume. A mixer file (content/audio/*.mixer.json) reads
//
//   {"groups": ["Music", "Effects"],
//    "snapshots": {"VolUp": {"Music": 1, "Effects": 1}, "VolDown": {"Music": 0}}}
//
// Volumes are gains in 0..1; a group a snapshot leaves out is at 1 in it. The first snapshot
// is the mix at load. Scenes name a snapshot or a group as a part of the file:
// {"snapshot": "audio/music.mixer.json#VolUp"}, {"mixer_group": "audio/music.mixer.json#Music"}.
//
// The live mix is kept in the mixer itself, so every user of one loaded file hears the same
// mix; the world's Audio service advances its blends in game time.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/field_codec.h"

namespace engine {

class AudioMixer;

class AudioMixerGroup {
 public:
  std::string path;  // "<mixer file>#<group>"
  const std::string& name() const { return name_; }
  int index() const { return index_; }
  AudioMixer& mixer() const { return *mixer_; }
  // The group's gain in the current mix, 0..1.
  float volume() const;

 private:
  friend class AudioMixer;
  AudioMixer* mixer_ = nullptr;  // the owner; parts never outlive it (they share its lifetime)
  std::string name_;
  int index_ = 0;
};

class AudioMixerSnapshot {
 public:
  std::string path;  // "<mixer file>#<snapshot>"
  const std::string& name() const { return name_; }
  AudioMixer& mixer() const { return *mixer_; }
  const std::vector<float>& volumes() const { return volumes_; }  // by group index

  // Makes this the active mix, blending every group from where it is now to this snapshot's
  // volume over `seconds` of game time (at once when `seconds` <= 0).
  void transition_to(float seconds);

 private:
  friend class AudioMixer;
  AudioMixer* mixer_ = nullptr;
  std::string name_;
  std::vector<float> volumes_;
};

class AudioMixer {
 public:
  std::string path;  // relative to content/

  AudioMixer() = default;
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // Parses a mixer file's text. `where` names the file in messages. Null with the reason in
  // `error` on bad data.
  static std::shared_ptr<AudioMixer> parse(std::string_view text, const std::string& where, std::string& error);
  static std::shared_ptr<AudioMixer> load(const std::string& full_path, const std::string& relative_path,
                                          std::string& error);

  const std::vector<std::unique_ptr<AudioMixerGroup>>& groups() const { return groups_; }
  const std::vector<std::unique_ptr<AudioMixerSnapshot>>& snapshots() const { return snapshots_; }
  AudioMixerGroup* find_group(std::string_view name) const;
  AudioMixerSnapshot* find_snapshot(std::string_view name) const;

  const AudioMixerSnapshot* active_snapshot() const { return active_; }
  float group_volume(int index) const;  // 0 for an index outside the groups
  bool transitioning() const { return active_ && elapsed_ < duration_; }

  // Moves the blend on by `dt` seconds. A transition requested since the last advance starts
  // here, so the frame it was asked in counts from its end.
  void advance(float dt);

 private:
  friend class AudioMixerSnapshot;
  void begin_transition(const AudioMixerSnapshot& to, float seconds);

  std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
  std::vector<std::unique_ptr<AudioMixerSnapshot>> snapshots_;
  const AudioMixerSnapshot* active_ = nullptr;
  std::vector<float> current_;  // the mix now, by group
  std::vector<float> from_;     // the mix when the running transition began
  float duration_ = 0;
  float elapsed_ = 0;
  bool just_started_ = false;
};

template <>
struct AssetTraits<AudioMixer> {
  static constexpr std::string_view kKind = "mixer";
};
template <>
struct AssetTraits<AudioMixerSnapshot> {
  static constexpr std::string_view kKind = "snapshot";
};
template <>
struct AssetTraits<AudioMixerGroup> {
  static constexpr std::string_view kKind = "mixer_group";
};

}  // namespace engine
