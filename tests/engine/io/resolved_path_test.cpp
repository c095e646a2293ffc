/*
 * Builds a small tree of folders and symbolic links on disk and compares what resolve_path makes
 * of each spelling with the plain path it should end at. The is_within check then runs on made-up
 * paths, which need not exist.
 */
#include "engine/io/resolved_path.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include "temp_folder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

TEST(ResolvedPath, EverySpellingOfAPathLeadsToWhereAnOpenWouldLand) {
  TempFolder tmp;
  // The temporary folder may itself lie behind a link; unless it is resolved first, the expected
  // paths below would not match.
  const fs::path root = fs::canonical(tmp.path());
  fs::create_directories(root / "real/sub");
  fs::create_symlink(root / "real", root / "absolute-link");
  fs::create_symlink("real", root / "relative-link");
  fs::create_symlink("absolute-link", root / "chained-link");
  fs::create_symlink("real/later.txt", root / "dangling-link");  // its file is not there yet
  // A link's target counts from the folder holding the link, so this one leads to real itself.
  fs::create_symlink("sub/..", root / "real/dotted-link");
  fs::create_symlink("loop-b", root / "loop-a");
  fs::create_symlink("loop-a", root / "loop-b");
  struct Case {
    fs::path given, leads_to;
  };
  const std::vector<Case> cases = {
      {root / "real/x.log", root / "real/x.log"},
      {root / "absolute-link/x.log", root / "real/x.log"},
      {root / "relative-link/x.log", root / "real/x.log"},
      {root / "chained-link/sub/x.log", root / "real/sub/x.log"},
      {root / "dangling-link", root / "real/later.txt"},
      {root / "real/sub/.././x.log", root / "real/x.log"},
      {root / "real/dotted-link/x.log", root / "real/x.log"},
      {root / "absolute-link/sub/../../real/x.log", root / "real/x.log"},  // ".." of the real folder
      {root / "not-yet/../real/x.log", root / "real/x.log"},
      {root / "not-yet/deeper/x.log", root / "not-yet/deeper/x.log"},
      {root / "real/", root / "real"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given.string());
    EXPECT_EQ(resolve_path(c.given), c.leads_to);
  }
  // A loop ends where the system would give up, still naming the loop.
  EXPECT_TRUE(is_within(resolve_path(root / "loop-a"), root));

  // A relative path goes from the current folder.
  const fs::path before = fs::current_path();
  fs::current_path(root / "real");
  const fs::path relative = resolve_path("../relative-link/x.log");
  // The current folder belongs to the whole process, so it is put back before anything is checked.
  fs::current_path(before);
  EXPECT_EQ(relative, root / "real/x.log");
}

// "/data-old" begins with the text "/data" but its first folder has another name, so comparing
// plain text would wrongly accept it.
TEST(ResolvedPath, WithinMeansTheFolderItselfOrBelowItPartByPart) {
  struct Case {
    fs::path path, folder;
    bool within;
  };
  const std::vector<Case> cases = {
      {"/data", "/data", true},
      {"/data/save-1.json", "/data", true},
      {"/data/a/b", "/data", true},
      {"/data-old/save-1.json", "/data", false},
      {"/dat", "/data", false},
      {"/", "/data", false},
      {"/other/data", "/data", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string() + " in " + c.folder.string());
    EXPECT_EQ(is_within(c.path, c.folder), c.within);
  }
}

}  // namespace
}  // namespace engine
