/*
 * Exposes collision rectangles, frames, animations, actors and shapes to Lua through constant
 * tables of names and function pointers, which the registrars at the end take during static
 * initialization. A method receives the object's address and finds its script arguments from stack
 * index 1. A property accessor receives the address its table row yields, one member for
 * rectangles and the whole object for shapes, and finds an assigned value at index 3. Both kinds
 * return how many values they leave on the stack for the script. Static circles and segments share
 * one set of templates, told apart by a traits type.
 */
#include <iterator>
#include <lua.hpp>

#include "Collision_CollisionActor.h"
#include "Collision_CollisionAnimation.h"
#include "Collision_CollisionFrame.h"
#include "Collision_DynamicCollisionCircle.h"
#include "Collision_DynamicCollisionHotSpot.h"
#include "Collision_DynamicCollisionLineSegment.h"
#include "Collision_QelRect.h"
#include "Collision_StaticCollisionCircle.h"
#include "Collision_StaticCollisionLineSegment.h"
#include "Lua_CollisionShared.h"

// The script tables of rectangles, collision assets and collision shapes.
// Shapes read from a collision object are the script's own copies; writing
// one copies its values into the object.
namespace {

using namespace Collision2D;

// Lua's own truth rule: only nil, false and a missing argument give false, so a script passing 0
// or an empty string sets the flag.
bool ToFlag(lua_State* L, int index) { return lua_toboolean(L, index) != 0; }
// The casts keep the low 32 bits of the truncated number: 4294967297 becomes 1, and an integer -1
// becomes 4294967295.
std::uint32_t ToUserId(lua_State* L, int index) {
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(Lua::CheckTruncated(L, index)));
}

// The whole object, for properties that go through its accessors.
void* WholeObject(void* address) { return address; }

// QelRect: its four sides as properties.
const Lua::Property RectangleProperties[] = {
    {"top", &Lua::SetFloatProperty, &Lua::GetFloatProperty, &Lua::MemberOf<QelRect, float, &QelRect::top>},
    {"left", &Lua::SetFloatProperty, &Lua::GetFloatProperty, &Lua::MemberOf<QelRect, float, &QelRect::left>},
    {"right", &Lua::SetFloatProperty, &Lua::GetFloatProperty, &Lua::MemberOf<QelRect, float, &QelRect::right>},
    {"bottom", &Lua::SetFloatProperty, &Lua::GetFloatProperty, &Lua::MemberOf<QelRect, float, &QelRect::bottom>},
};

// CollisionFrame. "AddCollisionData" tells its shape by the arguments: a
// point and a flag is a hot spot; four with a second table a segment; four
// otherwise a circle. Other counts do nothing.
int AddCollisionData(void* address, lua_State* L) {
  // The stack holds only the call's arguments, so its height is the argument count that selects
  // the shape.
  CollisionFrame& frame = Lua::Self<CollisionFrame>(address);
  const int count = lua_gettop(L);
  if (count == 2) {
    frame.AddHotSpot(Lua::ToPoint2D(L, 1), ToFlag(L, 2));
  } else if (count == 4 && lua_istable(L, 2)) {
    // Tested before the plain four-argument case: a segment also has four arguments, and its
    // second point would otherwise reach luaL_checknumber, which raises an error for a table.
    frame.AddLineSegment(Lua::ToPoint2D(L, 1), Lua::ToPoint2D(L, 2), ToUserId(L, 3), ToFlag(L, 4));
  } else if (count == 4) {
    // The second argument is the radius. Anything that is neither a number nor a string
    // convertible to one raises a Lua error here, before the frame is changed.
    frame.AddCircle(Lua::ToPoint2D(L, 1), static_cast<float>(luaL_checknumber(L, 2)), ToUserId(L, 3), ToFlag(L, 4));
  }
  return 0;
}

int SetFrameBoundingRectangle(void* address, lua_State* L) {
  const int count = lua_gettop(L);
  // Another argument count, or a first argument that is no userdata, leaves the frame as it was
  // without an error. A userdata of another class passes this test and is left to CheckObject.
  if ((count != 1 && count != 2) || !lua_isuserdata(L, 1)) return 0;
  const QelRect& rectangle = Lua::CheckObject<QelRect>(L, 1, "QelRect");
  // A lone rectangle counts as flag true. With two arguments the second decides, so an explicit
  // nil means false although leaving it out means true.
  Lua::Self<CollisionFrame>(address).SetBoundingRectangle(rectangle, count == 1 || ToFlag(L, 2));
  return 0;
}

const Lua::Method FrameMethods[] = {
    {"AddCollisionData", &AddCollisionData},
    {"SetBoundingRectangle", &SetFrameBoundingRectangle},
};

