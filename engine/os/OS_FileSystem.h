#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Directory listings and file attributes. Paths are engine paths; they pass
// through NativePath on the way to the system.
namespace OS {

struct FileAttributes {
  bool exists = false;
  bool directory = false;
  // Neither a regular file nor a directory: devices, pipes and sockets, the
  // nearest this platform has to a system file.
  bool special = false;
};

FileAttributes GetFileAttributes(const std::string& enginePath);

// Replaces `bytes` with the whole content of a regular file. False (and
// `bytes` empty) for a missing or unreadable file, a folder, a device or pipe
// (never waited on) and a file of 2 GB or more, which no reader that holds a
// file in memory takes.
bool ReadRegularFile(const std::string& enginePath, std::vector<std::uint8_t>& bytes);

// A stdio stream on a regular file, as std::fopen opens it with `mode` ("rb",
// "r", "wb" or "w"); null, with the last error set, for anything else. A
// folder, device, pipe or socket is refused at once and never waited on (a
// pipe without its other end would block the open, a folder reads as
// endless), so a file a record or a player names cannot stall or mislead a
// reader.
std::FILE* OpenRegularFile(const std::string& enginePath, const char* mode);

// Appends every entry name of the folder, "." and ".." included, sorted by
// byte value; false (and nothing appended) when the folder cannot be read.
bool ListDirectory(const std::string& enginePath, std::vector<std::string>& names);

}  // namespace OS
