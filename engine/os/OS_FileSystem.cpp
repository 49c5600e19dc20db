#include "OS_FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>

#include "OS_Error.h"
#include "OS_InputFile.h"
#include "OS_Path.h"

namespace OS {

FileAttributes GetFileAttributes(const std::string& enginePath) {
  struct stat info {};
  if (stat(NativePath(enginePath).c_str(), &info) != 0) return FileAttributes{};
  const bool directory = S_ISDIR(info.st_mode);
  return FileAttributes{true, directory, !directory && !S_ISREG(info.st_mode)};
}

bool ReadRegularFile(const std::string& enginePath, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  const std::unique_ptr<InputFile> file = InputFile::Open(enginePath);
  if (!file || file->GetSize() >= INT_MAX) return false;
  bytes.resize(static_cast<std::size_t>(file->GetSize()));
  if (file->Read(bytes.data(), bytes.size()) == bytes.size()) return true;
  bytes.clear();
  return false;
}

bool ListDirectory(const std::string& enginePath, std::vector<std::string>& names) {
  DIR* folder = opendir(NativePath(enginePath).c_str());
  if (!folder) {
    SetLastError(errno);
    return false;
  }
  std::vector<std::string> found;
  while (const dirent* entry = readdir(folder)) found.emplace_back(entry->d_name);
  closedir(folder);
  std::sort(found.begin(), found.end());
  names.insert(names.end(), found.begin(), found.end());
  return true;
}

}  // namespace OS
