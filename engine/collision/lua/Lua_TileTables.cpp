#include <iterator>
#include <lua.hpp>

#include "Collision_Cell.h"
#include "Collision_Tile.h"
#include "Lua_Dispatch.h"
#include "Lua_Values.h"

// The script tables of a tile map's tiles and cells. Both push the address of
// the value itself, which the map owns.
namespace {

using Collision2D::Cell;
using Collision2D::Tile;

const Lua::Method TileMethods[] = {
    {"CurrentId",
     [](void* address, lua_State* L) {
       lua_pushinteger(L, Lua::Self<Tile>(address).GetCurrentId());
       return 1;
     }},
    {"CurrentImage",
     [](void* address, lua_State* L) {
       lua_pushinteger(L, Lua::Self<Tile>(address).GetCurrentImage());
       return 1;
     }},
};

// "isActivated" is the tile's own flag, behind its accessors: the property
// hands the tile itself to its getter and setter.
void* WholeTile(void* address) { return address; }

const Lua::Property TileProperties[] = {
    {"isActivated",
     [](lua_State* L, void* tile) {
       static_cast<Tile*>(tile)->SetActivated(lua_toboolean(L, 3) != 0);
       return 0;
     },
     [](lua_State* L, void* tile) {
       lua_pushboolean(L, static_cast<Tile*>(tile)->IsActivated());
       return 1;
     },
     &WholeTile},
};

const Lua::Method CellMethods[] = {
    {"Id",
     [](void* address, lua_State* L) {
       lua_pushinteger(L, Lua::Self<Cell>(address).GetId());
       return 1;
     }},
    {"MyImage",
     [](void* address, lua_State* L) {
       lua_pushinteger(L, Lua::Self<Cell>(address).GetImage());
       return 1;
     }},
};

// Reading hands over the cell's tile (nil without one); assigning a tile
// copies its values into the cell's tile, which stays the map's.
int GetMyTile(lua_State* L, void* member) {
  Tile* tile = *static_cast<Tile**>(member);
  if (!tile) {
    lua_pushnil(L);
    return 1;
  }
  return tile->VovoToLua(L);
}

int SetMyTile(lua_State* L, void* member) {
  const Tile& source = Lua::CheckObject<Tile>(L, 3, "Tile");
  Tile* tile = *static_cast<Tile**>(member);
  if (tile && tile != &source) *tile = source;
  return 0;
}

const Lua::Property CellProperties[] = {
    {"MyTile", &SetMyTile, &GetMyTile, &Lua::MemberOf<Cell, Tile*, &Cell::tile>},
    {"isUsed", &Lua::SetBoolProperty, &Lua::GetBoolProperty, &Lua::MemberOf<Cell, std::uint8_t, &Cell::used>},
    {"myTileIndex", &Lua::SetIntProperty, &Lua::GetIntProperty,
     &Lua::MemberOf<Cell, std::int32_t, &Cell::tileIndex>},
};

const Lua::ClassRegistrar tileClass({"Tile", Lua::Holds::Value, TileMethods, std::size(TileMethods), TileProperties,
                                     std::size(TileProperties)});
const Lua::ClassRegistrar cellClass({"Cell", Lua::Holds::Value, CellMethods, std::size(CellMethods), CellProperties,
                                     std::size(CellProperties)});

}  // namespace
