/*
 * Checks the physics tables that scripts see: first the exact method names of each class, then
 * what the methods do to a live engine. The fixture opens a Lua state, adds one rigid body to an
 * engine and gives scripts both, along with two helper functions that build vectors and points.
 * Chunks act on those shared objects and return values that are compared as text, after which C++
 * reads the same engine or body to confirm that the change arrived. Cases in one list run in order
 * against the same state, so reordering them can change their answers.
 */
#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>
#include <vector>

#include "Lua_ScriptEngine.h"
#include "Physics_ConstantForce.h"
#include "Physics_Engine.h"
#include "Physics_JointNail.h"
#include "Physics_RigidBody.h"
#include "Physics_Settings.h"
#include "ScriptTestSupport.h"

namespace {

using namespace Physics2D;
using Math::Point2D;
using Math::Vector2D;
using ScriptTest::NamesOf;
using Names = std::vector<std::string>;

TEST(PhysicsTables, HoldExactlyTheirNamesInOrder) {
  EXPECT_EQ(NamesOf("PhysicsEngine"),
            (Names{"AddRigidBody",
                   "CloneRigidBody",
                   "RemoveRigidBody",
                   "AddJoint",
                   "RemoveJoint",
                   "AddContact",
                   "RemoveContact",
                   "GetRigidBody",
                   "GetRigidBodyList",
                   "SetMassProperties",
                   "GetMassProperties",
                   "SetRigidBodyOrientation",
                   "GetRigidBodyOrientation",
                   "SetRigidBodyVelocity",
                   "GetRigidBodyVelocity",
                   "SetRigidBodyAngularVelocity",
                   "GetRigidBodyAngularVelocity",
                   "GetRigidBodyCenterOfMass",
                   "AddRigidBodyForce",
                   "RemoveRigidBodyForce",
                   "RemoveAllRigidBodyForces",
                   "Update",
                   "PostCollisionUpdate",
                   "SetContactListUpdate",
                   "SetContactListUpdateData",
                   "GetContactListUpdateData",
                   "Reset",
                   "GetPlusInfinity",
                   "GetMinusInfinity",
                   "GetSimulationStep",
                   "GetSimulationInverseStep",
                   "SetMaximumSimulationStep",
                   "GetMaximumSimulationStep",
                   "SetAccuracy",
                   "GetAccuracy",
                   "SetScale",
                   "GetScale",
                   "GetEpsilon",
                   "GetStaticBody"}));
  EXPECT_EQ(NamesOf("RigidBody"),
            (Names{"SetMassProperties", "GetMassProperties", "SetVelocity", "GetVelocity", "SetAngularVelocity",
                   "GetAngularVelocity", "SetPosition", "GetPosition", "SetOrientation", "GetOrientation", "GetMatrix",
                   "GetRotationMatrix", "GetInverseMatrix", "GetCenterOfMass", "SetData", "GetData", "AddForce",
                   "RemoveForce", "RemoveAllForces"}));
  EXPECT_EQ(NamesOf("MassProperties"), (Names{"SetMass", "GetMass", "GetInverseMass", "SetInertia", "GetInertia",
                                              "GetInverseInertia", "SetCenterOfMass", "GetCenterOfMass"}));
  EXPECT_EQ(NamesOf("Forces"),
            (Names{"SetBody", "GetBody", "AddForce", "RemoveForce", "RemoveAllForces", "UpdateForces"}));
  EXPECT_EQ(NamesOf("Force"), (Names{"Initialize", "Evaluate", "Update", "SetPosition", "GetPosition", "GetVector",
                                     "GetBody", "GetTime", "SetTimeToLive", "GetTimeToLive", "GetEvaluatedForce",
                                     "GetEvaluatedTorque"}));
  EXPECT_EQ(NamesOf("Joint"), (Names{"SetActive", "IsActive", "IsLimit", "GetBody1", "GetBody2"}));
  // These classes are expected to have no names of their own in their tables. The lookup is
  // asserted first, so an empty list is checked only for a class that is registered.
  for (const char* name : {"ConstantForce", "GravityForce", "DragForce", "JointNail", "JointHinge", "JointSpring",
                           "JointSlider", "JointFixed", "JointAngularMotor", "Contact"}) {
    ASSERT_NE(Lua::FindClass(name), nullptr) << name;
    EXPECT_EQ(NamesOf(name), Names{}) << name;
  }
}

// An engine with one body (id 1); the engine-wide settings it changes are
// put back.
class PhysicsTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Lua::OpenState());
    L = Lua::GetState();
    body = ENGINE_NEW RigidBody(MassProperties(2, 4, Point2D()), RigidBody::EulerSolver, nullptr, nullptr, nullptr);
    // The id is asserted because the chunks below write it as a literal 1.
    ASSERT_EQ(engine->AddRigidBody(body.Get()), 1);
    Global("engine", *engine);
    Global("body", *body);
    // CreateVector and CreatePoint are called without coordinates, so V and P fill in both fields
    // and let a chunk pass a value in one expression. Run answers an empty text when the chunk
    // succeeds.
    ASSERT_EQ(ScriptTest::Run(L, "function V(x, y) local v = CreateVector() v.X, v.Y = x, y return v end "
                                 "function P(x, y) local p = CreatePoint() p.X, p.Y = x, y return p end"),
              "");
  }
  // GoogleTest calls this even when an assertion in SetUp fails, so the settings are restored then
  // too. The state closes while the engine and the body still exist, since members are destroyed
  // only after TearDown.
  void TearDown() override {
    Lua::CloseState();
    engine->SetScale(savedScale);
    engine->SetMaximumSimulationStep(savedStep);
  }
  // VovoToLua leaves the object's value on the stack and lua_setglobal pops it, so the stack ends
  // as it began.
  void Global(const char* name, Core::Object& object) {
    object.VovoToLua(L);
    lua_setglobal(L, name);
  }
  // Uses EXPECT, so one wrong answer does not hide the later cases; the chunk's text is printed to
  // tell them apart.
  void ExpectAnswers(const std::vector<ScriptTest::Case>& cases) {
    for (const ScriptTest::Case& c : cases) EXPECT_EQ(ScriptTest::Answers(L, c.chunk), c.answers) << c.chunk;
  }
  std::string Answers(const char* chunk) { return ScriptTest::Answers(L, chunk); }

  lua_State* L = nullptr;
  // Both settings are saved before the engine is constructed, because members are initialised in
  // the order of their declaration. Moving the engine above them would save whatever its
  // constructor leaves.
  float savedScale = Settings::Scale;
  float savedStep = Settings::MaximumSimulationStep;
  Core::SmartPtr<PhysicsEngine> engine = ENGINE_NEW PhysicsEngine();
  // Null until SetUp creates the body.
  Core::SmartPtr<RigidBody> body;
};

