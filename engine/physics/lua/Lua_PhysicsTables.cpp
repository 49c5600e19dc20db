/*
 * Makes the physics classes callable from Lua through tables that pair a method name with a C++
 * function. A function receives the address of the object it is called on and a Lua state whose
 * arguments start at position 1, and it returns the number of results it pushed. Most wrappers
 * check the argument count, convert the arguments, call one C++ method and push its answer; where
 * several methods share a signature, one template serves them all. The registrars at the end tie
 * each table to its script class name and to the way its userdata holds the object.
 */
#include <algorithm>
#include <iterator>
#include <lua.hpp>

#include "Lua_Arguments.h"
#include "Lua_Dispatch.h"
#include "Lua_Values.h"
#include "Math_Matrix3x3.h"
#include "Physics_Contact.h"
#include "Physics_Engine.h"
#include "Physics_Force.h"
#include "Physics_Forces.h"
#include "Physics_Joint.h"
#include "Physics_MassProperties.h"
#include "Physics_RigidBody.h"

// The script tables of the physics engine, its bodies, mass properties,
// forces and joints. A call with fewer arguments than its entry lists
// answers nothing; a body, joint or force that is not there is nil.
namespace {

using namespace Physics2D;

// An explicit nil counts as an argument, as lua_gettop counts stack slots; checking the type is
// left to the code that reads the value. Extra arguments are ignored.
bool HasArguments(lua_State* L, int count) { return lua_gettop(L) >= count; }
int ToInt(lua_State* L, int index) { return static_cast<int>(Lua::CheckTruncated(L, index)); }
// A value that is neither a number nor a string convertible to one raises a Lua error here. The
// narrowing to float loses digits: 0.1 arrives as about 0.10000000149.
float ToFloat(lua_State* L, int index) { return static_cast<float>(luaL_checknumber(L, index)); }

// Pushes one value in either case, so callers can return its result directly. The object pushes
// itself, which gives the script the object's own class rather than the one the caller knows; the
// code here counts on VovoToLua leaving exactly one value.
int PushObject(lua_State* L, Core::Object* object) {
  if (!object) {
    lua_pushnil(L);
    return 1;
  }
  object->VovoToLua(L);
  return 1;
}

// Success is the integer 1 or 0, not a boolean. Lua treats 0 as true, so a script has to compare
// the answer with 1.
int PushSuccess(lua_State* L, bool success) {
  lua_pushinteger(L, success ? 1 : 0);
  return 1;
}

int PushNumber(lua_State* L, float value) {
  lua_pushnumber(L, value);
  return 1;
}

// Fills the value table at `index` with a point's or vector's "X" and "Y".
void FillTable(lua_State* L, int index, float x, float y) {
  // The index must be an absolute one: pushing the number shifts what a negative index refers to,
  // and lua_setfield would then look at the wrong slot.
  lua_pushnumber(L, x);
  lua_setfield(L, index, "X");
  lua_pushnumber(L, y);
  lua_setfield(L, index, "Y");
}

// A matrix as a table from "CreateMatrix": "Ma00" ... "Ma22", row by row.
int PushMatrix(lua_State* L, const Math::Matrix3x3& m) {
  const int table = Lua::NewValueTable(L, "CreateMatrix");
  // The two arrays run in parallel and must keep the same order: element 5, m5, goes out under
  // names[5], "Ma12".
  const float elements[] = {m.m0, m.m1, m.m2, m.m3, m.m4, m.m5, m.m6, m.m7, m.m8};
  const char* const names[] = {"Ma00", "Ma01", "Ma02", "Ma10", "Ma11", "Ma12", "Ma20", "Ma21", "Ma22"};
  for (int i = 0; i < 9; ++i) {
    lua_pushnumber(L, elements[i]);
    lua_setfield(L, table, names[i]);
  }
  return 1;
}

// A joint or a force pushed under its own class's name: the userdata of any
// name of its family, checked, then the object's own type.
template <typename Kind>
Kind& CheckFamily(lua_State* L, int index, const char* family) {
  const Lua::ScriptClass* scriptClass = Lua::ClassOf(L, index);
  Kind* found = nullptr;
  // The kind of userdata is tested before the cast, because only an object class stores a
  // Core::Object pointer in its block. Reading a value class this way would take its data for an
  // address.
  if (scriptClass && Lua::HoldsObject(*scriptClass)) {
    auto* object = *static_cast<Core::Object**>(lua_touserdata(L, index));
    // A null pointer stays null through dynamic_cast, so an empty userdata and an object of
    // another family end in the same error.
    found = dynamic_cast<Kind*>(object);
  }
  // luaL_error does not return, so the dereference below is reached only with an object found.
  if (!found) luaL_error(L, "bad argument #%d (%s expected, got %s)", index, family, luaL_typename(L, index));
  return *found;
}

// These three share one signature so that each can be passed as a template argument to
// AddConstraint or RemoveConstraint.
Joint& CheckJoint(lua_State* L, int index) { return CheckFamily<Joint>(L, index, "Joint"); }
Contact& CheckContact(lua_State* L, int index) { return CheckFamily<Contact>(L, index, "Contact"); }
Force& CheckForce(lua_State* L, int index) { return CheckFamily<Force>(L, index, "Force"); }

// The entries that do nothing and answer nothing.
int Nothing(void*, lua_State*) { return 0; }

// PhysicsEngine.

PhysicsEngine& Engine(void* address) { return Lua::Self<PhysicsEngine>(address); }

// A body already in the engine is not added a second time.
int AddRigidBody(void* address, lua_State* L) {
  if (!HasArguments(L, 1)) return 0;
  RigidBody& body = Lua::CheckObject<RigidBody>(L, 1, "RigidBody");
  PhysicsEngine& engine = Engine(address);
  const auto& bodies = engine.GetRigidBodyList();
  // The static body is compared apart from the list. Bodies are matched by address, and an emptied
  // slot holds null, which cannot equal the address of a real body.
  const bool known = &body == engine.GetStaticBody() ||
                     std::any_of(bodies.begin(), bodies.end(), [&](const auto& b) { return b.Get() == &body; });
  if (!known) engine.AddRigidBody(&body);
  return 0;
}

// Takes the body's id, not the body, and answers nothing, so a script is not told whether the id
// was in use.
int RemoveRigidBody(void* address, lua_State* L) {
  if (HasArguments(L, 1)) Engine(address).RemoveRigidBody(ToInt(L, 1));
  return 0;
}

// The joint (or contact) at position 3 between the bodies of two ids.
template <typename Kind, Kind& (*Check)(lua_State*, int), Kind* (PhysicsEngine::*Add)(int, int, Kind*)>
int AddConstraint(void* address, lua_State* L) {
  if (!HasArguments(L, 3)) return 0;
  // The constraint is checked before the engine is called, so a wrong third argument raises its
  // error while the engine is still unchanged.
  Kind& constraint = Check(L, 3);
  // The answer is the constraint the engine returns, or nil when it returns null.
  return PushObject(L, (Engine(address).*Add)(ToInt(L, 1), ToInt(L, 2), &constraint));
}

// Unlike a body, a constraint is removed by passing the object itself, so no id is needed.
template <typename Kind, Kind& (*Check)(lua_State*, int), void (PhysicsEngine::*Remove)(Kind*)>
int RemoveConstraint(void* address, lua_State* L) {
  if (!HasArguments(L, 1)) return 0;
  (Engine(address).*Remove)(&Check(L, 1));
  return 0;
}

int GetRigidBody(void* address, lua_State* L) {
  if (!HasArguments(L, 1)) return 0;
  return PushObject(L, Engine(address).GetRigidBody(ToInt(L, 1)).Get());
}

// Emptied slots leave their keys out.
int GetRigidBodyList(void* address, lua_State* L) {
  const auto& bodies = Engine(address).GetRigidBodyList();
  // The size is only a hint for the array part; with emptied slots the table ends up with fewer
  // entries.
  lua_createtable(L, static_cast<int>(bodies.size()), 0);
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    if (!bodies[i]) continue;
    bodies[i]->VovoToLua(L);
    // Slot i is stored under key i + 1. With slots 0 and 2 filled the keys are 1 and 3, so ipairs
    // stops after the first and a script needs pairs to reach both.
    lua_rawseti(L, -2, static_cast<int>(i) + 1);
  }
  return 1;
}

