#include "OS_InputFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include "OS_Error.h"
#include "OS_Path.h"

namespace OS {

std::unique_ptr<InputFile> InputFile::Open(const std::string& enginePath) {
  // Not blocking: opening a pipe for reading would wait for a writer.
  const int descriptor = open(NativePath(enginePath).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) {
    SetLastError(errno);
    return nullptr;
  }
  struct stat info {};
  if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(descriptor);
    return nullptr;
  }
  // A regular file never makes a read wait; from here on reads are plain ones.
  const int flags = fcntl(descriptor, F_GETFL);
  if (flags >= 0) fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
  std::FILE* stream = fdopen(descriptor, "rb");
  if (!stream) {
    SetLastError(errno);
    close(descriptor);
    return nullptr;
  }
  return std::unique_ptr<InputFile>(new InputFile(stream, static_cast<std::int64_t>(info.st_size)));
}

InputFile::~InputFile() { std::fclose(stream); }

std::size_t InputFile::Read(void* into, std::size_t bytes) { return std::fread(into, 1, bytes, stream); }

bool InputFile::Seek(std::int64_t offset, SeekOrigin origin) {
  std::clearerr(stream);
  const int whence = origin == SeekOrigin::Start ? SEEK_SET : origin == SeekOrigin::Current ? SEEK_CUR : SEEK_END;
  return fseeko(stream, static_cast<off_t>(offset), whence) == 0;
}

std::int64_t InputFile::Tell() const { return static_cast<std::int64_t>(ftello(stream)); }

}  // namespace OS
