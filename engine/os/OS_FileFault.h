#pragma once

#include <string>

// Why a file the engine asked for gave nothing usable, in the terms a player
// or an artist can act on: put the file back, make it readable, write it
// again whole, or give it the kind of content its name promises.
namespace OS {

enum class FileFault {
  None,
  // Nothing of that name, or a folder on its way is missing.
  Missing,
  // Something is there that may not or cannot be read as a file: a folder,
  // a device, a file without read permission, a read that failed part way.
  Unreadable,
  // A file of no bytes.
  Empty,
  // The file begins as its kind does and ends before its own layout does.
  CutShort,
  // The file's bytes are not of the kind its name promises.
  NotOfItsKind,
  // The file is laid out as its kind is, yet its content cannot be used.
  Damaged,
  // Of its kind, in a form the engine does not read (a 24-bit WAV).
  Unsupported,
  // Larger than its reader takes.
  TooLarge,
};

// For a path that did not open: Missing when the system finds nothing there,
// else Unreadable.
FileFault WhyNotOpened(const std::string& enginePath);

}  // namespace OS
