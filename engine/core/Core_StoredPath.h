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

// A record that keeps a file's place below the game's Resources folder
// ("FX\PusherFX\Run FX.wav") may name only what lies below it: components
// between separators of either kind, none of them empty or "..", the first no
// drive ("C:"). An absolute path begins with an empty component.
bool IsStoredResourceName(const String& name);

// The place of a path below the game's Resources folder as such a record
// keeps it, every separator the engine's backslash; the empty name for a path
// outside that folder or one whose place IsStoredResourceName refuses. The
// path is taken by its text, as the engine built it, and no link is followed.
String StoredResourceName(const String& path);
// The way back: the engine path of a place IsStoredResourceName accepts,
// below the executable's folder, every separator a backslash.
String ResourcePath(const String& place);

// Where a path leads, the one judgement of it: whether it lies inside the
// game's Resources folder at this moment, once every link and ".." is
// resolved. Its text must lie below that folder as the engine builds it (the
// executable's folder, whatever it holds, then "\Resources\"); the place
// after it, at most 1,024 bytes, is walked part by part in time linear in
// its length: "." and empty parts name no folder, a ".." above Resources
// leaves it, and only a link on the way sends the path to be resolved whole.
// A file that does not exist yet passes when the folders that do exist lie
// inside. A record that keeps a whole path may name only such a path.
bool LeadsInsideResources(const String& path);

// The path when it leads inside Resources, else the empty name, which the
// texture cache takes for a missing file without a look at the file system.
String PathIfInsideResources(const String& path);

// Whether a resource path, one whose text lies below the Resources folder as
// the engine builds it, does not lead inside that folder at this moment: for
// a path the engine keeps and opens again long after the record or script
// that named it (a sound's, bound again for a copy; a texture's, at a
// reload), since a link on the way may have changed since the name was first
// judged. A path whose text lies elsewhere is the engine's own, which no
// record names: false for it, so this is no negation of LeadsInsideResources.
bool ResourcePathLeadsOut(const String& path);

}  // namespace Core