TEST_F(PhysicsTablesTest, EngineStepsAndFillsTheValuesGiven) {
  ExpectAnswers({{"engine:SetScale(15) engine:SetRigidBodyVelocity(1, V(2, 0)) engine:Update(0.1) "
                  "engine:PostCollisionUpdate(0.1) "
                  "return engine:GetScale(), engine:GetSimulationStep() == engine:GetMaximumSimulationStep()",
                  "15 true"}});
  Vector2D velocity;
  ASSERT_TRUE(engine->GetRigidBodyVelocity(1, velocity));
  Point2D center;
  ASSERT_TRUE(engine->GetRigidBodyCenterOfMass(1, center));
  // The body was given velocity (2, 0), so stepping must have carried its centre towards positive
  // X.
  EXPECT_GT(center.x, 0.0f);
  // The C++ values go in as Lua numbers and are compared inside the chunk. Widening float to
  // double is exact, whereas comparing printed text would depend on rounding.
  lua_pushnumber(L, velocity.x);
  lua_setglobal(L, "expectedX");
  lua_pushnumber(L, center.x);
  lua_setglobal(L, "expectedCenterX");
  // The getters fill the table they are given and answer 1. Without a table they return no value
  // at all, and a number in its place raises an error, as checked last.
  ExpectAnswers({
      {"local v = CreateVector() local ok = engine:GetRigidBodyVelocity(1, v) return ok, v.X == expectedX, v.Y",
       "1 true 0"},
      {"local p = CreatePoint() return engine:GetRigidBodyCenterOfMass(1, p), p.X == expectedCenterX", "1 true"},
      // Ids that name no body answer 0 and leave the tables alone.
      {"local v = V(7, 7) return engine:GetRigidBodyVelocity(9, v), v.X, engine:SetRigidBodyOrientation(0, 5)",
       "0 7 0"},
      {"return engine:GetRigidBodyVelocity(1)", ""},
      {"return engine:GetRigidBody(1) == body, engine:GetRigidBody(5), #engine:GetRigidBodyList()", "true nil 1"},
      {"return select('#', engine:CloneRigidBody(1)) + select('#', engine:GetRigidBodyOrientation(1))", "0"},
  });
  EXPECT_NE(Answers("engine:GetRigidBodyVelocity(1, 5)").find("table expected"), std::string::npos);
}

