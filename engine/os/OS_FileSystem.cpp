/*
 * Finds, reads, writes and removes files through POSIX calls and std::filesystem, and works out
 * the user's documents, data and save folders. FindUserDocumentsDirectory reads user-dirs.dirs
 * with ReadRegularFile and has DocumentsDirectoryFromUserDirs parse it, one DocumentsEntry call
 * per line, before it falls back on the home folder. ReplaceFile depends on a fixed order:
 * SyncFile, rename, SyncFolderOf. Nothing is cached here between calls, so a changed environment
 * or folder shows in the next answer.
 */
#include "OS_FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "OS_Error.h"
#include "OS_InputFile.h"
#include "OS_Path.h"

namespace OS {

// stat follows symbolic links, so a link reports its target. Any failure, a dangling link or a
// forbidden folder included, gives the default attributes, with exists false.
FileAttributes GetFileAttributes(const std::string& enginePath) {
  struct stat info {};
  if (stat(NativePath(enginePath).c_str(), &info) != 0) return FileAttributes{};
  const bool directory = S_ISDIR(info.st_mode);
  return FileAttributes{true, directory, !directory && !S_ISREG(info.st_mode), static_cast<std::uint64_t>(info.st_size)};
}

// The limit makes 2147483646 bytes the longest file taken, so a length read here fits an int.
// TooLarge and NotRead both become false.
bool ReadRegularFile(const std::string& enginePath, std::vector<std::uint8_t>& bytes) {
  return ReadRegularFile(enginePath, bytes, INT_MAX - 1) == FileRead::Read;
}

FileRead ReadRegularFile(const std::string& enginePath, std::vector<std::uint8_t>& bytes, std::uint64_t mostBytes) {
  bytes.clear();
  const std::unique_ptr<InputFile> file = InputFile::Open(enginePath);
  if (!file) return FileRead::NotRead;
  if (static_cast<std::uint64_t>(file->GetSize()) > mostBytes) return FileRead::TooLarge;
  bytes.resize(static_cast<std::size_t>(file->GetSize()));
  // A short read throws away what did arrive, so a caller finds either the whole file or an empty
  // vector.
  if (file->Read(bytes.data(), bytes.size()) == bytes.size()) return FileRead::Read;
  bytes.clear();
  return FileRead::NotRead;
}

std::FILE* OpenRegularFile(const std::string& enginePath, const char* mode) {
  // Only the first letter of the mode picks the open flags; "a" or a null mode is refused with
  // EINVAL before anything is created or truncated.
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
  // Asked of the open descriptor rather than the path, so the file checked is the file the stream
  // will use, even if the name is moved meanwhile.
  if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
    SetLastError(S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
    close(descriptor);
    return nullptr;
  }
  // A regular file never blocks; the stream gets the ordinary descriptor.
  const int flags = fcntl(descriptor, F_GETFL);
  if (flags >= 0) fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
  std::FILE* stream = fdopen(descriptor, mode);
  // Once fdopen succeeds, fclose on the stream also closes the descriptor; only on failure is it
  // still ours to close.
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
  // Sorting a separate list leaves names already in the caller's vector where they were.
  std::sort(found.begin(), found.end());
  names.insert(names.end(), found.begin(), found.end());
  return true;
}

namespace {

bool StartsWith(const std::string& text, std::size_t at, const char* prefix) {
  return text.compare(at, std::char_traits<char>::length(prefix), prefix) == 0;
}

std::size_t SkipBlanks(const std::string& text, std::size_t at) {
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  return at;
}

// The value of one line when it is a valid XDG_DOCUMENTS_DIR entry: the
// quoted path with its backslash escapes undone, "$HOME" expanded. Empty for
// any other line.
std::string DocumentsEntry(const std::string& line, const std::string& home) {
  static constexpr char Key[] = "XDG_DOCUMENTS_DIR";
  std::size_t at = SkipBlanks(line, 0);
  if (!StartsWith(line, at, Key)) return std::string();
  // sizeof counts the terminating zero, hence the - 1. A longer name that begins with the key,
  // such as XDG_DOCUMENTS_DIRS, passes StartsWith but fails the '=' test below.
  at = SkipBlanks(line, at + sizeof(Key) - 1);
  if (at >= line.size() || line[at] != '=') return std::string();
  at = SkipBlanks(line, at + 1);
  if (at >= line.size() || line[at] != '"') return std::string();
  ++at;
  std::string path;
  if (StartsWith(line, at, "$HOME/") || StartsWith(line, at, "$HOME\"")) {
    if (home.empty()) return std::string();
    path = home;
    // Skips the five characters of $HOME and stops on the slash or quote: with home /home/u,
    // "$HOME/Docs" becomes /home/u/Docs and "$HOME" alone gives /home/u.
    at += 5;
  } else if (at >= line.size() || line[at] != '/') {
    return std::string();
  }
  for (; at < line.size(); ++at) {
    if (line[at] == '"') {
      while (path.size() > 1 && path.back() == '/') path.pop_back();
      return path;
    }
    if (line[at] == '\\' && at + 1 < line.size()) ++at;
    path += line[at];
  }
  // No closing quote: a cut-off file, not an entry.
  return std::string();
}

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

std::string PasswordFileHome() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
  passwd entry{};
  passwd* found = nullptr;
  // For a user without an entry the call returns 0 and leaves found null, so both are tested.
  // pw_dir points into buffer and is copied out before buffer is freed.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir) {
    return std::string();
  }
  return found->pw_dir;
}

}  // namespace

