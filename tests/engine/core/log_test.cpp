/*
 * Checks that a logged message cannot break out of its line in the log file. One test feeds
 * strings through escape_log_text and compares the exact result; the other sends a message with a
 * newline through log_error to a temporary file and to a LogCapture. The file gets the escaped
 * text, while the capture holds the message as it was passed in.
 */
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/io/temp_folder.h"

namespace engine {
namespace {

TEST(Log, EscapesControlCharactersAndIllFormedUtf8AndKeepsTheRest) {
  struct Case {
    std::string text, written;
  };
  // Each byte of an ill-formed sequence is escaped by itself, so the overlong pair gives two
  // escapes. A backslash stays single, so the written text cannot be turned back for certain.
  const std::vector<Case> cases = {
      {"Scene 'Level1' loaded", "Scene 'Level1' loaded"},
      {"No fill\n[    1.000] info: forged", "No fill\\n[    1.000] info: forged"},
      {"a\rb\tc\x1b[31m\x7f", "a\\rb\\tc\\x1b[31m\\x7f"},
      {std::string("nul\0here", 8), "nul\\x00here"},
      {"caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x91\xbb", "caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x91\xbb"},  // é — 👻
      {"lone \xc3 byte", "lone \\xc3 byte"},
      {"overlong \xc0\xaf slash", "overlong \\xc0\\xaf slash"},
      {"surrogate \xed\xa0\x80", "surrogate \\xed\\xa0\\x80"},
      {"past the end \xf4\x90\x80\x80", "past the end \\xf4\\x90\\x80\\x80"},
      {"cut short \xe2\x80", "cut short \\xe2\\x80"},
      {"back\\slash", "back\\slash"},
  };
  for (const Case& c : cases) EXPECT_EQ(escape_log_text(c.text), c.written) << c.written;
}

TEST(Log, OneCallIsOneLineInTheFileWhileCapturesKeepTheText) {
  testing::TempFolder tmp;
  const auto file = tmp / "run.log";
  ASSERT_TRUE(configure_log({.console = false, .file = file.string()}));
  LogCapture capture;
  log_error("Advert failed: No fill\nerror: forged line");
  ASSERT_TRUE(configure_log({}));
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "error: Advert failed: No fill\\nerror: forged line\n");
  EXPECT_TRUE(capture.contains("Advert failed: No fill\nerror: forged line"));
}

}  // namespace
}  // namespace engine
