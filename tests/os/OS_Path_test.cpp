#include "OS_Path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A game folder with a Resources folder holding a plain folder and links of
// every kind, and a folder beside it that the links lead out to.
class ReachesNoLinkBelowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(home);
    fs::create_directories(resources / "Plain");
    fs::create_directories(home / "outside");
    std::ofstream(resources / "Plain" / "file.txt") << "inside";
    std::ofstream(home / "outside" / "x") << "outside";
    fs::create_symlink("../outside/x", resources / "FileLink");
    fs::create_symlink("../outside", resources / "FolderLink");
    fs::create_symlink("../outside/later", resources / "Dangling");
    fs::create_symlink("Plain", resources / "InsideLink");
    fs::create_symlink("Resources", home / "ResourcesLink");
  }
  void TearDown() override { fs::remove_all(home); }

  const fs::path home = fs::path(::testing::TempDir()) / "zept path test";
  const fs::path resources = home / "Resources";
};

// Where it answers yes, the path leads inside the folder by its text, which
// saves resolving it; every link, and every text that could climb out, is
// left to the whole resolution.
TEST_F(ReachesNoLinkBelowTest, OnlyPathsWithoutALinkOrAClimbPassOnTheirText) {
  struct Case {
    const char* what;
    const char* relative;
    bool passes;
  };
  const Case cases[] = {
      {"a plain file", "Plain\\file.txt", true},
      {"forward separators", "Plain/file.txt", true},
      {"a missing file in a plain folder", "Plain\\gone.txt", true},
      {"a file below a missing folder", "Gone\\deeper\\x.txt", true},
      {"a climb below a missing folder", "Gone\\..\\..\\outside\\x", false},
      {"a climb", "..\\outside\\x", false},
      {"a dot", "Plain\\.\\file.txt", false},
      {"an empty component", "Plain\\\\file.txt", false},
      {"a trailing separator", "Plain\\", false},
      {"nothing", "", false},
      {"a name below a file", "Plain\\file.txt\\x", false},
      {"a link to a file outside", "FileLink", false},
      {"a file behind a link to a folder outside", "FolderLink\\x", false},
      {"a link that leads nowhere", "Dangling", false},
      {"a file behind a link that stays inside", "InsideLink\\file.txt", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(OS::ReachesNoLinkBelow(resources.string(), c.relative), c.passes);
    if (c.passes) {
      const std::string resolved = OS::ResolvePath((resources / c.relative).string());
      const std::string folder = OS::ResolvePath(resources.string()) + "/";
      EXPECT_EQ(resolved.compare(0, folder.size(), folder), 0) << resolved;
    }
  }
}

TEST_F(ReachesNoLinkBelowTest, TheFolderMustBeAFolderWhereverItLeads) {
  EXPECT_TRUE(OS::ReachesNoLinkBelow((home / "ResourcesLink").string(), "Plain\\file.txt"));
  EXPECT_FALSE(OS::ReachesNoLinkBelow((home / "Gone").string(), "Plain\\file.txt"));
  EXPECT_FALSE(OS::ReachesNoLinkBelow((resources / "Plain" / "file.txt").string(), "x"));
}

}  // namespace