int SetEngineMassProperties(void* address, lua_State* L) {
  if (!HasArguments(L, 2)) return 0;
  return PushSuccess(L, Engine(address).SetMassProperties(
                            ToInt(L, 1), Lua::CheckObject<MassProperties>(L, 2, "MassProperties")));
}

// The script passes in a MassProperties of its own and gets only the success flag back; the body's
// own GetMassProperties pushes an object instead.
int GetEngineMassProperties(void* address, lua_State* L) {
  if (!HasArguments(L, 2)) return 0;
  return PushSuccess(L, Engine(address).GetMassProperties(
                            ToInt(L, 1), Lua::CheckObject<MassProperties>(L, 2, "MassProperties")));
}

// The setter is a template argument, so each instance has the plain signature that a method table
// needs.
template <bool (PhysicsEngine::*Set)(int, float)>
int SetBodyNumber(void* address, lua_State* L) {
  if (!HasArguments(L, 2)) return 0;
  return PushSuccess(L, (Engine(address).*Set)(ToInt(L, 1), ToFloat(L, 2)));
}

// A velocity set by id is in caller units, world velocity divided by Scale. At Scale 2, a caller
// value of 3 stands for a world velocity of 6.
int SetRigidBodyVelocity(void* address, lua_State* L) {
  if (!HasArguments(L, 2)) return 0;
  return PushSuccess(L, Engine(address).SetRigidBodyVelocity(ToInt(L, 1), Lua::ToVector2D(L, 2)));
}

