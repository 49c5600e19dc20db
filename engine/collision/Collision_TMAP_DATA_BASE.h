#pragma once

#include <cstdint>

namespace Core {
class File;
}

namespace Collision2D {

// A tile-map cell hit without contact geometry.
struct TMAP_DATA_BASE {
  static constexpr int FileBytes = 17;

  // u8 id, then cellX, cellY, collisionSide, hotSpotIndex as int32.
  void Save(Core::File& file) const;
  // A short record returns false and leaves this one as it was.
  bool Load(Core::File& file);

  // The tile's id.
  std::uint8_t id = 0;
  // The cell's column and row.
  std::int32_t cellX = 0;
  std::int32_t cellY = 0;
  // The side of the cell that was hit.
  std::int32_t collisionSide = 0;
  // The hot spot involved.
  std::int32_t hotSpotIndex = 0;

 protected:
  void Write(Core::File& file) const;
  void Read(Core::File& file);
};

}  // namespace Collision2D
