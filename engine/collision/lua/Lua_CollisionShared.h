#pragma once

#include <lua.hpp>

#include "Collision_DynamicObject.h"
#include "Collision_Layer.h"
#include "Collision_QelRect.h"
#include "Lua_Dispatch.h"
#include "Lua_Values.h"

// What the collision folder's script tables share: rectangles handed over as
// the script's own copies, and a dynamic object's shape lists as tables.
namespace Collision2D::Script {

inline int PushRectangle(lua_State* L, const QelRect& rectangle) { return Lua::PushCopy(L, rectangle, "QelRect"); }

// The objects of a list of owning pointers, each by its VovoToLua, at keys
// 1, 2, 3 ... over the non-null entries.
template <typename List>
int PushObjectList(lua_State* L, const List& list) {
  lua_createtable(L, static_cast<int>(list.size()), 0);
  int key = 0;
  for (const auto& entry : list) {
    if (!entry) continue;
    entry->VovoToLua(L);
    lua_rawseti(L, -2, ++key);
  }
  return 1;
}

// A layer's static shapes of one kind, in slot order over the used slots, at
// keys 1, 2, 3 ...
template <typename Shape, Shape* (CollisionLayer::*Get)(std::int32_t) const,
          std::int32_t (CollisionLayer::*Next)() const>
int PushLayerShapes(lua_State* L, const CollisionLayer& layer) {
  lua_newtable(L);
  int key = 0;
  for (std::int32_t slot = 0; slot < (layer.*Next)(); ++slot) {
    Shape* shape = (layer.*Get)(slot);
    if (!shape) continue;
    shape->VovoToLua(L);
    lua_rawseti(L, -2, ++key);
  }
  return 1;
}

// The current frame's own shapes of one kind; nothing without a frame.
template <typename List>
int PushFrameShapes(lua_State* L, const List* list) {
  if (!list) return 0;
  return PushObjectList(L, *list);
}

// The object's world shapes at its current pose: one per shape of its current
// frame (the work lists beyond it hold stale geometry). Segments and circles
// are the script's own copies, hot spots point tables. Nothing without a frame.
enum class WorldShapes { LineSegments, Circles, HotSpots };
int PushCurrentShapes(lua_State* L, const DynamicObject& object, WorldShapes kind);

}  // namespace Collision2D::Script
