// Traces of each kind on a small world: what is written, at which frame, and that a value that
// changes every frame is written when it starts and when it settles (or every N frames).
#include "engine/runtime/trace_observer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_test_support.h"
#include "engine/core/trace.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/skinned_mesh.h"
#include "engine/runtime/engine_setup.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "support/test_world.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing_support::TestWorld;

// A world with every trace kind on and the services the tests trace. Tests change things under
// "Level", run frames, then compare traced() with ElementsAre, which wants exactly those lines in
// that order, so a surplus line fails too.
class Traces : public ::testing::Test {
 protected:
  // The mask ~0u turns on all kinds. With every at 0 a value that keeps changing gets no lines
  // between its start and its end; SampledTraces passes 4 to get them.
  explicit Traces(int every = 0) : scope(~0u, every) {
    register_engine_modules();
    tw->add_service(std::make_unique<Audio>());
    tw->add_service(std::make_unique<Input>(std::vector<AxisSetting>{}, std::vector<ButtonSetting>{}));
    tw->add_service(std::make_unique<TraceObserver>());
    // Parent of the tests' objects, which is why the paths in the expected lines begin with
    // "Level/".
    level = &tw.make("Level");
  }
  // The trace lines written since the last call.
  std::vector<std::string> traced() {
    // Keeps only the lines of level Trace, so other log output cannot disturb the comparisons.
    std::vector<std::string> out;
    for (const LogLine& l : tw.log.lines()) {
      if (l.level == LogLevel::Trace) out.push_back(l.text);
    }
    // Drops the whole log, not just the trace lines, so look for any other message before calling
    // this.
    tw.log.clear();
    return out;
  }
  // Declared before tw because members are built in this order: tracing is already on when the
  // world is made, and goes off only after the world is gone.
  TraceScope scope;
  TestWorld tw;
  SceneObject* level = nullptr;
};

TEST(TraceKinds, ParsesListsAndRefusesUnknownKinds) {
  std::string error;
  EXPECT_EQ(parse_trace_kinds("audio,text", error), uint32_t(TraceKind::Audio) | uint32_t(TraceKind::Text));
  // Blanks around a name are ignored.
  EXPECT_EQ(parse_trace_kinds(" camera , npc", error), uint32_t(TraceKind::Camera) | uint32_t(TraceKind::Npc));
  EXPECT_EQ(parse_trace_kinds("all", error), ~0u);
  // An unknown name, an empty list and the empty name after a trailing comma are all refused, and
  // each message lists the valid kinds.
  for (const char* bad : {"audio,sound", "", "audio,"}) {
    error.clear();
    EXPECT_FALSE(parse_trace_kinds(bad, error)) << bad;
    EXPECT_THAT(error, ::testing::HasSubstr("audio, text, active, anim, tags, lights, camera, npc, all")) << bad;
  }
  // The comma operator runs the parse first and then yields error. The outer brackets keep the
  // macro from taking that comma as one between its arguments.
  EXPECT_THAT((parse_trace_kinds("audio,sound", error), error), ::testing::HasSubstr("'sound'"));
}

TEST_F(Traces, OffWritesNothing) {
  // The inner scope's empty mask replaces the fixture's full one for as long as this object lives,
  // here to the end of the test.
  TraceScope off(0);
  auto& source = tw.make("Speaker", level).add_component<AudioSource>();
  source.set_clip(testing::tone_clip(1.0));
  tw.frame();
  source.play();
  level->set_active(false);
  tw.frame();
  EXPECT_THAT(traced(), IsEmpty());
}

// Two sources of lines meet here. The calls write theirs at once, in call order. The fields loop
// and pitch are plain members, so their changes are found only when a frame runs; that is why they
// come last, and pitch before loop although loop was assigned first.
TEST_F(Traces, AudioCallsAndFieldChanges) {
  auto& source = tw.make("Pistol", &tw.make("Player", level)).add_component<AudioSource>();
  auto clip = testing::tone_clip(1.0);
  clip->path = "audio/gunshot.wav";
  // This frame takes the source's starting values as known, so later lines report only what
  // changed after it.
  tw.frame();
  source.set_clip(clip);
  source.play();
  source.play_once(clip, 0.5f);
  source.pause();
  source.stop();
  source.stop();  // nothing left to stop: no line
  source.loop = true;
  source.pitch = 2;
  tw.frame();
  EXPECT_THAT(traced(), ElementsAre("audio: 'Level/Player/Pistol' clip 'audio/gunshot.wav'",
                                    "audio: 'Level/Player/Pistol' play 'audio/gunshot.wav' vol 1 pitch 1",
                                    "audio: 'Level/Player/Pistol' play-once 'audio/gunshot.wav' vol 0.5 pitch 1",
                                    "audio: 'Level/Player/Pistol' pause", "audio: 'Level/Player/Pistol' stop",
                                    "audio: 'Level/Player/Pistol' pitch 2", "audio: 'Level/Player/Pistol' loop on"));
}

