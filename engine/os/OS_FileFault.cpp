/*
 * Tells a missing file from an unreadable one by a fresh stat, made after the open has failed.
 */
#include "OS_FileFault.h"

#include <cerrno>
#include <sys/stat.h>

#include "OS_Path.h"

namespace OS {

FileFault WhyNotOpened(const std::string& enginePath) {
  struct stat info {};
  if (stat(NativePath(enginePath).c_str(), &info) == 0) return FileFault::Unreadable;
  return errno == ENOENT || errno == ENOTDIR ? FileFault::Missing : FileFault::Unreadable;
}

}  // namespace OS