// Fills the value table given at position 2.
int GetRigidBodyVelocity(void* address, lua_State* L) {
  if (!HasArguments(L, 2)) return 0;
  // The type is checked before the engine is asked, so a wrong second argument raises an error
  // even when the id is unknown.
  luaL_checktype(L, 2, LUA_TTABLE);
  Math::Vector2D velocity(0.0f, 0.0f);
  const bool found = Engine(address).GetRigidBodyVelocity(ToInt(L, 1), velocity);
  // For an unknown id the table keeps what it held, so a script must look at the returned flag
  // before it uses X and Y.
  if (found) FillTable(L, 2, velocity.x, velocity.y);
  return PushSuccess(L, found);
}

// Works like GetRigidBodyVelocity: the caller's table is filled only on success, and the flag is
// the one result.
int GetRigidBodyCenterOfMass(void* address, lua_State* L) {
  if (!HasArguments(L, 2)) return 0;
  luaL_checktype(L, 2, LUA_TTABLE);
  Math::Point2D center(0.0f, 0.0f);
  const bool found = Engine(address).GetRigidBodyCenterOfMass(ToInt(L, 1), center);
  if (found) FillTable(L, 2, center.x, center.y);
  return PushSuccess(L, found);
}

// The first id names the body, the second the force within it.
int RemoveRigidBodyForce(void* address, lua_State* L) {
  if (!HasArguments(L, 2)) return 0;
  return PushSuccess(L, Engine(address).RemoveRigidBodyForce(ToInt(L, 1), ToInt(L, 2)));
}

int RemoveAllRigidBodyForces(void* address, lua_State* L) {
  if (!HasArguments(L, 1)) return 0;
  return PushSuccess(L, Engine(address).RemoveAllRigidBodyForces(ToInt(L, 1)));
}

// Serves both Update and PostCollisionUpdate. A call without a time is ignored, so nothing
// advances.
template <void (PhysicsEngine::*Step)(float)>
int EngineStep(void* address, lua_State* L) {
  if (HasArguments(L, 1)) (Engine(address).*Step)(ToFloat(L, 1));
  return 0;
}

int Reset(void* address, lua_State*) {
  Engine(address).Reset();
  return 0;
}

template <float (PhysicsEngine::*Get)() const>
int EngineNumber(void* address, lua_State* L) {
  return PushNumber(L, (Engine(address).*Get)());
}

