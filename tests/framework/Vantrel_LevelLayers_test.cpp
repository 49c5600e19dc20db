// Layers and game objects inside a running game on the harness: the level's
// layer operations, the level change's object steps, name lookups through
// the game, the level record with its layers, and poses driven by the
// engines' step.
#include <string>
#include <vector>

#include "Collision_DynamicObject.h"
#include "Collision_Engine.h"
#include "CollisionLayerTestSupport.h"
#include "Core_File.h"
#include "FrameworkTestGame.h"
#include "Physics_Engine.h"
#include "Vantrel_FindObjectByName.h"
#include "Vantrel_GameObject.h"
#include "Vantrel_Layer.h"

namespace FrameworkTest {
namespace {

using ::testing::ElementsAre;
using Vantrel::GameObject;
using Vantrel::Layer;

// Logs its hooks into the call log as "<name>#<id>.<hook>".
class CalledObject : public GameObject {
 public:
  explicit CalledObject(const char* objectName) { SetName(objectName); }
  // Copying the object copies its name too, so a clone logs under the same name and only its id
  // tells the two apart: the copy of b appears as "b#2".
  CalledObject* Clone() const override { return ENGINE_NEW CalledObject(*this); }
  void OnStart() override { Note("OnStart"); }
  void OnEnd() override { Note("OnEnd"); }
  void OnUpdate(float) override { Note("OnUpdate"); }

