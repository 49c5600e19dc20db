#include "OS_FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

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

std::FILE* OpenRegularFile(const std::string& enginePath, const char* mode) {
  const char access = mode ? mode[0] : '\0';
  if (access != 'r' && access != 'w') {
    SetLastError(EINVAL);
    return nullptr;
  }
  const int how = access == 'r' ? O_RDONLY : O_WRONLY | O_CREAT | O_TRUNC;
  // Not blocking: opening a pipe would wait for its other end.
  const int descriptor = open(NativePath(enginePath).c_str(), how | O_NONBLOCK | O_CLOEXEC, 0666);
  if (descriptor < 0) {
    SetLastError(errno);
    return nullptr;
  }
  struct stat info {};
  if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
    SetLastError(S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
    close(descriptor);
    return nullptr;
  }
  // A regular file never blocks; the stream gets the ordinary descriptor.
  const int flags = fcntl(descriptor, F_GETFL);
  if (flags >= 0) fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
  std::FILE* stream = fdopen(descriptor, mode);
  if (!stream) {
    SetLastError(errno);
    close(descriptor);
  }
  return stream;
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
