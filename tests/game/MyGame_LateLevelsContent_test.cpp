#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ContentBuildTestSupport.h"
#include "MyGame_LevelNames.h"
#include "MyGame_LevelTables.h"
#include "MyGame_PlayLevel.h"
#include "MyGame_PusherClass.h"
#include "Physics_Engine.h"
#include "Physics_JointHinge.h"
#include "Physics_RigidBody.h"
#include "Vantrel_ParticleSystem.h"
#include "Vantrel_FindObjectByName.h"
#include "Vantrel_Text.h"

// "Level_6", "Level_9" and "Level_10" built from their rows by the game's own
// factory, single player or as a network client, and played by their level
// classes.
namespace {

using MyGameTest::NetworkAnswers;

constexpr std::uint32_t Level9 = LevelNames::IndexOf("Level_9");
constexpr std::uint32_t Level6 = LevelNames::IndexOf("Level_6");
constexpr std::uint32_t Level10 = LevelNames::IndexOf("Level_10");

// The anchor both of Level_9's hinges pin.
constexpr float PinX = -15.0f;
constexpr float PinY = -73.0f;

class LateLevelsContentTest : public MyGameTest::ContentBuildTestBase {
 protected:
  struct Counts {
    int objects = 0;
    int collisions = 0;
    int bodies = 0;
  };
  // A built layer's objects (listed in their layer, which a slot answers for
  // only then), and how many have a collision object and a body.
  static Counts CountLayer(std::uint32_t level, int layer) {
    Counts counts;
    const Content::LayerTable* table = Content::LevelLayers[level][layer];
    for (int i = 0; table && i < table->count; ++i) {
      const Vantrel::GameObject* object = Slot(level, layer, i);
      if (!object) continue;
      ++counts.objects;
      counts.collisions += object->GetCollisionId() != 0;
      counts.bodies += object->GetPhysicsId() != 0;
    }
    return counts;
  }
  Physics2D::PhysicsEngine& Physics() const { return *game->GetPhysicsEngine(); }
};

struct LevelFigures {
  std::uint32_t index;
  int objects[3];
  int collisions[3];
  int bodies;
  std::size_t joints;
};

const LevelFigures levelFigures[] = {
    {Level9, {12, 39, 0}, {11, 29, 0}, 8, 2},
    {Level6, {12, 38, 0}, {11, 29, 0}, 8, 0},
    {Level10, {10, 36, 0}, {9, 27, 0}, 5, 0},
};

// Single player every collision object, body and joint of the rows is made;
// a client gets the same objects in the same places with none of them, its
// photos keep the centre (0, 0), and every layer still reads its file.
TEST_F(LateLevelsContentTest, SinglePlayerMakesCollisionBodiesAndJointsAClientNone) {
  for (const bool client : {false, true}) {
    for (const LevelFigures& figures : levelFigures) {
      SCOPED_TRACE(std::string(MyLevelFactory::LevelName(figures.index)) + (client ? " as a client" : ""));
      NetworkAnswers network(client, false);
      std::vector<std::string> read;
      factory->collisionRead = [&read](Vantrel::Layer&, const Core::String& path) {
        read.push_back(path.ToStdString());
      };
      Core::SmartPtr<Vantrel::Level> level = Build(figures.index);
      factory->collisionRead = nullptr;
      int bodies = 0;
      for (int layer = 0; layer < Content::LayerCount; ++layer) {
        const Counts counts = CountLayer(figures.index, layer);
        EXPECT_EQ(counts.objects, figures.objects[layer]) << layer;
        EXPECT_EQ(counts.collisions, client ? 0 : figures.collisions[layer]) << layer;
        bodies += counts.bodies;
        ASSERT_LT(static_cast<std::size_t>(layer), read.size());
        EXPECT_EQ(read[layer], MyLevelFactory::StaticCollisionPath(figures.index, layer).ToStdString());
      }
      EXPECT_EQ(read.size(), 3u);
      EXPECT_EQ(bodies, client ? 0 : figures.bodies);
      EXPECT_EQ(Physics().GetRigidBodyList().size(), client ? 0u : static_cast<std::size_t>(figures.bodies));
      EXPECT_EQ(Physics().GetJoints().size(), client ? 0u : figures.joints);
      auto* photo = level->GetLayer(1)->FindObjectByName<Vantrel::Sprite>("photo");
      ASSERT_NE(photo, nullptr);
      EXPECT_EQ(photo->GetCenter().x, client ? 0.0f : 4.0f);
      EXPECT_EQ(photo->GetCenter().y, client ? 0.0f : -2.0f);
      level = nullptr;
    }
  }
}

// The twin names the hinge's actor and has a body wherever bodies are made,
// but never a collision object: single player, on a server or a client.
TEST_F(LateLevelsContentTest, HingeTwinNeverHasACollisionObject) {
  struct Case {
    const char* what;
    bool networkGame;
    bool server;
  };
  const Case cases[] = {{"single player", false, false}, {"server", true, true}, {"client", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NetworkAnswers network(c.networkGame, c.server);
    Core::SmartPtr<Vantrel::Level> level = Build(Level9);
    auto* twin = static_cast<Vantrel::Sprite*>(Slot(Level9, 1, Level9Rows::HingeTemp.index));
    auto* hinge = static_cast<Vantrel::Sprite*>(Slot(Level9, 1, Level9Rows::Hinge.index));
    ASSERT_NE(twin, nullptr);
    ASSERT_NE(hinge, nullptr);
    const bool made = !c.networkGame || c.server;
    EXPECT_EQ(twin->GetCollisionId(), 0u);
    EXPECT_EQ(twin->GetCollisionActorIndex(), 139);
    EXPECT_EQ(hinge->GetCollisionId() != 0, made);
    EXPECT_EQ(twin->GetPhysicsId() != 0, made);
    EXPECT_EQ(hinge->GetPhysicsId() != 0, made);
    EXPECT_FALSE(twin->GetVisible());
    EXPECT_EQ(twin->GetRotationAngle(), 45.0f);
    EXPECT_EQ(hinge->GetRotationAngle(), 45.0f);
    level = nullptr;
  }
}

// The two hinges pin their bodies to the world, the twin's first, both at
// the blur's place.
TEST_F(LateLevelsContentTest, Level9HingesPinTheirBodiesToTheWorld) {
  Core::SmartPtr<Vantrel::Level> level = Build(Level9);
  const int twin = Slot(Level9, 1, Level9Rows::HingeTemp.index)->GetPhysicsId();
  const int hinge = Slot(Level9, 1, Level9Rows::Hinge.index)->GetPhysicsId();
  ASSERT_EQ(Physics().GetJoints().size(), 2u);
  const int bodies[] = {twin, hinge};
  for (int j = 0; j < 2; ++j) {
    SCOPED_TRACE(j);
    auto* joint = dynamic_cast<Physics2D::JointHinge*>(Physics().GetJoints()[j].Get());
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->GetBody1(), Physics().GetRigidBody(bodies[j]).Get());
    EXPECT_EQ(joint->GetWorldAnchor1().x, PinX);
    EXPECT_EQ(joint->GetWorldAnchor1().y, PinY);
    EXPECT_EQ(joint->GetAngleLimit(), 45.0f);
  }
  auto* blur = dynamic_cast<Vantrel::ParticleSystem*>(Slot(Level9, 1, 34));
  ASSERT_NE(blur, nullptr);
  EXPECT_EQ(blur->GetPositionX(), PinX);
  EXPECT_EQ(blur->GetPositionY(), PinY);
}

// Right after the build the two steams have run their 10 s (their oldest
// particles are older than the shortest life, which a short warm-up could
// not make), the chasm its 4 s to a full pool, and the blur nothing.
TEST_F(LateLevelsContentTest, Level9ParticlesLeaveTheBuildWarmedAsTheirRowsSay) {
  Core::SmartPtr<Vantrel::Level> level = Build(Level9);
  struct Case {
    int row;
    const char* name;
    int leastLive;
    float oldestAtLeast;
  };
  const Case cases[] = {{33, "pipeSteam2", 1, 2.0f}, {37, "pipeSteam", 1, 1.5f}, {38, "chasm", 2390, 3.9f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* system = dynamic_cast<Vantrel::ParticleSystem*>(Slot(Level9, 1, c.row));
    ASSERT_NE(system, nullptr);
    ASSERT_STREQ(system->GetNameRef().c_str(), c.name);
    int live = 0;
    float oldest = 0.0f;
    for (const auto& particle : system->GetParticles()) {
      if (!particle.alive) continue;
      ++live;
      oldest = std::fmax(oldest, particle.age);
    }
    EXPECT_GE(live, c.leastLive);
    EXPECT_GE(oldest, c.oldestAtLeast);
  }
  auto* blur = dynamic_cast<Vantrel::ParticleSystem*>(Slot(Level9, 1, 34));
  ASSERT_NE(blur, nullptr);
  for (int update = 0; update < 60; ++update) blur->Update(1.0f / 60.0f);
  for (const auto& particle : blur->GetParticles()) EXPECT_FALSE(particle.alive);
}

// The body point that stood on the anchor at the build, where the object's
// pose puts it now (the bodies' centres of mass are their positions).
Math::Point2D PinnedPoint(const Vantrel::Sprite& sprite, float localX, float localY) {
  const float turn = sprite.GetRotationAngle() * 3.14159265f / 180.0f;
  return Math::Point2D(sprite.GetPositionX() + std::cos(turn) * localX - std::sin(turn) * localY,
                       sprite.GetPositionY() + std::sin(turn) * localX + std::cos(turn) * localY);
}

// Played by its level class, the hinge swings and the twin rests, and each
// keeps the point pinned within a unit of the anchor for 300 idle steps.
TEST_F(LateLevelsContentTest, Level9HingesStayOnTheirAnchorWhileTheLevelRuns) {
  GoTo("Level_9");
  std::vector<Vantrel::Sprite*> pinned;
  std::vector<Math::Point2D> local;
  for (const char* name : {"hingeTemp", "hinge"}) {
    auto* sprite = game->GetCurrentLevel()->GetLayer(1)->FindObjectByName<Vantrel::Sprite>(name);
    ASSERT_NE(sprite, nullptr) << name;
    ASSERT_NE(sprite->GetPhysicsId(), 0) << name;
    pinned.push_back(sprite);
  }
  // Both were built turned by 45 degrees: the anchor in each body's frame.
  const auto row = [](const Content::RowRef& ref) { return Content::Level9::Layer1.rows[ref.index].sprite; };
  for (const Content::SpriteRow* sprite : {row(Level9Rows::HingeTemp), row(Level9Rows::Hinge)}) {
    const float turn = -sprite->rotation * 3.14159265f / 180.0f;
    const float dx = PinX - sprite->x;
    const float dy = PinY - sprite->y;
    local.emplace_back(std::cos(turn) * dx - std::sin(turn) * dy, std::sin(turn) * dx + std::cos(turn) * dy);
  }
  const float hingeStart = pinned[1]->GetRotationAngle();
  float worst = 0.0f;
  for (int step = 0; step < 300; ++step) {
    harness->RunPass();
    for (std::size_t i = 0; i < pinned.size(); ++i) {
      const Math::Point2D point = PinnedPoint(*pinned[i], local[i].x, local[i].y);
      worst = std::fmax(worst, std::hypot(point.x - PinX, point.y - PinY));
    }
  }
  EXPECT_LT(worst, 1.0f);
  EXPECT_EQ(LevelName(), "Level_9");
  // The hinge class has turned the hinge a long way about its pin; the twin,
  // which nothing drives, has stayed.
  EXPECT_GT(std::fabs(pinned[1]->GetRotationAngle() - hingeStart), 10.0f);
  EXPECT_NEAR(pinned[0]->GetRotationAngle(), 45.0f, 1.0f);
}

// The title of Level_10 is typed whole into the text of "layer1", whose
// cursor stands there with it, and the HUD holds neither. Where the cursor
// stands against the letters the layout test reads from their pictures.
TEST_F(LateLevelsContentTest, Level10TypesItsTitleIntoItsPlayLayer) {
  GoTo("Level_10");
  const std::string title = "LEVEL 10 : A TRUE MARKSMAN CAN LAND HIS SHOT ANYWHERE.";
  Vantrel::Layer* hud = game->GetCurrentLevel()->GetLayer(0);
  Vantrel::Layer* play = game->GetCurrentLevel()->GetLayer(1);
  auto* typed = play->FindObjectByName<Vantrel::Text>("gameLevel_txt");
  ASSERT_NE(typed, nullptr);
  EXPECT_NE(play->FindObjectByName<Vantrel::Sprite>("levelTextSquare"), nullptr);
  EXPECT_EQ(hud->FindObjectByName<Vantrel::Text>("gameLevel_txt"), nullptr);
  EXPECT_EQ(hud->FindObjectByName<Vantrel::Sprite>("levelTextSquare"), nullptr);
  for (int step = 0; step < 600 && typed->GetText().ToStdString() != title; ++step) harness->RunPass();
  EXPECT_EQ(typed->GetText().ToStdString(), title);
}

// The pusher put on the exit finishes the level, which goes on to the next.
TEST_F(LateLevelsContentTest, ThePusherOnTheExitLeadsToTheNextLevel) {
  struct Case {
    const char* level;
    const char* next;
  };
  const Case cases[] = {{"Level_6", "Level_7"}, {"Level_9", "Level_10"}, {"Level_10", "LevelSelect"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    GoTo(c.level);
    ASSERT_EQ(LevelName(), c.level);
    harness->RunPasses(60);
    auto* pusher = Vantrel::FindObjectByName<PusherClass>(Core::String("pusher"));
    auto* exit = Vantrel::FindObjectByName<Vantrel::Sprite>(Core::String("exit"));
    ASSERT_NE(pusher, nullptr);
    ASSERT_NE(exit, nullptr);
    pusher->SetPosition(exit->GetPosition());
    int steps = 0;
    while (LevelName() == c.level && steps < 300) {
      harness->RunPass();
      ++steps;
    }
    EXPECT_EQ(LevelName(), c.next);
  }
}

}  // namespace
