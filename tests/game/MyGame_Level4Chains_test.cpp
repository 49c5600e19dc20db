#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ChainScene.h"
#include "Core_Allocator.h"
#include "MyGame_ChainPlatformClass.h"
#include "MyGame_Level4Class.h"
#include "Physics_DragForce.h"
#include "Physics_Engine.h"
#include "Physics_GravityForce.h"
#include "Physics_JointHinge.h"
#include "Physics_RigidBody.h"
#include "PlayLevelsFixture.h"

// "Level_4"'s chain bridge: the chains its class builds from the templates,
// their hinges, bodies and forces, and how they hold over time.
namespace MyGameTest {
namespace {

using namespace PlayLevels;

class ChainTest : public PlayLevelsTest {
 protected:
  void EnterLevel4(const ChainFixture& chain) {
    Extras extras;
    extras.chain = chain;
    Enter(level4Row, extras);
  }
  // The shown, bodied objects of "layer1" whose names start with the prefix: the copies.
  std::vector<Vantrel::Sprite*> Copies(const std::string& prefix) const {
    Vantrel::Layer::GameObjectList objects;
    game->GetCurrentLevel()->GetLayer(1)->GetGameObjects(objects);
    std::vector<Vantrel::Sprite*> copies;
    for (Vantrel::GameObject* object : objects) {
      const std::string name = object->GetName().c_str();
      if (name.rfind(prefix, 0) == 0 && object->GetVisible() && object->GetPhysicsId() != 0) {
        copies.push_back(dynamic_cast<Vantrel::Sprite*>(object));
      }
    }
    return copies;
  }
  Physics2D::RigidBody* BodyOf(const Vantrel::GameObject& object) const {
    return game->GetPhysicsEngine()->GetRigidBody(object.GetPhysicsId()).Get();
  }
  // The hinges between bodies of the chain.
  std::vector<Physics2D::JointHinge*> Hinges() const {
    std::vector<Physics2D::JointHinge*> hinges;
    for (const auto& joint : game->GetPhysicsEngine()->GetJoints()) {
      if (auto* hinge = dynamic_cast<Physics2D::JointHinge*>(joint.Get())) hinges.push_back(hinge);
    }
    return hinges;
  }
  Physics2D::JointHinge* HingeBetween(const Vantrel::GameObject& a, const Vantrel::GameObject& b) const {
    for (Physics2D::JointHinge* hinge : Hinges()) {
      if (hinge->GetBody1() == BodyOf(a) && hinge->GetBody2() == BodyOf(b)) return hinge;
    }
    return nullptr;
  }
};

TEST_F(ChainTest, TwoChainsOfSixHangTheBarAndThePlatform) {
  EnterLevel4({6, 6});
  EXPECT_EQ(Hinges().size(), 14u);
  const Vantrel::Sprite& bar = Sprite("chainMain");
  const Vantrel::Sprite& platform = Sprite("chainPlat");
  for (const bool left : {true, false}) {
    SCOPED_TRACE(left ? "left" : "right");
    const std::vector<Vantrel::Sprite*> links = Copies(left ? "chainL" : "chainR");
    ASSERT_EQ(links.size(), 6u);
    for (const Vantrel::Sprite* link : links) {
      Physics2D::MassProperties mass;
      ASSERT_TRUE(game->GetPhysicsEngine()->GetMassProperties(link->GetPhysicsId(), mass));
      EXPECT_EQ(mass.GetMass(), 10.0f);
      EXPECT_EQ(mass.GetInertia(), 10.0f);
      // Drag, gravity 100 and the class's own gravity once attached.
      EXPECT_EQ(ForcesOf(*link), 3);
      EXPECT_TRUE(link->GetVisible());
    }
    for (std::size_t i = 0; i + 1 < links.size(); ++i) {
      EXPECT_NE(HingeBetween(*links[i], *links[i + 1]), nullptr) << i;
    }
    // The bar holds the second link, not the first.
    EXPECT_NE(HingeBetween(bar, *links[1]), nullptr);
    EXPECT_EQ(HingeBetween(bar, *links[0]), nullptr);
    EXPECT_NE(HingeBetween(*links[5], platform), nullptr);
  }
}

TEST_F(ChainTest, AnchorsAreTheCornerMidpoints) {
  EnterLevel4({6, 6});
  const Vantrel::Sprite& link = Sprite("chainL1");
  const float w = static_cast<float>(link.GetFrameWidth(0));
  const float h = static_cast<float>(link.GetFrameHeight(0));
  ASSERT_GT(w, 0.0f);
  // Two equal links: the middle between their centres.
  Vantrel::Sprite a(Animations(1));
  Vantrel::Sprite b(Animations(1));
  a.SetPosition(10.0f, 20.0f);
  b.SetPosition(10.0f + w, 20.0f + h);
  const Math::Point2D between = Level4Class::CornerMidpoint(a, b, 0.0f, 0.0f);
  EXPECT_EQ(between.x, 10.0f + w / 2.0f);
  EXPECT_EQ(between.y, 20.0f + h / 2.0f);
  const Math::Point2D shifted = Level4Class::CornerMidpoint(a, b, 40.0f, 20.0f);
  EXPECT_EQ(shifted.x, between.x + 20.0f);
  EXPECT_EQ(shifted.y, between.y + 10.0f);
}

// The hinges were made where the templates stood: the bar's side of each bar
// hinge, taken back to the bar's first place, is the corner midpoint.
TEST_F(ChainTest, TheRightChainsHingesAreShiftedOnTheBarAndThePlatform) {
  EnterLevel4({6, 6});
  struct Case {
    const char* link;
    const char* other;
    bool otherFirst;
    float dx, dy;
    float otherY;
  };
  const float barY = ChainScene::TopY + ChainScene::LinkStepY;
  const float platformY = ChainScene::TopY - ChainScene::LinkStepY * 7.0f;
  const Case cases[] = {
      {"chainL2", "chainMain", true, 0.0f, 0.0f, barY},
      {"chainR2", "chainMain", true, 40.0f, 20.0f, barY},
      {"chainL6", "chainPlat", false, 0.0f, 0.0f, platformY},
      {"chainR6", "chainPlat", false, 220.0f, 0.0f, platformY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    // The template has not moved; the other object's first place is rebuilt.
    const Vantrel::Sprite& linkTemplate = Sprite(c.link);
    Vantrel::Sprite other(Animations(1));
    other.SetPosition(0.0f, c.otherY);
    const Math::Point2D expected = Level4Class::CornerMidpoint(linkTemplate, other, c.dx, c.dy);
    const std::vector<Vantrel::Sprite*> links = Copies(std::string(c.link).substr(0, 6));
    const Vantrel::Sprite& copy = *links[std::string(c.link)[6] == '2' ? 1 : 5];
    const Vantrel::Sprite& held = Sprite(c.other);
    const Physics2D::JointHinge* hinge = c.otherFirst ? HingeBetween(held, copy) : HingeBetween(copy, held);
    ASSERT_NE(hinge, nullptr);
    const Math::Point2D local = c.otherFirst ? hinge->GetLocalAnchor1() : hinge->GetLocalAnchor2();
    // Bar and platform start at x 0, unturned: the local anchor is the offset.
    EXPECT_NEAR(local.x, expected.x, 1e-3f);
    EXPECT_NEAR(local.y + c.otherY, expected.y, 1e-3f);
  }
}

TEST_F(ChainTest, ChainsAreBuiltUpToTheFirstGap) {
  struct Case {
    const char* name;
    ChainFixture chain;
    std::size_t links;
    std::size_t hinges;
  };
  const Case cases[] = {
      {"links 1-3 and 5", {5, 0, 4, false}, 3, 4},
      {"no first link", {6, 0, 1, false}, 0, 0},
      {"one link", {1, 0, 0, false}, 1, 0},
      {"two links", {2, 0, 0, false}, 2, 2},
      {"an eleventh link", {10, 0, 0, true}, 10, 11},
      {"links with bodies of their own", {3, 0, 0, false, true}, 3, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EnterLevel4(c.chain);
    EXPECT_EQ(Copies("chainL").size(), c.links);
    EXPECT_EQ(Hinges().size(), c.hinges);
    for (const Vantrel::Sprite* copy : Copies("chainL")) EXPECT_EQ(ForcesOf(*copy), 3);
    harness.reset();
    harness = std::make_unique<Harness::GameHarness>();
  }
}

// What 10 s of the bridge did: the largest distance any hinge let its two
// bodies stand apart at its anchor, and how far the platform got from its start.
struct BridgeRun {
  float largestGap = 0.0f;
  float platformTravel = 0.0f;
};

// Level_4's bridge with the sizes, places and bodies its builder gives it.
class BridgeTest : public ChainTest {
 protected:
  void SetUp() override {
    ChainTest::SetUp();
    sheets = std::filesystem::temp_directory_path() /
             ("zept_bridge_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(sheets);
    ASSERT_TRUE(ChainScene::WriteBridgeSheets(sheets.string()));
  }
  void TearDown() override {
    ChainTest::TearDown();
    std::error_code ignored;
    std::filesystem::remove_all(sheets, ignored);
  }
  void EnterBridge() {
    Extras extras;
    extras.bridgeSheets = sheets.string();
    Enter(level4Row, extras);
  }
  // How far apart the hinge's two bodies hold its anchor.
  static float Gap(const Physics2D::JointHinge& hinge) {
    const Math::Point2D a = hinge.GetBody1()->GetMatrix() * hinge.GetLocalAnchor1();
    const Math::Point2D b = hinge.GetBody2()->GetMatrix() * hinge.GetLocalAnchor2();
    return std::hypot(a.x - b.x, a.y - b.y);
  }
  BridgeRun PlayTenSeconds(const std::vector<Physics2D::JointHinge*>& hinges) {
    BridgeRun run;
    const Vantrel::Sprite& platform = Sprite("chainPlat");
    const Math::Point2D start = platform.GetPosition();
    for (int step = 0; step < 600; ++step) {
      harness->RunPass();
      for (const Physics2D::JointHinge* hinge : hinges) run.largestGap = std::max(run.largestGap, Gap(*hinge));
      const Math::Point2D at = platform.GetPosition();
      run.platformTravel = std::max(run.platformTravel, std::hypot(at.x - start.x, at.y - start.y));
    }
    return run;
  }

  std::filesystem::path sheets;
};

// Each hinge was made where the templates stood, with the real frame sizes:
// its first body's side, taken back to that body's first place, is the
// corner midpoint.
TEST_F(BridgeTest, HingesSitAtTheCornerMidpointsOfTheRealSizes) {
  EnterBridge();
  ASSERT_EQ(Sprite("chainL1").GetFrameWidth(0), 28);
  ASSERT_EQ(Sprite("chainPlat").GetFrameWidth(0), 198);
  ASSERT_EQ(Hinges().size(), 14u);
  const Vantrel::Sprite& bar = Sprite("chainMain");
  Vantrel::Sprite& platform = Sprite("chainPlat");
  const Math::Point2D barStart(-107.0f, 154.0f);
  for (const bool left : {true, false}) {
    SCOPED_TRACE(left ? "left" : "right");
    const std::string prefix = left ? "chainL" : "chainR";
    const std::vector<Vantrel::Sprite*> links = Copies(prefix);
    ASSERT_EQ(links.size(), 6u);
    auto linkTemplate = [&](int k) -> const Vantrel::Sprite& {
      // The first of the name is the template, made by the builder before its copy.
      return Sprite((prefix + std::to_string(k)).c_str());
    };
    auto expectAnchor = [&](const Physics2D::JointHinge* hinge, const Math::Point2D& firstStart,
                            const Math::Point2D& expected, float tolerance) {
      ASSERT_NE(hinge, nullptr);
      EXPECT_NEAR(firstStart.x + hinge->GetLocalAnchor1().x, expected.x, tolerance);
      EXPECT_NEAR(firstStart.y + hinge->GetLocalAnchor1().y, expected.y, tolerance);
    };
    for (int i = 0; i < 5; ++i) {
      const Vantrel::Sprite& first = linkTemplate(i + 1);
      expectAnchor(HingeBetween(*links[static_cast<std::size_t>(i)], *links[static_cast<std::size_t>(i) + 1]),
                   first.GetPosition(), Level4Class::CornerMidpoint(linkTemplate(i + 2), first, 0.0f, 0.0f), 1e-3f);
    }
    // The bar hangs on a nail with some give and has settled a little under
    // the chains since; half of its drift goes into the anchor.
    const float barDrift = std::hypot(bar.GetPositionX() - barStart.x, bar.GetPositionY() - barStart.y);
    EXPECT_LT(barDrift, 0.1f);
    expectAnchor(HingeBetween(bar, *links[1]), barStart,
                 Level4Class::CornerMidpoint(linkTemplate(2), bar, left ? 0.0f : 40.0f, left ? 0.0f : 20.0f),
                 barDrift + 1e-3f);
    // The platform may have moved since: its own sprite, put back for the sum.
    const Math::Point2D platformNow = platform.GetPosition();
    platform.SetPosition(-124.0f, 24.0f);
    const Math::Point2D expected =
        Level4Class::CornerMidpoint(linkTemplate(6), platform, left ? 0.0f : 220.0f, 0.0f);
    platform.SetPosition(platformNow);
    expectAnchor(HingeBetween(*links[5], platform), linkTemplate(6).GetPosition(), expected, 1e-3f);
  }
}

// Each of the twelve copies carries its template's collision (actor 73), a
// body of mass and inertia 10, a drag of 3.5 and a gravity of 100 from the
// level, and its class's own gravity of 25.8.
TEST_F(BridgeTest, EachCopyHasItsBodyForcesAndCollision) {
  EnterBridge();
  std::vector<Vantrel::Sprite*> copies = Copies("chainL");
  const std::vector<Vantrel::Sprite*> right = Copies("chainR");
  copies.insert(copies.end(), right.begin(), right.end());
  ASSERT_EQ(copies.size(), 12u);
  for (const Vantrel::Sprite* copy : copies) {
    SCOPED_TRACE(copy->GetName().c_str());
    EXPECT_EQ(copy->GetCollisionActorIndex(), 73);
    EXPECT_NE(copy->GetCollisionId(), Sprite(copy->GetName().c_str()).GetCollisionId());
    EXPECT_FLOAT_EQ(copy->GetZOrder(), 0.1f);
    Physics2D::MassProperties mass;
    ASSERT_TRUE(game->GetPhysicsEngine()->GetMassProperties(copy->GetPhysicsId(), mass));
    EXPECT_EQ(mass.GetMass(), 10.0f);
    EXPECT_EQ(mass.GetInertia(), 10.0f);
    const Physics2D::Forces& forces = BodyOf(*copy)->GetForces();
    std::vector<float> gravities;
    int drags = 0;
    for (int id = 0; id < forces.GetSlotCount(); ++id) {
      const Physics2D::Force* force = forces.GetForce(id);
      if (const auto* drag = dynamic_cast<const Physics2D::DragForce*>(force)) {
        ++drags;
        EXPECT_EQ(drag->GetK(), 3.5f);
        EXPECT_EQ(drag->GetKAngular(), 3.5f);
      } else if (const auto* gravity = dynamic_cast<const Physics2D::GravityForce*>(force)) {
        gravities.push_back(gravity->GetG());
        EXPECT_EQ(gravity->GetDirection(), Math::Vector2D(0.0f, -1.0f));
      } else {
        EXPECT_EQ(force, nullptr);
      }
    }
    EXPECT_EQ(drags, 1);
    std::sort(gravities.begin(), gravities.end());
    EXPECT_EQ(gravities, (std::vector<float>{ChainPlatformClass::GravityStrength, 100.0f}));
  }
}

// Over 10 s of play the chains stay whole while the platform swings and
// sinks on them: every hinge keeps its two bodies within a link's width of
// its anchor. With the game's 150 sweeps Gauss-Seidel stops well short of
// the answer for links this light to turn (inertia 10 against lever arms of
// 10 to 20 under a platform of mass 100): what is left over each step sets
// the links shaking and the hinges drift apart by up to about 14 units. The
// largest gap is printed.
TEST_F(BridgeTest, EveryHingeKeepsItsBodiesTogetherForTenSeconds) {
  EnterBridge();
  const std::vector<Physics2D::JointHinge*> hinges = Hinges();
  ASSERT_EQ(hinges.size(), 14u);
  const float linkWidth = static_cast<float>(Sprite("chainL1").GetFrameWidth(0));
  const BridgeRun run = PlayTenSeconds(hinges);
  std::printf("largest hinge gap over 10 s: %.4f; platform moved up to %.2f\n", run.largestGap, run.platformTravel);
  RecordProperty("largestHingeGap", std::to_string(run.largestGap));
  EXPECT_LT(run.largestGap, linkWidth);
  // The chains carried a moving load, not a platform at rest.
  EXPECT_GT(run.platformTravel, 1.0f);
}

// The hinge rows themselves hold the bridge: given sweeps enough for
// Gauss-Seidel to converge, no hinge opens by even 2 units over the same
// 10 s. A wrong sign or lever arm in the rows, or the scale put on their
// bias, would leave a gap however long the solver ran.
TEST_F(BridgeTest, ConvergedSolvesKeepEveryHingeWithinTwoUnits) {
  EnterBridge();
  game->GetPhysicsEngine()->SetAccuracy(3000);
  const std::vector<Physics2D::JointHinge*> hinges = Hinges();
  ASSERT_EQ(hinges.size(), 14u);
  const BridgeRun run = PlayTenSeconds(hinges);
  std::printf("largest hinge gap over 10 s with 3000 sweeps: %.4f\n", run.largestGap);
  EXPECT_LT(run.largestGap, 2.0f);
  EXPECT_GT(run.platformTravel, 1.0f);
}

// The pools' chunks behind the chain's copies, bodies, forces and hinges.
std::vector<int> ChainChunks() {
  return {Core::MemoryPool::GetChunkCount(sizeof(ChainPlatformClass)),
          Core::MemoryPool::GetChunkCount(sizeof(Physics2D::RigidBody)),
          Core::MemoryPool::GetChunkCount(sizeof(Physics2D::JointHinge)),
          Core::MemoryPool::GetChunkCount(sizeof(Physics2D::DragForce)),
          Core::MemoryPool::GetChunkCount(sizeof(Physics2D::GravityForce))};
}

// Hinges the engine refuses and forces no body takes go with their last
// reference; taken ones are held by the engine alone. Pooled blocks are out
// of the sanitizers' sight, so the runs are long enough that one block lost
// per run would need new chunks.
TEST_F(ChainTest, RefusedHingesAndForcesAreReleased) {
  EnterLevel4({2, 0});
  Physics2D::PhysicsEngine& physics = *game->GetPhysicsEngine();
  // The first of the name is the template, which has no body.
  Vantrel::Sprite& bodiless = Sprite("chainL1");
  ASSERT_EQ(bodiless.GetPhysicsId(), 0);
  const std::size_t joints = physics.GetJoints().size();
  const std::vector<int> chunks = ChainChunks();
  int taken = 0;
  for (int run = 0; run < 2 * Core::ElementsPerChunk; ++run) {
    taken += Level4Class::AttachHinge(physics, 0, bodiless.GetPhysicsId(), Math::Point2D(1.0f, 2.0f));
    taken += Level4Class::AttachForce(bodiless, ENGINE_NEW Physics2D::DragForce(1.0f, 1.0f));
    taken += Level4Class::AttachForce(
        bodiless, ENGINE_NEW Physics2D::GravityForce(Math::Vector2D(0.0f, -1.0f), 1.0f));
  }
  EXPECT_EQ(taken, 0);
  EXPECT_EQ(physics.GetJoints().size(), joints);
  EXPECT_EQ(ChainChunks(), chunks);

  const Vantrel::Sprite& copy = *Copies("chainL")[0];
  ASSERT_TRUE(Level4Class::AttachHinge(physics, copy.GetPhysicsId(), 0, Math::Point2D(1.0f, 2.0f)));
  EXPECT_EQ(physics.GetJoints().back()->GetReferenceCount(), 1);
}

// A hundred builds of the level leave the pools as one build left them: the
// copies, their bodies, forces and hinges all go with the level.
TEST_F(BridgeTest, AHundredBuildsLeaveThePoolsAsOne) {
  EnterBridge();
  Steps(2);
  GoTo("Level_4");
  Steps(2);
  const std::vector<int> chunks = ChainChunks();
  for (int build = 0; build < 100; ++build) {
    GoTo("Level_4");
    ASSERT_EQ(Hinges().size(), 14u);
  }
  EXPECT_EQ(ChainChunks(), chunks);
}

// "Level_4" with its HUD layer alone, which holds the load screen and three
// chain templates: there is no "layer1" for copies.
class HudOnlyLevel4Factory : public FixtureFactory {
 public:
  Vantrel::Level* CreateLevel(std::uint32_t index) override {
    if (std::string(LevelName(index) ? LevelName(index) : "") != "Level_4") return FixtureFactory::CreateLevel(index);
    CreateCollisionActors();
    Core::SmartPtr<Vantrel::Level> level(ENGINE_NEW Level4Class());
    level->SetName("Level_4");
    const Core::SmartPtr<Vantrel::Layer> hud(ENGINE_NEW Vantrel::Layer(0.0f));
    hud->SetName("Level_4_HUD");
    level->AddLayer(hud);
    AddSprite(*hud, "loadScreen", false);
    for (int k = 1; k <= 3; ++k) {
      auto* link = ChainPlatformClass::ChainPlatformClassFromAnimations(PlayLevelsTest::Animations(1));
      link->SetName(Core::String(("chainL" + std::to_string(k)).c_str()));
      hud->AddGameObject(link);
    }
    Vantrel::Level* built = level.Get();
    built->AddReference();
    level = nullptr;
    built->DropTemporaryReference();
    return built;
  }
};

// Without a layer 1 no chain is built: the templates stay as they are, shown
// and without bodies, no hinge is made, and the level runs on.
TEST_F(PlayLevelsTest, Level4WithoutItsLayer1BuildsNoChain) {
  factory = ENGINE_NEW HudOnlyLevel4Factory();
  game = &harness->Start<MyGame>(factory);
  harness->RunPasses(4);
  GoTo("Level_4");
  ASSERT_EQ(game->GetCurrentLevel()->GetLayer(1), nullptr);
  Steps(60);
  EXPECT_EQ(LevelName(), Core::String("Level_4"));
  EXPECT_TRUE(game->GetPhysicsEngine()->GetJoints().empty());
  for (const char* name : {"chainL1", "chainL2", "chainL3"}) {
    Vantrel::Layer::GameObjectList named;
    game->GetCurrentLevel()->GetGameObjectsByName(Core::String(name), named);
    ASSERT_EQ(named.size(), 1u) << name;
    EXPECT_TRUE(named[0]->GetVisible()) << name;
    EXPECT_EQ(named[0]->GetPhysicsId(), 0) << name;
  }
}

}  // namespace
}  // namespace MyGameTest