int GetAccuracy(void* address, lua_State* L) {
  // Pushed directly instead of through PushNumber, whose float parameter holds whole numbers
  // exactly only up to 16777216.
  lua_pushnumber(L, Engine(address).GetAccuracy());
  return 1;
}

// Every step runs the solver's iterations over every constraint: more than
// the engine's most is refused in one line; fewer than its least are raised
// to it.
int SetAccuracy(void* address, lua_State* L) {
  if (!HasArguments(L, 1)) return 0;
  // The count stays in 64 bits until it has been compared with the bound. Narrowed first,
  // 4294967297 would turn into 1 and pass.
  const std::int64_t iterations = Lua::CheckTruncated(L, 1);
  if (iterations > PhysicsEngine::MaximumAccuracy) {
    ScriptArgs::RefuseBeyondBound(L, "SetAccuracy", "a solve", static_cast<double>(iterations), "iterations",
                                  "longer than", PhysicsEngine::MaximumAccuracy);
  }
  // Negative counts become 0 before the cast to unsigned; otherwise -1 would arrive as 4294967295.
  Engine(address).SetAccuracy(static_cast<std::uint32_t>(std::max<std::int64_t>(iterations, 0)));
  return 0;
}

// A call without an argument changes nothing and raises no error; an argument that is no number
// does raise one.
template <void (PhysicsEngine::*Set)(float)>
int SetEngineNumber(void* address, lua_State* L) {
  if (HasArguments(L, 1)) (Engine(address).*Set)(ToFloat(L, 1));
  return 0;
}

int GetStaticBody(void* address, lua_State* L) { return PushObject(L, Engine(address).GetStaticBody()); }

// The names are what scripts call. An entry bound to Nothing keeps its name callable: the script
// gets no result, where a missing name would make the call fail on a nil value.
const Lua::Method EngineMethods[] = {
    {"AddRigidBody", &AddRigidBody},
    {"CloneRigidBody", &Nothing},
    {"RemoveRigidBody", &RemoveRigidBody},
    {"AddJoint", &AddConstraint<Joint, &CheckJoint, &PhysicsEngine::AddJoint>},
    {"RemoveJoint", &RemoveConstraint<Joint, &CheckJoint, &PhysicsEngine::RemoveJoint>},
    {"AddContact", &AddConstraint<Contact, &CheckContact, &PhysicsEngine::AddContact>},
    {"RemoveContact", &RemoveConstraint<Contact, &CheckContact, &PhysicsEngine::RemoveContact>},
    {"GetRigidBody", &GetRigidBody},
    {"GetRigidBodyList", &GetRigidBodyList},
    {"SetMassProperties", &SetEngineMassProperties},
    {"GetMassProperties", &GetEngineMassProperties},
    {"SetRigidBodyOrientation", &SetBodyNumber<&PhysicsEngine::SetRigidBodyOrientation>},
    {"GetRigidBodyOrientation", &Nothing},
    {"SetRigidBodyVelocity", &SetRigidBodyVelocity},
    {"GetRigidBodyVelocity", &GetRigidBodyVelocity},
    {"SetRigidBodyAngularVelocity", &SetBodyNumber<&PhysicsEngine::SetRigidBodyAngularVelocity>},
    {"GetRigidBodyAngularVelocity", &Nothing},
    {"GetRigidBodyCenterOfMass", &GetRigidBodyCenterOfMass},
    {"AddRigidBodyForce", &Nothing},
    {"RemoveRigidBodyForce", &RemoveRigidBodyForce},
    {"RemoveAllRigidBodyForces", &RemoveAllRigidBodyForces},
    {"Update", &EngineStep<&PhysicsEngine::Update>},
    {"PostCollisionUpdate", &EngineStep<&PhysicsEngine::PostCollisionUpdate>},
    {"SetContactListUpdate", &Nothing},
    {"SetContactListUpdateData", &Nothing},
    {"GetContactListUpdateData", &Nothing},
    {"Reset", &Reset},
    {"GetPlusInfinity", &EngineNumber<&PhysicsEngine::GetPlusInfinity>},
    {"GetMinusInfinity", &EngineNumber<&PhysicsEngine::GetMinusInfinity>},
    {"GetSimulationStep", &EngineNumber<&PhysicsEngine::GetSimulationStep>},
    {"GetSimulationInverseStep", &EngineNumber<&PhysicsEngine::GetSimulationInverseStep>},
    {"SetMaximumSimulationStep", &SetEngineNumber<&PhysicsEngine::SetMaximumSimulationStep>},
    {"GetMaximumSimulationStep", &EngineNumber<&PhysicsEngine::GetMaximumSimulationStep>},
    {"SetAccuracy", &SetAccuracy},
    {"GetAccuracy", &GetAccuracy},
    {"SetScale", &SetEngineNumber<&PhysicsEngine::SetScale>},
    {"GetScale", &EngineNumber<&PhysicsEngine::GetScale>},
    {"GetEpsilon", &EngineNumber<&PhysicsEngine::GetEpsilon>},
    {"GetStaticBody", &GetStaticBody},
};

