#pragma once

#include <cstdint>
#include <vector>

#include "OS_FileFault.h"

namespace Core {
class File;
}

namespace GUI {

// One region of a skin texture and its stretchable inner area, in texture
// pixels, y counted up from the texture's bottom row; the inner edges are
// relative to the region's left and bottom edges. The ".gui" slice file is an
// int32 count followed by that many 32-byte records (eight little-endian f32),
// nothing else.
struct SliceRecord {
  static constexpr int RecordBytes = 32;

  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
  float innerLeft = 0.0f;
  float innerRight = 0.0f;
  float innerBottom = 0.0f;
  float innerTop = 0.0f;

  // Fields missing at the end of the stream stay as they were.
  void Save(Core::File& file) const;
  void Load(Core::File& file);
};

// The records of a slice file. A negative count reads as none, and a count
// beyond the file is cut to the records that start inside it; a record cut
// by the end keeps its missing values 0. `fault`, when given, says what is
// wrong with the file: Empty; CutShort for a count the bytes fall short of;
// NotOfItsKind for a negative count or one whose records no file could hold
// (2 GB or more); else None.
std::vector<SliceRecord> ReadSliceFile(Core::File& file, OS::FileFault* fault = nullptr);
// The slice file's bytes, for the asset generator and the tests alike.
void WriteSliceFile(Core::File& file, const std::vector<SliceRecord>& records);

}  // namespace GUI
