// The soundtrack holders on their own: slot claims and self-removing copies, the list's apply
// step (no restart of the track already set, silence, volume changes), and the child holder's
// one-child-on selection.
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_test_support.h"
#include "engine/core/scene_object.h"
#include "game/audio/soundtrack_children.h"
#include "game/audio/soundtrack_list.h"
#include "support/test_world.h"

using namespace engine;
using game::ControlSoundtrackInstance;
using game::ControlSoundtrackListInstance;
using game::SoundTrackNotDestroyInstance;
using game::SoundtrackListInstance;

namespace {

// The pointers list and source refer to components held by objects in tw, so they are valid only
// while those objects live.
struct ListRig {
  testing_support::TestWorld tw{0.1f};
  SoundtrackListInstance* list = nullptr;
  AudioSource* source = nullptr;
  ListRig() {
    tw->add_service(std::make_unique<Audio>());
    SceneObject& parent = tw.make("Menu Things");
    // The list starts beneath a parent so that a move to the root can be observed; made at the
    // root, the parent check would pass without any move.
    SceneObject& o = tw.make("Soundtracks", &parent);
    source = &o.add_component<AudioSource>();
    source->loop = true;
    // Fields are set before creation runs, as a scene does.
    auto holder = std::make_unique<SoundtrackListInstance>();
    holder->AudioFX = source;
    // Two clips make 0 and 1 the valid indices, which is the range the out-of-range messages
    // quote.
    holder->Soundtracks = {engine::testing::silent_clip(5.0), engine::testing::silent_clip(5.0)};
    // The unique_ptr is moved away here, so the pointer to keep is the one attach_component
    // returns.
    list = static_cast<SoundtrackListInstance*>(&o.attach_component(std::move(holder), true));
  }
  // Each call makes a new object named Control. The fields are set before attaching because the
  // apply step already runs during the attach: tests read the source right after this call, with
  // no frame between.
  ControlSoundtrackListInstance& control(int32_t index, float pitch = 1.0f, float volume = 1.0f, bool stop = false) {
    auto c = std::make_unique<ControlSoundtrackListInstance>();
    c->IndexToPlay = index;
    c->AudioSourcePitch = pitch;
    c->AudioSourceVolume = volume;
    c->StopSoundtrack = stop;
    return static_cast<ControlSoundtrackListInstance&>(tw.make("Control").attach_component(std::move(c), true));
  }
};

TEST(SoundtrackList, TheFirstListClaimsTheSlotAndSurvivesAtTheRoot) {
  ListRig r;
  EXPECT_EQ(SoundtrackListInstance::Saver.get(), r.list);
  EXPECT_TRUE(r.list->object().survives_loads());
  EXPECT_EQ(r.list->transform().parent(), nullptr);
  // A second list while the first lives removes its own object.
  SceneObject& copy = r.tw.make("Soundtracks");
  // The copy decides to go while it is being added, but only marks its object; the next frame
  // carries out the destruction, after which the reference copy must not be used.
  copy.add_component<SoundtrackListInstance>();
  EXPECT_TRUE(copy.destroy_pending());
  EXPECT_EQ(SoundtrackListInstance::Saver.get(), r.list);
  r.tw.frame();
  EXPECT_EQ(r.tw->find("Soundtracks"), &r.list->object());
  // Once the first is destroyed, the slot reads empty (it is never cleared) and the next list claims it.
  r.list->DestroyThisObject();
  r.list->DestroyThisObject();  // twice is harmless
  // Destruction is deferred, so the slot still yields the old list until the frame has run. After
  // that frame r.list dangles, while the slot reads null.
  EXPECT_EQ(SoundtrackListInstance::Saver.get(), r.list);
  r.tw.frame();
  EXPECT_EQ(SoundtrackListInstance::Saver.get(), nullptr);
  auto& next = r.tw.make("Soundtracks").add_component<SoundtrackListInstance>();
  EXPECT_EQ(SoundtrackListInstance::Saver.get(), &next);
}

TEST(SoundtrackList, ApplyStartsTheWantedTrackWithItsPitchAndVolume) {
  ListRig r;
  r.control(1, 1.5f, 0.4f);
  // No frame has run since the control was attached, so the track was started by the attach
  // itself.
  EXPECT_EQ(r.source->clip(), r.list->Soundtracks[1]);
  EXPECT_TRUE(r.source->playing());
  EXPECT_FLOAT_EQ(r.source->pitch, 1.5f);
  EXPECT_FLOAT_EQ(r.source->volume, 0.4f);
}

TEST(SoundtrackList, ApplyLeavesTheTrackAlreadySetAloneWithoutRestartOrNewSettings) {
  ListRig r;
  r.control(0, 1.0f, 0.8f);
  r.tw.frames(10);
  // The serial identifies the voice. A restart would bring a new one, even if clip, pitch and
  // volume all looked the same.
  const uint64_t serial = r.source->main_voice()->serial;
  const double position = r.source->time();
  // Pitch 2.0 and volume 0.2 differ from the 1.0 and 0.8 in force, so a setting applied by this
  // request would show below.
  ControlSoundtrackListInstance& again = r.control(0, 2.0f, 0.2f);
  r.tw.frame();  // enable and start both ran the apply step
  again.Reenable();
  EXPECT_EQ(r.source->main_voice()->serial, serial);
  EXPECT_GT(r.source->time(), position);
  EXPECT_FLOAT_EQ(r.source->pitch, 1.0f);
  EXPECT_FLOAT_EQ(r.source->volume, 0.8f);
  // The same holds for a stopped source whose clip is still that track: it stays stopped.
  r.source->stop();
  // What counts is the clip set on the source, not whether it is playing. Stopping keeps the clip,
  // so a request for the same track is taken as already met.
  again.Reenable();
  EXPECT_FALSE(r.source->playing());
}

TEST(SoundtrackList, SilenceClearsTheClipSoTheNextRequestStartsFromTheBeginning) {
  ListRig r;
  r.control(0, 1.0f, 1.0f);
  r.tw.frames(10);
  // The stop flag wins over the index: track 0 is named here too, yet the source ends up without a
  // clip.
  r.control(0, 1.0f, 1.0f, true);
  EXPECT_FALSE(r.source->playing());
  EXPECT_EQ(r.source->clip(), nullptr);
  // With the clip cleared, the same index 0 no longer matches what is set, so the track starts and
  // takes the new pitch and volume. The time is exactly 0.0 because no frame follows.
  r.control(0, 0.9f, 0.3f);
  EXPECT_EQ(r.source->clip(), r.list->Soundtracks[0]);
  EXPECT_EQ(r.source->time(), 0.0);
  EXPECT_TRUE(r.source->playing());
  EXPECT_FLOAT_EQ(r.source->pitch, 0.9f);
  EXPECT_FLOAT_EQ(r.source->volume, 0.3f);
}

TEST(SoundtrackList, ChangeVolumeStaysThroughAReenableOfTheSameTrack) {
  ListRig r;
  ControlSoundtrackListInstance& c = r.control(0, 1.0f, 1.0f);
  // The new volume goes to the list's source and not into the control's own field, which keeps
  // 1.0. If the reenable applied that field again, the source would jump back from 0.25 to 1.0.
  c.ChangeVolume(0.25f);
  c.Reenable();
  EXPECT_FLOAT_EQ(r.source->volume, 0.25f);
  EXPECT_FLOAT_EQ(c.AudioSourceVolume, 1.0f);
}

TEST(SoundtrackList, WithoutALiveListNothingHappensAndAnIndexOutsideTheListSaysSo) {
  {
    // The slot is static and outlives a single world, so this case has a world of its own that
    // ends with the block, before the rig claims the slot.
    testing_support::TestWorld tw;
    auto& c = tw.make("Control").add_component<ControlSoundtrackListInstance>();
    c.ChangeVolume(0.5f);
    c.Reenable();
    tw.frame();
    // A missing list is an ordinary state for a control, so it is not logged.
    EXPECT_TRUE(tw.log.lines().empty());
  }
  ListRig r;
  r.control(0);
  const uint64_t serial = r.source->main_voice()->serial;
  ControlSoundtrackListInstance& bad = r.control(5);
  // The apply step has now run on attach and on reenable, yet the message is expected once.
  bad.Reenable();
  // Asking the list directly reports under the list's name instead of the control's. In both cases
  // the voice already playing is left untouched.
  r.list->PlayTrack(-1);
  EXPECT_EQ(r.source->main_voice()->serial, serial);
  EXPECT_EQ(r.tw.log.count("ControlSoundtrackListInstance on 'Control': IndexToPlay 5 is outside the list's 2 soundtracks"),
            1);
  EXPECT_TRUE(r.tw.log.contains("SoundtrackListInstance on 'Soundtracks': track -1 is outside Soundtracks (0..1); nothing plays"));
}

// Counts what a soundtrack child's own components see of being switched on and off.
class SwitchCounter : public Component {
  GAME_COMPONENT(SoundtrackTestSwitchCounter)

