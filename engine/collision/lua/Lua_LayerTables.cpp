/*
 * Lets Lua scripts query a CollisionLayer through four methods: two push a list of its line
 * segments or circles, two push the matching slot number as an integer. The templates take member
 * functions as arguments, so each instantiation is a plain function with the signature the method
 * table needs. The registrar receives that table during static initialisation.
 */
#include <iterator>
#include <lua.hpp>

#include "Collision_Layer.h"
#include "Collision_StaticCollisionCircle.h"
#include "Collision_StaticCollisionLineSegment.h"
#include "Lua_CollisionShared.h"

// The script table of a collision layer: its static shapes as lists, and the
// next free slot of each kind.
namespace {

using Collision2D::CollisionLayer;

template <typename Shape, Shape* (CollisionLayer::*Get)(std::int32_t) const,
          std::int32_t (CollisionLayer::*Next)() const>
int ShapeList(void* address, lua_State* L) {
  return Collision2D::Script::PushLayerShapes<Shape, Get, Next>(L, Lua::Self<CollisionLayer>(address));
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

// The null pointer and zero stand for the property list and its length: this class offers methods
// only.
const Lua::ClassRegistrar layerClass({"CollisionLayer", Lua::Holds::Value, LayerMethods, std::size(LayerMethods),
                                      nullptr, 0});

}  // namespace