 private:
  // The name and id are read when the hook runs, not at construction, so the entry shows the
  // number the level has given the object by then.
  void Note(const char* hook) { Log(std::string(GetNameRef().c_str()) + "#" + std::to_string(GetID()) + "." + hook); }
};

// A second class that can share a name with a CalledObject, so a typed lookup has something to
// pass over.
class OtherKind : public GameObject {};

// The returned pointer is for filling the layer after the level has taken it; the tests never
// release it themselves.
Layer* AddLayer(Vantrel::Level& level, const char* name, float z) {
  auto* layer = ENGINE_NEW Layer(z);
  layer->SetName(name);
  level.AddLayer(layer);
  return layer;
}

// Hands back the object so that creation and adding fit in one expression. The result of
// AddGameObject is dropped here, so a refused object would go unnoticed.
GameObject* Add(Layer& layer, GameObject* object) {
  layer.AddGameObject(object);
  return object;
}

// Three layers as the game's builders make them; "layer1" holds a, b and a
// copy of b, made in that order.
Vantrel::Level* BuildThreeLayers(std::uint32_t index) {
  // Logging from the builder shows where construction falls among the end and start hooks of a
  // level change.
  Log("CreateLevel " + std::to_string(index));
  auto* level = ENGINE_NEW LoggingLevel(index);
  AddLayer(*level, "Level_HUD", 0.0f);
  Layer* layer1 = AddLayer(*level, "layer1", 1.0f);
  AddLayer(*level, "layer2", 2.0f);
  Add(*layer1, ENGINE_NEW CalledObject("a"));
  GameObject* b = Add(*layer1, ENGINE_NEW CalledObject("b"));
  Add(*layer1, b->Clone());
  return level;
}

// Every entry shares one builder and differs in name and index, so count 2 gives "Level0" and
// "Level1" with identical contents and a next level to go to.
Harness::TestLevelFactory* ThreeLayerFactory(std::uint32_t count) {
  std::vector<Harness::TestLevelFactory::Entry> levels;
  for (std::uint32_t i = 0; i < count; ++i) levels.push_back({"Level" + std::to_string(i), &BuildThreeLayers});
  return ENGINE_NEW Harness::TestLevelFactory(std::move(levels));
}

// Keeps the list's order, so comparing the result checks the order of the objects as well as which
// ones are there.
std::vector<std::uint32_t> Ids(const Layer::GameObjectList& objects) {
  std::vector<std::uint32_t> ids;
  for (const GameObject* object : objects) ids.push_back(object->GetID());
  return ids;
}

// Dereferences without a check, so the game must already have built a level, by Boot or by a pass.
Vantrel::Level& CurrentLevel() { return *Vantrel::Game::GetInstance()->GetCurrentLevel(); }

TEST_F(FrameworkTest, ALevelChangeEndsTheObjectsFirstAndNumbersTheNewLevelFromZero) {
  LoggingGame& game = StartLogging(ThreeLayerFactory(2));
  harness->Boot();
  harness->RunPass();
  // Entries that repeat with each step are filtered out, which leaves the one-time calls to
  // compare.
  EXPECT_THAT(LogWithout({"OnUpdate", "Level::Update", "OnPostCollision", "a#0.OnUpdate", "b#1.OnUpdate",
                          "b#2.OnUpdate"}),
              ElementsAre("CreateLevel 0", "OnInitialize", "OnStart 0", "a#0.OnStart", "b#1.OnStart",
                          "b#2.OnStart"));
  Layer::GameObjectList objects;
  CurrentLevel().GetGameObjects(objects);
  // This reference keeps object a of the first level alive through the level change, so its
  // destroyed flag can still be read afterwards.
  const Core::SmartPtr<GameObject> old(objects[0]);

  CallLog().clear();
  game.GoToNextLevel();
  harness->RunPass();
  // The old objects end in id order while their level is still there, then the level ends, and
  // only then is the next one built. On the way in the order turns round: the level starts before
  // its objects.
  EXPECT_THAT(LogWithout({"OnUpdate", "Level::Update", "OnPostCollision", "a#0.OnUpdate", "b#1.OnUpdate",
                          "b#2.OnUpdate"}),
              ElementsAre("a#0.OnEnd", "b#1.OnEnd", "b#2.OnEnd", "OnEnd 0", "CreateLevel 1", "OnStart 1",
                          "a#0.OnStart", "b#1.OnStart", "b#2.OnStart"));
  EXPECT_TRUE(old->IsDestroyed());
  // The list still holds three objects of the old level. Expecting exactly 0, 1, 2 shows that the
  // call replaces the contents, and that numbering did not carry on with 3, 4, 5.
  CurrentLevel().GetGameObjects(objects);
  EXPECT_EQ(Ids(objects), (std::vector<std::uint32_t>{0, 1, 2}));

  // Building the same level again must also begin at id 0, not just moving to another one.
  game.RestartLevel();
  harness->RunPass();
  CurrentLevel().GetGameObjects(objects);
  EXPECT_EQ(Ids(objects), (std::vector<std::uint32_t>{0, 1, 2}));
}

TEST_F(FrameworkTest, LayersAreNumberedFoundAndHungUnderTheSceneRoot) {
  StartLogging(ThreeLayerFactory(1));
  harness->Boot();
  Vantrel::Level& level = CurrentLevel();
  ASSERT_EQ(level.GetLayersCount(), 3u);
  for (std::uint32_t i = 0; i < 3; ++i) EXPECT_EQ(level.GetLayer(i)->GetIndex(), i);
  // With three layers the last index is 2; an index past the end gives null, as an unknown name
  // does below.
  EXPECT_EQ(level.GetLayer(3), nullptr);
  EXPECT_EQ(level.GetLayerByName("layer2"), level.GetLayer(2));
  EXPECT_EQ(level.GetLayerByName("layer3"), nullptr);
  Engine::SceneGraph* scene = Vantrel::Game::GetInstance()->GetSceneGraph();
  // Exactly one child per layer hangs under the root, at the layer's own index; the collision
  // layers follow the same numbering.
  ASSERT_EQ(scene->GetChildCount(), 3);
  EXPECT_EQ(scene->GetChild(1).Get(), level.GetLayer(1)->GetGroup());
  EXPECT_EQ(level.GetLayer(1)->GetCollisionLayerIndex(), 1);
  EXPECT_EQ(level.GetLayer(1)->GetLayerCollision(), Vantrel::Game::GetInstance()->GetCollisionEngine()->GetLayer(1));
}

TEST_F(FrameworkTest, LayersRunInOrderAndObjectsInAscendingIdWithinEach) {
  std::vector<Harness::TestLevelFactory::Entry> levels{{"Two", [](std::uint32_t index) -> Vantrel::Level* {
    auto* level = ENGINE_NEW LoggingLevel(index);
    Layer* first = AddLayer(*level, "first", 0.0f);
    Layer* second = AddLayer(*level, "second", 1.0f);
    // Ids are dealt out across the whole level in the order of adding: late gets 0, x gets 1 and y
    // gets 2. The object with the lowest id therefore sits in the layer that runs last, which
    // separates layer order from id order.
    Add(*second, ENGINE_NEW CalledObject("late"));
    Add(*first, ENGINE_NEW CalledObject("x"));
    Add(*first, ENGINE_NEW CalledObject("y"));
    return level;
  }}};
  StartLogging(ENGINE_NEW Harness::TestLevelFactory(std::move(levels)));
  harness->Boot();
  CallLog().clear();
  harness->RunPass();
  // A layer starts all its new objects before it updates any of them, and finishes both before the
  // next layer begins. That is why late starts only after x and y have been updated.
  EXPECT_THAT(CallLog(), ElementsAre("OnUpdate", "Level::Update 0", "x#1.OnStart", "y#2.OnStart", "x#1.OnUpdate",
                                     "y#2.OnUpdate", "late#0.OnStart", "late#0.OnUpdate", "OnPostCollision"));
  CallLog().clear();
  harness->RunPass();
  EXPECT_THAT(CallLog(), ElementsAre("OnUpdate", "Level::Update 0", "x#1.OnUpdate", "y#2.OnUpdate",
                                     "late#0.OnUpdate", "OnPostCollision"));
}

TEST_F(FrameworkTest, ObjectsAreFoundByNameLayerByLayerAndByClass) {
  std::vector<Harness::TestLevelFactory::Entry> levels{{"Names", [](std::uint32_t index) -> Vantrel::Level* {
    auto* level = ENGINE_NEW LoggingLevel(index);
    Layer* first = AddLayer(*level, "first", 0.0f);
    Layer* second = AddLayer(*level, "second", 1.0f);
    // The three objects named "exit" get ids 0 and 2 in the first layer and 1 in the second, so a
    // search by layer gives 0, 2, 1 where one by id would give 0, 1, 2.
    GameObject* other = Add(*first, ENGINE_NEW OtherKind());
    other->SetName("exit");
    Add(*second, ENGINE_NEW CalledObject("exit"));
    Add(*first, ENGINE_NEW CalledObject("exit"));
    return level;
  }}};
  StartLogging(ENGINE_NEW Harness::TestLevelFactory(std::move(levels)));
  harness->RunPass();  // built, not yet attached: name lookups find them already
  Layer::GameObjectList found;
  CurrentLevel().GetGameObjectsByName("exit", found);
  EXPECT_EQ(Ids(found), (std::vector<std::uint32_t>{0, 2, 1}));
  // The list held three entries from the name lookup; it comes back empty because objects not yet
  // attached are left out here.
  CurrentLevel().GetGameObjects(found);
  EXPECT_TRUE(found.empty());

  // Id 0 has the name but the wrong class, so it is skipped. Id 2 wins over id 1 because its layer
  // is searched first.
  auto* called = Vantrel::FindObjectByName<CalledObject>("exit");
  ASSERT_NE(called, nullptr);
  EXPECT_EQ(called->GetID(), 2u);
  // Any object passes as the base class, so the first match by name is returned; the line below
  // shows that names are case-sensitive.
  EXPECT_EQ(Vantrel::FindObjectByName<GameObject>("exit")->GetID(), 0u);
  EXPECT_EQ(Vantrel::FindObjectByName<OtherKind>("Exit"), nullptr);

  harness->RunPasses(2);
  CurrentLevel().GetGameObjects(found);
  EXPECT_EQ(Ids(found), (std::vector<std::uint32_t>{0, 2, 1}));
  harness->Shutdown();
  // After shutdown the lookup answers null instead of needing a running game.
  EXPECT_EQ(Vantrel::FindObjectByName<GameObject>("exit"), nullptr);
}

TEST_F(FrameworkTest, TheLevelRecordCarriesItsLayers) {
  StartLogging(ThreeLayerFactory(1));
  harness->Boot();
  harness->RunPass();
  Core::MemoryFile file;
  file.WriteObject(&CurrentLevel());
  const std::vector<std::uint8_t> once = file.GetBuffer().bytes;

  Core::MemoryFile in(once.data(), static_cast<int>(once.size()));
  // The cast gives null if the record yields some other class, which the assertion below catches
  // before the level is used.
  const Core::SmartPtr<Vantrel::Level> loaded(dynamic_cast<Vantrel::Level*>(in.ReadObject()));
  ASSERT_FALSE(in.HasFailed());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(in.GetRemaining(), 0);
  ASSERT_EQ(loaded->GetLayersCount(), 3u);
  EXPECT_EQ(loaded->GetLayer(1)->GetName(), "layer1");
  Layer::GameObjectList objects;
  loaded->GetGameObjects(objects);
  // The ids survive the record, and the loaded objects are listed without a pass having run on
  // this level.
  EXPECT_EQ(Ids(objects), (std::vector<std::uint32_t>{0, 1, 2}));
  EXPECT_EQ(objects[0]->GetLayer(), loaded->GetLayer(1));
  Core::MemoryFile again;
  again.WriteObject(loaded.Get());
  // Writing the loaded level again must give identical bytes, which would expose a field that was
  // read but not kept.
  EXPECT_EQ(again.GetBuffer().bytes, once);
  // This level never became the game's current one, so the test unloads it itself.
  loaded->Unload();
}

TEST_F(FrameworkTest, TheEnginesStepMovesObjectsAndTheirMounts) {
  // Static storage lets the builder below use the actor without a capture, but it also outlives
  // the test, hence the reset at the end.
  static std::unique_ptr<Collision2D::CollisionActor> actor;
  actor = CollisionTest::MakeActor(CollisionTest::BoxFrame(5.0f));
  std::vector<Harness::TestLevelFactory::Entry> levels{{"Moving", [](std::uint32_t index) -> Vantrel::Level* {
    auto* level = ENGINE_NEW LoggingLevel(index);
    Layer* layer = AddLayer(*level, "layer1", 0.0f);
    GameObject* mover = Add(*layer, ENGINE_NEW CalledObject("mover"));
    GameObject* rider = Add(*layer, ENGINE_NEW CalledObject("rider"));
    // The rider's height is set before mounting, so the last check can tell whether following the
    // mover preserves it.
    rider->SetPosition(0.0f, 10.0f);
    mover->AddCollision(CollisionTest::NewBox(*actor), layer->GetCollisionLayerIndex());
    Physics2D::MassProperties mass(1.0f, 1.0f, Math::Point2D());
    mover->AddPhysicalProperties(&mass, 0);
    mover->Mount(rider);
    return level;
  }}};
  StartLogging(ENGINE_NEW Harness::TestLevelFactory(std::move(levels)));
  harness->Boot();
  auto* mover = Vantrel::FindObjectByName<GameObject>("mover");
  auto* rider = Vantrel::FindObjectByName<GameObject>("rider");
  Physics2D::PhysicsEngine* physics = Vantrel::Game::GetInstance()->GetPhysicsEngine();
  // At 60 units per second a step of a sixtieth of a second would cover 1 unit; the test asks only
  // that the mover advanced along x.
  ASSERT_TRUE(physics->SetRigidBodyVelocity(mover->GetPhysicsId(), {60.0f, 0.0f}));
  const float before = mover->GetPositionX();
  harness->RunPass();
  const float moved = mover->GetPositionX() - before;
  EXPECT_GT(moved, 0.0f);
  // Exact equality is meant: rigid body, game object and collision object must hold the same
  // position after the step.
  EXPECT_EQ(mover->GetPosition(), physics->GetRigidBody(mover->GetPhysicsId())->GetPosition());
  EXPECT_EQ(mover->GetCollisionObject()->GetPosition(), mover->GetPosition());
  EXPECT_EQ(rider->GetPositionX(), mover->GetPositionX());
  EXPECT_EQ(rider->GetPositionY(), 10.0f);
  // The mover's collision box was made from the actor, so the game is shut down before the actor
  // is released.
  harness->Shutdown();
  actor.reset();
}

TEST_F(FrameworkTest, WithoutANetworkSessionNetworkedObjectsAreRefused) {
  StartLogging(ThreeLayerFactory(1));
  harness->Boot();
  Layer* layer = CurrentLevel().GetLayer(1);
  // The test's own reference keeps the object alive through the refusal, so the same object can be
  // inspected and then added the ordinary way.
  const Core::SmartPtr<GameObject> object(ENGINE_NEW CalledObject("shared"));
  EXPECT_FALSE(layer->AddGameObject(object.Get(), true));
  EXPECT_EQ(object->GetLayer(), nullptr);
  EXPECT_EQ(layer->AddNetworkGameObject("shared"), nullptr);
  EXPECT_TRUE(layer->AddGameObject(object.Get()));
  EXPECT_FALSE(object->IsRemoteNetworkObject());
}

TEST_F(FrameworkTest, AStaticCollisionFileThatCannotBeReadIsReportedOnce) {
  StartLogging(ThreeLayerFactory(1));
  harness->Boot();
  // Drops whatever was reported during boot, so the count of one below belongs to this read alone.
  harness->ClearReports();
  const Core::String path = Vantrel::Game::GetDirectory() + "\\Resources\\Layers Collisions\\level77_layer1.txt";
  CurrentLevel().GetLayer(1)->ReadInformation_StaticCollision(path);
  ASSERT_EQ(harness->GetReports().size(), 1u);
  EXPECT_NE(harness->GetReports()[0].find("level77_layer1.txt"), std::string::npos);
  // Even after the failed read the layer's collision counts one line segment, not zero.
  EXPECT_EQ(CurrentLevel().GetLayer(1)->GetLayerCollision()->GetLineSegmentsNumber(), 1);
}

}  // namespace
}  // namespace FrameworkTest
