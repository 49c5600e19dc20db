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
// nowhere: its target, once made, would decide). Its "." and empty parts,
// which name no folder, are dropped by their text first, so that the look at
// each prefix that exists is a look at one more real folder.
std::string ResolvePath(const std::string& enginePath);

// Where the path `relative` below the folder `folder` leads, judged by a walk
// of its parts (between separators of either kind) from `folder`: "." and
// empty parts name no folder, ".." goes back to the part before, and each
// other part that exists, up to the first that does not, is looked at as it
// is walked: the time is linear in the length of `relative`.
// Once a part is missing, nothing below it exists to be a link and the rest
// is judged by its text, until a ".." goes back above the missing part.
enum class Reach {
  Below,     // below `folder`, with no link on the way
  NotBelow,  // a ".." above `folder`, or no part below it: `folder` itself
  Undecided  // a link on the way, `folder` no folder, or the system cannot tell
};
Reach ReachBelow(const std::string& folder, const std::string& relative);

// Folder of the running executable, without a trailing separator.
std::string ExecutableFolder();
// File name of the running executable, without its folder.
std::string ExecutableName();

}  // namespace OS
