/*
 * Checks the content the game builds for its levels against the tables that describe it: bodies,
 * joints, look-up names, particle systems, buttons and the ending's camera. A test gets its level
 * in one of two ways. Build returns a freshly made level held by a smart pointer, for checks on
 * the state before play, while GoTo enters the level so that passes can run and global look-ups
 * have a scene to search. Slot then maps a table row, given by level, layer and index, to the
 * object made from it, so the row numbers in the tests must follow the order of the content
 * tables.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Collision_DynamicObject.h"
#include "Collision_Engine.h"
#include "Core_Allocator.h"
#include "ContentBuildTestSupport.h"
#include "MyGame_ArmClass.h"
#include "MyGame_BulletClass.h"
#include "MyGame_ChainPlatformClass.h"
#include "MyGame_CollectClass.h"
#include "MyGame_HingeClass.h"
#include "MyGame_ContentRecipe.h"
#include "MyGame_ContentSlots.h"
#include "MyGame_LevelNames.h"
#include "MyGame_LevelTables.h"
#include "MyGame_PillarClass.h"
#include "MyGame_PusherClass.h"
#include "MyGame_SwitchClass.h"
#include "MyGame_TrackerClass.h"
#include "MyGame_WeightPlatformClass.h"
#include "Physics_Engine.h"
#include "Physics_JointNail.h"
#include "Physics_RigidBody.h"
#include "Vantrel_Camera.h"
#include "Vantrel_FindObjectByName.h"
#include "Vantrel_ParticleSystem.h"
#include "Vantrel_Text.h"

namespace {

using MyGameTest::LiveParticles;
using MyGameTest::NetworkAnswers;

// The play layers of the game's own content, built by its factory or played
// through its level classes.
class PlayLayerContentTest : public MyGameTest::ContentBuildTestBase {
 protected:
  // Goes through the game's current level without a null check, so a test has to call GoTo first.
  // Tests that use Build reach their layers through the returned level or through Slot instead.
  Vantrel::Layer& Layer(std::uint32_t index) { return *game->GetCurrentLevel()->GetLayer(index); }
};

// The bodies each play layer makes, and which of them fall: the box at
// 25.8, every pusher and the chain platform at 9.8, nothing else.
TEST_F(PlayLayerContentTest, EachPlayLayerMakesItsBodiesAndOnlyTheFallingOnesHaveGravity) {
  // The expected count is compared twice below, once with the physics engine and once with the
  // content table, so a change in either one alone fails the test.
  struct Case {
    const char* level;
    std::size_t bodies;
  };
  const Case cases[] = {{"Level_2", 5}, {"Level_3", 4}, {"Level_4", 5},  {"Intro", 8},   {"Level_5", 6},
                        {"Level_7", 6}, {"Level_8", 8}, {"Level_9", 8}, {"Level_6", 8}, {"Level_10", 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    Core::SmartPtr<Vantrel::Level> level = Build(c.level);
    // This must be an exact match, so bodies left behind by the previous level in the loop would
    // show up here as a surplus.
    EXPECT_EQ(game->GetPhysicsEngine()->GetRigidBodyList().size(), c.bodies);
    // The second index is the layer: 1 is the play layer, whose rows the loop walks in the same
    // order that Slot uses.
    const Content::LayerTable& table = *Content::LevelLayers[LevelNames::IndexOf(c.level)][1];
    std::size_t bodies = 0;
    for (int i = 0; i < table.count; ++i) {
      // A row without a sprite part describes another kind of object, and a sprite row may have no
      // body, so both are passed over before the body is read.
      const Content::SpriteRow* row = table.rows[i].sprite;
      if (!row || !row->body) continue;
      ++bodies;
      const std::string name = row->name;
      // The conditionals nest to the right: "box1" gives 25.8, otherwise "pusher" or "chainPlat"
      // gives 9.8, and every remaining name must have exactly 0. A new falling body therefore
      // needs its name added here.
      const float expected = name == "box1" ? 25.8f : name == "pusher" || name == "chainPlat" ? 9.8f : 0.0f;
      EXPECT_EQ(row->body->gravity, expected) << name;
      // An id of 0 means the object has no physics body, so a table row with a body must have led
      // to a real one.
      EXPECT_NE(Slot(c.level, 1, i)->GetPhysicsId(), 0) << name;
    }
    EXPECT_EQ(bodies, c.bodies);
    level = nullptr;
  }
}

// Built single player, before its start: the bridge's two bodies and one
// joint, the anchor's nail; the five nails on body-less links leave nothing
// and lose nothing, build after build; a client asks for none.
TEST_F(PlayLayerContentTest, Level4KeepsOnlyTheNailOfItsAnchor) {
  Physics2D::PhysicsEngine& physics = *game->GetPhysicsEngine();
  // The level lives only as long as one call, so each call starts without the bodies and the joint
  // of the one before. An ASSERT that fails in here leaves just the lambda, and the test goes on
  // with its next line.
  const auto buildAndCheck = [&] {
    Core::SmartPtr<Vantrel::Level> level = Build("Level_4");
    const int anchor = Slot("Level_4", 1, Level4Rows::ChainMain.index)->GetPhysicsId();
    const int platform = Slot("Level_4", 1, Level4Rows::ChainPlat.index)->GetPhysicsId();
    EXPECT_NE(anchor, 0);
    EXPECT_NE(platform, 0);
    EXPECT_NE(physics.GetRigidBody(anchor).Get(), nullptr);
    EXPECT_NE(physics.GetRigidBody(platform).Get(), nullptr);
    // These five rows are the links without a body. Their nails have nothing to hold, which is why
    // the joint count below is 1 and not 6.
    for (int link : {20, 21, 22, 23, 26}) EXPECT_EQ(Slot("Level_4", 1, link)->GetPhysicsId(), 0) << link;
    EXPECT_EQ(physics.GetJoints().size(), 1u);
    // The EXPECT above does not stop the lambda, so this return keeps the next line from indexing
    // an empty joint list.
    if (physics.GetJoints().size() != 1u) return;
    auto* nail = dynamic_cast<Physics2D::JointNail*>(physics.GetJoints()[0].Get());
    ASSERT_NE(nail, nullptr);
    EXPECT_EQ(nail->GetWorldAnchor1().x, -109.0f);
    EXPECT_EQ(nail->GetWorldAnchor1().y, 155.0f);
  };
  buildAndCheck();
  // Taken after one complete build, so the chunks that a normal build needs are already in the
  // baseline.
  const int nailChunks = Core::MemoryPool::GetChunkCount(sizeof(Physics2D::JointNail));
  // Makes sure the loop can reveal a leak: five lost nails a build over 100 builds are 500
  // elements, which must be more than one chunk holds. Otherwise the leak could fit into free
  // places and the chunk count would stay the same.
  ASSERT_GT(100 * 5, Core::ElementsPerChunk);
  for (int build = 0; build < 100; ++build) buildAndCheck();
  EXPECT_EQ(Core::MemoryPool::GetChunkCount(sizeof(Physics2D::JointNail)), nailChunks);

  // Clears the engine first, so the empty lists below speak for the client build alone. The
  // network answers have to be in place before Build, because they decide whether bodies and
  // joints are made.
  physics.Reset();
  NetworkAnswers client(true, false);
  Core::SmartPtr<Vantrel::Level> level = Build("Level_4");
  EXPECT_TRUE(physics.GetJoints().empty());
  EXPECT_TRUE(physics.GetRigidBodyList().empty());
}

// With the level's own class, the bridge swings from its nailed anchor:
// the platform moves but never turns, and the anchor stays where it is.
// (How far the platform sinks depends on the hinge points, which come from
// the sheets' frame sizes: art this tree does not hold.)
TEST_F(PlayLayerContentTest, Level4PlatformSwingsFromItsNailedAnchorOnceStarted) {
  GoTo("Level_4");
  auto* platform = Layer(1).FindObjectByName<ChainPlatformClass>("chainPlat");
  auto* anchor = Layer(1).FindObjectByName<ChainPlatformClass>("chainMain");
  ASSERT_NE(platform, nullptr);
  ASSERT_NE(anchor, nullptr);
  // The start position is read before the passes and compared with itself later, so the test does
  // not depend on where the bridge is placed.
  const float x = platform->GetPositionX();
  const float y = platform->GetPositionY();
  harness->RunPasses(120);
  // Movement on either axis is enough, since the direction and the distance depend on the hinge
  // points.
  EXPECT_TRUE(platform->GetPositionX() != x || platform->GetPositionY() != y);
  EXPECT_EQ(platform->GetRotationAngle(), 0.0f);
  EXPECT_EQ(anchor->GetRotationAngle(), 0.0f);
  // The anchor's own position is not the nail's point: the nail holds it at (-109, 155), 2 units
  // away in x and 1 in y. The tolerance of 0.5 allows a little solver drift but no real swing.
  EXPECT_NEAR(anchor->GetPositionX(), -107.0f, 0.5f);
  EXPECT_NEAR(anchor->GetPositionY(), 154.0f, 0.5f);
}

// Level_2's two "doorLightFlicker": every look-up finds the plain light,
// while the flickering one keeps its own animation; the first shot adds
// a shell, the fortieth object, after every built one.
TEST_F(PlayLayerContentTest, Level2LooksUpTheFirstDoorLightAndAShotAddsAFortiethObject) {
  GoTo("Level_2");
  // Slots 24 and 25 carry the same name. Both kinds of look-up below have to return the lower
  // slot, so swapping the two rows would change which light the level controls.
  Vantrel::GameObject* light = Slot("Level_2", 1, 24);
  Vantrel::GameObject* flicker = Slot("Level_2", 1, 25);
  ASSERT_NE(light, nullptr);
  ASSERT_NE(flicker, nullptr);
  EXPECT_EQ(Vantrel::FindObjectByName<Vantrel::Sprite>(Core::String("doorLightFlicker")), light);
  EXPECT_EQ(Layer(1).FindObjectByName<Vantrel::Sprite>("doorLightFlicker"), light);
  // The scale shows that slot 25 really holds the other light, which a look-up by name does not
  // return.
  EXPECT_EQ(static_cast<Vantrel::Sprite*>(flicker)->GetScaleX(), 1.3448275f);

  // Aimed up and to the right, past the reload time, then one click.
  harness->MoveMouse(700, 100);
  harness->RunPasses(60);
  // The list is taken after the 60 passes, so whatever those passes create or remove is not
  // mistaken for a result of the shot.
  Vantrel::Layer::GameObjectList before;
  Layer(1).GetGameObjects(before);
  EXPECT_EQ(before.size(), 39u);
  std::uint32_t highest = 0;
  // The largest id among the existing objects is the mark that the new shell has to exceed.
  for (const Vantrel::GameObject* object : before) highest = std::max(highest, object->GetID());
  // The button stays down for one pass and is released for the next, so the game sees both the
  // press and the release.
  harness->PressMouseButton(0);
  harness->RunPass();
  harness->ReleaseMouseButton(0);
  harness->RunPass();
  Vantrel::Layer::GameObjectList after;
  Layer(1).GetGameObjects(after);
  // The shell (its trail may come with it) after every built object.
  std::vector<Vantrel::GameObject*> shells;
  for (Vantrel::GameObject* object : after) {
    // An object counts as the shell if its pointer is absent from the earlier list and it is named
    // "vovoOrb". The name test drops a trail that arrives in the same passes.
    if (std::count(before.begin(), before.end(), object) == 0 && object->GetNameRef() == "vovoOrb") {
      shells.push_back(object);
    }
  }
  ASSERT_EQ(shells.size(), 1u);
  EXPECT_GT(shells[0]->GetID(), highest);
  // Slot 30 is an object from the build, so the shot must add a new object and not reuse that one.
  EXPECT_NE(shells[0], Slot("Level_2", 1, 30));
}

// The Intro's pusher stands in "idleIntro"; two corners draw mirrored while
// their collision shapes stay unflipped.
TEST_F(PlayLayerContentTest, IntroPusherIdlesAndTwoCornersDrawMirrored) {
  Core::SmartPtr<Vantrel::Level> level = Build("Intro");
  auto* pusher = static_cast<Vantrel::Sprite*>(Slot("Intro", 1, 11));
  // Index and name are checked together, so reordering the pusher's animations fails here even if
  // "idleIntro" still exists.
  EXPECT_EQ(pusher->GetCurrentAnimationIndex(), 9);
  EXPECT_STREQ(pusher->GetCurrentAnimationName().c_str(), "idleIntro");
  for (int row : {12, 16, 17, 19}) {
    SCOPED_TRACE(row);
    auto* corner = static_cast<Vantrel::Sprite*>(Slot("Intro", 1, row));
    // Confirms that the row numbers still point at corners before anything about their mirroring
    // is judged.
    ASSERT_STREQ(corner->GetNameRef().c_str(), "corner");
    const bool mirrored = row == 17 || row == 19;
    // The mirroring is done by a negative x scale and not by the flip flag. That difference is
    // what leaves the collision shape unflipped, so rows 17 and 19 expect -1 here and false for
    // both flips below.
    EXPECT_EQ(corner->GetScaleX(), mirrored ? -1.0f : 1.0f);
    EXPECT_FALSE(corner->GetFlipHorizontal());
    const Collision2D::DynamicObject* collision =
        game->GetCollisionEngine()->GetDynamicObject(corner->GetCollisionId());
    ASSERT_NE(collision, nullptr);
    EXPECT_FALSE(collision->GetHFlip());
  }
}

// Right after a build: each chasm is full, warmed steam shows, every other
// system is empty; Level_2's sparks are shown and its smokes still.
TEST_F(PlayLayerContentTest, ParticleSystemsStartAsTheirWarmUpsLeaveThem) {
  for (const char* name :
       {"Level_2", "Level_3", "Level_4", "Intro", "Level_5", "Level_7", "Level_8", "Level_9", "Level_6", "Level_10"}) {
    SCOPED_TRACE(name);
    const std::uint32_t index = LevelNames::IndexOf(name);
    Core::SmartPtr<Vantrel::Level> level = Build(index);
    const Content::LayerTable& table = *Content::LevelLayers[index][1];
    for (int i = 0; i < table.count; ++i) {
      // Rows of other kinds have no particle part and are skipped, but the index still counts
      // them, so that it stays valid for Slot.
      const Content::ParticleRow* row = table.rows[i].particle;
      if (!row) continue;
      SCOPED_TRACE(row->name);
      auto* system = dynamic_cast<Vantrel::ParticleSystem*>(Slot(index, 1, i));
      ASSERT_NE(system, nullptr);
      const int live = LiveParticles(*system);
      // Hides the level name of the outer loop: from here to the end of the body, the name is the
      // particle system's.
      const std::string name = row->name;
      if (name == "chasm") {
        // A lower bound, so the exact number of live particles may vary above it.
        EXPECT_GE(live, 2390);
      } else if (name == "acSteam" || name == "pipeSteam" || name == "pipeSteam2") {
        EXPECT_GT(live, 0);
      } else {
        // Any system not named above has to start with exactly 0 live particles, so a new warmed
        // system needs its own branch.
        EXPECT_EQ(live, 0);
      }
      // Empty systems must be visible too, so a count of 0 means that nothing was emitted, not
      // that the system is hidden.
      EXPECT_TRUE(system->GetVisible());
    }
    level = nullptr;
  }
}

// An empty smoke right after the build could simply be one that has had no time to emit. The test
// therefore updates both smokes by hand for 30 steps of 1/60, half a second, and still expects no
// particle.
TEST_F(PlayLayerContentTest, Level2SmokesStayStillUntilTheSwitchRuns) {
  Core::SmartPtr<Vantrel::Level> level = Build("Level_2");
  for (const char* name : {"pillarSmoke1", "pillarSmoke2"}) {
    auto* smoke = level->GetLayer(1)->FindObjectByName<Vantrel::ParticleSystem>(name);
    ASSERT_NE(smoke, nullptr) << name;
    for (int step = 0; step < 30; ++step) smoke->Update(1.0f / 60.0f);
    EXPECT_EQ(LiveParticles(*smoke), 0) << name;
  }
  EXPECT_TRUE(level->GetLayer(1)->FindObjectByName<Vantrel::ParticleSystem>("sparks")->GetVisible());
}

// The names the levels' scripts and classes look up, each found in its
// built level with the class it is used as.
TEST_F(PlayLayerContentTest, TheNamesTheLevelsLookUpStandInThem) {
  // The enumerators are plain names inside this test and hide outer ones such as Sprite, so the
  // engine classes below are written with their namespace.
  enum Kind { Sprite, Text, Pusher, Arm, Bullet, Tracker, Collect, Pillar, Switch, Chain, Weight, Hinge, Particles };
  struct Lookup {
    const char* name;
    Kind kind;
  };
  // These names are expected in every level of the table, in addition to the level's own list.
  const std::vector<Lookup> player = {{"pusher", Pusher},    {"arm", Arm},          {"head", Sprite},
                                      {"vovoOrb", Bullet},   {"mouseTarget", Tracker}, {"trackLine", Sprite},
                                      {"photo", Collect},    {"photos_txt", Text},  {"pusherEff", Particles}};
  struct Case {
    const char* level;
    std::vector<Lookup> names;
  };
  // A name that several objects share, such as "corner", is listed once, because the look-up gives
  // back a single object.
  const Case cases[] = {
      {"Level_2",
       {{"box1", Sprite}, {"pillar", Pillar}, {"switch", Switch}, {"tutOrb1", Sprite}, {"exit", Sprite},
        {"corner", Sprite}, {"level2boxgenerator", Sprite}, {"doorLightFlicker", Sprite}, {"level1Text", Sprite},
        {"gameLevel_txt", Text}, {"orbNum_txt", Text}, {"crushedEdge", Sprite}, {"boxEff", Particles},
        {"sparks", Particles}, {"pillarSmoke1", Particles}, {"pillarSmoke2", Particles}}},
      {"Level_3",
       {{"exit", Sprite}, {"electric1", Sprite}, {"electricEdge", Sprite}, {"sky", Sprite}, {"fan", Sprite},
        {"orbNum_txt", Text}}},
      {"Level_4",
       {{"exit", Sprite}, {"sky", Sprite}, {"fan", Sprite}, {"crushedEdge", Sprite}, {"orbNum_txt", Text},
        {"chainMain", Chain}, {"chainPlat", Chain}, {"chainL1", Chain}, {"chainL6", Chain}, {"chainR1", Chain},
        {"chainR6", Chain}, {"chainPlatEff", Particles}}},
      {"Intro",
       {{"gameLevel_txt", Text}, {"juggleText", Text}, {"juggles", Text}, {"moveBG", Sprite}, {"shootBG", Sprite},
        {"box1", Sprite}, {"corner", Sprite}, {"boxEff", Particles}}},
      {"Level_5",
       {{"pillar", Pillar}, {"pillar2", Pillar}, {"box1", Sprite}, {"switch", Switch}, {"exit", Sprite},
        {"doorLightFlicker", Sprite}, {"sky", Sprite}, {"fan", Sprite}, {"corner", Sprite}, {"orbNum_txt", Text},
        {"crushedEdge", Sprite}, {"boxEff", Particles}}},
      {"Level_7",
       {{"weightPlat1", Weight}, {"weightPlat2", Weight}, {"box1", Sprite}, {"exit", Sprite},
        {"doorLightFlicker", Sprite}, {"corner", Sprite}, {"sky", Sprite}, {"orbNum_txt", Text},
        {"crushedEdge", Sprite}, {"boxEff", Particles}}},
      {"Level_8",
       {{"box1", Sprite}, {"pillar", Pillar}, {"pillar2", Pillar}, {"pillar3", Pillar}, {"switch", Switch},
        {"corner", Sprite}, {"exit", Sprite}, {"doorLightFlicker", Sprite}, {"orbNum_txt", Text},
        {"crushedEdge", Sprite}, {"sky", Sprite}, {"boxEff", Particles}}},
      {"Level_9",
       {{"box1", Sprite}, {"hinge", Hinge}, {"hingeTemp", Sprite}, {"pillar", Pillar}, {"switch", Switch},
        {"electric1", Sprite}, {"exit", Sprite}, {"corner", Sprite}, {"doorLightFlicker", Sprite},
        {"orbNum_txt", Text}, {"crushedEdge", Sprite}, {"electricEdge", Sprite}, {"boxEff", Particles},
        {"hingeEff", Particles}}},
      {"Level_6",
       {{"box1", Sprite}, {"pillar", Pillar}, {"switch", Switch}, {"electric1", Sprite}, {"electric2", Sprite},
        {"electric3", Sprite}, {"exit", Sprite}, {"corner", Sprite}, {"boxgen", Sprite},
        {"doorLightFlicker", Sprite}, {"sky", Sprite}, {"orbNum_txt", Text}, {"crushedEdge", Sprite},
        {"electricEdge", Sprite}, {"boxEff", Particles}, {"pillarSmoke1", Particles}, {"pillarSmoke2", Particles},
        {"sparks", Particles}}},
      {"Level_10",
       {{"box1", Sprite}, {"pillar", Pillar}, {"switch", Switch}, {"exit", Sprite}, {"corner", Sprite},
        {"doorLightFlicker", Sprite}, {"level1Text", Sprite}, {"gameLevel_txt", Text}, {"orbNum_txt", Text},
        {"sky", Sprite}, {"fan", Sprite}, {"crushedEdge", Sprite}, {"boxEff", Particles}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // The look-ups below take no level argument, so the level has to be entered and not merely
    // built.
    GoTo(c.level);
    std::vector<Lookup> names = player;
    names.insert(names.end(), c.names.begin(), c.names.end());
    for (const Lookup& lookup : names) {
      const Core::String name(lookup.name);
      bool found = false;
      // The class is a template argument and cannot be chosen at run time, so each kind has its
      // own call, whose pointer becomes a bool. A kind added without a case leaves the result
      // false and fails the test.
      switch (lookup.kind) {
        case Sprite: found = Vantrel::FindObjectByName<Vantrel::Sprite>(name); break;
        case Text: found = Vantrel::FindObjectByName<Vantrel::Text>(name); break;
        case Pusher: found = Vantrel::FindObjectByName<PusherClass>(name); break;
        case Arm: found = Vantrel::FindObjectByName<ArmClass>(name); break;
        case Bullet: found = Vantrel::FindObjectByName<BulletClass>(name); break;
        case Tracker: found = Vantrel::FindObjectByName<TrackerClass>(name); break;
        case Collect: found = Vantrel::FindObjectByName<CollectClass>(name); break;
        case Pillar: found = Vantrel::FindObjectByName<PillarClass>(name); break;
        case Switch: found = Vantrel::FindObjectByName<SwitchClass>(name); break;
        case Chain: found = Vantrel::FindObjectByName<ChainPlatformClass>(name); break;
        case Weight: found = Vantrel::FindObjectByName<WeightPlatformClass>(name); break;
        case Hinge: found = Vantrel::FindObjectByName<HingeClass>(name); break;
        case Particles: found = Vantrel::FindObjectByName<Vantrel::ParticleSystem>(name); break;
      }
      EXPECT_TRUE(found) << lookup.name;
    }
  }
}

// The level select's thirteen buttons: two pictures each, tested while idle.
TEST_F(PlayLayerContentTest, LevelSelectHasThirteenIdleTestedButtons) {
  Core::SmartPtr<Vantrel::Level> level = Build("LevelSelect");
  int buttons = 0;
  for (int i = 0; i < Content::LevelSelect::Layer1.count; ++i) {
    // The cast is unchecked and relies on this layer holding nothing but sprites. Every row must
    // also have a collision object, whether it is a button or not.
    auto* sprite = static_cast<Vantrel::Sprite*>(Slot("LevelSelect", 1, i));
    const Collision2D::DynamicObject* collision =
        game->GetCollisionEngine()->GetDynamicObject(sprite->GetCollisionId());
    ASSERT_NE(collision, nullptr);
    EXPECT_FALSE(sprite->IsHUDObject());
    // Testing while idle is what marks a button here. Sprites without the flag are not counted,
    // and only the flagged ones need two animations.
    if (collision->GetUpdateOnIdle()) {
      ++buttons;
      EXPECT_EQ(sprite->GetAnimationsCount(), 2) << sprite->GetNameRef().c_str();
    }
  }
  EXPECT_EQ(buttons, 13);
}

// The ending's camera rides on its frame.
TEST_F(PlayLayerContentTest, EndCameraFollowsItsFrame) {
  GoTo("End");
  auto* frame = Layer(0).FindObjectByName<Vantrel::Sprite>("frame");
  auto* camera = Vantrel::FindObjectByName<Vantrel::Camera>(Core::String("camera0"));
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(camera, nullptr);
  // The camera hangs on the same frame object that is moved below, not on another sprite of that
  // name.
  EXPECT_EQ(camera->GetMountSupport(), frame);
  const float cameraX = camera->GetPositionX();
  const float cameraY = camera->GetPositionY();
  // No pass runs between the move and the check, so the camera has to follow at once. Comparing
  // differences (10 in x, 0 in y) keeps any fixed offset between the two out of the result.
  frame->SetPosition(frame->GetPositionX() + 10.0f, frame->GetPositionY());
  EXPECT_FLOAT_EQ(camera->GetPositionX() - cameraX, 10.0f);
  EXPECT_FLOAT_EQ(camera->GetPositionY() - cameraY, 0.0f);
}

}  // namespace
