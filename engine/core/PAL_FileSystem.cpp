/*
 * Answers questions about the executable, path attributes and folder contents by asking the OS
 * layer.
 */
#include "PAL_FileSystem.h"

#include <vector>

#include "OS_FileSystem.h"
#include "OS_Path.h"

namespace PAL {

std::string GetExecutableDirectory() { return OS::ExecutableFolder(); }

std::string GetExecutableName() { return OS::ExecutableName(); }

bool IsDirectory(const std::string& path) {
  const OS::FileAttributes attributes = OS::GetFileAttributes(path);
  return !attributes.exists || attributes.directory;
}

bool IsSystemFile(const std::string& path) {
  const OS::FileAttributes attributes = OS::GetFileAttributes(path);
  return !attributes.exists || attributes.special;
}

void ListDirectory(const std::string& folder, std::list<std::string>& names) {
  std::vector<std::string> found;
  // Names are gathered in a local list first, so a failed read leaves the caller's list untouched.
  if (!OS::ListDirectory(folder, found)) return;
  names.insert(names.end(), found.begin(), found.end());
}

}  // namespace PAL
