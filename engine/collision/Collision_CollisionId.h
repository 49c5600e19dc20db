#pragma once

#include <cstdint>

#include "Collision_MainCollisionObject.h"

namespace Collision2D {

// The 32-bit name of a collision object outside the collision system:
// bits 0-15 the object's slot plus its kind's base, bits 16-23 its Z when the
// id was made, bits 24-31 its layer number.
using CollisionId = std::uint32_t;

// Slot 0 of every kind is never used, so no real id has exactly a base as its index.
constexpr std::int32_t StaticCircleIdBase = 535;
constexpr std::int32_t StaticLineSegmentIdBase = 3535;
constexpr std::int32_t TileMapIdBase = 8535;
constexpr std::int32_t DynamicObjectIdBase = 9535;
// Two ranges kept for kinds that do not exist: their ids name nothing.
constexpr std::int32_t ReservedIdBase = 6535;
constexpr std::int32_t SecondReservedIdBase = 7535;

// The index is not masked: callers keep slot plus base below 65536.
inline CollisionId EncodeCollisionId(std::int32_t indexWithBase, std::uint8_t layer, std::uint8_t z) {
  return static_cast<std::uint32_t>(indexWithBase) | (static_cast<std::uint32_t>(z) << 16) |
         (static_cast<std::uint32_t>(layer) << 24);
}

struct DecodedCollisionId {
  std::int32_t indexWithBase;
  std::uint8_t z;
  std::uint8_t layer;
};

inline DecodedCollisionId DecodeCollisionId(CollisionId id) {
  return {static_cast<std::int32_t>(id & 0xFFFFu), static_cast<std::uint8_t>((id >> 16) & 0xFFu),
          static_cast<std::uint8_t>(id >> 24)};
}

// What an id's index names inside its layer: a kind code of
// MainCollisionObject and a slot. Values below the first base, the bases
// themselves and the reserved ranges name nothing: UnsetKind, slot 0.
struct CollisionSlot {
  std::int32_t kind;
  std::int32_t slot;
};

inline CollisionSlot LocateCollisionSlot(std::int32_t indexWithBase) {
  struct Range {
    std::int32_t base;
    std::int32_t kind;
  };
  // Highest base first: the first base at or below the index owns it.
  static constexpr Range ranges[] = {
      {DynamicObjectIdBase, MainCollisionObject::DynamicObjectKind},
      {TileMapIdBase, MainCollisionObject::TileMapKind},
      {SecondReservedIdBase, MainCollisionObject::UnsetKind},
      {ReservedIdBase, MainCollisionObject::UnsetKind},
      {StaticLineSegmentIdBase, MainCollisionObject::StaticLineSegmentKind},
      {StaticCircleIdBase, MainCollisionObject::StaticCircleKind},
  };
  for (const Range& range : ranges) {
    if (indexWithBase < range.base) continue;
    const std::int32_t slot = indexWithBase - range.base;
    if (range.kind == MainCollisionObject::UnsetKind || slot == 0) break;
    return {range.kind, slot};
  }
  return {MainCollisionObject::UnsetKind, 0};
}

}  // namespace Collision2D
