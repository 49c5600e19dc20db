#pragma once

#include <cstdint>

#include "Core_String.h"

// The progress files: `count` int32 values, little-endian, nothing else.
namespace ProgressFile {

// Reads what the file holds over `values`: a missing file changes nothing, a
// short one only the leading bytes it supplies (a trailing partial value keeps
// its other bytes), bytes past `count` values are ignored.
void Read(const Core::String& path, std::int32_t* values, int count);

// Writes the values whole to a new "<path>.tmp" and puts that file in the
// place of the old one. False, with the old file untouched and no ".tmp"
// file left, when the folder cannot be written or the disk takes less than
// the whole file.
bool Write(const Core::String& path, const std::int32_t* values, int count);

}  // namespace ProgressFile