TEST_F(PhysicsTablesTest, MassPropertiesTravelAsCopies) {
  // In the second case the engine call comes first in the return list, so it overwrites m before
  // m:GetMass() is evaluated: the answer is the body's 4, not the 1 just set on the copy. In the
  // first case the body still has its mass of 2 after the copy was set to 4.
  ExpectAnswers({
      {"local m = body:GetMassProperties() m:SetMass(4) m:SetCenterOfMass(P(1, 2)) kept = m "
       "return m:GetMass(), m:GetInverseMass(), body:GetMassProperties():GetMass()",
       "4 0.25 2"},
      {"body:SetMassProperties(kept) local m = body:GetMassProperties() m:SetMass(1) "
       "return engine:GetMassProperties(1, m), m:GetMass(), m:GetCenterOfMass().Y",
       "1 4 2"},
      {"kept:SetInertia(8) return engine:SetMassProperties(1, kept), engine:SetMassProperties(3, kept)", "1 0"},
  });
  // The inertia was set on the script's copy and reached the body only through
  // engine:SetMassProperties; the call with the unknown id 3 answered 0.
  EXPECT_EQ(body->GetMassPropertiesRef().GetInertia(), 8.0f);
  EXPECT_NE(Answers("engine:SetMassProperties(1, body)").find("MassProperties expected"), std::string::npos);
}

TEST_F(PhysicsTablesTest, BodiesMoveAndTakeForces) {
  Core::SmartPtr<ConstantForce> force = ENGINE_NEW ConstantForce(Vector2D(1, 0), 5);
  Global("force", *force);
  // SetVelocity(5) is ignored because it is not a vector, so Y is the 2 of the next call. The
  // orientation is rounded to the nearest whole number before it is compared. The first force gets
  // id 0, which Lua counts as true, so a refused second add shows only as nil. RemoveAllForces
  // answers 1 even though the only force was already removed.
  ExpectAnswers({
      {"body:SetPosition(P(3, 4)) body:SetOrientation(90) body:SetVelocity(5) body:SetVelocity(V(1, 2)) "
       "local p = body:GetPosition() return p.X, p.Y, math.floor(body:GetOrientation() + 0.5), body:GetVelocity().Y",
       "3 4 90 2"},
      {"local m = body:GetMatrix() return m.className, m.Ma02, m.Ma12, m.Ma22", "Matrix3x3 3 4 1"},
      {"return body:GetInverseMatrix().Ma22, body:GetRotationMatrix().Ma02", "1 0"},
      {"return select('#', body:SetData(1)) + select('#', body:GetData())", "0"},
      {"local id = body:AddForce(force) return id, body:AddForce(force), body:RemoveForce(id), body:RemoveForce(id)",
       "0 nil 1 0"},
      {"return body:RemoveAllForces()", "1"},
  });
  EXPECT_EQ(body->GetPosition(), Point2D(3, 4));
  EXPECT_NE(Answers("body:AddForce(body)").find("Force expected"), std::string::npos);
}

TEST_F(PhysicsTablesTest, JointsJoinByIdAndAnswerTheirBodies) {
  Core::SmartPtr<JointNail> nail = ENGINE_NEW JointNail();
  Global("nail", *nail);
  // A successful AddJoint returns the same joint it was given; a missing joint or an unknown body
  // id gives nil.
  ExpectAnswers({
      {"local j = engine:AddJoint(1, 0, nail) return j == nail, engine:AddJoint(1, 0), engine:GetStaticBody() ~= nil",
       "true nil true"},
      {"return engine:AddJoint(7, 0, nail)", "nil"},
      {"engine:RemoveJoint(nail)", ""},
  });
  // Removing the joint takes it off the engine's list but does not clear its bodies, and the
  // failed AddJoint with id 7 did not replace them either.
  EXPECT_EQ(nail->GetBody1(), body.Get());
  EXPECT_TRUE(engine->GetJoints().empty());
  EXPECT_NE(Answers("engine:AddContact(1, 0, nail)").find("Contact expected"), std::string::npos);
}

}  // namespace
