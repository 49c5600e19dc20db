/*
 * Checks how OS::ReachBelow judges a relative path against a folder: below it, not below it, or
 * undecided where the text is not enough. The fixture builds a real tree of folders, files and
 * symbolic links for each test and removes it afterwards. Each path answered as below is also
 * resolved in full, so the quick answer is held against OS::ResolvePath.
 */
#include "OS_Path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A game folder with a Resources folder holding a plain folder and links of
// every kind, and a folder beside it that the links lead out to.
class ReachBelowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clears what an interrupted run left behind, because create_symlink throws if the link
    // already exists.
    fs::remove_all(home);
    fs::create_directories(resources / "Plain");
    fs::create_directories(home / "outside");
    std::ofstream(resources / "Plain" / "file.txt") << "inside";
    std::ofstream(home / "outside" / "x") << "outside";
    // A link's target is relative to the folder that holds the link, so "../outside/x" leads from
    // Resources to the outside folder in home.
    fs::create_symlink("../outside/x", resources / "FileLink");
    fs::create_symlink("../outside", resources / "FolderLink");
    // Nothing creates "later", which leaves the link without a target.
    fs::create_symlink("../outside/later", resources / "Dangling");
    fs::create_symlink("Plain", resources / "InsideLink");
    fs::create_symlink("Resources", home / "ResourcesLink");
  }
  void TearDown() override { fs::remove_all(home); }

  // Must stay declared before resources, which is initialised from it.
  const fs::path home = fs::path(::testing::TempDir()) / "zept path test";
  const fs::path resources = home / "Resources";
};

// Where it answers "below", the path leads inside the folder by its text,
// which saves resolving it; every link is left to the whole resolution, and
// a climb above the folder is outside by its text.
TEST_F(ReachBelowTest, OnlyPathsWithoutALinkPassOnTheirText) {
  using OS::Reach;
  struct Case {
    const char* what;
    const char* relative;
    Reach reach;
  };
  // Depth below the folder explains the climbs: "Gone\..\..\outside\x" goes 1, 0, -1 and is
  // refused at -1, whatever follows. "Plain\.." ends at 0, the folder itself, which does not count
  // as below.
  const Case cases[] = {
      {"a plain file", "Plain\\file.txt", Reach::Below},
      {"forward separators", "Plain/file.txt", Reach::Below},
      {"a missing file in a plain folder", "Plain\\gone.txt", Reach::Below},
      {"a file below a missing folder", "Gone\\deeper\\x.txt", Reach::Below},
      {"a dot", "Plain\\.\\file.txt", Reach::Below},
      {"an empty part", "Plain\\\\file.txt", Reach::Below},
      {"a trailing separator", "Plain\\", Reach::Below},
      {"a climb back to a plain folder", "Plain\\..\\Plain\\file.txt", Reach::Below},
      {"a climb back from a missing folder", "Gone\\..\\Plain\\file.txt", Reach::Below},
      {"a climb below a missing folder", "Gone\\..\\..\\outside\\x", Reach::NotBelow},
      {"a climb", "..\\outside\\x", Reach::NotBelow},
      {"a climb out and back in", "..\\Resources\\Plain\\file.txt", Reach::NotBelow},
      {"the folder itself", "Plain\\..", Reach::NotBelow},
      {"only dots", ".\\.", Reach::NotBelow},
      {"nothing", "", Reach::NotBelow},
      {"a name below a file", "Plain\\file.txt\\x", Reach::Undecided},
      {"a link to a file outside", "FileLink", Reach::Undecided},
      {"a file behind a link to a folder outside", "FolderLink\\x", Reach::Undecided},
      {"a link that leads nowhere", "Dangling", Reach::Undecided},
      {"a file behind a link that stays inside", "InsideLink\\file.txt", Reach::Undecided},
      {"a link reached again past a missing folder", "Gone\\..\\FileLink", Reach::Undecided},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(OS::ReachBelow(resources.string(), c.relative), c.reach);
    if (c.reach == Reach::Below) {
      // Some of these files do not exist, so ResolvePath has to answer for missing paths too.
      const std::string resolved = OS::ResolvePath((resources / c.relative).string());
      // The closing slash keeps a sibling whose name merely begins with "Resources" from matching
      // as a prefix.
      const std::string folder = OS::ResolvePath(resources.string()) + "/";
      EXPECT_EQ(resolved.compare(0, folder.size(), folder), 0) << resolved;
    }
  }
}

TEST_F(ReachBelowTest, TheFolderMustBeAFolderWhereverItLeads) {
  // Links in the folder argument are followed; only those in the relative part make the answer
  // undecided.
  EXPECT_EQ(OS::ReachBelow((home / "ResourcesLink").string(), "Plain\\file.txt"), OS::Reach::Below);
  // With a missing folder, or a file in its place, there is nothing to judge against, so the
  // answer is Undecided and not NotBelow.
  EXPECT_EQ(OS::ReachBelow((home / "Gone").string(), "Plain\\file.txt"), OS::Reach::Undecided);
  EXPECT_EQ(OS::ReachBelow((resources / "Plain" / "file.txt").string(), "x"), OS::Reach::Undecided);
}

}  // namespace
