#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

// Names a reader takes for files but that are none: a pipe without a writer
// (a blocking open of it waits for ever), a folder, and a name that is not
// there. Each is made under its own subfolder of `folder` with the same file
// name, so a reader that checks the extension sees what it expects.
struct CraftedFile {
  const char* what;
  std::string enginePath;  // backslashes below the folder, as the engine builds paths
};

inline std::vector<CraftedFile> CraftNonRegularFiles(const std::filesystem::path& folder, const std::string& fileName) {
  std::filesystem::remove_all(folder);
  for (const char* sub : {"pipe", "folder", "missing"}) std::filesystem::create_directories(folder / sub);
  EXPECT_EQ(mkfifo((folder / "pipe" / fileName).c_str(), 0600), 0);
  std::filesystem::create_directories(folder / "folder" / fileName);
  const auto enginePath = [&](const char* sub) { return folder.string() + "\\" + sub + "\\" + fileName; };
  return {{"a pipe without a writer", enginePath("pipe")},
          {"a folder", enginePath("folder")},
          {"a missing file", enginePath("missing")}};
}
