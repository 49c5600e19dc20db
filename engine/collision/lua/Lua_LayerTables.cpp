#include <iterator>
#include <lua.hpp>

#include "Collision_Layer.h"
#include "Collision_StaticCollisionCircle.h"
#include "Collision_StaticCollisionLineSegment.h"
#include "Lua_Dispatch.h"

// The script table of a collision layer: its static shapes as lists, and the
// next free slot of each kind.
namespace {

using Collision2D::CollisionLayer;

// The shapes of the used slots, in slot order, at keys 1, 2, 3 ...
template <typename Shape, Shape* (CollisionLayer::*Get)(std::int32_t) const,
          std::int32_t (CollisionLayer::*Next)() const>
int ShapeList(void* address, lua_State* L) {
  const CollisionLayer& layer = Lua::Self<CollisionLayer>(address);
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

template <std::int32_t (CollisionLayer::*Next)() const>
int NextSlot(void* address, lua_State* L) {
  lua_pushinteger(L, (Lua::Self<CollisionLayer>(address).*Next)());
  return 1;
}

const Lua::Method LayerMethods[] = {
    {"GetLineSegments", &ShapeList<Collision2D::StaticCollisionLineSegment, &CollisionLayer::GetStaticLineSegment,
                                   &CollisionLayer::GetLineSegmentsNumber>},
    {"GetCircles",
     &ShapeList<Collision2D::StaticCollisionCircle, &CollisionLayer::GetStaticCircle, &CollisionLayer::GetCirclesNumber>},
    {"GetLineSegmentsNumber", &NextSlot<&CollisionLayer::GetLineSegmentsNumber>},
    {"GetCirclesNumber", &NextSlot<&CollisionLayer::GetCirclesNumber>},
};

const Lua::ClassRegistrar layerClass({"CollisionLayer", Lua::Holds::Value, LayerMethods, std::size(LayerMethods),
                                      nullptr, 0});

}  // namespace
