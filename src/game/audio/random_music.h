#pragma once
// Layered background music: a continuous bed plus melody, percussion and effects layers that
// are rolled once every musical trigger interval (a few bars) and each start a random clip
// when their roll comes up and they are idle. Fades go through two mixer snapshots.
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace game {

class RandomMusic final : public engine::Component {
  GAME_COMPONENT(RandomMusic)

 public:
  static void describe(engine::TypeInfo<RandomMusic>& t);

  bool playOnAwake = false;                           // StartMusic once, before the first frame
  engine::Ref<engine::AudioSource> bed;               // the continuous layer
  engine::Ref<engine::AudioSource> melody;
  engine::Ref<engine::AudioSource> perc;
  engine::Ref<engine::AudioSource> fx;
  std::shared_ptr<engine::AudioMixerSnapshot> volUp;    // the mix while music plays
  std::shared_ptr<engine::AudioMixerSnapshot> volDown;  // the mix faded out to
  float fadeInDuration = 2.0f;                        // seconds
  float fadeOutDuration = 3.0f;                       // seconds; also the wait before the sources stop
  std::vector<std::shared_ptr<engine::AudioClip>> melodyArray;
  std::vector<std::shared_ptr<engine::AudioClip>> percArray;
  std::vector<std::shared_ptr<engine::AudioClip>> fxArray;
  int32_t bpm = 95;            // beats per minute; 0 means no roll ever comes
  int32_t beatsPerBar = 4;
  int32_t barsPerTrigger = 2;  // bars between two rolls
  int32_t melodyChance = 60;   // percent [0..100]: a roll below it starts a clip
  int32_t percChance = 40;     // percent [0..100]
  int32_t fxChance = 20;       // percent [0..100]
  // State.
  float timer = 0.0f;          // seconds since the last roll
  float triggerTime = 0.0f;    // roll interval, fixed before the first frame
  bool musicPlaying = false;

  void StartMusic();
  void StopMusic();

 protected:
  void on_start() override;
  void on_frame() override;

 private:
  struct Layer {
    engine::Ref<engine::AudioSource>& source;
    std::vector<std::shared_ptr<engine::AudioClip>>& clips;
    int32_t chance;
    const char* field;
    bool& warned;
  };
  void PlayClips();
  void roll_layer(const Layer& layer, int32_t roll);
  engine::Routine WaitToStop();

  bool warned_melody_ = false;
  bool warned_perc_ = false;
  bool warned_fx_ = false;
};

}  // namespace game
