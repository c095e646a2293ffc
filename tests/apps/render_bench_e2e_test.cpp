// `game bench --render` refuses a scene or quality level that is not there, before it measures
// anything: an empty table would read as a missed target.
#include <gtest/gtest.h>

#include <string>

#include "support/run_game.h"
#include "support/xvfb.h"

namespace {

TEST(RenderBench, AnUnknownSceneOrQualityLevelIsRefusedWithWhatThereIs) {
  if (testing_support::XvfbDisplay::find_program().empty()) GTEST_SKIP() << "Xvfb is not installed: no window test";
  testing_support::XvfbDisplay x;
  ASSERT_TRUE(x.running()) << x.problem();
  const std::string env = "env -u WAYLAND_DISPLAY DISPLAY=" + x.display();
  const struct {
    std::string args, says;
  } cases[] = {
      {"--render-qualities Nonsense", "no quality level 'Nonsense' (there are: Very Low, Low,"},
      {"--render-scenes Level9", "no scene 'Level9' (there are: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const testing_support::GameRun r = testing_support::run_game("bench --render --render-frames 1 " + c.args, env);
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
  }
}

}  // namespace
