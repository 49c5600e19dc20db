/*
 * Gives scripts their methods on a game object: each table entry is a function that receives the
 * object's address and the Lua state, reads its arguments from the stack, calls the object and
 * returns how many results it pushed. Wrappers that differ only in the member they call are
 * templates over a member pointer. Collision queries take a fresh set of results from the object
 * on each call and pass list indexes through one range check first. The finished table is
 * registered under "GameObject", and the function at the end derives the subclasses' tables from
 * the same entries, so a changed entry reaches those tables too.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <lua.hpp>
#include <vector>

#include "Collision_DynamicObject.h"
#include "Collision_RecordTables.h"
#include "Collision_TileMap.h"
#include "Engine_RenderingApplication.h"
#include "Lua_FrameworkShared.h"
#include "Physics_Engine.h"
#include "Physics_Force.h"
#include "Physics_MassProperties.h"
#include "Vantrel_Game.h"
#include "Vantrel_GameObject.h"
#include "Vantrel_NetObjectID.h"
#include "Vantrel_QelNet.h"
#include "Vantrel_QelPlayer.h"
#include "Vantrel_RunningEngines.h"


namespace {

using namespace FrameworkLua;
using Vantrel::GameObject;

// The object arrives as `address` and not on the stack, so stack index 1 is the script's first
// argument after the object itself. All the index numbers below count that way.
GameObject& Object(void* address) { return Lua::Self<GameObject>(address); }

// --- Identity, lifetime, look ----------------------------------------------------

int ObjectFunction(void* address, lua_State* L) { return CallObjectFunction(Object(address).GetScript(), L); }
// AddManagedObject is a template over the owner's type; this gives it the plain signature a method
// table entry needs.
int AddManaged(void* address, lua_State* L) { return AddManagedObject(Object(address), L); }

// Called without an argument, this leaves the name alone and raises nothing. The setters below
// that return no result treat missing arguments the same way.
int SetName(void* address, lua_State* L) {
  if (HasArguments(L, 1)) Object(address).SetName(ToName(L, 1, "SetName"));
  return 0;
}
int GetName(void* address, lua_State* L) { return PushString(L, Object(address).GetNameRef()); }
int GetID(void* address, lua_State* L) { return PushNumber(L, Object(address).GetID()); }
int GetLayer(void* address, lua_State* L) { return PushObject(L, Object(address).GetLayer()); }

// A setter of one number.
template <void (GameObject::*Set)(float)>
int SetFloat(void* address, lua_State* L) {
  // `Set` is fixed at compile time, so each instantiation is a separate function whose address can
  // stand in the table, with no data to carry along.
  if (HasArguments(L, 1)) (Object(address).*Set)(ToFloat(L, 1));
  return 0;
}
// Fits only a const getter that takes nothing and returns float. A getter of another shape, such
// as one that fills a vector and answers bool, needs a different wrapper.
template <float (GameObject::*Get)() const>
int GetFloat(void* address, lua_State* L) {
  return PushNumber(L, (Object(address).*Get)());
}

int ResetAge(void* address, lua_State*) {
  Object(address).ResetAge();
  return 0;
}
int SetVisible(void* address, lua_State* L) {
  // Lua counts only nil and false as false, so SetVisible(0) makes the object visible.
  if (HasArguments(L, 1)) Object(address).SetVisible(lua_toboolean(L, 1) != 0);
  return 0;
}
int GetVisible(void* address, lua_State* L) { return PushBool(L, Object(address).GetVisible()); }
int Destroy(void* address, lua_State*) {
  Object(address).Destroy();
  return 0;
}
int IsDestroyed(void* address, lua_State* L) { return PushBool(L, Object(address).IsDestroyed()); }

// --- Mounting ----------------------------------------------------------------------

template <void (GameObject::*Change)(GameObject*)>
int ChangeMount(void* address, lua_State* L) {
  // Mount and UnMount never receive null from here: CheckEngineObject raises a script error for
  // nil or for an object that is not a GameObject. Its dynamic_cast lets subclasses of GameObject
  // through.
  if (HasArguments(L, 1)) (Object(address).*Change)(&CheckEngineObject<GameObject>(L, 1, "GameObject"));
  return 0;
}
// Without an argument the script gets no value at all; with an index that names no mount it gets
// nil.
int GetMount(void* address, lua_State* L) {
  if (!HasArguments(L, 1)) return 0;
  std::int64_t index = 0;
  GameObject* mount = nullptr;
  // Mounts count from 0, unlike Lua lists: with three mounts, 0 to 2 are found and 3 gives nil.
  // The range is tested on the 64-bit value before the cast, so a huge number can't wrap round
  // into a valid index.
  if (ToIndex(L, 1, index) && index >= 0 && index < Object(address).GetMountsCount()) {
    mount = Object(address).GetMount(static_cast<std::int32_t>(index));
  }
  return PushObject(L, mount);
}
int GetMountsCount(void* address, lua_State* L) { return PushNumber(L, Object(address).GetMountsCount()); }
int IsMounted(void* address, lua_State* L) { return PushBool(L, Object(address).IsMounted()); }
int GetMountSupport(void* address, lua_State* L) { return PushObject(L, Object(address).GetMountSupport()); }

// --- Pose --------------------------------------------------------------------------

// A point as one table or as two numbers; false (nothing read) otherwise.
bool ReadPoint(lua_State* L, Math::Point2D& point) {
  // A table is tried first and decides alone: whatever follows it on the stack is ignored.
  if (lua_istable(L, 1)) {
    point = Lua::ToPoint2D(L, 1);
    return true;
  }
  if (HasArguments(L, 2) && lua_type(L, 1) != LUA_TTABLE) {
    point = Math::Point2D(ToFloat(L, 1), ToFloat(L, 2));
    return true;
  }
  // Reached by a single number, for one. The caller must then leave its object unchanged, since
  // `point` was never written.
  return false;
}

// SetPosition(10, 20) sets the point (10, 20), while SetPosition(10) changes nothing, because
// ReadPoint reports that it read no point.
template <void (GameObject::*Set)(const Math::Point2D&)>
int SetPointOrNumbers(void* address, lua_State* L) {
  Math::Point2D point;
  if (ReadPoint(L, point)) (Object(address).*Set)(point);
  return 0;
}
int GetPosition(void* address, lua_State* L) { return PushPoint(L, Object(address).GetPosition()); }
int GetPositionX(void* address, lua_State* L) { return PushNumber(L, Object(address).GetPositionX()); }
int GetPositionY(void* address, lua_State* L) { return PushNumber(L, Object(address).GetPositionY()); }

// Pi divided by 180. The object keeps its rotation in degrees while std::cos and std::sin want
// radians: 90 degrees becomes about 1.5708.
constexpr float DegreesToRadians = 0.017453292f;

// Takes a table only. Two plain numbers, which SetPosition would accept, are ignored here without
// an error.
int SetDirection(void* address, lua_State* L) {
  if (lua_istable(L, 1)) Object(address).SetDirection(Lua::ToVector2D(L, 1));
  return 0;
}
float Angle(void* address) { return Object(address).GetRotationAngle() * DegreesToRadians; }
// The direction is worked out from the rotation angle and not stored, so it comes back with length
// 1 (up to rounding) whatever vector was last set. An angle of 0 gives (1, 0) and 90 gives about
// (0, 1).
int GetDirection(void* address, lua_State* L) {
  return PushVector(L, std::cos(Angle(address)), std::sin(Angle(address)));
}
// Computes the same cosine as GetDirection, so the separate X and Y getters agree with the vector
// as long as the angle doesn't change between the calls.
int GetDirectionX(void* address, lua_State* L) { return PushNumber(L, std::cos(Angle(address))); }
int GetDirectionY(void* address, lua_State* L) { return PushNumber(L, std::sin(Angle(address))); }

int SetScale(void* address, lua_State* L) {
  // Both factors are required; one number alone changes nothing, and SetScaleX and SetScaleY serve
  // for a single axis.
  if (HasArguments(L, 2)) Object(address).SetScale(ToFloat(L, 1), ToFloat(L, 2));
  return 0;
}
int GetScale(void* address, lua_State* L) {
  return PushVector(L, Object(address).GetScaleX(), Object(address).GetScaleY());
}

int SetCenter(void* address, lua_State* L) {
  if (lua_istable(L, 1)) Object(address).SetCenter(Lua::ToPoint2D(L, 1));
  return 0;
}
// Reads the whole center, replaces one coordinate and writes the point back, so that the other
// coordinate survives. With a center of (3, 4), SetCenterX(10) gives (10, 4).
template <float Math::Point2D::*Coordinate>
int SetCenterCoordinate(void* address, lua_State* L) {
  if (!HasArguments(L, 1)) return 0;
  Math::Point2D center = Object(address).GetCenter();
  center.*Coordinate = ToFloat(L, 1);
  Object(address).SetCenter(center);
  return 0;
}
int GetCenter(void* address, lua_State* L) { return PushPoint(L, Object(address).GetCenter()); }
template <float Math::Point2D::*Coordinate>
int GetCenterCoordinate(void* address, lua_State* L) {
  return PushNumber(L, Object(address).GetCenter().*Coordinate);
}

// --- Colour ------------------------------------------------------------------------

int SetModulationColor(void* address, lua_State* L) {
  if (lua_istable(L, 1)) Object(address).SetModulationColor(Lua::ToColor(L, 1));
  return 0;
}
// Works like SetCenterCoordinate: the colour is read, changed in one component and written back
// whole, which keeps the other three. The table offers this for r, g and b; alpha has no such
// entry and travels only with the full colour.
template <float Math::Color::*Component>
int SetModulationComponent(void* address, lua_State* L) {
  if (!HasArguments(L, 1)) return 0;
  Math::Color color = Object(address).GetModulationColor();
  color.*Component = ToFloat(L, 1);
  Object(address).SetModulationColor(color);
  return 0;
}
int GetModulationColor(void* address, lua_State* L) { return PushColor(L, Object(address).GetModulationColor()); }
template <float Math::Color::*Component>
int GetModulationComponent(void* address, lua_State* L) {
  return PushNumber(L, Object(address).GetModulationColor().*Component);
}

// --- Collision object --------------------------------------------------------------

// A collision object a script hands over must belong to no one yet: one that
// an object owns (any that a script can reach) would end up owned twice.
Collision2D::MainCollisionObject* ToFreeCollisionObject(lua_State* L, int index) {
  // The userdata's script class is looked up first because the two accepted kinds are different
  // C++ types, and each has to be taken out as its own type before it can be treated as their
  // common base.
  const Lua::ScriptClass* scriptClass = Lua::ClassOf(L, index);
  Collision2D::MainCollisionObject* object = nullptr;
  if (scriptClass && std::strcmp(scriptClass->name, "DynamicObject") == 0) {
    object = &Lua::CheckObject<Collision2D::DynamicObject>(L, index, "DynamicObject");
  } else if (scriptClass && std::strcmp(scriptClass->name, "CollisionTileMap") == 0) {
    object = &Lua::CheckObject<Collision2D::TileMap>(L, index, "CollisionTileMap");
  } else {
    // luaL_error doesn't return, so past this chain `object` is set and can be dereferenced.
    luaL_error(L, "bad argument #%d (DynamicObject expected, got %s)", index, luaL_typename(L, index));
  }
  // An object that already has an owner is answered with null and not with an error; AddCollision
  // turns that into an id of 0.
  return object->GetOwner() ? nullptr : object;
}

// Three outcomes: fewer than two arguments give no result, an object that is already owned gives
// 0, and otherwise the script gets what the game object's own AddCollision returns.
int AddCollision(void* address, lua_State* L) {
  if (!HasArguments(L, 2)) return 0;
  Collision2D::MainCollisionObject* object = ToFreeCollisionObject(L, 1);
  const std::int32_t layer = ToInt(L, 2);
  return PushNumber(L, object ? Object(address).AddCollision(object, layer) : 0);
}
int RemoveCollision(void* address, lua_State*) {
  Object(address).RemoveCollision();
  return 0;
}
int ObjectInCollision(void* address, lua_State* L) { return PushBool(L, Object(address).ObjectInCollision()); }
int GetCollisionId(void* address, lua_State* L) { return PushNumber(L, Object(address).GetCollisionId()); }
int GetCollisionObject(void* address, lua_State* L) {
  Collision2D::DynamicObject* object = Object(address).GetCollisionObject();
  // The nil is pushed here because the object's own VovoToLua can't be called on null. When there
  // is an object, that call's result count is passed on as this function's own.
  if (!object) {
    lua_pushnil(L);
    return 1;
  }
  return object->VovoToLua(L);
}
// Follows the same path as GetCollisionObject, for the tile map kind of collision object.
int GetTileMapCollisionObject(void* address, lua_State* L) {
  Collision2D::TileMap* map = Object(address).GetTileMapCollisionObject();
  if (!map) {
    lua_pushnil(L);
    return 1;
  }
  return map->VovoToLua(L);
}

// --- Physics -----------------------------------------------------------------------

int AddPhysicalProperties(void* address, lua_State* L) {
  // With too few arguments the script gets no answer, which differs from the false that the object
  // itself can give.
  if (!HasArguments(L, 2)) return 0;
  auto& mass = Lua::CheckObject<Physics2D::MassProperties>(L, 1, "MassProperties");
  return PushBool(L, Object(address).AddPhysicalProperties(&mass, ToInt(L, 2)));
}
int RemovePhysicalProperties(void* address, lua_State* L) {
  return PushBool(L, Object(address).RemovePhysicalProperties());
}
int SetMassProperties(void* address, lua_State* L) {
  if (!HasArguments(L, 1)) return 0;
  return PushBool(L, Object(address).SetMassProperties(
                         Lua::CheckObject<Physics2D::MassProperties>(L, 1, "MassProperties")));
}
// The local value starts as zeros, so whatever the object doesn't fill in reaches the script as
// zero. It dies with this call, hence the copy: a script that changes the copy must pass it to
// SetMassProperties for the object to see it.
int GetMassProperties(void* address, lua_State* L) {
  Physics2D::MassProperties mass(0.0f, 0.0f, Math::Point2D());
  Object(address).GetMassProperties(mass);
  return Lua::PushCopy(L, mass, "MassProperties");
}
// When the object has no answer, nothing is pushed. A script that assigns the result gets nil, but
// one that passes the call as the last argument of another call passes no argument there.
int GetCenterOfMass(void* address, lua_State* L) {
  Math::Point2D center;
  return Object(address).GetCenterOfMass(center) ? PushPoint(L, center) : 0;
}

// Any value but a table gives no result, so a script can tell an argument that wasn't understood
// from a setter that answered false.
template <bool (GameObject::*Set)(const Math::Vector2D&)>
int SetVectorTable(void* address, lua_State* L) {
  if (!lua_istable(L, 1)) return 0;
  return PushBool(L, (Object(address).*Set)(Lua::ToVector2D(L, 1)));
}
int SetVelocityDirection(void* address, lua_State* L) {
  if (!lua_istable(L, 1)) return 0;
  return PushBool(L, Object(address).SetVelocityDirection(Lua::ToVector2D(L, 1)));
}
// The getter's bool decides whether a vector is pushed at all. A velocity of (0, 0) therefore
// stays distinct from having no velocity to report.
template <bool (GameObject::*Get)(Math::Vector2D*) const>
int GetVectorOrNothing(void* address, lua_State* L) {
  Math::Vector2D vector(0.0f, 0.0f);
  return (Object(address).*Get)(&vector) ? PushVector(L, vector.x, vector.y) : 0;
}
// The counterpart of SetFloat for setters that answer: their bool goes back to the script.
template <bool (GameObject::*Set)(float)>
int SetFloatAnswer(void* address, lua_State* L) {
  if (!HasArguments(L, 1)) return 0;
  return PushBool(L, (Object(address).*Set)(ToFloat(L, 1)));
}
int GetAngularVelocity(void* address, lua_State* L) {
  // The object is reached through a non-const reference; the cast makes the call choose the const
  // form of GetAngularVelocity.
  return PushNumber(L, static_cast<const GameObject&>(Object(address)).GetAngularVelocity());
}
int GetSpeed(void* address, lua_State* L) { return PushNumber(L, Object(address).GetSpeed()); }
int AddForce(void* address, lua_State* L) {
  if (!HasArguments(L, 1)) return 0;
  // Takes the address of the object behind the script's userdata, which can't be null because
  // CheckEngineObject raises an error for anything that isn't a Force.
  return PushBool(L, Object(address).AddForce(&CheckEngineObject<Physics2D::Force>(L, 1, "Force")));
}
int RemoveForce(void* address, lua_State* L) {
  if (!HasArguments(L, 1)) return 0;
  std::int64_t id = 0;
  // An id that ToIndex can't convert, NaN for example, names no force, so the answer is false and
  // not a script error.
  if (!ToIndex(L, 1, id)) return PushBool(L, false);
  return PushBool(L, Object(address).RemoveForce(static_cast<double>(id)));
}
int RemoveAllForces(void* address, lua_State* L) { return PushBool(L, Object(address).RemoveAllForces()); }
int GetPhysicsId(void* address, lua_State* L) { return PushNumber(L, Object(address).GetPhysicsId()); }

// --- Network -----------------------------------------------------------------------

// The owner of the object's identity in a running network game, or null.
Vantrel::QelPlayer* NetworkOwner(const GameObject& object) {
  Vantrel::QelNet* network = Vantrel::GetRunningNetwork();
  Vantrel::NetObjectID* identity = object.GetNetworkObjectID();
  // Tested before the lookup because both pointers are needed for it. The result can still be null
  // afterwards, when the network knows no player with the owner's id.
  if (!network || !identity) return nullptr;
  return network->FindPlayerByID(identity->GetOwnerID());
}

// The owner's devices when this program serves a remote owner's object;
// the game's own otherwise.
template <typename Device, Device* (Vantrel::QelPlayer::*OfPlayer)() const,
          const Core::SmartPtr<Device>& (Engine::RenderingApplication::*OfGame)() const>
int GetNetworkDevice(void* address, lua_State* L) {
  const GameObject& object = Object(address);
  Vantrel::QelNet* network = Vantrel::GetRunningNetwork();
  Device* device = nullptr;
  // The player's device is wanted only where all of this holds: a network game, run as the server,
  // with an object whose owner id isn't 0. On the server, an object owned by player 3 gets that
  // player's keyboard; on a client the same object gets the application's.
  if (network && network->IsNetworkGame() && network->IsServer() && object.GetNetworkObjectID() &&
      object.GetNetworkObjectID()->GetOwnerID() != 0) {
    if (Vantrel::QelPlayer* player = NetworkOwner(object)) device = (player->*OfPlayer)();
  }
  // Also reached when the server found no such player or the player has no such device, so the
  // application's device is the fallback in those cases too. Without an application the script
  // gets no value.
  if (!device) {
    if (auto* application = Engine::RenderingApplication::GetInstance()) device = (application->*OfGame)().Get();
  }
  return device ? PushObject(L, device) : 0;
}
int GetNetworkOwner(void* address, lua_State* L) {
  Vantrel::QelPlayer* owner = NetworkOwner(Object(address));
  return owner ? PushObject(L, owner) : 0;
}
// An explicit nil is a valid argument here and passes null on as the new owner; any other value
// must be a QelPlayer or a script error is raised. A call with no argument changes nothing.
int ChangeNetworkOwner(void* address, lua_State* L) {
  if (!HasArguments(L, 1)) return 0;
  Vantrel::QelPlayer* player =
      lua_isnil(L, 1) ? nullptr : &CheckEngineObject<Vantrel::QelPlayer>(L, 1, "QelPlayer");
  return PushBool(L, Object(address).ChangeNetworkOwner(player));
}

// --- Collision results -------------------------------------------------------------

Vantrel::CollisionResults Results(void* address) { return Object(address).GetCollisionResults(); }

// A result index: NaN, the infinities and out-of-range values give -1, which
// every query answers as "no such result".
std::int32_t ResultIndex(lua_State* L, int index) {
  std::int64_t value = 0;
  // Compared as 64 bits before it is narrowed: 4294967296 cast straight to 32 bits would become 0
  // and name the first result, whereas here it gives -1.
  if (!ToIndex(L, index, value) || value < 0 || value > INT32_MAX) return -1;
  return static_cast<std::int32_t>(value);
}

int GetNumberOfCollidedSprites(void* address, lua_State* L) {
  if (!HasArguments(L, 1)) return 0;
  return PushNumber(L, Results(address).GetNumberOfCollidedSprites(lua_toboolean(L, 1) != 0));
}
// Serves the counts that take no argument. The sprite count has its own wrapper because it also
// needs the flag.
template <std::int32_t (Vantrel::CollisionResults::*Count)() const>
int GetCount(void* address, lua_State* L) {
  return PushNumber(L, (Results(address).*Count)());
}
int GetCollidedSprite(void* address, lua_State* L) {
  if (!HasArguments(L, 2)) return 0;
  const std::int32_t index = ResultIndex(L, 1);
  const bool geometry = lua_toboolean(L, 2) != 0;
  // A refused index skips the query altogether, and PushObject turns the null into nil.
  return PushObject(L, index < 0 ? nullptr : Results(address).GetCollidedSprite(index, geometry));
}
int IsCollidedWithSprite(void* address, lua_State* L) {
  if (!HasArguments(L, 2)) return 0;
  return PushBool(L, Results(address).IsCollidedWithSprite(ToString(L, 1), lua_toboolean(L, 2) != 0));
}
// The argument is a user id and not a place in a list, so it goes through ToInt: a negative number
// isn't rejected here as ResultIndex would reject it.
template <bool (Vantrel::CollisionResults::*Test)(std::int32_t) const>
int IsCollidedWithUserId(void* address, lua_State* L) {
  if (!HasArguments(L, 1)) return 0;
  return PushBool(L, (Results(address).*Test)(ToInt(L, 1)));
}
int IsCollidedWithTileMap(void* address, lua_State* L) {
  if (!HasArguments(L, 1)) return 0;
  return PushBool(L, Results(address).IsCollidedWithTileMap(ToString(L, 1)));
}
// One argument asks whether the script's own shape with that id has collided at all; a second
// narrows the question to one other shape. Both member pointers must therefore be about the same
// kind of shape.
template <bool (Vantrel::CollisionResults::*Mine)(std::int32_t) const,
          bool (Vantrel::CollisionResults::*MineWith)(std::int32_t, std::int32_t) const>
int IsMineCollided(void* address, lua_State* L) {
  if (!HasArguments(L, 1)) return 0;
  const Vantrel::CollisionResults results = Results(address);
  if (HasArguments(L, 2)) return PushBool(L, (results.*MineWith)(ToInt(L, 1), ToInt(L, 2)));
  return PushBool(L, (results.*Mine)(ToInt(L, 1)));
}

// The entry indexes as a list table {1 = first, ...}.
int PushEntries(lua_State* L, const std::vector<std::uint8_t>& entries) {
  // Sized in advance, as the number of entries is known. An empty vector still gives an empty
  // table and not nil, so scripts can loop over the result without testing it.
  lua_createtable(L, static_cast<int>(entries.size()), 0);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    lua_pushinteger(L, entries[i]);
    // lua_rawseti pops the number just pushed, which puts the table back on top for the next
    // round. The index moves from 0-based to 1-based: entries 7 and 9 become t[1] = 7 and t[2] =
    // 9.
    lua_rawseti(L, -2, static_cast<int>(i) + 1);
  }
  return 1;
}

// The bounding-rectangle forms and the hot-spot form of the new entries have
// a collision side; the hot-spot form of the static entries has none.
template <bool (Vantrel::CollisionResults::*Filter)(std::uint8_t, std::int32_t, std::int32_t, std::int32_t,
                                                     std::int32_t, std::int32_t, std::vector<std::uint8_t>&) const>
int RectangleEntries(void* address, lua_State* L) {
  if (!HasArguments(L, 6)) return 0;
  std::vector<std::uint8_t> entries;
  const std::int32_t result = ResultIndex(L, 5);
  const std::int32_t first = ResultIndex(L, 6);
  // An index that names no result leaves the list empty. In that case the first four arguments
  // aren't read, so a wrong one among them goes unreported.
  if (result >= 0 && first >= 0) {
    (Results(address).*Filter)(Lua::CheckByte(L, 1), ToInt(L, 2), ToInt(L, 3), ToInt(L, 4), result, first, entries);
  }
  return PushEntries(L, entries);
}
// Takes one number more than the rectangle forms, which moves the result index to argument 6 and
// the first entry to argument 7.
int NewHotSpotEntries(void* address, lua_State* L) {
  if (!HasArguments(L, 7)) return 0;
  std::vector<std::uint8_t> entries;
  const std::int32_t result = ResultIndex(L, 6);
  const std::int32_t first = ResultIndex(L, 7);
  if (result >= 0 && first >= 0) {
    Results(address).GetTileMapNewEntries_UsingHotSpot(Lua::CheckByte(L, 1), ToInt(L, 2), ToInt(L, 3), ToInt(L, 4),
                                                      ToInt(L, 5), result, first, entries);
  }
  return PushEntries(L, entries);
}
// The last two arguments sit at 5 and 6 again, as in RectangleEntries. Passing the seven arguments
// of the new-entries form here would make its fifth number be read as the result index.
int StaticHotSpotEntries(void* address, lua_State* L) {
  if (!HasArguments(L, 6)) return 0;
  std::vector<std::uint8_t> entries;
  const std::int32_t result = ResultIndex(L, 5);
  const std::int32_t first = ResultIndex(L, 6);
  if (result >= 0 && first >= 0) {
    Results(address).GetTileMapStaticEntries_UsingHotSpot(Lua::CheckByte(L, 1), ToInt(L, 2), ToInt(L, 3),
                                                         ToInt(L, 4), result, first, entries);
  }
  return PushEntries(L, entries);
}

// A record table, or nil without a store or a record at the index.
int PushRecordPosition(lua_State* L, int position) {
  // `position` is what a record table's maker returned: negative means it pushed nothing, so nil
  // is pushed in its place. Otherwise its table must be on top of the stack already, and either
  // way there is exactly one result.
  if (position < 0) lua_pushnil(L);
  return 1;
}
template <typename Record, const Record* (Vantrel::CollisionResults::*Get)(std::int32_t) const,
          int (*Create)(lua_State*, const Record*)>
int GetRecordData(void* address, lua_State* L) {
  if (!HasArguments(L, 1)) return 0;
  const std::int32_t index = ResultIndex(L, 1);
  // A refused index and a query without a record both end as a null record. It is still passed to
  // Create, whose negative answer then becomes nil.
  const Record* record = index < 0 ? nullptr : (Results(address).*Get)(index);
  return PushRecordPosition(L, Create(L, record));
}
// The flag chooses the kind of record as well as the query: true gives the geometry record's
// table, false the bounding rectangle's. A script must read the fields that go with the flag it
// passed.
int GetCollidedSpriteData(void* address, lua_State* L) {
  if (!HasArguments(L, 2)) return 0;
  const std::int32_t index = ResultIndex(L, 1);
  const bool geometry = lua_toboolean(L, 2) != 0;
  Collision2D::CollisionResultStore::CollidedSpriteData data;
  // With a refused index `data` stays as it was constructed, and the table is made from that
  // without asking for any results.
  if (index >= 0) data = Results(address).GetCollidedSpriteData(index, geometry);
  if (geometry) return PushRecordPosition(L, Collision2D::CreateDGEO_C(L, data.geometry));
  return PushRecordPosition(L, Collision2D::CreateBRECT_C(L, data.rectangle));
}

// --- Script ------------------------------------------------------------------------

int SetScript(void* address, lua_State* L) {
  if (HasArguments(L, 1)) Object(address).SetScript(ToPath(L, 1, "SetScript"));
  return 0;
}
int RunScript(void* address, lua_State* L) {
  // Running the object's script from within a script nests one entry in another. The check comes
  // first so that a call past the nesting limit fails before the object's script has started.
  Lua::CheckRoomForNestedEntry(L);
  Object(address).RunScript(false);
  return 0;
}

using Vantrel::CollisionResults;

// The names scripts call, each with its wrapper. Subclass tables drop entries by exact name, so
// renaming one here means updating the lists that leave it out. The cast on SetPosition picks one
// of its overloads, which a template argument can't do from the bare name.
const Lua::Method GameObjectMethods[] = {
    {"ObjectFunction", &ObjectFunction},
    {"AddManagedObject", &AddManaged},
    {"Mount", &ChangeMount<&GameObject::Mount>},
    {"GetMount", &GetMount},
    {"UnMount", &ChangeMount<&GameObject::UnMount>},
    {"GetMountsCount", &GetMountsCount},
    {"IsMounted", &IsMounted},
    {"GetMountSupport", &GetMountSupport},
    {"GetLayer", &GetLayer},
    {"SetName", &SetName},
    {"GetName", &GetName},
    {"GetID", &GetID},
    {"SetLifeTime", &SetFloat<&GameObject::SetLifeTime>},
    {"GetLifeTime", &GetFloat<&GameObject::GetLifeTime>},
    {"GetAge", &GetFloat<&GameObject::GetAge>},
    {"ResetAge", &ResetAge},
    {"SetVisible", &SetVisible},
    {"GetVisible", &GetVisible},
    {"Destroy", &Destroy},
    {"IsDestroyed", &IsDestroyed},
    {"SetPosition", &SetPointOrNumbers<static_cast<void (GameObject::*)(const Math::Point2D&)>(&GameObject::SetPosition)>},
    {"SetPositionX", &SetFloat<&GameObject::SetPositionX>},
    {"SetPositionY", &SetFloat<&GameObject::SetPositionY>},
    {"GetPosition", &GetPosition},
    {"GetPositionX", &GetPositionX},
    {"GetPositionY", &GetPositionY},
    {"SetOldPosition", &SetPointOrNumbers<&GameObject::SetOldPosition>},
    {"SetZOrder", &SetFloat<&GameObject::SetZOrder>},
    {"GetZOrder", &GetFloat<&GameObject::GetZOrder>},
    {"SetRotationAngle", &SetFloat<&GameObject::SetRotationAngle>},
    {"SetOldRotationAngle", &SetFloat<&GameObject::SetOldRotationAngle>},
    {"GetRotationAngle", &GetFloat<&GameObject::GetRotationAngle>},
    {"SetDirection", &SetDirection},
    {"SetDirectionX", &SetFloat<&GameObject::SetDirectionX>},
    {"SetDirectionY", &SetFloat<&GameObject::SetDirectionY>},
    {"GetDirection", &GetDirection},
    {"GetDirectionX", &GetDirectionX},
    {"GetDirectionY", &GetDirectionY},
    {"SetScale", &SetScale},
    {"SetScaleX", &SetFloat<&GameObject::SetScaleX>},
    {"SetScaleY", &SetFloat<&GameObject::SetScaleY>},
    {"GetScale", &GetScale},
    {"GetScaleX", &GetFloat<&GameObject::GetScaleX>},
    {"GetScaleY", &GetFloat<&GameObject::GetScaleY>},
    {"SetCenter", &SetCenter},
    {"SetCenterX", &SetCenterCoordinate<&Math::Point2D::x>},
    {"SetCenterY", &SetCenterCoordinate<&Math::Point2D::y>},
    {"GetCenter", &GetCenter},
    {"GetCenterX", &GetCenterCoordinate<&Math::Point2D::x>},
    {"GetCenterY", &GetCenterCoordinate<&Math::Point2D::y>},
    {"SetModulationColor", &SetModulationColor},
    {"SetModulationR", &SetModulationComponent<&Math::Color::r>},
    {"SetModulationG", &SetModulationComponent<&Math::Color::g>},
    {"SetModulationB", &SetModulationComponent<&Math::Color::b>},
    {"GetModulationColor", &GetModulationColor},
    {"GetModulationR", &GetModulationComponent<&Math::Color::r>},
    {"GetModulationG", &GetModulationComponent<&Math::Color::g>},
    {"GetModulationB", &GetModulationComponent<&Math::Color::b>},
    {"SetOpacity", &SetFloat<&GameObject::SetOpacity>},
    {"GetOpacity", &GetFloat<&GameObject::GetOpacity>},
    {"AddCollision", &AddCollision},
    {"RemoveCollision", &RemoveCollision},
    {"ObjectInCollision", &ObjectInCollision},
    {"GetCollisionId", &GetCollisionId},
    {"GetCollisionObject", &GetCollisionObject},
    {"GetTileMapCollisionObject", &GetTileMapCollisionObject},
    {"AddPhysicalProperties", &AddPhysicalProperties},
    {"RemovePhysicalProperties", &RemovePhysicalProperties},
    {"SetMassProperties", &SetMassProperties},
    {"GetMassProperties", &GetMassProperties},
    {"GetCenterOfMass", &GetCenterOfMass},
    {"SetVelocity", &SetVectorTable<&GameObject::SetVelocity>},
    {"GetVelocity", &GetVectorOrNothing<&GameObject::GetVelocity>},
    {"SetAngularVelocity", &SetFloatAnswer<&GameObject::SetAngularVelocity>},
    {"GetAngularVelocity", &GetAngularVelocity},
    {"SetSpeed", &SetFloatAnswer<&GameObject::SetSpeed>},
    {"GetSpeed", &GetSpeed},
    {"SetVelocityDirection", &SetVelocityDirection},
    {"GetVelocityDirection", &GetVectorOrNothing<&GameObject::GetVelocityDirection>},
    {"AddForce", &AddForce},
    {"RemoveForce", &RemoveForce},
    {"RemoveAllForces", &RemoveAllForces},
    {"GetPhysicsId", &GetPhysicsId},
    {"GetNetworkKeyboard",
     &GetNetworkDevice<Input::Keyboard, &Vantrel::QelPlayer::GetKeyboard, &Engine::RenderingApplication::GetKeyboard>},
    {"GetNetworkMouse",
     &GetNetworkDevice<Input::Mouse, &Vantrel::QelPlayer::GetMouse, &Engine::RenderingApplication::GetMouse>},
    {"GetNetworkOwner", &GetNetworkOwner},
    {"ChangeNetworkOwner", &ChangeNetworkOwner},
    {"GetNumberOfCollidedSprites", &GetNumberOfCollidedSprites},
    {"GetNumberOfCollidedCircles", &GetCount<&CollisionResults::GetNumberOfCollidedCircles>},
    {"GetNumberOfCollidedLineSegments", &GetCount<&CollisionResults::GetNumberOfCollidedLineSegments>},
    {"GetNumberOfCollidedTileMaps", &GetCount<&CollisionResults::GetNumberOfCollidedTileMaps>},
    {"GetCollidedSprite", &GetCollidedSprite},
    {"GetCollidedTileMap", &Nothing},
    {"IsCollidedWithSprite", &IsCollidedWithSprite},
    {"IsCollidedWithSpriteLineSegment", &IsCollidedWithUserId<&CollisionResults::IsCollidedWithSpriteLineSegment>},
    {"IsCollidedWithSpriteCircle", &IsCollidedWithUserId<&CollisionResults::IsCollidedWithSpriteCircle>},
    {"IsCollidedWithLineSegment", &IsCollidedWithUserId<&CollisionResults::IsCollidedWithLineSegment>},
    {"IsCollidedWithCircle", &IsCollidedWithUserId<&CollisionResults::IsCollidedWithCircle>},
    {"IsCollidedWithTileMap", &IsCollidedWithTileMap},
    {"IsMyLineSegmentCollided",
     &IsMineCollided<&CollisionResults::IsMyLineSegmentCollided, &CollisionResults::IsMyLineSegmentCollidedWith>},
    {"IsMyCircleCollided",
     &IsMineCollided<&CollisionResults::IsMyCircleCollided, &CollisionResults::IsMyCircleCollidedWith>},
    {"GetTileMapNewEntries_UsingBoundingRectangle",
     &RectangleEntries<&CollisionResults::GetTileMapNewEntries_UsingBoundingRectangle>},
    {"GetTileMapStaticEntries_UsingBoundingRectangle",
     &RectangleEntries<&CollisionResults::GetTileMapStaticEntries_UsingBoundingRectangle>},
    {"GetTileMapNewEntries_UsingHotSpot", &NewHotSpotEntries},
    {"GetTileMapStaticEntries_UsingHotSpot", &StaticHotSpotEntries},
    {"GetCollidedCircleData",
     &GetRecordData<Collision2D::CIR_C, &CollisionResults::GetCollidedCircleData, &Collision2D::CreateCIR_C>},
    {"GetCollidedLineSegmentData",
     &GetRecordData<Collision2D::LNS_C, &CollisionResults::GetCollidedLineSegmentData, &Collision2D::CreateLNS_C>},
    {"GetCollidedTileMapData",
     &GetRecordData<Collision2D::TMAP_C, &CollisionResults::GetCollidedTileMapData, &Collision2D::CreateTMAP_C>},
    {"GetCollidedSpriteData", &GetCollidedSpriteData},
    {"SetScript", &SetScript},
    {"RunScript", &RunScript},
};

// Registration happens in this object's constructor, during static initialisation. It stands after
// the table in the same source file, so the table is ready by then.
const Lua::ClassRegistrar gameObjectClass({"GameObject", Lua::Holds::Object, GameObjectMethods,
                                           std::size(GameObjectMethods), nullptr, 0});

}  // namespace

namespace FrameworkLua {

// With "Destroy" in `without` and one entry "Play" in `own`, the result is the table above in its
// order, minus Destroy, with Play at the end. To replace an inherited method, a subclass names it
// in both lists; named in `own` alone, it would appear twice.
std::vector<Lua::Method> GameObjectMethodsFor(const std::vector<const char*>& without,
                                              const std::vector<Lua::Method>& own) {
  std::vector<Lua::Method> methods;
  for (const Lua::Method& method : GameObjectMethods) {
    // Names are compared by their text, as equal literals in different source files need not share
    // an address. A name in `without` that matches no entry has no effect.
    const bool left = std::any_of(without.begin(), without.end(),
                                  [&](const char* name) { return std::strcmp(name, method.name) == 0; });
    if (!left) methods.push_back(method);
  }
  // The subclass's entries are added after the filtering and aren't checked against `without`,
  // which is what lets a name be dropped and supplied anew.
  methods.insert(methods.end(), own.begin(), own.end());
  return methods;
}

}  // namespace FrameworkLua
