/*
 * Checks the GameObject table as scripts use it, from its list of names to pose, mounts, physics,
 * collision results, script calls and managed objects. The fixture gives two objects, 'obj' and
 * 'other', standalone collision and physics engines, so no running game is needed. The tests send
 * chunks through the bindings and compare the answers as text, then look at the C++ objects or the
 * engines to see what really changed. Two habits of the bindings recur: too few arguments leave
 * things as they are, while an object of the wrong class raises a Lua error.
 */
#include <gtest/gtest.h>

#include <lua.hpp>
#include <memory>
#include <string>
#include <vector>

#include "CollisionLayerTestSupport.h"
#include "Collision_Engine.h"
#include "Collision_Layer.h"
#include "Core_Bounds.h"
#include "Core_Object.h"
#include "Lua_ScriptEngine.h"
#include "Physics_Engine.h"
#include "Physics_Settings.h"
#include "FrameworkTableNames.h"
#include "ScriptFolderTest.h"
#include "ScriptCases.h"
#include "ScriptTestSupport.h"
#include "Vantrel_GameObject.h"
#include "Vantrel_RunningEngines.h"

namespace {

using Vantrel::GameObject;
using Handle = Core::SmartPtr<GameObject>;
using ScriptTest::NamesOf;
using Names = std::vector<std::string>;

TEST(GameObjectTable, HoldsExactlyItsNamesInOrder) {
  EXPECT_EQ(NamesOf("GameObject"), ScriptTest::GameObjectNames);
  // Pins the length of the shared list itself, which the comparison above would not notice if
  // table and list changed together.
  EXPECT_EQ(ScriptTest::GameObjectNames.size(), 111u);
}

// The framework's creatable classes: each name builds an object of the
// class that answers it.
TEST(FrameworkClasses, AreRegisteredUnderTheirNames) {
  const char* const names[] = {
      "Vantrel::Sound",          "Vantrel::GameObject",     "Vantrel::Sprite",
      "Vantrel::Layer",          "Vantrel::Viewport",       "Vantrel::Text",
      "Vantrel::ParticleEmitter", "Vantrel::PointEmitter",  "Vantrel::LineEmitter",
      "Vantrel::CircleEmitter",  "Vantrel::DiskEmitter",    "Vantrel::RectangleEmitter",
      "Vantrel::FilledRectangleEmitter", "Vantrel::ParticleSystem", "Vantrel::ParticleSystemBase",
      "Vantrel::Camera",         "Vantrel::Playlist",       "Vantrel::JukeBox",
      "Vantrel::Line",           "Vantrel::Circle",         "Object",
  };
  for (const char* name : names) {
    // The smart pointer releases each object at the end of its round. The name read back must be
    // the one asked for, so a name registered for the wrong class shows up here.
    Core::SmartPtr<Core::Object> object(Core::CreateObjectByName(name));
    ASSERT_NE(object.Get(), nullptr) << name;
    EXPECT_STREQ(object->GetClassName(), name);
  }
}

// A game's own class: pushed under its nearest engine class's name.
class GameThing : public GameObject {};

// Game objects with a dynamic box in a collision engine and bodies in a
// physics engine of the test's own, and a script state around them.
class GameObjectTableTest : public ScriptFolderTest, protected ScriptTest::Cases {
 protected:
  // The base setup comes first, as the state fetched below is opened there. The counters are reset
  // before anything is created, which makes the ids predictable: 'obj' gets 0, 'other' 1 and the
  // next object 2. Tests compare these numbers, so another object created here would shift them.
  void SetUp() override {
    ScriptFolderTest::SetUp();
    Physics2D::Settings::RestoreDefaults();
    Collision2D::CollisionLayer::ResetLayerNumberCounter();
    physics = std::make_unique<Physics2D::PhysicsEngine>();
    collisionLayer = static_cast<std::uint8_t>(collision.AddLayer());
    // Must precede the tests' calls that add collision objects or bodies, since the game objects
    // find their engines through this setting.
    Vantrel::SetStandaloneEngines(&collision, physics.get());
    GameObject::ResetIdCounter();
    L = Lua::GetState();
    object = ENGINE_NEW GameObject();
    object->SetName("box");
    other = ENGINE_NEW GameObject();
    other->SetName("other");
    SetGlobal("obj", object.Get());
    SetGlobal("other", other.Get());
    ASSERT_EQ(ScriptTest::Run(L, "function V(x, y) local v = CreateVector() v.X, v.Y = x, y return v end "
                                 "function P(x, y) local p = CreatePoint() p.X, p.Y = x, y return p end"),
              "");
  }
  // Takes things down against the order of the setup. The objects are released while both engines
  // are still set, then the engines are detached, and only then is the physics engine destroyed,
  // so no pointer to a dead engine is left behind. The base comes last.
  void TearDown() override {
    object = nullptr;
    other = nullptr;
    Vantrel::SetStandaloneEngines(nullptr, nullptr);
    physics.reset();
    Physics2D::Settings::RestoreDefaults();
    ScriptFolderTest::TearDown();
  }
  // Gives the target a box of its own built on the shared actor, in the fixture's only layer. The
  // answer is the new collision id, and 0 means that nothing was added.
  Collision2D::CollisionId GiveBox(GameObject& target) {
    return target.AddCollision(CollisionTest::NewBox(*actor), collisionLayer);
  }