// RigidBody.

RigidBody& Body(void* address) { return Lua::Self<RigidBody>(address); }

// The five values as given: the inverses are not worked out again.
int SetBodyMassProperties(void* address, lua_State* L) {
  if (HasArguments(L, 1)) Body(address).SetMassProperties(Lua::CheckObject<MassProperties>(L, 1, "MassProperties"));
  return 0;
}

int GetBodyMassProperties(void* address, lua_State* L) {
  return Lua::PushCopy(L, Body(address).GetMassPropertiesRef(), "MassProperties");
}

// Takes a world velocity as it is, while SetRigidBodyVelocity on the engine converts by Scale. An
// argument that is not a table is ignored without an error.
int SetVelocity(void* address, lua_State* L) {
  if (HasArguments(L, 1) && lua_istable(L, 1)) Body(address).SetVelocity(Lua::ToVector2D(L, 1));
  return 0;
}

int GetVelocity(void* address, lua_State* L) {
  const Math::Vector2D& velocity = Body(address).GetVelocity();
  Lua::VovoVector2D(L, velocity.x, velocity.y);
  return 1;
}

// Both entries built on this, angular velocity and orientation, take degrees; the body converts
// them to radians.
template <void (RigidBody::*Set)(float)>
int SetBodyFloat(void* address, lua_State* L) {
  if (HasArguments(L, 1)) (Body(address).*Set)(ToFloat(L, 1));
  return 0;
}

// Answers in degrees. The body converts from radians on each call, so a value read back can differ
// from the one set in its last digits.
template <float (RigidBody::*Get)() const>
int GetBodyFloat(void* address, lua_State* L) {
  return PushNumber(L, (Body(address).*Get)());
}

// The solver state moves along with the body, so the next step starts from the new position. The
// matrices are refreshed and no callback runs.
int SetPosition(void* address, lua_State* L) {
  if (HasArguments(L, 1) && lua_istable(L, 1)) Body(address).SetPosition(Lua::ToPoint2D(L, 1));
  return 0;
}

// For bodies, GetCenterOfMass answers in world coordinates; the MassProperties entry of the same
// name answers in body coordinates.
template <const Math::Point2D& (RigidBody::*Get)() const>
int GetBodyPoint(void* address, lua_State* L) {
  Lua::VovoPoint2D(L, (Body(address).*Get)());
  return 1;
}

// The script gets the nine numbers of this moment; the table does not follow the body as it moves.
template <const Math::Matrix3x3& (RigidBody::*Get)() const>
int GetBodyMatrix(void* address, lua_State* L) {
  return PushMatrix(L, (Body(address).*Get)());
}

// A force belongs to one body: one that has a body already is not taken.
int AddBodyForce(void* address, lua_State* L) {
  if (!HasArguments(L, 1)) return 0;
  Force& force = CheckForce(L, 1);
  // This refusal pushes nothing, whereas a force that is taken gives a number. A script can tell
  // the two apart by testing the answer for nil.
  if (force.GetBody()) return 0;
  lua_pushinteger(L, Body(address).AddForce(&force));
  return 1;
}

