/*
 * Turns a mixer file into groups and snapshots and keeps the live mix that groups report as their
 * volume. load() reads the file and hands the text to parse(), then fills in the paths that
 * parse() does not know. A group's position in the "groups" list is the index into each snapshot's
 * volumes_ and into current_ and from_, so these vectors must keep the same length and order. A
 * snapshot's transition_to() sets up a blend through begin_transition(), and advance() then moves
 * current_ towards it.
 */
#include "engine/audio/audio_mixer.h"


#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/io/atomic_file.h"
#include "engine/core/trace.h"
#include "engine/scene/json_text.h"

namespace engine {
namespace {

// Snapshot order matters (the first is the mix at load), so the file is read in order.
using Json = nlohmann::ordered_json;

constexpr std::string_view kMixerKeys[] = {"groups", "snapshots"};
const JsonObjectRule kMixerRule{"a mixer file holds an object with \"groups\" and \"snapshots\"", kMixerKeys,
                                [](std::string_view) {
                                  return std::string("unknown member (a mixer has \"groups\" and \"snapshots\")");
                                }};

bool fail(std::string& error, const std::string& where, const std::string& pointer, const std::string& what) {
  error = located_error(where, pointer, what);
  return false;
}

}  // namespace

float AudioMixerGroup::volume() const { return mixer_->group_volume(index_); }

void AudioMixerSnapshot::transition_to(float seconds) {
  tracef(TraceKind::Audio, "mixer '{}' to snapshot '{}' over {:.4g} s", mixer_->path, name_, seconds);
  mixer_->begin_transition(*this, seconds);
}

std::shared_ptr<AudioMixer> AudioMixer::parse(std::string_view text, const std::string& where, std::string& error) {
  Json doc;
  if (auto problems = read_json_object(text, doc, kMixerRule); !problems.empty()) {
    fail(error, where, problems.front().pointer, problems.front().message);
    return nullptr;
  }
  auto mixer = std::make_shared<AudioMixer>();
  const auto groups = doc.find("groups");
  // Groups are read before snapshots, whatever their order in the file, because each snapshot
  // resolves its group names against the finished list.
  if (groups == doc.end() || !groups->is_array() || groups->empty()) {
    fail(error, where, "/groups", "expected a list of one or more group names");
    return nullptr;
  }
  for (size_t i = 0; i < groups->size(); ++i) {
    const Json& g = (*groups)[i];
    const std::string pointer = "/groups/" + std::to_string(i);
    // The type is tested first, since get<std::string>() throws on a value that is not text.
    if (!g.is_string() || g.get<std::string>().empty()) {
      fail(error, where, pointer, "a group name is a non-empty text, found " + g.dump());
      return nullptr;
    }
    // The mixer holds the groups accepted so far, so finding this name means an earlier entry
    // already used it.
    if (mixer->find_group(g.get<std::string>())) {
      fail(error, where, pointer, "group '" + g.get<std::string>() + "' is listed twice");
      return nullptr;
    }
    auto group = std::make_unique<AudioMixerGroup>();
    group->mixer_ = mixer.get();
    group->name_ = g.get<std::string>();
    group->index_ = int(i);
    mixer->groups_.push_back(std::move(group));
  }
  const auto snapshots = doc.find("snapshots");
  if (snapshots == doc.end() || !snapshots->is_object() || snapshots->empty()) {
    fail(error, where, "/snapshots", "expected an object of one or more snapshots, name to group volumes");
    return nullptr;
  }
  for (const auto& [name, volumes] : snapshots->items()) {
    const std::string pointer = json_pointer_join("/snapshots", name);
    if (!volumes.is_object()) {
      fail(error, where, pointer, "expected an object of group volumes such as {\"Music\": 1}");
      return nullptr;
    }
    auto snapshot = std::make_unique<AudioMixerSnapshot>();
    snapshot->mixer_ = mixer.get();
    snapshot->name_ = name;
    // Starts at 1 for every group, so only the groups named below change. With groups Music and
    // Effects, {"Music": 0} gives the volumes 0, 1.
    snapshot->volumes_.assign(mixer->groups_.size(), 1.0f);
    for (const auto& [group_name, volume] : volumes.items()) {
      const AudioMixerGroup* group = mixer->find_group(group_name);
      if (!group) {
        fail(error, where, json_pointer_join(pointer, group_name), "no group of that name in \"groups\"");
        return nullptr;
      }
      if (!volume.is_number() || !(volume.get<double>() >= 0.0 && volume.get<double>() <= 1.0)) {
        fail(error, where, json_pointer_join(pointer, group_name), "a volume is a number in 0..1, found " + volume.dump());
        return nullptr;
      }
      snapshot->volumes_[size_t(group->index())] = volume.get<float>();
    }
    mixer->snapshots_.push_back(std::move(snapshot));
  }
  // front() exists because an empty "snapshots" object was refused above. duration_ and elapsed_
  // are still 0, so the mixer starts with no blend running.
  mixer->active_ = mixer->snapshots_.front().get();
  mixer->current_ = mixer->active_->volumes_;
  mixer->from_ = mixer->current_;
  return mixer;
}

std::shared_ptr<AudioMixer> AudioMixer::load(const std::string& full_path, const std::string& relative_path,
                                             std::string& error) {
  const std::optional<std::string> text = read_file(full_path);
  if (!text) {
    error = "cannot read mixer '" + relative_path + "'";
    return nullptr;
  }
  auto mixer = parse(*text, relative_path, error);
  if (!mixer) return nullptr;
  // The "#" form is the one Assets::load splits. A mixer made by parse() alone keeps empty paths.
  mixer->path = relative_path;
  for (auto& g : mixer->groups_) g->path = relative_path + "#" + g->name_;
  for (auto& s : mixer->snapshots_) s->path = relative_path + "#" + s->name_;
  return mixer;
}

AudioMixerGroup* AudioMixer::find_group(std::string_view name) const {
  for (const auto& g : groups_) {
    if (g->name() == name) return g.get();
  }
  return nullptr;
}

AudioMixerSnapshot* AudioMixer::find_snapshot(std::string_view name) const {
  for (const auto& s : snapshots_) {
    if (s->name() == name) return s.get();
  }
  return nullptr;
}

float AudioMixer::group_volume(int index) const {
  return index >= 0 && index < int(current_.size()) ? current_[size_t(index)] : 0.0f;
}

// Takes the mix as it is now for the start, so interrupting a blend causes no jump: if Music is at
// 0.5 on its way from 1 to 0, a new blend to 1 sets out from 0.5. Only a pointer to `to` is kept,
// so it must be a snapshot of this mixer.
void AudioMixer::begin_transition(const AudioMixerSnapshot& to, float seconds) {
  active_ = &to;
  from_ = current_;
  // NaN counts as no time at all.
  duration_ = seconds > 0.0f ? seconds : 0.0f;
  elapsed_ = 0;
  just_started_ = duration_ > 0.0f;
  if (duration_ <= 0.0f) current_ = to.volumes_;
}

void AudioMixer::advance(float dt) {
  // With a duration of 0 this returns as well, which keeps the division below from dividing by
  // zero.
  if (!active_ || elapsed_ >= duration_) return;
  if (just_started_) {
    just_started_ = false;
    return;
  }
  // A negative dt counts as 0, and the cap makes t end at 1. For a 2 s blend of Music from 1 to 0
  // with dt 0.5, the first call only clears just_started_; the second gives t = 0.25 and Music
  // 0.75.
  elapsed_ = std::min(duration_, elapsed_ + std::max(0.0f, dt));
  const float t = elapsed_ / duration_;
  for (size_t i = 0; i < current_.size(); ++i) current_[i] = from_[i] + (active_->volumes_[i] - from_[i]) * t;
}

}  // namespace engine
