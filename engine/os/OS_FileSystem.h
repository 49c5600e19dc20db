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
  // A regular file's length.
  std::uint64_t bytes = 0;
};

FileAttributes GetFileAttributes(const std::string& enginePath);

// Replaces `bytes` with the whole content of a regular file. False (and
// `bytes` empty) for a missing or unreadable file, a folder, a device or pipe
// (never waited on) and a file of 2 GB or more, which no reader that holds a
// file in memory takes.
bool ReadRegularFile(const std::string& enginePath, std::vector<std::uint8_t>& bytes);

enum class FileRead {
  Read,
  // Missing, unreadable, not a regular file, or cut short while read.
  NotRead,
  // Larger than the caller takes: refused by its size, before a byte is read.
  TooLarge,
};
// ReadRegularFile for a reader that takes at most `mostBytes`.
FileRead ReadRegularFile(const std::string& enginePath, std::vector<std::uint8_t>& bytes, std::uint64_t mostBytes);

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

// The user's documents folder as the selected back end knows it (a system
// path, no trailing separator): on the desktop FindUserDocumentsDirectory,
// on the headless back end the folder a test set. Empty when there is none.
std::string GetDocumentsDirectory();
// The desktop's lookup: XDG_DOCUMENTS_DIR from the user-dirs.dirs file in
// $XDG_CONFIG_HOME (else ~/.config), else $HOME/Documents, else the home of
// the password file + "/Documents", else empty.
std::string FindUserDocumentsDirectory();
// The XDG_DOCUMENTS_DIR entry of a user-dirs.dirs text, "$HOME" expanded to
// `home`; the last valid entry counts. Entries that are neither absolute nor
// below "$HOME" are ignored, as the desktop's own lookup ignores them. Empty
// when no entry is valid.
std::string DocumentsDirectoryFromUserDirs(const std::string& text, const std::string& home);

// The user's data folder as the selected back end knows it (a system path):
// on the desktop $XDG_DATA_HOME when it is absolute, else ~/.local/share; on
// the headless back end the folder a test set. Empty when there is none.
std::string GetDataHomeDirectory();
std::string FindUserDataHomeDirectory();
// The folder beside the executable that saved games go to when it can take
// them: "<executable folder>/Saves" on the desktop, a test's folder on the
// headless back end.
std::string GetExecutableSaveFolder();
// The folder saved games live in (a system path). The engine names it
// "<executable folder>\Saves", and every path below that name is carried
// here by NativePath: to the folder beside the executable while it is a folder
// this process may write, else to "<data home>/zept/Saves" (an installed copy
// under a read-only prefix). Empty when there is no data home either.
std::string SaveFolder();
// SaveFolder made when it is missing; false when no usable folder results.
bool PrepareSaveFolder();

// Makes the folder and every missing folder above it; true when the folder
// exists afterwards (a folder already there included).
bool CreateDirectories(const std::string& enginePath);
// Puts a completely written file in the place of another in one step: the
// new file's bytes are flushed to the disk, then it is renamed over the
// target, so a reader finds either the old file whole or the new one whole.
// On failure the target is untouched and the new file is removed.
bool ReplaceFile(const std::string& newEnginePath, const std::string& targetEnginePath);
// Removes a file (not a folder); true when it is gone.
bool RemoveFile(const std::string& enginePath);

}  // namespace OS
