#include "OS_Path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <system_error>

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
  const std::filesystem::path absolute = std::filesystem::absolute(NativePath(enginePath), error);
  if (error || MissesAtALink(absolute)) return std::string();
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, error);
  return error ? std::string() : resolved.string();
}

bool ReachesNoLinkBelow(const std::string& folder, const std::string& relative) {
  std::string prefix = NativePath(folder);
  struct stat info;
  if (relative.empty() || stat(prefix.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  // Once a component is missing, nothing below it exists to be a link; the
  // rest is judged by its text.
  bool missing = false;
  for (std::size_t start = 0;;) {
    const std::size_t end = std::min(relative.find_first_of("/\\", start), relative.size());
    const std::string component = relative.substr(start, end - start);
    if (component.empty() || component == "." || component == "..") return false;
    if (!missing) {
      prefix += '/' + component;
      if (lstat(prefix.c_str(), &info) == 0) {
        if (S_ISLNK(info.st_mode)) return false;
      } else if (errno == ENOENT) {
        missing = true;
      } else {
        return false;
      }
    }
    if (end == relative.size()) return true;
    start = end + 1;
  }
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
