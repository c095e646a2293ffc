/*
 * Adds the audio components to the type registry and the audio asset kinds to the kind table, on
 * the first call only. Clips and mixers get loaders for whole files, while snapshots and groups
 * get pickers that look up a name in a mixer already loaded.
 */
#include "engine/audio/register_audio_types.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/assets.h"
#include "engine/core/type_registry.h"

namespace engine {
namespace {

// A part's shared pointer keeps its whole mixer alive.
template <typename Part>
AssetPartPicker mixer_part(Part* (AudioMixer::*find)(std::string_view) const, const char* what) {
  return [find, what](const std::shared_ptr<void>& whole, const std::string& name, std::string& error) {
    // The cast is unchecked: it holds only because both part kinds below are registered with the
    // mixer kind as their whole, whose loader returns an AudioMixer.
    auto mixer = std::static_pointer_cast<AudioMixer>(whole);
    Part* part = ((*mixer).*find)(name);
    if (!part) {
      error = "mixer '" + mixer->path + "' has no " + what + " '" + name + "'";
      return std::shared_ptr<void>();
    }
    // Points at the part but shares the mixer's reference count. The mixer owns the part through a
    // unique_ptr, so a separate owner would delete it twice.
    return std::shared_ptr<void>(mixer, part);
  };
}

}  // namespace

void register_audio_types() {
  static bool done = false;
  if (done) return;
  done = true;
  TypeRegistry& r = TypeRegistry::instance();
  r.add<AudioSource>();
  r.add<AudioListener>();

  AssetKinds& kinds = AssetKinds::instance();
  kinds.add(std::string(AssetTraits<AudioClip>::kKind),
            [](const std::string& full, const std::string& relative, std::string& error) -> std::shared_ptr<void> {
              return AudioClip::load(full, relative, error);
            });
  kinds.add(std::string(AssetTraits<AudioMixer>::kKind),
            [](const std::string& full, const std::string& relative, std::string& error) -> std::shared_ptr<void> {
              return AudioMixer::load(full, relative, error);
            });
  kinds.add_part(std::string(AssetTraits<AudioMixerSnapshot>::kKind), std::string(AssetTraits<AudioMixer>::kKind),
                 mixer_part(&AudioMixer::find_snapshot, "snapshot"));
  kinds.add_part(std::string(AssetTraits<AudioMixerGroup>::kKind), std::string(AssetTraits<AudioMixer>::kKind),
                 mixer_part(&AudioMixer::find_group, "group"));
}

}  // namespace engine
