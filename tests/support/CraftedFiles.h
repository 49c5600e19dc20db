#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

// What a reader may be handed where it expects a file, none of them one: a
// pipe without a writer (a blocking open of it waits for ever), a folder
// (which opens, and whose size reads as the largest there is) and a device
// (which reads without end).
struct CraftedKind {
  const char* what;
  void (*make)(const std::filesystem::path& path);
};

inline const CraftedKind CraftedKinds[] = {
    {"pipe", [](const std::filesystem::path& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
    {"folder", [](const std::filesystem::path& path) { std::filesystem::create_directory(path); }},
    {"device", [](const std::filesystem::path& path) { std::filesystem::create_symlink("/dev/zero", path); }},
};

// Stops a test that would otherwise wait for ever on a pipe: the binary ends
// on SIGALRM once `seconds` have passed.
class OpenDeadline {
 public:
  explicit OpenDeadline(unsigned seconds) { alarm(seconds); }
  ~OpenDeadline() { alarm(0); }
  OpenDeadline(const OpenDeadline&) = delete;
  OpenDeadline& operator=(const OpenDeadline&) = delete;
};

struct CraftedFile {
  std::string what;
  std::string enginePath;  // backslashes below the folder, as the engine builds paths
};

// Every crafted kind and a missing file, each under a subfolder of `folder`
// named after it and with the same file name, so a reader that checks the
// extension sees what it expects.
inline std::vector<CraftedFile> CraftNonRegularFiles(const std::filesystem::path& folder, const std::string& fileName) {
  std::filesystem::remove_all(folder);
  std::vector<CraftedFile> files;
  for (const CraftedKind& kind : CraftedKinds) {
    std::filesystem::create_directories(folder / kind.what);
    kind.make(folder / kind.what / fileName);
    files.push_back({kind.what, folder.string() + "\\" + kind.what + "\\" + fileName});
  }
  std::filesystem::create_directories(folder / "missing");
  files.push_back({"missing file", folder.string() + "\\missing\\" + fileName});
  return files;
}
