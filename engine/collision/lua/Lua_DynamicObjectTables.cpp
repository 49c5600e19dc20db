/*
 * Exposes DynamicObject to Lua scripts. Each binding receives the object's address apart from the
 * Lua stack, so script arguments start at position 1, and it returns how many results it left on
 * the stack. Function templates turn a member pointer into a binding, so setters and getters of
 * the same form share one body; the method table pairs them with script names and goes to the
 * registrar. The last part builds Lua tables from the shapes of an object's current frame, and the
 * engine's script table uses it too.
 */
#include <iterator>
#include <lua.hpp>

#include "Collision_CollisionActor.h"
#include "Collision_CollisionFrame.h"
#include "Lua_CollisionShared.h"

// The script table of a dynamic collision object. A method given fewer
// arguments than it needs does nothing and answers nothing.
namespace {

using Collision2D::CollisionActor;
using Collision2D::DynamicObject;
using Collision2D::QelRect;
namespace Script = Collision2D::Script;

DynamicObject& Self(void* address) { return Lua::Self<DynamicObject>(address); }
// A nil passed by the script counts as an argument, since the stack top includes it. Test before
// pushing any result, because a push raises the top as well.
bool HasArguments(lua_State* L, int count) { return lua_gettop(L) >= count; }
// Lua truth applies: nil and false give false, while 0 and an empty string give true. A script
// calling SetCollisionType(0) therefore sets the type to 1.
bool ToFlag(lua_State* L, int index) { return lua_toboolean(L, index) != 0; }
std::int32_t ToInt(lua_State* L, int index) { return static_cast<std::int32_t>(Lua::CheckTruncated(L, index)); }

int SetZCollision(void* address, lua_State* L) {
  if (HasArguments(L, 1)) Self(address).SetZCollision(Lua::CheckByte(L, 1));
  return 0;
}

// The point is the last argument.
template <void (DynamicObject::*Set)(const Math::Point2D&)>
int SetPoint(void* address, lua_State* L) {
  // Reading at the stack top skips extra leading arguments: with SetPosition(a, p) the top is 2
  // and p is used, with SetPosition(p) it is 1.
  if (HasArguments(L, 1)) (Self(address).*Set)(Lua::ToPoint2D(L, lua_gettop(L)));
  return 0;
}

template <void (DynamicObject::*Set)(float)>
int SetNumber(void* address, lua_State* L) {
  // Text that reads as a number is accepted; anything else raises a Lua error before the setter is
  // reached.
  if (HasArguments(L, 1)) (Self(address).*Set)(static_cast<float>(luaL_checknumber(L, 1)));
  return 0;
}

template <void (DynamicObject::*Set)(bool)>
int SetFlag(void* address, lua_State* L) {
  if (HasArguments(L, 1)) (Self(address).*Set)(ToFlag(L, 1));
  return 0;
}

int SetCollisionType(void* address, lua_State* L) {
  if (HasArguments(L, 1)) Self(address).SetCollisionType(ToFlag(L, 1) ? 1 : 0);
  return 0;
}

// Z 255 is no object's depth: setting it is ignored, reading it is false.
int SetCanCollid(void* address, lua_State* L) {
  if (HasArguments(L, 2)) Self(address).SetCanCollid(Lua::CheckByte(L, 1), ToFlag(L, 2) ? 1 : 0);
  return 0;
}

int GetCanCollid(void* address, lua_State* L) {
  if (!HasArguments(L, 1)) return 0;
  lua_pushboolean(L, Self(address).GetCanCollid(Lua::CheckByte(L, 1)) != 0);
  return 1;
}

// The actor at position 1 (a userdata, checked) and the two indices that follow.
int AddCollisionData(void* address, lua_State* L) {
  if (!HasArguments(L, 1) || !lua_isuserdata(L, 1)) return 0;
  const CollisionActor& actor = Lua::CheckObject<CollisionActor>(L, 1, "CollisionActor");
  // Missing indices fall back to 0, so AddCollisionData(actor, 2) means animation 2, frame 0. An
  // explicit nil counts as present and goes through ToInt instead of taking the default.
  const std::int32_t animation = HasArguments(L, 2) ? ToInt(L, 2) : 0;
  const std::int32_t frame = HasArguments(L, 3) ? ToInt(L, 3) : 0;
  Self(address).AddCollisionData(&actor, animation, frame);
  return 0;
}

int SetCollisionActor(void* address, lua_State* L) {
  if (!HasArguments(L, 3)) return 0;
  const CollisionActor& actor = Lua::CheckObject<CollisionActor>(L, 1, "CollisionActor");
  Self(address).SetCollisionActor(&actor, ToInt(L, 2), ToInt(L, 3));
  return 0;
}

// Changes the current frame, which the actor shares with every object using it.
int SetBoundingRectangle(void* address, lua_State* L) {
  if (!HasArguments(L, 1)) return 0;
  const QelRect& rectangle = Lua::CheckObject<QelRect>(L, 1, "QelRect");
  const Collision2D::CollisionFrame* frame = Self(address).GetCollisionFrame();
  if (!frame) return 0;
  // GetCollisionFrame hands out a const frame, hence the cast. The flag is true when left out, but
  // a nil given at position 2 counts as an argument and reads as false.
  const_cast<Collision2D::CollisionFrame*>(frame)->SetBoundingRectangle(rectangle,
                                                                        !HasArguments(L, 2) || ToFlag(L, 2));
  return 0;
}

int SetCurrentCollisionFrame(void* address, lua_State* L) {
  if (!HasArguments(L, 4)) return 0;
  Self(address).SetCurrentCollisionFrame(ToInt(L, 1), ToInt(L, 2), ToFlag(L, 3), ToFlag(L, 4));
  return 0;
}

int GetCurrentHotSpot(void* address, lua_State* L) {
  if (!HasArguments(L, 1)) return 0;
  Lua::VovoPoint2D(L, Self(address).GetCurrentHotSpot(Lua::CheckByte(L, 1)));
  return 1;
}

template <QelRect (DynamicObject::*Get)() const>
int GetRectangle(void* address, lua_State* L) {
  return Script::PushRectangle(L, (Self(address).*Get)());
}

int GetBoundingRectangleCheckingTileMap(void* address, lua_State* L) {
  lua_pushboolean(L, Self(address).GetBoundingRectangleCheckingTileMap());
  return 1;
}

template <typename List, const List* (DynamicObject::*Get)() const>
int GetFrameShapes(void* address, lua_State* L) {
  return Script::PushFrameShapes(L, (Self(address).*Get)());
}

// PushCurrentShapes pushes nothing when it returns 0, so the empty table becomes the single result
// and a script can loop over it without testing for nil.
template <Script::WorldShapes Kind>
int GetCurrentShapes(void* address, lua_State* L) {
  // A table here even without a frame.
  if (Script::PushCurrentShapes(L, Self(address), Kind) == 0) lua_newtable(L);
  return 1;
}

using Collision2D::CollisionFrame;
using Script::WorldShapes;

const Lua::Method Methods[] = {
    {"SetZCollision", &SetZCollision},
    {"SetPosition", &SetPoint<&DynamicObject::SetPosition>},
    {"SetOldPosition", &SetPoint<&DynamicObject::SetOldPosition>},
    {"SetOrientation", &SetNumber<&DynamicObject::SetOrientation>},
    {"SetOldOrientation", &SetNumber<&DynamicObject::SetOldOrientation>},
    {"SetUpdateOnIdle", &SetFlag<&DynamicObject::SetUpdateOnIdle>},
    {"AddCollisionData", &AddCollisionData},
    {"SetBoundingRectangle", &SetBoundingRectangle},
    {"SetCollisionType", &SetCollisionType},
    {"SetCanCollid", &SetCanCollid},
    {"SetCollisionActor", &SetCollisionActor},
    {"SetCurrentCollisionFrame", &SetCurrentCollisionFrame},
    {"SetCollisionThickness", &SetNumber<&DynamicObject::SetCollisionThickness>},
    {"SetBoundingRectangleCheckingTileMap", &SetFlag<&DynamicObject::SetBoundingRectangleCheckingTileMap>},
    {"GetCurrentHotSpot", &GetCurrentHotSpot},
    {"GetBoundingRectangle", &GetRectangle<&DynamicObject::GetBoundingRectangle>},
    {"GetBoundingRectangleCheckingTileMap", &GetBoundingRectangleCheckingTileMap},
    {"GetCanCollid", &GetCanCollid},
    {"GetCircles", &GetFrameShapes<CollisionFrame::CircleList, &DynamicObject::GetCircles>},
    {"GetCurrentBoundingRectangle", &GetRectangle<&DynamicObject::GetCurrentBoundingRectangle>},
    {"GetCurrentCircles", &GetCurrentShapes<WorldShapes::Circles>},
    {"GetCurrentHotSpots", &GetCurrentShapes<WorldShapes::HotSpots>},
    {"GetCurrentLineSegments", &GetCurrentShapes<WorldShapes::LineSegments>},
    {"GetHotSpots", &GetFrameShapes<CollisionFrame::HotSpotList, &DynamicObject::GetHotSpots>},
    {"GetLineSegments", &GetFrameShapes<CollisionFrame::LineSegmentList, &DynamicObject::GetLineSegments>},
};

const Lua::ClassRegistrar dynamicObjectClass({"DynamicObject", Lua::Holds::Value, Methods, std::size(Methods),
                                              nullptr, 0});

}  // namespace