  // Shared by the boxes the tests add. It stands before the collision engine so that it is
  // destroyed after it.
  std::unique_ptr<Collision2D::CollisionActor> actor = CollisionTest::MakeActor(CollisionTest::BoxFrame(5.0f));
  Collision2D::CollisionEngine collision;
  // Held by pointer so that it can be created after the settings are restored and destroyed before
  // they are restored again.
  std::unique_ptr<Physics2D::PhysicsEngine> physics;
  std::uint8_t collisionLayer = 0;
  Handle object;
  Handle other;
};

// The cases build on one another, so the expected numbers depend on their order. SetPosition takes
// a point or two numbers, and a lone 9 leaves x at 5. SetScale(4) is ignored in the same way and
// the y scale stays 3. The x of the direction at 90 degrees is rounded to three places, because
// the cosine comes out as a tiny number and not as exactly 0.
TEST_F(GameObjectTableTest, PoseBindingsMoveTheObjectAndItsCollisionObject) {
  const Collision2D::CollisionId id = GiveBox(*object);
  ASSERT_NE(id, 0);
  ExpectAnswers({
      {"obj:SetPosition(P(3, 4)) return obj:GetPositionX(), obj:GetPositionY()", "3 4"},
      {"obj:SetPosition(5, 6) local p = obj:GetPosition() return p.X, p.Y", "5 6"},
      // One number is neither a point nor a pair; a string is no table.
      {"obj:SetPosition(9) obj:SetPosition() return obj:GetPositionX()", "5"},
      {"obj:SetPositionX(7) return obj:GetPositionX(), obj:GetPositionY()", "7 6"},
      {"obj:SetRotationAngle(90) local d = obj:GetDirection() "
       "return math.floor(d.X * 1000 + 0.5) / 1000, d.Y, obj:GetDirectionY()",
       "0 1 1"},
      {"obj:SetDirection(V(-1, 0)) return obj:GetRotationAngle()", "180"},
      {"obj:SetScale(2, 3) local s = obj:GetScale() return s.X, s.Y, obj:GetScaleX()", "2 3 2"},
      {"obj:SetScale(4) return obj:GetScaleY()", "3"},
      {"obj:SetCenter(P(1, 2)) obj:SetCenterY(8) local c = obj:GetCenter() return c.X, c.Y, obj:GetCenterX()",
       "1 8 1"},
      {"local c = CreateColor() c.R, c.G, c.B, c.A = 0.5, 0.25, 1, 0.75 obj:SetModulationColor(c) "
       "obj:SetModulationG(0) local m = obj:GetModulationColor() return m.R, m.G, m.B, m.A, obj:GetModulationB()",
       "0.5 0 1 0.75 1"},
      {"obj:SetModulationColor(1) return obj:GetModulationR()", "0.5"},
      {"obj:SetName('crate') obj:SetName() return obj:GetName(), obj:GetID()", "crate 0"},
      {"obj:SetLifeTime(2) return obj:GetLifeTime(), obj:GetAge()", "2 0"},
      {"obj:SetOpacity(0.5) obj:SetZOrder(3) return obj:GetOpacity(), obj:GetZOrder()", "0.5 3"},
      {"obj:SetVisible(false) local hidden = obj:GetVisible() obj:SetVisible(true) return hidden, obj:GetVisible()",
       "false true"},
      {"return obj:GetCollisionId() == collisionId, obj:ObjectInCollision(), obj:GetLayer()", "false false nil"},
  });
  // The collision object sits at the position less the centre (1, 8).
  EXPECT_EQ(object->GetPosition().x, 7.0f);
  // The object is at (7, 6) with its centre at (1, 8), which gives 7 - 1 = 6 and 6 - 8 = -2.
  EXPECT_EQ(collision.GetDynamicObject(id)->GetPosition().x, 6.0f);
  EXPECT_EQ(collision.GetDynamicObject(id)->GetPosition().y, -2.0f);
  // Setting the old position moves the current one too: x reads 3 straight afterwards. The
  // collision object's old position has the centre taken off as well, so (3, 9) becomes (2, 1).
  ExpectAnswers({{"obj:SetOldPosition(3, 9) return obj:GetPositionX()", "3"}});
  EXPECT_EQ(collision.GetDynamicObject(id)->GetOldPosition().x, 2.0f);
  EXPECT_EQ(collision.GetDynamicObject(id)->GetOldPosition().y, 1.0f);
  // Wrong kinds of argument are the argument errors of Lua.
  EXPECT_NE(Answers("obj:SetPosition('a', 2)").find("number expected"), std::string::npos);
  EXPECT_NE(Answers("obj:SetRotationAngle({})").find("number expected"), std::string::npos);
}

// Mount indexes count from 0. One past the end, a negative one, not-a-number (0/0) and infinity
// (1/0) all answer nil, so a script's bad arithmetic does not reach the list as an index. A call
// without an index is different: it answers no value at all.
TEST_F(GameObjectTableTest, MountsAreGameObjectsAndStrayIndexesAnswerNil) {
  ExpectAnswers({
      {"obj:Mount(other) return obj:GetMountsCount(), other:IsMounted(), other:GetMountSupport() == obj", "1 true true"},
      {"return obj:GetMount(0) == other, obj:GetMount(1), obj:GetMount(-1), obj:GetMount(0/0), obj:GetMount(1/0)",
       "true nil nil nil nil"},
      {"return select('#', obj:GetMount())", "0"},
      {"obj:UnMount(other) return obj:GetMountsCount(), other:GetMountSupport()", "0 nil"},
  });
  // A userdata of another class is no game object.
  EXPECT_NE(Answers("obj:Mount(obj:GetMassProperties())").find("GameObject expected"), std::string::npos);
  // A number is refused just as a foreign userdata is, unlike in the pose setters, which pass over
  // a value they cannot use.
  EXPECT_NE(Answers("obj:Mount(7)").find("GameObject expected"), std::string::npos);
}

// Follows one body from before it exists until it is removed. The velocity (3, 4) has speed 5;
// SetSpeed(10) keeps the direction and doubles it to (6, 8); SetVelocityDirection(0, -2) is
// brought to length 1 and keeps the speed, giving (0, -1) at 10. The mass is changed on the object
// GetMassProperties answers and then handed back with SetMassProperties. The physics id is 1 while
// there is a body and 0 after its removal.
TEST_F(GameObjectTableTest, PhysicsBindingsReachTheBody) {
  ExpectAnswers({
      // Without a body every query answers false, 0 or nothing.
      {"return obj:SetVelocity(V(1, 0)), obj:GetSpeed(), select('#', obj:GetVelocity()), "
       "select('#', obj:GetCenterOfMass()), obj:RemovePhysicalProperties()",
       "false 0 0 0 false"},
      {"local m = obj:GetMassProperties() m:SetMass(2) m:SetInertia(1) "
       "return obj:AddPhysicalProperties(m, 0), obj:GetPhysicsId()",
       "true 1"},
      {"return obj:SetVelocity(V(3, 4)), obj:GetSpeed()", "true 5"},
      {"obj:SetVelocity(5) local v = obj:GetVelocity() return v.X, v.Y", "3 4"},
      {"obj:SetSpeed(10) local v = obj:GetVelocity() return v.X, v.Y", "6 8"},
      {"obj:SetVelocityDirection(V(0, -2)) local v = obj:GetVelocityDirection() return v.X, v.Y, obj:GetSpeed()",
       "0 -1 10"},
      {"obj:SetAngularVelocity(45) return obj:GetAngularVelocity()", "45"},
      {"return obj:GetMassProperties():GetMass(), obj:RemoveForce(0/0), obj:RemoveAllForces()", "2 false true"},
      {"local m = obj:GetMassProperties() m:SetMass(4) return obj:SetMassProperties(m), "
       "obj:GetMassProperties():GetMass()",
       "true 4"},
      {"local p = obj:GetCenterOfMass() return p.X, p.Y", "0 0"},
      {"return obj:RemovePhysicalProperties(), obj:GetPhysicsId()", "true 0"},
  });
  // The body is gone by now, yet the argument's class is still checked and the error raised.
  EXPECT_NE(Answers("obj:SetMassProperties(other)").find("MassProperties expected"), std::string::npos);
  EXPECT_NE(Answers("obj:AddForce(other)").find("Force expected"), std::string::npos);
}

// Stages a single hit in C++ and then reads it through scripts. An index with no hit behind it
// answers nil, a call without its flag answers nothing, and the tile map queries answer empty
// tables, so a script can loop over them without a test for nil.
TEST_F(GameObjectTableTest, CollisionResultBindingsReadTheLastStep) {
  const Collision2D::CollisionId a = GiveBox(*object);
  GiveBox(*other);
  ASSERT_NE(a, 0);
  // The other box comes down onto this one's top.
  object->SetPosition(0.0f, 0.0f);
  object->SetOldPosition({0.0f, 0.0f});
  // The old position goes first because setting it also moves the current one. The other way
  // round, the box would be back at 30 and not at 8 when the step runs.
  other->SetOldPosition({0.0f, 30.0f});
  other->SetPosition(0.0f, 8.0f);
  collision.Update(1.0f / 60.0f);
  // An ASSERT, because without a hit the cases below would have nothing to read.
  ASSERT_TRUE(object->ObjectInCollision());
  ExpectAnswers({
      {"return obj:ObjectInCollision(), obj:GetNumberOfCollidedSprites(true), obj:IsCollidedWithSprite('other', true), "
       "obj:IsCollidedWithSprite('camera0', true)",
       "true 1 true false"},
      {"return obj:GetCollidedSprite(0, true) == other, obj:GetCollidedSprite(1, true), "
       "obj:GetCollidedSprite(0/0, true), select('#', obj:GetCollidedSprite(0))",
       "true nil nil 0"},
      {"local d = obj:GetCollidedSpriteData(0, true) return d.className, obj:GetCollidedSpriteData(5, true)",
       "DGEO_C nil"},
      {"return obj:GetCollidedCircleData(0), obj:GetCollidedTileMapData(-1), obj:GetNumberOfCollidedTileMaps()",
       "nil nil 0"},
      {"return #obj:GetTileMapNewEntries_UsingBoundingRectangle(255, -1, -1, 0, 0, 0), "
       "#obj:GetTileMapStaticEntries_UsingHotSpot(255, -1, -1, -1, 1/0, 0), "
       "select('#', obj:GetTileMapNewEntries_UsingHotSpot(1, 2))",
       "0 0 0"},
      {"return select('#', obj:GetCollidedTileMap(0))", "0"},
      {"return other:GetCollisionObject() ~= nil, obj:GetTileMapCollisionObject()", "true nil"},
  });
  // A collision object that belongs to an object already is not taken over.
  ExpectAnswers({{"return obj:AddCollision(other:GetCollisionObject(), 0)", "0"}});
  // The refused call answered 0 and must also leave the object with the box it had.
  EXPECT_EQ(object->GetCollisionId(), a);
  // Removing the collision object takes the results of the last step with it, so the hit read
  // above is now nil.
  ExpectAnswers({{"obj:RemoveCollision() return obj:GetCollisionId(), obj:ObjectInCollision(), "
                  "obj:GetCollidedSpriteData(0, true), #obj:GetTileMapNewEntries_UsingBoundingRectangle(255, -1, -1, 0, 0, 0)",
                  "0 false nil 0"}});
}

// ObjectFunction takes a function name, the number of results wanted and then the arguments.
// Twice(21, 'ab') gives 42 and 'abab'; asked for one result, only the first comes back. A missing
// function, a count left out and a count that is not a number all give no results. The first case
// has to run before SetScript, as it shows an object without a script.
TEST_F(GameObjectTableTest, ScriptsRunConfinedAndAnswerThroughObjectFunction) {
  const std::string name = Write("answers.lua", "function Twice(x, y) return x * 2, y .. y end function Nothing() end");
  SetGlobal("obj", object.Get());
  // The name travels as a global and not inside the chunk's text, so its characters need no
  // escaping.
  lua_pushstring(L, name.c_str());
  lua_setglobal(L, "scriptName");
  const std::string most = std::to_string(Core::MostObjectFunctionResults);
  // Exactly the bound is still allowed. Twice returns only two values, and select counts the nils
  // that fill up the rest.
  const std::string mostAsked = "return select('#', obj:ObjectFunction('Twice', " + most + ", 1, 'a'))";
  // The whole message is compared. It has no chunk position in front, because pcall calls the
  // method directly and there is no Lua line to name.
  const std::string refused =
      "false ObjectFunction refused: an answer of 1000000000 results is longer than its bound of " + most;
  ExpectAnswers({
      {"return select('#', obj:ObjectFunction('Twice', 2, 1, 'a'))", "0"},  // no script yet
      {"obj:SetScript(scriptName) obj:RunScript() return obj:ObjectFunction('Twice', 2, 21, 'ab')", "42 abab"},
      {"return obj:ObjectFunction('Twice', 1, 1, 'a')", "2"},
      {"return select('#', obj:ObjectFunction('Nothing'))", "0"},
      {"return select('#', obj:ObjectFunction('Missing', 3))", "0"},
      {"return select('#', obj:ObjectFunction('Twice', 0/0, 1, 'a'))", "0"},
      {mostAsked.c_str(), most.c_str()},
      {"return pcall(obj.ObjectFunction, obj, 'Twice', 1e9, 1, 'a')", refused.c_str()},
  });
  EXPECT_TRUE(object->IsScriptStarted());
  for (const std::string& outside : NamesLeavingTheFolder()) {
    // A new object for each name, so that a script accepted for one name could not be mistaken for
    // the next one's.
    const Handle fresh(ENGINE_NEW GameObject());
    SetGlobal("fresh", fresh.Get());
    // Pushed with its length, so a name with a zero byte inside arrives whole.
    lua_pushlstring(L, outside.data(), outside.size());
    lua_setglobal(L, "outsideName");
    ExpectAnswers({{"fresh:SetScript(outsideName) fresh:RunScript() return fresh:IsDestroyed()", "false"}});
    // The refusal is quiet: no script is kept, none is started, and the object itself is not
    // destroyed.
    EXPECT_EQ(fresh->GetScript(), nullptr) << outside;
    EXPECT_FALSE(fresh->IsScriptStarted()) << outside;
  }
  EXPECT_EQ(shownBoxes, 0);
}

// Only an object together with a name is taken in. The plain table and the call without a name are
// passed over, so the count is 1. Managing itself is an error, since an object holding a counted
// reference to itself could not reach a count of 0 while it held it.
TEST_F(GameObjectTableTest, ManagedObjectsAreCountedAndTheOwnerRefusesItself) {
  ExpectAnswers({
      {"obj:AddManagedObject(other, 'friend') obj:AddManagedObject({}, 'table') obj:AddManagedObject(other)", ""},
      {"obj:AddManagedObject(obj, 'me')",
       "[string \"obj:AddManagedObject(obj, 'me')\"]:1: AddManagedObject refused: an object cannot manage itself"},
  });
  EXPECT_EQ(object->GetManagedObjectsCount(), 1);
  // The object holds its own counted reference, given up when it leaves.
  const int held = other->GetReferenceCount();
  object->RemoveFromWorld();
  EXPECT_EQ(other->GetReferenceCount(), held - 1);
}

// GameThing has no table of its own and answers with GameObject's methods. Play and
// SetFlipHorizontal are not among them and read as nil, which lets a script ask whether a method
// exists. The id is 2 because the fixture's two objects took 0 and 1.
TEST_F(GameObjectTableTest, MethodsAreThoseOfTheObjectsOwnClass) {
  const Handle thing(ENGINE_NEW GameThing());
  SetGlobal("thing", thing.Get());
  ExpectAnswers({
      {"return obj.Play, obj.SetFlipHorizontal, obj.ChangeNetworkOwner ~= nil", "nil nil true"},
      {"return thing == thing, thing:GetID(), thing.SetPosition ~= nil, thing.Play", "true 2 true nil"},
      // Names bound to nothing leave nothing.
      {"return select('#', obj:GetCollidedTileMap())", "0"},
      // Without a network identity there is no owner to change or find.
      {"return obj:ChangeNetworkOwner(nil), select('#', obj:GetNetworkOwner())", "false 0"},
  });
  // nil is accepted as an owner and answers false, but an object of another class is an error even
  // when there is no network identity.
  EXPECT_NE(Answers("obj:ChangeNetworkOwner(other)").find("QelPlayer expected"), std::string::npos);
}

}  // namespace
