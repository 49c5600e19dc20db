#pragma once

#include <list>
#include <string>

// The executable's whereabouts, attribute tests and directory listings. Paths
// are engine paths (backslashes allowed); results are whole strings, never
// shared buffers, so no length is too long and no call overwrites another's.
namespace PAL {

// The folder of the running executable, without a trailing separator: the base
// of every resource path ("<folder>\Resources\...").
std::string GetExecutableDirectory();
std::string GetExecutableName();

// A path that does not exist answers true to both: its attributes read as
// "all bits set", the engine's reading of a failed attribute read.
bool IsDirectory(const std::string& path);
bool IsSystemFile(const std::string& path);

// Appends the name of every entry, "." and ".." included; a folder that cannot
// be read appends nothing.
void ListDirectory(const std::string& folder, std::list<std::string>& names);

}  // namespace PAL
