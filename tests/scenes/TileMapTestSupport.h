#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "Collision_DynamicObject.h"
#include "Collision_TMAP_C.h"
#include "CollisionLayerTestSupport.h"
#include "Math_Point2D.h"

namespace CollisionTest {

// The box the tile-map scenes move: 30 x 30 about its origin, with one hot
// spot at (15, -10), right of its centre and below it.
inline FrameSpec TileMapBoxFrame() {
  FrameSpec box = BoxFrame(15.0f);
  box.hotSpots = {{15.0f, -10.0f}};
  return box;
}

// Where the tile-map scenes put the map: 320 x 256 in the middle of an
// 800 x 600 layer.
inline const Math::Point2D MapPosition{-160.0f, -128.0f};

// A tile-map entry as the tests compare it: cell, side, hot spot and, for a
// moving entry, the object's position relative to the map's.
struct TileMapEntry {
  std::int32_t column = 0;
  std::int32_t row = 0;
  std::int32_t side = 0;
  std::int32_t hotSpot = 0;
  Math::Point2D at;

  bool operator==(const TileMapEntry& other) const {
    return column == other.column && row == other.row && side == other.side && hotSpot == other.hotSpot &&
           at == other.at;
  }
};

inline std::ostream& operator<<(std::ostream& out, const TileMapEntry& entry) {
  return out << "{cell (" << entry.column << ", " << entry.row << "), side " << entry.side << ", hot spot "
             << entry.hotSpot << ", at (" << entry.at.x << ", " << entry.at.y << ")}";
}

// The entries of one tile-map result; resting entries have no position.
struct TileMapEntries {
  std::vector<TileMapEntry> moving;
  std::vector<TileMapEntry> resting;
};

inline TileMapEntries EntriesOf(const Collision2D::TMAP_C& result, const Math::Point2D& mapPosition) {
  TileMapEntries entries;
  for (std::int32_t k = 0; k < result.GetCurrentNewIdsNumber(); ++k) {
    const Collision2D::TMAP_DATA& entry = result.GetNewEntries()[static_cast<std::size_t>(k)];
    entries.moving.push_back(
        {entry.cellX, entry.cellY, entry.collisionSide, entry.hotSpotIndex, entry.position - mapPosition});
  }
  for (std::int32_t k = 0; k < result.GetCurrentStaticIdsNumber(); ++k) {
    const Collision2D::TMAP_DATA_BASE& entry = result.GetStaticEntries()[static_cast<std::size_t>(k)];
    entries.resting.push_back({entry.cellX, entry.cellY, entry.collisionSide, entry.hotSpotIndex, {}});
  }
  return entries;
}

}  // namespace CollisionTest
