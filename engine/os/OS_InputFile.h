#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace OS {

enum class SeekOrigin { Start, Current, End };

// A regular file open for reading, buffered, with 64-bit positions. Readers
// that stream a file (sound data, a stream decoder's source) hold one; those
// that take a file whole use ReadRegularFile.
class InputFile {
 public:
  // Opened as OpenRegularFile opens it: the engine path passes through
  // NativePath, and only a regular file opens, at once; a missing or
  // unreadable file, a folder, a device, a pipe (never waited on for a
  // writer) or a socket gives null.
  static std::unique_ptr<InputFile> Open(const std::string& enginePath);

  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Up to `bytes` into `into`; fewer at the end of the file or on an error.
  std::size_t Read(void* into, std::size_t bytes);
  // Clears the end-of-file and error state, then moves; false when the
  // position cannot be set (before the start, for one).
  bool Seek(std::int64_t offset, SeekOrigin origin);
  // The position from the start; -1 when it cannot be told.
  std::int64_t Tell() const;
  // Bytes in the file when it was opened.
  std::int64_t GetSize() const { return size; }

 private:
  InputFile(std::FILE* stream, std::int64_t size) : stream(stream), size(size) {}

  std::FILE* stream;
  std::int64_t size;
};

}  // namespace OS