namespace Collision2D::Script {

namespace {

// push must leave exactly one value on the stack for each shape: lua_rawseti pops it and expects
// the new table just below, at -2.
template <typename Shape, typename Push>
void FillList(lua_State* L, const PoolVector<Shape>& shapes, std::size_t count, Push push) {
  // count comes from the frame and shapes from the object, and the two can differ in length. With
  // a count of 3 and 8 shapes the first 3 are used; with 5 and 4 the loop stops at 4 instead of
  // reading past the end.
  if (count > shapes.size()) count = shapes.size();
  lua_createtable(L, static_cast<int>(count), 0);
  for (std::size_t i = 0; i < count; ++i) {
    push(shapes[i]);
    lua_rawseti(L, -2, static_cast<int>(i) + 1);
  }
}

}  // namespace

// Returns how many values were pushed: 0 with the stack untouched when the object has no frame,
// otherwise 1 for the table. Callers pass the number on to Lua or use it to choose a fallback.
int PushCurrentShapes(lua_State* L, const DynamicObject& object, WorldShapes kind) {
  const CollisionFrame* frame = object.GetCollisionFrame();
  if (!frame) return 0;
  // There is no default case, and the return of 1 below counts on a table having been pushed, so a
  // new kind needs a case of its own.
  switch (kind) {
    case WorldShapes::LineSegments:
      FillList(L, object.GetCurrentLineSegments(), frame->GetLineSegments().size(),
               [L](const Math::LineSegment2D& s) { Lua::PushCopy(L, s, "LineSegment2D"); });
      break;
    case WorldShapes::Circles:
      FillList(L, object.GetCurrentCircles(), frame->GetCircles().size(),
               [L](const Math::Circle2D& c) { Lua::PushCopy(L, c, "Circle2D"); });
      break;
    case WorldShapes::HotSpots:
      FillList(L, object.GetCurrentHotSpots(), frame->GetHotSpots().size(),
               [L](const Math::Point2D& p) { Lua::VovoPoint2D(L, p); });
      break;
  }
  return 1;
}

}  // namespace Collision2D::Script
