/*
 * Plays layered music: a bed started with the music, and three layers that get a chance to start a
 * random clip at each interval. on_start fixes the interval, on_frame counts up to it, and
 * PlayClips draws one roll per layer and hands each to roll_layer. musicPlaying gates all of this
 * and stays true through a fade-out, so layers can still start clips until WaitToStop ends.
 */
#include "game/audio/random_music.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace game {

void RandomMusic::describe(engine::TypeInfo<RandomMusic>& t) {
  t.field("playOnAwake", &RandomMusic::playOnAwake)
      .field("bed", &RandomMusic::bed)
      .field("melody", &RandomMusic::melody)
      .field("perc", &RandomMusic::perc)
      .field("fx", &RandomMusic::fx)
      .field("volUp", &RandomMusic::volUp)
      .field("volDown", &RandomMusic::volDown)
      .field("fadeInDuration", &RandomMusic::fadeInDuration)
      .field("fadeOutDuration", &RandomMusic::fadeOutDuration)
      .field("melodyArray", &RandomMusic::melodyArray)
      .field("percArray", &RandomMusic::percArray)
      .field("fxArray", &RandomMusic::fxArray)
      .field("bpm", &RandomMusic::bpm)
      .field("beatsPerBar", &RandomMusic::beatsPerBar)
      .field("barsPerTrigger", &RandomMusic::barsPerTrigger)
      .field("melodyChance", &RandomMusic::melodyChance)
      .range(0, 100)
      .field("percChance", &RandomMusic::percChance)
      .range(0, 100)
      .field("fxChance", &RandomMusic::fxChance)
      .range(0, 100)
      .field("timer", &RandomMusic::timer)
      .field("triggerTime", &RandomMusic::triggerTime)
      .field("musicPlaying", &RandomMusic::musicPlaying);
  t.op("StartMusic", &RandomMusic::StartMusic).op("StopMusic", &RandomMusic::StopMusic);
}

void RandomMusic::on_start() {
  // Fixed here once, division first, in floats; a tempo of 0 gives an endless interval.
  triggerTime = 60.0f / float(bpm) * float(beatsPerBar) * float(barsPerTrigger);
  if (playOnAwake) StartMusic();
}

void RandomMusic::StartMusic() {
  if (musicPlaying) return;  // also during a fade-out: the music still stops at its end
  // StopMusic starts its wait even when no music plays; a wait left over from such a call would
  // otherwise silence the music started here.
  stop_all_routines();
  // The first roll therefore comes a full interval after the start.
  timer = 0.0f;
  if (volUp) volUp->transition_to(fadeInDuration);
  if (engine::AudioSource* s = bed.get()) s->play();
  musicPlaying = true;
}

void RandomMusic::StopMusic() {
  if (volDown) volDown->transition_to(fadeOutDuration);
  start_routine(WaitToStop(), "WaitToStop");
}

engine::Routine RandomMusic::WaitToStop() {
  co_await engine::wait_seconds(fadeOutDuration);
  // A layer without a source is skipped, so the others still stop.
  for (engine::Ref<engine::AudioSource>* s : {&bed, &melody, &perc, &fx}) {
    if (engine::AudioSource* source = s->get()) source->stop();
  }
  musicPlaying = false;
  // Repeated StopMusic calls each start a wait; the first to finish ends the rest.
  stop_all_routines();  // ends this routine too, once it returns
}

void RandomMusic::on_frame() {
  if (!musicPlaying) return;
  timer += world().time().delta;
  if (timer > triggerTime) PlayClips();
}

void RandomMusic::PlayClips() {
  timer = 0.0f;  // the overshoot is dropped
  // All three rolls are drawn before any is tested, so the draw sequence never depends on
  // which layers are busy.
  engine::Random& random = world().random();
  const int32_t melody_roll = random.range_i(0, 100);
  const int32_t perc_roll = random.range_i(0, 100);
  const int32_t fx_roll = random.range_i(0, 100);
  // Layer holds references, so the warned flag set in roll_layer lands in this component's member
  // and each layer reports its fault once.
  roll_layer({melody, melodyArray, melodyChance, "melody", warned_melody_}, melody_roll);
  roll_layer({perc, percArray, percChance, "perc", warned_perc_}, perc_roll);
  roll_layer({fx, fxArray, fxChance, "fx", warned_fx_}, fx_roll);
}

void RandomMusic::roll_layer(const Layer& layer, int32_t roll) {
  // Rolls run from 0 to 99, so a chance of 60 passes on 0 to 59, a chance of 0 never passes and
  // 100 always does.
  if (roll >= layer.chance) return;
  engine::AudioSource* source = layer.source.get();
  if (source && source->playing()) return;  // a busy layer is left alone; nothing is queued
  const auto count = int32_t(std::ssize(layer.clips));
  if (!source || count == 0) {
    if (!layer.warned) {
      engine::log_errorf("RandomMusic on '{}': the {} layer {}; it stays silent", object().name(), layer.field,
                         source ? "has no clips in its list" : "has no audio source");
    }
    layer.warned = true;
    return;
  }
  // The upper bound is exclusive: 3 clips give index 0, 1 or 2. An empty list has already returned
  // above.
  source->set_clip(layer.clips[size_t(world().random().range_i(0, count))]);
  source->play();
}

}  // namespace game
