#pragma once

#include <string>

// Engine paths are built Windows-style ("<exe folder>\Resources\..."); records and
// comparisons keep them so. Every file open, stat and listing passes through
// NativePath, which is the only place that knows the separator is '/'; it also
// carries paths below "<executable folder>\Saves" to the save folder that is
// usable (SaveFolder, OS_FileSystem.h).
namespace OS {

std::string NativePath(const char* enginePath);
inline std::string NativePath(const std::string& enginePath) { return NativePath(enginePath.c_str()); }

// The absolute path an engine path leads to: links and "." and ".." resolved
// as far as the path exists, the rest normalised by its text. Empty when the
// system cannot tell (no working folder, a loop of links, a link that leads
// nowhere: its target, once made, would decide).
std::string ResolvePath(const std::string& enginePath);

// Whether the path `relative` below the folder `folder` reaches no link:
// `folder` is a folder, each component of `relative` (between separators of
// either kind) is neither empty nor "." nor "..", and each that exists, up to
// the first that does not, is no link. Where that holds, the path leads
// inside `folder` by its text alone. False also where the system cannot tell.
bool ReachesNoLinkBelow(const std::string& folder, const std::string& relative);

// Folder of the running executable, without a trailing separator.
std::string ExecutableFolder();
// File name of the running executable, without its folder.
std::string ExecutableName();

}  // namespace OS