int RemoveBodyForce(void* address, lua_State* L) {
  if (!HasArguments(L, 1)) return 0;
  return PushSuccess(L, Body(address).RemoveForce(ToInt(L, 1)));
}

// Needs no argument and answers 1 whatever RemoveAllForces returned.
int RemoveAllBodyForces(void* address, lua_State* L) {
  Body(address).RemoveAllForces();
  return PushSuccess(L, true);
}

// SetData and GetData do nothing here, so a script can neither read nor replace the callback data
// that the C++ owner set.
const Lua::Method BodyMethods[] = {
    {"SetMassProperties", &SetBodyMassProperties},
    {"GetMassProperties", &GetBodyMassProperties},
    {"SetVelocity", &SetVelocity},
    {"GetVelocity", &GetVelocity},
    {"SetAngularVelocity", &SetBodyFloat<&RigidBody::SetAngularVelocity>},
    {"GetAngularVelocity", &GetBodyFloat<&RigidBody::GetAngularVelocity>},
    {"SetPosition", &SetPosition},
    {"GetPosition", &GetBodyPoint<&RigidBody::GetPosition>},
    {"SetOrientation", &SetBodyFloat<&RigidBody::SetOrientation>},
    {"GetOrientation", &GetBodyFloat<&RigidBody::GetOrientation>},
    {"GetMatrix", &GetBodyMatrix<&RigidBody::GetMatrix>},
    {"GetRotationMatrix", &GetBodyMatrix<&RigidBody::GetRotationMatrix>},
    {"GetInverseMatrix", &GetBodyMatrix<&RigidBody::GetInverseMatrix>},
    {"GetCenterOfMass", &GetBodyPoint<&RigidBody::GetCenterOfMass>},
    {"SetData", &Nothing},
    {"GetData", &Nothing},
    {"AddForce", &AddBodyForce},
    {"RemoveForce", &RemoveBodyForce},
    {"RemoveAllForces", &RemoveAllBodyForces},
};

// MassProperties.

MassProperties& Mass(void* address) { return Lua::Self<MassProperties>(address); }

template <void (MassProperties::*Set)(float)>
int SetMassFloat(void* address, lua_State* L) {
  if (HasArguments(L, 1)) (Mass(address).*Set)(ToFloat(L, 1));
  return 0;
}

template <float (MassProperties::*Get)() const>
int GetMassFloat(void* address, lua_State* L) {
  return PushNumber(L, (Mass(address).*Get)());
}

// A body takes a new centre into account only once it holds these properties and its transform is
// computed again; assigning mass properties to a body does not refresh its matrices.
int SetCenterOfMass(void* address, lua_State* L) {
  if (HasArguments(L, 1)) Mass(address).SetCenterOfMass(Lua::ToPoint2D(L, 1));
  return 0;
}

int GetCenterOfMass(void* address, lua_State* L) {
  Lua::VovoPoint2D(L, Mass(address).GetCenterOfMass());
  return 1;
}

// The inverses have getters but no setters of their own, so a script works through SetMass and
// SetInertia.
const Lua::Method MassMethods[] = {
    {"SetMass", &SetMassFloat<&MassProperties::SetMass>},
    {"GetMass", &GetMassFloat<&MassProperties::GetMass>},
    {"GetInverseMass", &GetMassFloat<&MassProperties::GetInverseMass>},
    {"SetInertia", &SetMassFloat<&MassProperties::SetInertia>},
    {"GetInertia", &GetMassFloat<&MassProperties::GetInertia>},
    {"GetInverseInertia", &GetMassFloat<&MassProperties::GetInverseInertia>},
    {"SetCenterOfMass", &SetCenterOfMass},
    {"GetCenterOfMass", &GetCenterOfMass},
};

// Forces: the container every body holds.

Forces& Container(void* address) { return Lua::Self<Forces>(address); }

