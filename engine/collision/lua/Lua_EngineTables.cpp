/*
 * Lets scripts drive the collision engine and a tile map. A binding checks its arguments, converts
 * them from position 1 on, calls the engine or map behind the address, and returns the number of
 * results it pushed. Where an engine method needs a dynamic object or a layer, it looks it up by
 * id or index and tests for null before use. Rectangles and shape lists are pushed by helpers
 * shared with the DynamicObject table, and the two method tables feed one registrar each.
 */
#include <iterator>
#include <lua.hpp>
#include <vector>

#include "Collision_Cell.h"
#include "Collision_Engine.h"
#include "Collision_StaticCollisionCircle.h"
#include "Collision_StaticCollisionLineSegment.h"
#include "Collision_Tile.h"
#include "Collision_TileMap.h"
#include "Core_String.h"
#include "Lua_Arguments.h"
#include "Lua_CollisionShared.h"

// The script tables of the collision engine and of a tile map. The engine's
// methods name objects by collision id; an id that names no object of the
// kind a method needs gives 0, false or nothing.
namespace {

using namespace Collision2D;
namespace Script = Collision2D::Script;

bool HasArguments(lua_State* L, int count) { return lua_gettop(L) >= count; }
bool ToFlag(lua_State* L, int index) { return lua_toboolean(L, index) != 0; }
std::int32_t ToInt(lua_State* L, int index) { return static_cast<std::int32_t>(Lua::CheckTruncated(L, index)); }
CollisionId ToId(lua_State* L, int index) {
  return static_cast<CollisionId>(static_cast<std::uint64_t>(Lua::CheckTruncated(L, index)));
}

CollisionEngine& Engine(void* address) { return Lua::Self<CollisionEngine>(address); }

// The dynamic object the id at position 1 names, or null.
DynamicObject* DynamicAt(void* address, lua_State* L) {
  // Without an argument this gives null instead of reading position 1, so callers with no count
  // check of their own, such as SetDynamicFlag, can depend on the null test alone.
  return HasArguments(L, 1) ? Engine(address).GetDynamicObject(ToId(L, 1)) : nullptr;
}

// Every moving object may be tested at up to this many points of its sweep
// a step: more than the engine's ceiling is refused in one line.
int SetMaximumInterpolationValue(void*, lua_State* L) {
  if (!HasArguments(L, 1)) return 0;
  const std::int32_t value = ToInt(L, 1);
  // A value equal to the ceiling passes. Nothing after the refusal skips the assignment below, so
  // RefuseBeyondBound has to leave the function itself, as a Lua error does.
  if (value > DynamicObject::InterpolationValueCeiling) {
    ScriptArgs::RefuseBeyondBound(L, "SetMaximumInterpolationValue", "a sweep", value, "points", "longer than",
                                  DynamicObject::InterpolationValueCeiling);
  }
  // The limit is set through a static function of DynamicObject, so it is not tied to the engine
  // the script called, and the address stays unnamed.
  DynamicObject::SetMaximumInterpolationValue(value);
  return 0;
}

int GetMaximumInterpolationValue(void*, lua_State* L) {
  lua_pushinteger(L, DynamicObject::GetMaximumInterpolationValue());
  return 1;
}

int ObjectInCollision(void* address, lua_State* L) {
  if (!HasArguments(L, 1)) return 0;
  lua_pushboolean(L, Engine(address).ObjectInCollision(ToId(L, 1)));
  return 1;
}

int SetObjectZCollision(void* address, lua_State* L) {
  if (!HasArguments(L, 2)) return 0;
  // Unlike the other setters here, this one gives the script the engine's answer.
  lua_pushnumber(L, Engine(address).SetObjectZCollision(ToId(L, 1), Lua::CheckByte(L, 2)));
  return 1;
}

// Called on the class and not on an engine object, so the address is unused and the id is all the
// lookup is given.
int GetObjectZCollision(void*, lua_State* L) {
  if (!HasArguments(L, 1)) return 0;
  lua_pushinteger(L, CollisionEngine::GetObjectZCollision(ToId(L, 1)));
  return 1;
}

int SetDynamicObjectCanCollid(void* address, lua_State* L) {
  if (!HasArguments(L, 3)) return 0;
  // The depth is converted inside the branch, so for an unknown id it is not checked at all. For a
  // known one, the arguments (id, 5, false) become SetCanCollid(5, 0).
  if (DynamicObject* object = DynamicAt(address, L)) object->SetCanCollid(Lua::CheckByte(L, 2), ToFlag(L, 3) ? 1 : 0);
  return 0;
}

int GetDynamicObjectCanCollid(void* address, lua_State* L) {
  if (!HasArguments(L, 2)) return 0;
  const DynamicObject* object = DynamicAt(address, L);
  lua_pushboolean(L, object && object->GetCanCollid(Lua::CheckByte(L, 2)) != 0);
  return 1;
}

int SetDynamicObjectCollisionType(void* address, lua_State* L) {
  if (!HasArguments(L, 2)) return 0;
  if (DynamicObject* object = DynamicAt(address, L)) object->SetCollisionType(ToFlag(L, 2) ? 1 : 0);
  return 0;
}

int GetDynamicObjectCollisionType(void* address, lua_State* L) {
  if (!HasArguments(L, 1)) return 0;
  const DynamicObject* object = DynamicAt(address, L);
  lua_pushboolean(L, object && object->GetCollisionType() != 0);
  return 1;
}

// The flag at position 2; false when absent.
template <void (DynamicObject::*Set)(bool)>
int SetDynamicFlag(void* address, lua_State* L) {
  // Past the stack top lua_toboolean answers 0, so SetDynamicObjectUpdateOnIdle(id) with no flag
  // switches it off.
  if (DynamicObject* object = DynamicAt(address, L)) (object->*Set)(ToFlag(L, 2));
  return 0;
}

template <bool (DynamicObject::*Get)() const>
int GetDynamicFlag(void* address, lua_State* L) {
  // This separates two cases: no id at all answers nothing, while an id without a dynamic object
  // answers false.
  if (!HasArguments(L, 1)) return 0;
  const DynamicObject* object = DynamicAt(address, L);
  lua_pushboolean(L, object && (object->*Get)());
  return 1;
}

int SetDynamicObjectCollisionThickness(void* address, lua_State* L) {
  if (!HasArguments(L, 2)) return 0;
  if (DynamicObject* object = DynamicAt(address, L)) {
    object->SetCollisionThickness(static_cast<float>(luaL_checknumber(L, 2)));
  }
  return 0;
}

int GetDynamicObjectCollisionThickness(void* address, lua_State* L) {
  if (!HasArguments(L, 1)) return 0;
  const DynamicObject* object = DynamicAt(address, L);
  // An unknown id gives 0, which a script cannot tell from an object whose thickness is 0.
  lua_pushnumber(L, object ? object->GetCollisionThickness() : 0.0f);
  return 1;
}

// A layer's static shapes: nothing for a layer that does not exist.
template <typename Shape, Shape* (CollisionLayer::*Get)(std::int32_t) const,
          std::int32_t (CollisionLayer::*Next)() const>
int GetStaticShapes(void* address, lua_State* L) {
  if (!HasArguments(L, 1)) return 0;
  const CollisionLayer* layer = Engine(address).GetLayer(ToInt(L, 1));
  if (!layer) return 0;
  // Get and Next must belong to the same kind of shape, as GetStaticCircle and GetCirclesNumber
  // do; the compiler ties Shape to Get but would accept the wrong Next.
  return Script::PushLayerShapes<Shape, Get, Next>(L, *layer);
}

template <std::int32_t (CollisionLayer::*Next)() const>
int GetStaticShapesNumber(void* address, lua_State* L) {
  if (!HasArguments(L, 1)) return 0;
  const CollisionLayer* layer = Engine(address).GetLayer(ToInt(L, 1));
  // A layer that does not exist counts as 0 shapes here, where GetStaticShapes answers nothing.
  lua_pushinteger(L, layer ? (layer->*Next)() : 0);
  return 1;
}

template <typename List, const List* (DynamicObject::*Get)() const>
int GetDynamicObjectShapes(void* address, lua_State* L) {
  const DynamicObject* object = DynamicAt(address, L);
  return object ? Script::PushFrameShapes(L, (object->*Get)()) : 0;
}

template <Script::WorldShapes Kind>
int GetCurrentDynamicObjectShapes(void* address, lua_State* L) {
  const DynamicObject* object = DynamicAt(address, L);
  // Passes the helper's count straight on: nothing for an unknown id or for an object without a
  // frame. The DynamicObject methods answer an empty table in the second case, so scripts using
  // this one must allow for nil.
  return object ? Script::PushCurrentShapes(L, *object, Kind) : 0;
}

int SetObjectBoundingRectangle(void* address, lua_State* L) {
  if (!HasArguments(L, 2)) return 0;
  Engine(address).SetObjectBoundingRectangle(ToId(L, 1), Lua::CheckObject<QelRect>(L, 2, "QelRect"));
  return 0;
}

template <QelRect (CollisionEngine::*Get)(CollisionId) const>
int GetObjectRectangle(void* address, lua_State* L) {
  if (!HasArguments(L, 1)) return 0;
  return Script::PushRectangle(L, (Engine(address).*Get)(ToId(L, 1)));
}

using Script::WorldShapes;

const Lua::Method EngineMethods[] = {
    {"SetMaximumInterpolationValue", &SetMaximumInterpolationValue},
    {"GetMaximumInterpolationValue", &GetMaximumInterpolationValue},
    {"ObjectInCollision", &ObjectInCollision},
    {"SetObjectZCollision", &SetObjectZCollision},
    {"GetObjectZCollision", &GetObjectZCollision},
    {"SetDynamicObjectCanCollid", &SetDynamicObjectCanCollid},
    {"GetDynamicObjectCanCollid", &GetDynamicObjectCanCollid},
    {"SetDynamicObjectCollisionType", &SetDynamicObjectCollisionType},
    {"GetDynamicObjectCollisionType", &GetDynamicObjectCollisionType},
    {"SetDynamicObjectUpdateOnIdle", &SetDynamicFlag<&DynamicObject::SetUpdateOnIdle>},
    {"GetDynamicObjectUpdateOnIdle", &GetDynamicFlag<&DynamicObject::GetUpdateOnIdle>},
    {"SetDynamicObjectCollisionThickness", &SetDynamicObjectCollisionThickness},
    {"GetDynamicObjectCollisionThickness", &GetDynamicObjectCollisionThickness},
    {"SetDynamicObjectBoundingRectangleCheckingTileMap",
     &SetDynamicFlag<&DynamicObject::SetBoundingRectangleCheckingTileMap>},
    {"GetDynamicObjectBoundingRectangleCheckingTileMap",
     &GetDynamicFlag<&DynamicObject::GetBoundingRectangleCheckingTileMap>},
    {"GetStaticLineSegments", &GetStaticShapes<StaticCollisionLineSegment, &CollisionLayer::GetStaticLineSegment,
                                               &CollisionLayer::GetLineSegmentsNumber>},
    {"GetStaticCircles",
     &GetStaticShapes<StaticCollisionCircle, &CollisionLayer::GetStaticCircle, &CollisionLayer::GetCirclesNumber>},
    {"GetStaticLineSegmentsNumber", &GetStaticShapesNumber<&CollisionLayer::GetLineSegmentsNumber>},
    {"GetStaticCirclesNumber", &GetStaticShapesNumber<&CollisionLayer::GetCirclesNumber>},
    {"GetDynamicObjectLineSegments",
     &GetDynamicObjectShapes<CollisionFrame::LineSegmentList, &DynamicObject::GetLineSegments>},
    {"GetDynamicObjectCircles", &GetDynamicObjectShapes<CollisionFrame::CircleList, &DynamicObject::GetCircles>},
    {"GetDynamicObjectHotSpots", &GetDynamicObjectShapes<CollisionFrame::HotSpotList, &DynamicObject::GetHotSpots>},
    {"GetCurrentDynamicObjectLineSegments", &GetCurrentDynamicObjectShapes<WorldShapes::LineSegments>},
    {"GetCurrentDynamicObjectCircles", &GetCurrentDynamicObjectShapes<WorldShapes::Circles>},
    {"GetCurrentDynamicObjectHotSpots", &GetCurrentDynamicObjectShapes<WorldShapes::HotSpots>},
    {"SetObjectBoundingRectangle", &SetObjectBoundingRectangle},
    {"GetObjectBoundingRectangle", &GetObjectRectangle<&CollisionEngine::GetObjectBoundingRectangle>},
    {"GetCurrentObjectBoundingRectangle", &GetObjectRectangle<&CollisionEngine::GetCurrentObjectBoundingRectangle>},
};

// CollisionTileMap.

TileMap& Map(void* address) { return Lua::Self<TileMap>(address); }

// An engine path, as the map's reader confines it to the game's resources.
int ReadInformation(void* address, lua_State* L) {
  if (!HasArguments(L, 1)) return 0;
  // A value that is neither text nor a number raises a Lua error. The script gets no result, so it
  // is not told here whether the read succeeded.
  Map(address).ReadInformation(Core::String(luaL_checkstring(L, 1)));
  return 0;
}

int SetPosition(void* address, lua_State* L) {
  // A first argument that is not a table is ignored without an error. The point is read from
  // position 1, not from the last position as DynamicObject's SetPosition does.
  if (HasArguments(L, 1) && lua_istable(L, 1)) Map(address).SetPosition(Lua::ToPoint2D(L, 1));
  return 0;
}

int SetZCollision(void* address, lua_State* L) {
  if (HasArguments(L, 1)) Map(address).SetZCollision(Lua::CheckByte(L, 1));
  return 0;
}

// Needs no arguments, so there is no count to check; the size, row and column getters share this
// body.
template <std::int32_t (TileMap::*Get)() const>
int MapNumber(void* address, lua_State* L) {
  lua_pushinteger(L, (Map(address).*Get)());
  return 1;
}

int SetBoundingRectangle(void* address, lua_State* L) {
  if (!HasArguments(L, 4)) return 0;
  // Each side must be a number or text that reads as one, otherwise a Lua error is raised before
  // the map is changed. The four values go to QelRect in the order the script gives them, unlike
  // DynamicObject's method of this name, which takes a QelRect object.
  const auto side = [L](int index) { return static_cast<float>(luaL_checknumber(L, index)); };
  Map(address).SetBoundingRectangle(QelRect(side(1), side(2), side(3), side(4)));
  return 0;
}

template <QelRect (TileMap::*Get)() const>
int MapRectangle(void* address, lua_State* L) {
  return Script::PushRectangle(L, (Map(address).*Get)());
}

int GetCell(void* address, lua_State* L) {
  if (!HasArguments(L, 2)) return 0;
  Cell* cell = Map(address).GetCell(ToInt(L, 1), ToInt(L, 2));
  // The cell pushes itself and returns its own result count; a null cell leaves the stack as it
  // was.
  return cell ? cell->VovoToLua(L) : 0;
}

int GetCellUsed(void* address, lua_State* L) {
  if (!HasArguments(L, 2)) return 0;
  lua_pushboolean(L, Map(address).GetCellUsed(ToInt(L, 1), ToInt(L, 2)));
  return 1;
}

int GetCollidedCellId(void* address, lua_State* L) {
  if (!HasArguments(L, 2)) return 0;
  lua_pushinteger(L, Map(address).GetCollidedCellId(Lua::ToPoint2D(L, 1), ToInt(L, 2)));
  return 1;
}

template <void (TileMap::*Collect)(const DynamicObject&, std::int32_t, std::vector<std::uint8_t>&) const>
int CollidedCells(void* address, lua_State* L) {
  if (!HasArguments(L, 2)) return 0;
  const DynamicObject& object = Lua::CheckObject<DynamicObject>(L, 1, "DynamicObject");
  std::vector<std::uint8_t> ids;
  (Map(address).*Collect)(object, ToInt(L, 2), ids);
  // An empty result still gives a table, so a script can take its length without testing for nil.
  lua_createtable(L, static_cast<int>(ids.size()), 0);
  for (std::size_t i = 0; i < ids.size(); ++i) {
    lua_pushinteger(L, ids[i]);
    // lua_rawseti pops the id and leaves the table on top for the next round. Ids 7 and 3 end up
    // under keys 1 and 2, since Lua lists start at 1.
    lua_rawseti(L, -2, static_cast<int>(i) + 1);
  }
  return 1;
}

// The size getters drop the Get of their C++ names, so scripts call Width() and not GetWidth().
const Lua::Method MapMethods[] = {
    {"ReadInformation", &ReadInformation},
    {"SetPosition", &SetPosition},
    {"SetZCollision", &SetZCollision},
    {"Dimension", &MapNumber<&TileMap::GetDimension>},
    {"Width", &MapNumber<&TileMap::GetWidth>},
    {"Height", &MapNumber<&TileMap::GetHeight>},
    {"NumberOfRows", &MapNumber<&TileMap::GetNumberOfRows>},
    {"NumberOfColumns", &MapNumber<&TileMap::GetNumberOfColumns>},
    {"SetBoundingRectangle", &SetBoundingRectangle},
    {"GetBoundingRectangle", &MapRectangle<&TileMap::GetBoundingRectangle>},
    {"GetCell", &GetCell},
    {"GetCellUsed", &GetCellUsed},
    {"GetCollidedCellId", &GetCollidedCellId},
    {"GetCollidedCellsIDWithBoundingRectangle", &CollidedCells<&TileMap::GetCollidedCellsIDWithBoundingRectangle>},
    {"GetCollidedCellsIDWithHotSpots", &CollidedCells<&TileMap::GetCollidedCellsIDWithHotSpots>},
    {"GetCurrentBoundingRectangle", &MapRectangle<&TileMap::GetCurrentBoundingRectangle>},
};

// Both registrars are namespace-scope objects, constructed during static initialisation in the
// order written here. The language does not fix their order relative to registrars in other source
// files, so neither should depend on another class being registered first.
const Lua::ClassRegistrar engineClass({"CollisionEngine", Lua::Holds::Value, EngineMethods, std::size(EngineMethods),
                                       nullptr, 0});
const Lua::ClassRegistrar mapClass({"CollisionTileMap", Lua::Holds::Value, MapMethods, std::size(MapMethods), nullptr,
                                    0});

}  // namespace