// The owner takes the element; one that has an owner already stays with it.
template <typename Owner, typename Element, bool (Owner::*Add)(Element*)>
int AddElement(void* address, lua_State* L) {
  // Only the first argument is used; further ones are ignored, so a script adds one element per
  // call.
  if (lua_gettop(L) < 1 || !lua_isuserdata(L, 1)) return 0;
  // The class name for the check follows from the element type at compile time. Whatever is not a
  // CollisionFrame is checked as a CollisionAnimation, so a further element type needs its own
  // case here.
  const char* name = std::is_same_v<Element, CollisionFrame> ? "CollisionFrame" : "CollisionAnimation";
  (Lua::Self<Owner>(address).*Add)(&Lua::CheckObject<Element>(L, 1, name));
  // The bool that Add returns is not passed on: the script gets no value whether or not the owner
  // took the element.
  return 0;
}

const Lua::Method AnimationMethods[] = {
    {"AddCollisionFrame", &AddElement<CollisionAnimation, CollisionFrame, &CollisionAnimation::AddCollisionFrame>},
};
// Same template as for animations, one level up: frames go into animations, animations into
// actors.
const Lua::Method ActorMethods[] = {
    {"AddCollisionAnimation", &AddElement<CollisionActor, CollisionAnimation, &CollisionActor::AddCollisionAnimation>},
};

// The user id of dynamic and static shapes.
template <typename Shape>
int SetUserId(void* address, lua_State* L) {
  // Called without an argument, the id stays as it is.
  if (lua_gettop(L) >= 1) Lua::Self<Shape>(address).SetUserId(ToUserId(L, 1));
  return 0;
}

template <typename Shape>
int GetUserId(void* address, lua_State* L) {
  // Pushed as a Lua number, by default a double, which holds each 32-bit id exactly.
  lua_pushnumber(L, Lua::Self<Shape>(address).GetUserId());
  return 1;
}

// The flip variants of a dynamic shape as properties.
template <FlipVariant Variant>
int GetCircleVariant(lua_State* L, void* shape) {
  // The cast from void* is right only for the object's own address, which is why the table rows
  // pair these accessors with WholeObject and not with a member's address.
  return Lua::PushCopy(L, static_cast<DynamicCollisionCircle*>(shape)->GetCircle(Variant), "Circle2D");
}
template <FlipVariant Variant>
int SetCircleVariant(lua_State* L, void* shape) {
  // Index 3, as in a __newindex handler, whose stack holds the object, the key and the assigned
  // value.
  static_cast<DynamicCollisionCircle*>(shape)->SetCircle(Variant,
                                                         Lua::CheckObject<Math::Circle2D>(L, 3, "Circle2D"));
  return 0;
}
template <FlipVariant Variant>
int GetSegmentVariant(lua_State* L, void* shape) {
  return Lua::PushCopy(L, static_cast<DynamicCollisionLineSegment*>(shape)->GetLineSegment(Variant),
                       "LineSegment2D");
}
template <FlipVariant Variant>
int SetSegmentVariant(lua_State* L, void* shape) {
  static_cast<DynamicCollisionLineSegment*>(shape)->SetLineSegment(
      Variant, Lua::CheckObject<Math::LineSegment2D>(L, 3, "LineSegment2D"));
  return 0;
}

const Lua::Method DynamicCircleMethods[] = {
    {"SetUserId", &SetUserId<DynamicCollisionCircle>},
    {"GetUserId", &GetUserId<DynamicCollisionCircle>},
};
const Lua::Method DynamicSegmentMethods[] = {
    {"SetUserId", &SetUserId<DynamicCollisionLineSegment>},
    {"GetUserId", &GetUserId<DynamicCollisionLineSegment>},
};

// Each row gives the setter before the getter. Both have the same signature, so a swapped pair
// would still compile. The variant is a template argument, so the row's name alone ties a property
// to its variant.
const Lua::Property DynamicCircleProperties[] = {
    {"circleNoFlip", &SetCircleVariant<NoFlip>, &GetCircleVariant<NoFlip>, &WholeObject},
    {"circleHVFlip", &SetCircleVariant<HVFlip>, &GetCircleVariant<HVFlip>, &WholeObject},
    {"circleHFlip", &SetCircleVariant<HFlip>, &GetCircleVariant<HFlip>, &WholeObject},
    {"circleVFlip", &SetCircleVariant<VFlip>, &GetCircleVariant<VFlip>, &WholeObject},
};
const Lua::Property DynamicSegmentProperties[] = {
    {"lineSegmentNoFlip", &SetSegmentVariant<NoFlip>, &GetSegmentVariant<NoFlip>, &WholeObject},
    {"lineSegmentHVFlip", &SetSegmentVariant<HVFlip>, &GetSegmentVariant<HVFlip>, &WholeObject},
    {"lineSegmentHFlip", &SetSegmentVariant<HFlip>, &GetSegmentVariant<HFlip>, &WholeObject},
    {"lineSegmentVFlip", &SetSegmentVariant<VFlip>, &GetSegmentVariant<VFlip>, &WholeObject},
};