std::string DocumentsDirectoryFromUserDirs(const std::string& text, const std::string& home) {
  std::string documents;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string entry = DocumentsEntry(text.substr(start, end - start), home);
    // An invalid later line does not erase an earlier valid entry.
    if (!entry.empty()) documents = entry;
    start = end + 1;
  }
  return documents;
}

std::string FindUserDocumentsDirectory() {
  const std::string environmentHome = EnvironmentValue("HOME");
  const std::string passwordHome = PasswordFileHome();
  const std::string home = environmentHome.empty() ? passwordHome : environmentHome;
  // A relative XDG_CONFIG_HOME is invalid, and the default stands instead.
  std::string config = EnvironmentValue("XDG_CONFIG_HOME");
  if (config.empty() || config[0] != '/') config = home.empty() ? std::string() : home + "/.config";
  std::vector<std::uint8_t> bytes;
  if (!config.empty() && ReadRegularFile(config + "/user-dirs.dirs", bytes)) {
    const std::string documents = DocumentsDirectoryFromUserDirs(std::string(bytes.begin(), bytes.end()), home);
    if (!documents.empty()) return documents;
  }
  if (!environmentHome.empty()) return environmentHome + "/Documents";
  if (!passwordHome.empty()) return passwordHome + "/Documents";
  return std::string();
}

std::string FindUserDataHomeDirectory() {
  const std::string data = EnvironmentValue("XDG_DATA_HOME");
  if (!data.empty() && data[0] == '/') return data;
  std::string home = EnvironmentValue("HOME");
  if (home.empty()) home = PasswordFileHome();
  return home.empty() ? std::string() : home + "/.local/share";
}

std::string SaveFolder() {
  const std::string beside = GetExecutableSaveFolder();
  struct stat status {};
  // Making files in a folder takes both write and search permission, so either one missing sends
  // the saves to the data home.
  if (!beside.empty() && stat(beside.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
      access(beside.c_str(), W_OK | X_OK) == 0) {
    return beside;
  }
  const std::string data = GetDataHomeDirectory();
  return data.empty() ? std::string() : data + "/zept/Saves";
}

bool PrepareSaveFolder() {
  const std::string folder = SaveFolder();
  if (folder.empty()) return false;
  std::error_code error;
  // SaveFolder names the folder beside the executable only when it is already there, so what gets
  // made here is the one under the data home.
  std::filesystem::create_directories(folder, error);
  if (error) SetLastError(error.value());
  return std::filesystem::is_directory(folder, error);
}

bool CreateDirectories(const std::string& enginePath) {
  const std::string path = NativePath(enginePath);
  if (path.empty()) return false;
  std::error_code error;
  std::filesystem::create_directories(path, error);
  if (error) SetLastError(error.value());
  // Success rests on the folder being there, whatever create_directories reported.
  return std::filesystem::is_directory(path, error);
}

bool RemoveFile(const std::string& enginePath) {
  // A name that was never there counts as removed.
  if (unlink(NativePath(enginePath).c_str()) == 0 || errno == ENOENT) return true;
  SetLastError(errno);
  return false;
}

namespace {

bool SyncFile(const std::string& path) {
  const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (descriptor < 0) return false;
  struct stat info {};
  bool synced = fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) && fsync(descriptor) == 0;
  if (!synced) SetLastError(errno);
  if (close(descriptor) != 0) synced = false;
  return synced;
}

// Makes the rename itself last across a power cut; a folder that cannot be
// synced (some file systems refuse) still holds the renamed file.
void SyncFolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  fsync(descriptor);
  close(descriptor);
}

}  // namespace

bool ReplaceFile(const std::string& newEnginePath, const std::string& targetEnginePath) {
  const std::string from = NativePath(newEnginePath);
  const std::string to = NativePath(targetEnginePath);
  // The bytes reach the disk before the name changes; in the other order a power cut could leave
  // the target's name on an incomplete file.
  if (!SyncFile(from) || rename(from.c_str(), to.c_str()) != 0) {
    // Kept before unlink, which may overwrite errno.
    const int failure = errno;
    unlink(from.c_str());
    SetLastError(failure);
    return false;
  }
  SyncFolderOf(to);
  return true;
}

}  // namespace OS
