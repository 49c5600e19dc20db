/*
 * Wraps one C stream that Open acquires, Read, Seek and Tell share for its position, and the
 * destructor closes.
 */
#include "OS_InputFile.h"

#include <cerrno>
#include <sys/stat.h>
#include <sys/types.h>

#include "OS_Error.h"
#include "OS_FileSystem.h"

namespace OS {

std::unique_ptr<InputFile> InputFile::Open(const std::string& enginePath) {
  std::FILE* stream = OpenRegularFile(enginePath, "rb");
  if (!stream) return nullptr;
  struct stat info {};
  if (fstat(fileno(stream), &info) != 0) {
    // Taken before fclose, which may overwrite errno.
    SetLastError(errno);
    std::fclose(stream);
    return nullptr;
  }
  // std::make_unique could not reach the private constructor; from here the object owns the
  // stream.
  return std::unique_ptr<InputFile>(new InputFile(stream, static_cast<std::int64_t>(info.st_size)));
}

InputFile::~InputFile() { std::fclose(stream); }

// Items of one byte make fread's result a byte count, even for a short read.
std::size_t InputFile::Read(void* into, std::size_t bytes) { return std::fread(into, 1, bytes, stream); }

bool InputFile::Seek(std::int64_t offset, SeekOrigin origin) {
  // A successful fseeko resets only the end-of-file state; an error flag would outlast it.
  std::clearerr(stream);
  const int whence = origin == SeekOrigin::Start ? SEEK_SET : origin == SeekOrigin::Current ? SEEK_CUR : SEEK_END;
  return fseeko(stream, static_cast<off_t>(offset), whence) == 0;
}

std::int64_t InputFile::Tell() const { return static_cast<std::int64_t>(ftello(stream)); }

}  // namespace OS
