#include "OS_Path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "OS_FileSystem.h"

namespace OS {
namespace {

std::string ExecutablePath() {
  char buffer[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer));
  if (n <= 0) return std::string();
  return std::string(buffer, static_cast<size_t>(n));
}

// Whether the first component of `absolute` that does not exist is a link:
// one that leads nowhere yet, which a file made later would make lead
// anywhere.
bool MissesAtALink(const std::filesystem::path& absolute) {
  std::filesystem::path prefix;
  for (const std::filesystem::path& component : absolute) {
    prefix /= component;
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::status(prefix, error))) continue;
    return std::filesystem::is_symlink(std::filesystem::symlink_status(prefix, error));
  }
  return false;
}

// `path` (with the system's separator) without its "." and empty parts, its
// leading separator kept.
std::string WithoutEmptyParts(const std::string& path) {
  std::string kept = path.compare(0, 1, "/") == 0 ? "/" : "";
  for (std::size_t start = 0; start <= path.size();) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view part(path.data() + start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (!kept.empty() && kept.back() != '/') kept += '/';
    kept.append(part);
  }
  return kept.empty() ? std::string(".") : kept;
}

}  // namespace

std::string NativePath(const char* enginePath) {
  std::string path = enginePath ? enginePath : "";
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  // Saved games keep the engine's own path in their requests and records;
  // only the folder they reach moves when the one beside the executable
  // cannot take them.
  static const std::string engineSaves = ExecutableFolder() + "/Saves";
  if (path.compare(0, engineSaves.size(), engineSaves) != 0) return path;
  if (path.size() > engineSaves.size() && path[engineSaves.size()] != '/') return path;
  const std::string folder = SaveFolder();
  if (folder.empty()) return path;
  return folder + path.substr(engineSaves.size());
}

std::string ResolvePath(const std::string& enginePath) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(WithoutEmptyParts(NativePath(enginePath)), error);
  if (error || MissesAtALink(absolute)) return std::string();
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, error);
  return error ? std::string() : resolved.string();
}

Reach ReachBelow(const std::string& folder, const std::string& relative) {
  std::string prefix = NativePath(folder);
  struct stat info;
  if (stat(prefix.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return Reach::Undecided;
  // The size of `prefix` before each part walked, and how many of those
  // parts were seen to exist (none a link): the first that does not is the
  // last looked at until a ".." goes back above it.
  std::vector<std::size_t> walked;
  std::size_t existing = 0;
  for (std::size_t start = 0; start <= relative.size();) {
    const std::size_t end = std::min(relative.find_first_of("/\\", start), relative.size());
    const std::string_view part(relative.data() + start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (walked.empty()) return Reach::NotBelow;
      prefix.resize(walked.back());
      walked.pop_back();
      existing = std::min(existing, walked.size());
      continue;
    }
    const bool looked = existing == walked.size();
    walked.push_back(prefix.size());
    prefix += '/';
    prefix.append(part);
    if (!looked) continue;
    if (lstat(prefix.c_str(), &info) == 0) {
      if (S_ISLNK(info.st_mode)) return Reach::Undecided;
      ++existing;
    } else if (errno != ENOENT) {
      return Reach::Undecided;
    }
  }
  return walked.empty() ? Reach::NotBelow : Reach::Below;
}

std::string ExecutableFolder() {
  const std::string path = ExecutablePath();
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string ExecutableName() {
  const std::string path = ExecutablePath();
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace OS
