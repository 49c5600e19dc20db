#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "OS_FileSystem.h"

namespace {

class FileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "sub");
    for (const char* name : {"b.txt", "a.txt", "C.txt"}) std::ofstream(folder / name) << "x";
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  // Engine paths use backslashes below the folder.
  std::string EnginePath(const std::string& name) const { return folder.string() + "\\" + name; }

  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "zept_fs_test";
};

}  // namespace

TEST_F(FileSystemTest, ListingIsSortedAndKeepsDotEntries) {
  std::vector<std::string> names = {"kept"};
  ASSERT_TRUE(OS::ListDirectory(folder.string(), names));
  EXPECT_EQ(names, (std::vector<std::string>{"kept", ".", "..", "C.txt", "a.txt", "b.txt", "sub"}));

  std::vector<std::string> empty;
  ASSERT_TRUE(OS::ListDirectory(EnginePath("sub"), empty));
  EXPECT_EQ(empty, (std::vector<std::string>{".", ".."}));
}

TEST_F(FileSystemTest, MissingFolderListsNothing) {
  std::vector<std::string> names;
  EXPECT_FALSE(OS::ListDirectory(EnginePath("missing"), names));
  EXPECT_TRUE(names.empty());
}

TEST_F(FileSystemTest, Attributes) {
  struct Case {
    std::string path;
    bool exists;
    bool directory;
    bool special;
  };
  const Case cases[] = {
      {EnginePath("a.txt"), true, false, false},
      {EnginePath("sub"), true, true, false},
      {EnginePath("missing"), false, false, false},
      {"/dev/null", true, false, true},
  };
  for (const Case& c : cases) {
    const OS::FileAttributes attributes = OS::GetFileAttributes(c.path);
    EXPECT_EQ(attributes.exists, c.exists) << c.path;
    EXPECT_EQ(attributes.directory, c.directory) << c.path;
    EXPECT_EQ(attributes.special, c.special) << c.path;
  }
}