// Volume goes 0.9, 0.8 and so on down to 0, one step a frame. The first step is written, the next
// ones are held back while the value keeps moving, and 0 is written once it has stopped.
TEST_F(Traces, AFadeIsWrittenWhenItStartsAndWhenItSettles) {
  auto& source = tw.make("Music", level).add_component<AudioSource>();
  tw.frame();
  for (int i = 1; i <= 10; ++i) {
    source.volume = 1.0f - 0.1f * float(i);
    tw.frame();
  }
  // Settling is noticed in a frame without a change, so the loop alone would not bring out the
  // last line.
  tw.frames(3);
  EXPECT_THAT(traced(), ElementsAre("audio: 'Level/Music' vol 0.9", "audio: 'Level/Music' vol 0"));
}

// The same fixture, but a value that keeps changing is also written every 4 frames.
class SampledTraces : public Traces {
 protected:
  SampledTraces() : Traces(4) {}
};

// The first change is at i = 1 with volume 0.9. Four frames on, i = 5 gives 0.5, and i = 9 gives
// 0.1. The end value 0 follows from settling, not from the count.
TEST_F(SampledTraces, AFadeIsAlsoWrittenEveryNFrames) {
  auto& source = tw.make("Music", level).add_component<AudioSource>();
  tw.frame();
  for (int i = 1; i <= 10; ++i) {
    source.volume = 1.0f - 0.1f * float(i);
    tw.frame();
  }
  // One frame without a change is enough for the value to count as settled.
  tw.frame();
  EXPECT_THAT(traced(), ElementsAre("audio: 'Level/Music' vol 0.9", "audio: 'Level/Music' vol 0.5",
                                    "audio: 'Level/Music' vol 0.1", "audio: 'Level/Music' vol 0"));
}

TEST_F(Traces, MixerSnapshots) {
  std::string error;
  auto mixer = AudioMixer::parse(R"({"groups": ["Music"], "snapshots": {"Up": {"Music": 1}, "Down": {"Music": 0}}})",
                                 "music.mixer.json", error);
  ASSERT_TRUE(mixer) << error;
  // The trace names the mixer by this path, not by the name given to parse.
  mixer->path = "audio/music.mixer.json";
  // No frame runs in this test, so the line must come from the call itself.
  mixer->find_snapshot("Down")->transition_to(2);
  EXPECT_THAT(traced(), ElementsAre("audio: mixer 'audio/music.mixer.json' to snapshot 'Down' over 2 s"));
}

TEST_F(Traces, TextsAndImages) {
  auto& label = tw.make("Label", level).add_component<Text>();
  auto& image = tw.make("Icon", level).add_component<Image>();
  label.text = "Level 1";
  // Makes "Level 1" the known text; it gets no line of its own.
  tw.frame();
  // The line break is written as a backslash and an n, so a text of several lines still makes one
  // trace line.
  label.text = "Level 2\nThe yard";
  auto sprite = std::make_shared<Sprite>();
  sprite->path = "sprites/key.png";
  image.sprite = sprite;
  tw.frame();
  // Texts are compared by value, so assigning an equal one writes nothing.
  label.text = "Level 2\nThe yard";  // the same again
  image.cross_fade_alpha(0, 0, false);
  tw.frame();
  EXPECT_THAT(traced(), ElementsAre("text: 'Level/Label' text \"Level 2\\nThe yard\"",
                                    "text: 'Level/Icon' sprite 'sprites/key.png'", "text: 'Level/Icon' alpha 0"));
}

TEST_F(Traces, ActivationEnablingAndDestruction) {
  SceneObject& door = tw.make("Door", level);
  auto& light = door.add_component<Light>();
  tw.frame();
  door.set_active(false);
  door.set_active(false);  // no change: no line
  door.set_active(true);
  // Lines about a component give its object's path and then its type name, while lines about the
  // object give the path alone.
  light.set_enabled(false);
  // Destroyed ahead of its object, so the component gets its own line before the door's.
  tw->destroy(light);
  tw->destroy(door);
  tw.frame();
  EXPECT_THAT(traced(), ElementsAre("active: 'Level/Door' deactivated", "active: 'Level/Door' activated",
                                    "active: 'Level/Door' Light disabled", "active: 'Level/Door' Light destroyed",
                                    "active: 'Level/Door' destroyed"));
}

