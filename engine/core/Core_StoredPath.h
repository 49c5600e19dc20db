#pragma once

#include "Core_String.h"

// Saved records name the files their objects need, and a record is outside
// input: these decide whether what a record names may be opened at all. A
// refused name is treated as a missing file and never opened.
namespace Core {

// A record that keeps only a file's name rebuilds its path below a fixed
// folder: the name may not leave that folder or reach into another, so it
// holds no separator of either kind and no "..".
bool IsStoredFileName(const String& name);

// The file a record's name for a font, texture, background or sound stands
// for: only its last path component (after a separator of either kind)
// counts, rebuilt below the folder of its kind. The empty name, which opens
// nothing, when that component is empty, "." or "..".
String StoredFileName(const String& name);

// A record that keeps a whole path may name only what lies inside the game's
// Resources folder once every link and ".." is resolved.
bool IsStoredResourcePath(const String& path);

// The path when a record may open it, else the empty name, which the texture
// cache takes for a missing file without a look at the file system.
String ConfineToResources(const String& path);

}  // namespace Core
