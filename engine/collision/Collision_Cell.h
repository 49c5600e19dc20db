#pragma once

#include <cstdint>

#include "Collision_Tile.h"
#include "Core_Base.h"

struct lua_State;
class LuaScript;

namespace Collision2D {

// One square of a tile map's grid: free, or used and pointing at one of the
// map's tiles. The record keeps the tile's place in the map's tile array
// instead of the pointer; -1 names no tile.
class Cell final : public Core::Base {
 public:
  static constexpr std::int32_t NoTile = -1;

  Cell() = default;
  Cell(const Cell&) = default;
  Cell& operator=(const Cell&) = default;

  virtual LuaScript* GetScript();
  virtual int VovoToLua(lua_State* L);

  // The id of the tile's current frame; Tile::NoId without a tile.
  std::uint8_t GetId() const { return tile ? tile->GetCurrentId() : Tile::NoId; }
  // The image of the tile's current frame; 0 without a tile.
  std::int32_t GetImage() const { return tile ? tile->GetCurrentImage() : 0; }

  // Not owned: the map's tile, or null.
  Tile* tile = nullptr;
  std::uint8_t used = 0;
  std::int32_t tileIndex = NoTile;
};

}  // namespace Collision2D