template <FlipVariant Variant>
int GetHotSpot(void* address, lua_State* L) {
  // The variant leaves as a point rather than a "Circle2D" or "LineSegment2D" userdata, so hot
  // spots need no class name to push or check.
  Lua::VovoPoint2D(L, Lua::Self<DynamicCollisionHotSpot>(address).GetHotSpot(Variant));
  return 1;
}
// A non-table sets (0, 0); no argument sets nothing.
template <FlipVariant Variant>
int SetHotSpot(void* address, lua_State* L) {
  if (lua_gettop(L) >= 1) Lua::Self<DynamicCollisionHotSpot>(address).SetHotSpot(Variant, Lua::ToPoint2D(L, 1));
  return 0;
}

// Hot-spot variants are reached through method pairs, unlike those of circles and segments, which
// are properties. The arguments therefore start at index 1 and can be missing.
const Lua::Method HotSpotMethods[] = {
    {"GetHotSpotNoFlip", &GetHotSpot<NoFlip>}, {"GetHotSpotHVFlip", &GetHotSpot<HVFlip>},
    {"GetHotSpotHFlip", &GetHotSpot<HFlip>},   {"GetHotSpotVFlip", &GetHotSpot<VFlip>},
    {"SetHotSpotNoFlip", &SetHotSpot<NoFlip>}, {"SetHotSpotHVFlip", &SetHotSpot<HVFlip>},
    {"SetHotSpotHFlip", &SetHotSpot<HFlip>},   {"SetHotSpotVFlip", &SetHotSpot<VFlip>},
};

// Static shapes: the shape itself is reached through the object's own
// getter and setter, named in the traits below.
struct StaticCircleTraits {
  using Object = StaticCollisionCircle;
  using Shape = Math::Circle2D;
  // Used both to push a copy and to check an argument, so a shape read from one object can be
  // assigned to another.
  static constexpr const char* ShapeName = "Circle2D";
  static const Shape* Get(const Object& object) { return object.GetCircle(); }
  // The object gets a heap copy of its own. The script's circle belongs to Lua's garbage
  // collector, so storing its address could leave the object pointing at freed memory. Nothing
  // here deletes the copy; it passes to the object.
  static void Set(Object& object, const Shape& shape) { object.SetCircle(new Shape(shape)); }
};
// Must offer the same five names as StaticCircleTraits, since the templates below use Object,
// Shape, ShapeName, Get and Set without knowing which shape they handle.
struct StaticSegmentTraits {
  using Object = StaticCollisionLineSegment;
  using Shape = Math::LineSegment2D;
  static constexpr const char* ShapeName = "LineSegment2D";
  static const Shape* Get(const Object& object) { return object.GetLineSegment(); }
  static void Set(Object& object, const Shape& shape) { object.SetLineSegment(new Shape(shape)); }
};

template <typename Traits>
int PushStaticShape(lua_State* L, const typename Traits::Object& object) {
  const typename Traits::Shape* shape = Traits::Get(object);
  // The result is the number of values pushed, 0 for an object without a shape; GetShapeProperty
  // relies on that 0.
  return shape ? Lua::PushCopy(L, *shape, Traits::ShapeName) : 0;
}

template <typename Traits>
int GetStaticShape(void* address, lua_State* L) {
  // For a missing shape the method returns no value at all, where the property gives nil.
  return PushStaticShape<Traits>(L, Lua::Self<typename Traits::Object>(address));
}

template <typename Traits>
int SetStaticShape(void* address, lua_State* L) {
  // No argument keeps the present shape. Any argument that is given, nil included, goes on to
  // CheckObject.
  if (lua_gettop(L) < 1) return 0;
  Traits::Set(Lua::Self<typename Traits::Object>(address),
              Lua::CheckObject<typename Traits::Shape>(L, 1, Traits::ShapeName));
  return 0;
}

// Reading a missing shape is nil.
template <typename Traits>
int GetShapeProperty(lua_State* L, void* object) {
  // The nil keeps the fixed return of 1 true. Without it Lua would take whatever lay on top of the
  // stack as the property's value.
  if (PushStaticShape<Traits>(L, *static_cast<typename Traits::Object*>(object)) == 0) lua_pushnil(L);
  return 1;
}

template <typename Traits>
int SetShapeProperty(lua_State* L, void* object) {
  // An assignment always carries a value, so no argument count is tested here, unlike in
  // SetStaticShape.
  Traits::Set(*static_cast<typename Traits::Object*>(object),
              Lua::CheckObject<typename Traits::Shape>(L, 3, Traits::ShapeName));
  return 0;
}

