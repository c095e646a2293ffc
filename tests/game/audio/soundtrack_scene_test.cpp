// Soundtracks across real scene loads: a later scene's copy of the list removes itself while
// the first plays on, each scene asks for its track, silence clears the clip, and a list
// destroyed in the frame of a load gives way to the loaded scene's list.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <filesystem>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_test_support.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/io/temp_folder.h"
#include "engine/runtime/engine_setup.h"
#include "engine/scene/scene_manager.h"
#include "game/audio/soundtrack_list.h"
#include "game/game_setup.h"

using namespace engine;
using game::SoundtrackListInstance;

namespace fs = std::filesystem;

namespace {

// The list object as every scene that carries one has it.
constexpr const char* kList = R"({"id": "list", "name": "Soundtracks", "components": [
    {"type": "AudioSource", "loop": true},
    {"type": "SoundtrackListInstance", "AudioFX": {"component": "list", "type": "AudioSource"},
     "Soundtracks": [{"clip": "audio/menu.wav"}, {"clip": "audio/level.wav"}]}]})";

std::string control(const std::string& fields) {
  return R"({"id": "ctl", "name": "Music Request", "components": [{"type": "ControlSoundtrackListInstance", )" +
         fields + "}]}";
}

class SoundtrackScenes : public ::testing::Test {
 protected:
  SoundtrackScenes() {
    game::register_game_types();
    fs::create_directories(content / "scenes");
    fs::create_directories(content / "audio");
    const auto silence = std::vector<int16_t>(8000 * 3, 0);
    for (const char* f : {"audio/menu.wav", "audio/level.wav"}) {
      EXPECT_TRUE(engine::testing::write_sound(content / f, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, silence));
    }
    engine::testing::write_text(content / "project.json",
                        R"({"format": 1, "build_list": ["Menu", "Level1", "Level2", "Quiet", "Level3"]})");
    // The menu's request comes before its list: the second apply, before the first frame, finds it.
    scene("Menu", control(R"("IndexToPlay": 0, "AudioSourceVolume": 0.5)") + ", " + kList);
    scene("Level1", std::string(kList) + ", " + control(R"("IndexToPlay": 0, "AudioSourcePitch": 2, "AudioSourceVolume": 0.1)"));
    scene("Level2", control(R"("IndexToPlay": 1, "AudioSourcePitch": 1.2, "AudioSourceVolume": 0.7)"));
    scene("Quiet", control(R"("StopSoundtrack": true)"));
    scene("Level3", control(R"("IndexToPlay": 0, "AudioSourcePitch": 0.8, "AudioSourceVolume": 0.6)"));
    EngineOptions options;
    options.content_dir = content.path().string();
    options.data_dir = (content / "data").string();
    LoadErrors errors;
    EXPECT_TRUE(install_engine(world, options, errors));
    scenes = &world.service<SceneManager>();
  }
  void scene(const std::string& name, const std::string& objects) {
    engine::testing::write_text(content / ("scenes/" + name + ".json"), R"({"format": 1, "objects": [)" + objects + "]}");
  }
  void load(const std::string& name) {
    scenes->load(name);
    world.step(0.1f);
    world.step(0.1f);  // the loaded scene's first frame: start work has run
  }
  AudioSource& source() const { return *SoundtrackListInstance::Saver.get()->AudioFX; }

  engine::testing::TempFolder content;
  LogCapture log;
  World world;
  SceneManager* scenes = nullptr;
};

TEST_F(SoundtrackScenes, ALaterScenesCopyRemovesItselfWhileTheFirstPlaysOn) {
  ASSERT_TRUE(scenes->load_now("Menu"));
  world.step(0.1f);
  SoundtrackListInstance* first = SoundtrackListInstance::Saver.get();
  ASSERT_TRUE(first);
  EXPECT_TRUE(source().playing());
  EXPECT_EQ(source().clip()->name, "menu");
  EXPECT_FLOAT_EQ(source().volume, 0.5f);
  world.step(0.5f);
  const uint64_t serial = source().main_voice()->serial;
  const double position = source().time();
  load("Level1");
  EXPECT_EQ(SoundtrackListInstance::Saver.get(), first);
  EXPECT_EQ(world.find_components<SoundtrackListInstance>().size(), 1u);
  EXPECT_EQ(source().main_voice()->serial, serial);  // not restarted
  EXPECT_NEAR(source().time(), position + 0.2, 1e-6);
  EXPECT_FLOAT_EQ(source().pitch, 1.0f);  // Level1's pitch and volume are not applied
  EXPECT_FLOAT_EQ(source().volume, 0.5f);
}

TEST_F(SoundtrackScenes, EachSceneAsksForItsTrackAndSilenceMakesTheNextRequestStartAfresh) {
  ASSERT_TRUE(scenes->load_now("Menu"));
  world.step(0.1f);
  load("Level2");
  EXPECT_EQ(source().clip()->name, "level");
  EXPECT_FLOAT_EQ(source().pitch, 1.2f);
  EXPECT_FLOAT_EQ(source().volume, 0.7f);
  load("Quiet");
  EXPECT_FALSE(source().playing());
  EXPECT_EQ(source().clip(), nullptr);
  load("Level3");
  EXPECT_EQ(source().clip()->name, "menu");
  EXPECT_TRUE(source().playing());
  EXPECT_NEAR(source().time(), 0.1 * 0.8, 1e-6);  // one frame since the start, at pitch 0.8
  EXPECT_FLOAT_EQ(source().volume, 0.6f);
}

TEST_F(SoundtrackScenes, AListDestroyedInTheFrameOfALoadGivesWayToTheLoadedScenesList) {
  ASSERT_TRUE(scenes->load_now("Menu"));
  world.step(0.1f);
  // By id, not address: the new list may well be allocated where the old one was.
  const uint64_t menu_list = SoundtrackListInstance::Saver.get()->object().instance_id();
  // What the menu's scene buttons do: request the load, then end the menu's soundtrack.
  scenes->load("Level1");
  SoundtrackListInstance::Saver.get()->DestroyThisObject();
  world.step(0.1f);
  SoundtrackListInstance* level_list = SoundtrackListInstance::Saver.get();
  ASSERT_TRUE(level_list);
  EXPECT_NE(level_list->object().instance_id(), menu_list);
  EXPECT_EQ(world.find_components<SoundtrackListInstance>().size(), 1u);
  world.step(0.1f);
  EXPECT_TRUE(source().playing());  // a fresh list: the track starts with Level1's settings
  EXPECT_FLOAT_EQ(source().pitch, 2.0f);
  EXPECT_FLOAT_EQ(source().volume, 0.1f);
}

}  // namespace