 public:
  int enables = 0;
  int disables = 0;

 protected:
  void on_enable() override { ++enables; }
  void on_disable() override { ++disables; }
};

struct ChildRig {
  testing_support::TestWorld tw{0.1f};
  SoundTrackNotDestroyInstance* holder = nullptr;
  std::vector<SceneObject*> tracks;
  ChildRig() {
    SceneObject& o = tw.make("Soundtrack Holder");
    // Creation order gives the child order that IndexToEnable counts: 0 is Calm, 1 is Tense, 2 is
    // Chase. The tracks vector follows it, so the same index works in both.
    for (const char* n : {"Calm", "Tense", "Chase"}) tracks.push_back(&tw.make(n, &o));
    holder = &o.add_component<SoundTrackNotDestroyInstance>();
  }
  std::vector<bool> active() const {
    std::vector<bool> out;
    for (SceneObject* t : tracks) out.push_back(t->active_self());
    return out;
  }
  ControlSoundtrackInstance& control(int32_t index, bool disable_all = false) {
    auto c = std::make_unique<ControlSoundtrackInstance>();
    c->IndexToEnable = index;
    c->DisableAll = disable_all;
    return static_cast<ControlSoundtrackInstance&>(tw.make("Control").attach_component(std::move(c), true));
  }
};

TEST(SoundtrackChildren, ExactlyTheChosenChildIsOnOrNoneWithDisableAll) {
  ChildRig r;
  EXPECT_EQ(SoundTrackNotDestroyInstance::Saver.get(), r.holder);
  EXPECT_TRUE(r.holder->object().survives_loads());
  ControlSoundtrackInstance& c = r.control(1);
  EXPECT_EQ(c.Saver.get(), r.holder);
  EXPECT_EQ(c.PlaySoundtrack.get(), r.tracks[1]);
  EXPECT_EQ(r.active(), (std::vector<bool>{false, true, false}));
  r.control(2);
  EXPECT_EQ(r.active(), (std::vector<bool>{false, false, true}));
  r.control(0, true);
  EXPECT_EQ(r.active(), (std::vector<bool>{false, false, false}));
  // Each control keeps its own index: c turns child 1 on again although two other controls have
  // acted since.
  c.EnableChildDisableChildren();
  EXPECT_EQ(r.active(), (std::vector<bool>{false, true, false}));
  c.DisableAllChildren();
  EXPECT_EQ(r.active(), (std::vector<bool>{false, false, false}));
}

TEST(SoundtrackChildren, DisableAllSwitchesTheChosenChildOnBeforeAllGoOff) {
  ChildRig r;
  auto& counter = r.tracks[2]->add_component<SwitchCounter>();
  // Child 2 is switched off before the counts are taken, so calls from adding the counter and from
  // this selection stay out of the differences below.
  r.control(0);
  ASSERT_EQ(r.active(), (std::vector<bool>{true, false, false}));
  const int enables = counter.enables;
  const int disables = counter.disables;
  // The final state, all off, cannot tell whether child 2 was ever switched on; only the counter
  // shows that.
  ControlSoundtrackInstance& c = r.control(2, true);
  EXPECT_EQ(c.PlaySoundtrack.get(), r.tracks[2]);
  EXPECT_EQ(r.active(), (std::vector<bool>{false, false, false}));
  // Created, enabled and started: each apply step switches the chosen child on, then off.
  EXPECT_GT(counter.enables, enables);
  // The child is off before and after, so every switch on needs a matching switch off. The number
  // of passes is left open.
  EXPECT_EQ(counter.enables - enables, counter.disables - disables);
}

TEST(SoundtrackChildren, AnIndexOutsideTheChildrenChangesNothingAndACopyRemovesItself) {
  ChildRig r;
  r.control(0);
  // Index 3 is the first one past the valid 0 to 2. It must leave child 0 on, not switch
  // everything off.
  r.control(3);
  EXPECT_EQ(r.active(), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(r.tw.log.count("ControlSoundtrackInstance on 'Control': IndexToEnable 3 is outside the 3 soundtracks of "
                           "'Soundtrack Holder'"),
            1);
  SceneObject& copy = r.tw.make("Soundtrack Holder");
  r.tw.make("Calm", &copy);
  copy.add_component<SoundTrackNotDestroyInstance>();
  r.tw.frame();
  EXPECT_EQ(r.tw->find("Soundtrack Holder"), &r.holder->object());
  EXPECT_EQ(SoundTrackNotDestroyInstance::Saver.get(), r.holder);
}

TEST(SoundtrackChildren, WithoutAHolderTheControlDoesNothing) {
  testing_support::TestWorld tw;
  auto& c = tw.make("Control").add_component<ControlSoundtrackInstance>();
  tw.frame();
  c.EnableChildDisableChildren();
  c.DisableAllChildren();
  // The control's links to the holder and to the chosen child are filled by applying, so without a
  // holder both stay null.
  EXPECT_EQ(c.Saver.get(), nullptr);
  EXPECT_EQ(c.PlaySoundtrack.get(), nullptr);
  EXPECT_TRUE(tw.log.lines().empty());
}

}  // namespace