template <typename Object>
int SetStaticZ(void* address, lua_State* L) {
  if (lua_gettop(L) >= 1) Lua::Self<Object>(address).SetZCollision(Lua::CheckByte(L, 1));
  return 0;
}

template <typename Object>
int GetStaticZ(void* address, lua_State* L) {
  lua_pushinteger(L, Lua::Self<Object>(address).GetZCollision());
  return 1;
}

template <typename Object>
int GetStaticId(void* address, lua_State* L) {
  // The tables offer no setter for this id; the number a script can choose for itself is the user
  // id.
  lua_pushinteger(L, Lua::Self<Object>(address).GetId());
  return 1;
}

// Scripts find methods by these exact strings, so the differing spellings "SetZCollision" and
// "GetZ_Collision" are part of the interface.
const Lua::Method StaticCircleMethods[] = {
    {"SetZCollision", &SetStaticZ<StaticCollisionCircle>},
    {"SetCircle", &SetStaticShape<StaticCircleTraits>},
    {"GetCircle", &GetStaticShape<StaticCircleTraits>},
    {"GetId", &GetStaticId<StaticCollisionCircle>},
    {"SetUserId", &SetUserId<StaticCollisionCircle>},
    {"GetUserId", &GetUserId<StaticCollisionCircle>},
    {"GetZ_Collision", &GetStaticZ<StaticCollisionCircle>},
};
const Lua::Method StaticSegmentMethods[] = {
    {"SetZCollision", &SetStaticZ<StaticCollisionLineSegment>},
    {"SetLineSegment", &SetStaticShape<StaticSegmentTraits>},
    {"GetLineSegment", &GetStaticShape<StaticSegmentTraits>},
    {"GetId", &GetStaticId<StaticCollisionLineSegment>},
    {"SetUserId", &SetUserId<StaticCollisionLineSegment>},
    {"GetUserId", &GetUserId<StaticCollisionLineSegment>},
    {"GetZ_Collision", &GetStaticZ<StaticCollisionLineSegment>},
};
// Goes through the same traits as SetCircle and GetCircle, so both ways reach the same stored
// circle.
const Lua::Property StaticCircleProperties[] = {
    {"circle", &SetShapeProperty<StaticCircleTraits>, &GetShapeProperty<StaticCircleTraits>, &WholeObject},
};
const Lua::Property StaticSegmentProperties[] = {
    {"lineSegment", &SetShapeProperty<StaticSegmentTraits>, &GetShapeProperty<StaticSegmentTraits>, &WholeObject},
};

using Lua::ClassRegistrar;
using Lua::Holds;

// Statics of one file are initialized in order of definition, so the tables must stay above the
// registrars that point to them. Methods come first and properties second, each with its count; a
// class without one of them passes nullptr and 0.
const ClassRegistrar rectangleClass({"QelRect", Holds::Value, nullptr, 0, RectangleProperties,
                                     std::size(RectangleProperties)});
const ClassRegistrar frameClass({"CollisionFrame", Holds::Value, FrameMethods, std::size(FrameMethods), nullptr, 0});
const ClassRegistrar animationClass({"CollisionAnimation", Holds::Value, AnimationMethods,
                                     std::size(AnimationMethods), nullptr, 0});
const ClassRegistrar actorClass({"CollisionActor", Holds::Value, ActorMethods, std::size(ActorMethods), nullptr, 0});
// std::size takes each count from the array itself, so a row added to a table is registered
// without a change here.
const ClassRegistrar dynamicCircleClass({"DynamicCollisionCircle", Holds::Value, DynamicCircleMethods,
                                         std::size(DynamicCircleMethods), DynamicCircleProperties,
                                         std::size(DynamicCircleProperties)});
const ClassRegistrar dynamicSegmentClass({"DynamicCollisionLineSegment", Holds::Value, DynamicSegmentMethods,
                                          std::size(DynamicSegmentMethods), DynamicSegmentProperties,
                                          std::size(DynamicSegmentProperties)});
const ClassRegistrar hotSpotClass({"DynamicCollisionHotSpot", Holds::Value, HotSpotMethods, std::size(HotSpotMethods),
                                   nullptr, 0});
const ClassRegistrar staticCircleClass({"StaticCollisionCircle", Holds::Value, StaticCircleMethods,
                                        std::size(StaticCircleMethods), StaticCircleProperties,
                                        std::size(StaticCircleProperties)});
const ClassRegistrar staticSegmentClass({"StaticCollisionLineSegment", Holds::Value, StaticSegmentMethods,
                                         std::size(StaticSegmentMethods), StaticSegmentProperties,
                                         std::size(StaticSegmentProperties)});

}  // namespace