// There is no frame here: the setters write the lines, and the second, equal tag writes none.
TEST_F(Traces, TagsAndLayers) {
  SceneObject& item = tw.make("Key", level);
  item.set_tag("Usable");
  item.set_tag("Usable");
  item.set_layer(8);
  // An empty tag means no tag, and is traced as 'Untagged'.
  item.set_tag("");
  EXPECT_THAT(traced(), ElementsAre("tags: 'Level/Key' tag 'Usable'", "tags: 'Level/Key' layer 8",
                                    "tags: 'Level/Key' tag 'Untagged'"));
}

// The trigger is set last but written first, because set_trigger writes at once while the
// parameters are compared when the frame runs. Blend shape weights run from 0 to 100 and are
// written only when they cross half: 80 goes above, 60 stays there, 10 falls below.
TEST_F(Traces, AnimatorParametersTriggersSwapsAndBlendShapes) {
  SceneObject& npc = tw.make("Guard", level);
  auto& animator = npc.add_component<Animator>();
  auto set = std::make_shared<AnimatorParameterSet>(
      std::vector<AnimatorParameter>{{"speed", AnimatorParameterType::Float},
                                     {"Hit", AnimatorParameterType::Bool},
                                     {"Attack", AnimatorParameterType::Trigger}},
      1);
  set->path = "animators/npc.json";
  animator.set_controller(set);  // before its start: part of setting it up
  auto& face = npc.add_component<SkinnedMesh>();
  face.set_blend_shapes({"blink"});
  tw.frame();
  animator.set_float("speed", 2);
  animator.set_bool("Hit", true);
  animator.set_trigger("Attack");
  face.set_blend_shape_weight(0, 80);
  tw.frame();
  face.set_blend_shape_weight(0, 60);  // still above half: no line
  tw.frame();
  face.set_blend_shape_weight(0, 10);
  // Taking the controller away gives a single line for the animator, with none for its parameters.
  animator.set_controller(nullptr);
  tw.frame();
  EXPECT_THAT(traced(), ElementsAre("anim: 'Level/Guard' trigger 'Attack'", "anim: 'Level/Guard' param 'speed' 2",
                                    "anim: 'Level/Guard' param 'Hit' true",
                                    "anim: 'Level/Guard' blend shape 'blink' above half (80)",
                                    "anim: 'Level/Guard' animator removed",
                                    "anim: 'Level/Guard' blend shape 'blink' below half (10)"));
}

TEST_F(Traces, LightsAndEmission) {
  SceneObject& lamp = tw.make("Lamp", level);
  auto& light = lamp.add_component<Light>();
  auto& renderer = lamp.add_component<Renderer>();
  renderer.set_shared_material(std::make_shared<Material>());
  // Light and material values are taken as known here, so their defaults are not written.
  tw.frame();
  light.intensity = 3;
  light.color = {1, 0.5f, 0, 1};
  renderer.material()->set_color("_EmissionColor", {1, 1, 1, 1});
  tw.frame();
  // A jump that is over in one frame is start and end at once: when the values settle here, no
  // second line follows.
  tw.frame();
  EXPECT_THAT(traced(), ElementsAre("lights: 'Level/Lamp' light intensity 3",
                                    "lights: 'Level/Lamp' light colour [1, 0.5, 0, 1]",
                                    "lights: 'Level/Lamp' emission [1, 1, 1, 1]"));
}

// The main camera is written in the very first frame, unlike the starting values of lights or
// texts.
TEST_F(Traces, MainCameraFieldOfViewAndCursor) {
  auto& first = tw.make("Eyes", level).add_component<Camera>();
  first.main = true;
  auto& second = tw.make("Intro", level).add_component<Camera>();
  tw.frame();
  first.set_field_of_view(40);
  tw->service<Input>().set_cursor_lock(CursorLock::Locked);
  tw.frame();
  first.main = false;
  // Both flags change before the next frame, so the observer sees only the result: one line for
  // the new camera and no "no main camera" in between.
  second.main = true;
  tw.frame();
  second.main = false;
  tw.frame();
  EXPECT_THAT(traced(), ElementsAre("camera: 'Level/Eyes' is the main camera", "camera: 'Level/Eyes' fov 40",
                                    "camera: cursor locked", "camera: 'Level/Intro' is the main camera",
                                    "camera: no main camera"));
}

}  // namespace
}  // namespace engine