// A container belongs to the body that holds it: only that body is taken,
// as another could go while the container still named it.
int SetForcesBody(void* address, lua_State* L) {
  if (!HasArguments(L, 1)) return 0;
  RigidBody& body = Lua::CheckObject<RigidBody>(L, 1, "RigidBody");
  // GetForces gives the container inside the body, so comparing addresses finds the true holder.
  // With another body the call ends without an error and without a change.
  if (&body.GetForces() == &Container(address)) Container(address).SetOwner(&body);
  return 0;
}

int GetForcesBody(void* address, lua_State* L) { return PushObject(L, Container(address).GetOwner()); }

int AddContainerForce(void* address, lua_State* L) {
  if (!HasArguments(L, 1)) return 0;
  Force& force = CheckForce(L, 1);
  // The same rule as for a body's AddForce: a force already attached is refused before the
  // container sees it, so two containers cannot both list it through these calls.
  if (force.GetBody()) return 0;
  lua_pushinteger(L, Container(address).AddForce(&force));
  return 1;
}

int RemoveContainerForce(void* address, lua_State* L) {
  if (!HasArguments(L, 1)) return 0;
  return PushSuccess(L, Container(address).RemoveForce(ToInt(L, 1)));
}

// Acts only when the call brings at least one argument, whose value is not read; the body's entry
// of the same name needs none.
int RemoveAllContainerForces(void* address, lua_State* L) {
  if (!HasArguments(L, 1)) return 0;
  Container(address).RemoveAllForces();
  return PushSuccess(L, true);
}

// UpdateForces does nothing for scripts. The sums belong to the body's step, where
// RigidBody::UpdateForces clears, collects and scales them.
const Lua::Method ForcesMethods[] = {
    {"SetBody", &SetForcesBody},
    {"GetBody", &GetForcesBody},
    {"AddForce", &AddContainerForce},
    {"RemoveForce", &RemoveContainerForce},
    {"RemoveAllForces", &RemoveAllContainerForces},
    {"UpdateForces", &Nothing},
};

// Force.

Force& TheForce(void* address) { return Lua::Self<Force>(address); }

int Initialize(void* address, lua_State* L) {
  if (HasArguments(L, 1)) TheForce(address).SetBody(&Lua::CheckObject<RigidBody>(L, 1, "RigidBody"));
  return 0;
}

// Pushes no result; the evaluated force and torque have getters of their own in the table below.
int Evaluate(void* address, lua_State* L) {
  if (HasArguments(L, 1)) TheForce(address).Evaluate(ToFloat(L, 1));
  return 0;
}

int UpdateForce(void* address, lua_State* L) {
  if (HasArguments(L, 1)) TheForce(address).Update(ToFloat(L, 1));
  return 0;
}

int SetForcePosition(void* address, lua_State* L) {
  if (HasArguments(L, 1)) TheForce(address).SetPosition(Lua::ToPoint2D(L, 1));
  return 0;
}

int GetForcePosition(void* address, lua_State* L) {
  Lua::VovoPoint2D(L, TheForce(address).GetPosition());
  return 1;
}

// Pushes the x and y of the chosen vector, so one template covers both the force's vector and its
// evaluated force.
template <const Math::Vector2D& (Force::*Get)() const>
int GetForceVector(void* address, lua_State* L) {
  const Math::Vector2D& vector = (TheForce(address).*Get)();
  Lua::VovoVector2D(L, vector.x, vector.y);
  return 1;
}

// A nil answer means the force is still free, which is the condition both AddForce entries test.
int GetForceBody(void* address, lua_State* L) { return PushObject(L, TheForce(address).GetBody()); }

template <float (Force::*Get)() const>
int GetForceFloat(void* address, lua_State* L) {
  return PushNumber(L, (TheForce(address).*Get)());
}

// The value is passed on as given, and 0 means unlimited. RigidBody::AddForce turns a negative
// time into 0 at the moment the force is added.
int SetTimeToLive(void* address, lua_State* L) {
  if (HasArguments(L, 1)) TheForce(address).SetTimeToLive(ToFloat(L, 1));
  return 0;
}

