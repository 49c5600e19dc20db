/*
 * Checks the paths, attributes and directory listings of the platform layer against real files,
 * which two of the tests create under the test temp folder and remove at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <list>
#include <string>

#include "PAL_FileSystem.h"

TEST(FileSystem, ExecutableDirectoryAndName) {
  const std::string directory = PAL::GetExecutableDirectory();
  const std::string name = PAL::GetExecutableName();
  EXPECT_EQ(name, "test_core");
  // Has to stop the test, because back() on an empty string is undefined.
  ASSERT_FALSE(directory.empty());
  EXPECT_NE(directory.back(), '/');
  EXPECT_TRUE(std::filesystem::is_regular_file(directory + "/" + name));
}

TEST(FileSystem, AttributeTests) {
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "zept_pal_fs";
  std::filesystem::create_directories(folder);
  // The unnamed stream closes at the end of the statement, so the file is complete before its
  // attributes are read.
  std::ofstream(folder / "file.txt") << "x";
  struct Case {
    std::string path;
    bool directory;
    bool system;
  };
  // Paths with a backslash must work too. A missing path answers true to both questions, so a true
  // result does not prove that the path exists.
  const Case cases[] = {
      {folder.string(), true, false},
      {folder.string() + "\\file.txt", false, false},
      {"/dev/null", false, true},
      // A failed attribute read has every bit set.
      {folder.string() + "\\missing", true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PAL::IsDirectory(c.path), c.directory) << c.path;
    EXPECT_EQ(PAL::IsSystemFile(c.path), c.system) << c.path;
  }
  std::filesystem::remove_all(folder);
}

TEST(FileSystem, ListingAppends) {
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "zept_pal_list";
  std::filesystem::create_directories(folder / "empty");
  std::ofstream(folder / "save1.sav") << "x";

  std::list<std::string> names = {"earlier"};
  PAL::ListDirectory(folder.string(), names);
  // List equality also checks the order: the earlier entry stays in front, then the two dot
  // entries, then the names.
  EXPECT_EQ(names, (std::list<std::string>{"earlier", ".", "..", "empty", "save1.sav"}));

  std::list<std::string> empty;
  PAL::ListDirectory(folder.string() + "\\empty", empty);
  EXPECT_EQ(empty, (std::list<std::string>{".", ".."}));

  std::list<std::string> missing;
  PAL::ListDirectory(folder.string() + "\\missing", missing);
  // A folder that cannot be listed adds nothing, not even the dot entries that an empty folder
  // gives.
  EXPECT_TRUE(missing.empty());
  std::filesystem::remove_all(folder);
}