const Lua::Method ForceMethods[] = {
    {"Initialize", &Initialize},
    {"Evaluate", &Evaluate},
    {"Update", &UpdateForce},
    {"SetPosition", &SetForcePosition},
    {"GetPosition", &GetForcePosition},
    {"GetVector", &GetForceVector<&Force::GetVector>},
    {"GetBody", &GetForceBody},
    {"GetTime", &GetForceFloat<&Force::GetTime>},
    {"SetTimeToLive", &SetTimeToLive},
    {"GetTimeToLive", &GetForceFloat<&Force::GetTimeToLive>},
    {"GetEvaluatedForce", &GetForceVector<&Force::GetEvaluatedForce>},
    {"GetEvaluatedTorque", &GetForceFloat<&Force::GetEvaluatedTorque>},
};

// Joint.

Joint& TheJoint(void* address) { return Lua::Self<Joint>(address); }

// Expects a number: 0 switches the joint off and any other value switches it on. A Lua boolean
// raises an error, since luaL_checknumber does not convert it.
int SetActive(void* address, lua_State* L) {
  if (HasArguments(L, 1)) TheJoint(address).SetActive(luaL_checknumber(L, 1) != 0);
  return 0;
}

// "IsLimit" answers the active flag as well.
int IsActive(void* address, lua_State* L) { return PushSuccess(L, TheJoint(address).IsActive()); }

template <RigidBody* (Joint::*Get)() const>
int GetJointBody(void* address, lua_State* L) {
  return PushObject(L, (TheJoint(address).*Get)());
}

const Lua::Method JointMethods[] = {
    {"SetActive", &SetActive},
    {"IsActive", &IsActive},
    {"IsLimit", &IsActive},
    {"GetBody1", &GetJointBody<&Joint::GetBody1>},
    {"GetBody2", &GetJointBody<&Joint::GetBody2>},
};

using Lua::ClassRegistrar;
using Lua::Holds;

// These constants exist for what their constructors do while the program's static objects are set
// up; no code here refers to them by name. std::size keeps each count in step with its table when
// entries are added.
const ClassRegistrar engineClass({"PhysicsEngine", Holds::Object, EngineMethods, std::size(EngineMethods), nullptr, 0});
const ClassRegistrar bodyClass({"RigidBody", Holds::Object, BodyMethods, std::size(BodyMethods), nullptr, 0});
// MassProperties has no Core::Object base, so it is marked as a value. CheckFamily depends on this
// mark: it reads a Core::Object pointer only from classes marked as objects.
const ClassRegistrar massClass({"MassProperties", Holds::Value, MassMethods, std::size(MassMethods), nullptr, 0});
const ClassRegistrar forcesClass({"Forces", Holds::Value, ForcesMethods, std::size(ForcesMethods), nullptr, 0});
const ClassRegistrar forceClass({"Force", Holds::Object, ForceMethods, std::size(ForceMethods), nullptr, 0});
// The functions of this table cast their address to Joint, so it fits only objects of that family.
const ClassRegistrar jointClass({"Joint", Holds::Object, JointMethods, std::size(JointMethods), nullptr, 0});

// Objects pushed under their own names, with no method of their own.
const ClassRegistrar pushedOnly[] = {
    ClassRegistrar({"ConstantForce", Holds::Object, nullptr, 0, nullptr, 0}),
    ClassRegistrar({"GravityForce", Holds::Object, nullptr, 0, nullptr, 0}),
    ClassRegistrar({"DragForce", Holds::Object, nullptr, 0, nullptr, 0}),
    ClassRegistrar({"JointNail", Holds::Object, nullptr, 0, nullptr, 0}),
    ClassRegistrar({"JointHinge", Holds::Object, nullptr, 0, nullptr, 0}),
    ClassRegistrar({"JointSpring", Holds::Object, nullptr, 0, nullptr, 0}),
    ClassRegistrar({"JointSlider", Holds::Object, nullptr, 0, nullptr, 0}),
    ClassRegistrar({"JointFixed", Holds::Object, nullptr, 0, nullptr, 0}),
    ClassRegistrar({"JointAngularMotor", Holds::Object, nullptr, 0, nullptr, 0}),
    ClassRegistrar({"Contact", Holds::Object, nullptr, 0, nullptr, 0}),
};

}  // namespace
