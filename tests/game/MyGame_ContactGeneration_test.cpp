/*
 * Drops or pushes plain blocks at each other or at a floor segment, lets the physics run a fixed
 * number of passes, and judges the contact rules by where the blocks end up. Each test enters a
 * level by name, because the name selects the rules, and its content callback fills layer 1 only.
 * Blocks are then looked up by the same names that the rules match on.
 */
#include <gtest/gtest.h>

#include "LevelMachineryTestSupport.h"
#include "Physics_GravityForce.h"
#include "PusherScene.h"
#include "Vantrel_Game.h"
#include "Vantrel_StaticCollisionFile.h"

namespace MyGameTest {
namespace {

// Bodies of the pusher's scene (floor at y -300), without the pusher, in a
// level whose contact rules the game's hook applies.
class ContactGenerationTest : public LevelMachineryTest {
 protected:
  void Enter(const char* level, Content content) {
    PusherScene::Options options;
    options.pusher = false;
    options.companions = false;
    Play(level, std::move(content), options,
         [this](MyGame&) { factory->levelObject = &FixtureFactory::PlainLevel; });
  }
  static Vantrel::Sprite* Block(MyLevelFactory& factory, const char* name, float x, float y, float half) {
    return PusherScene::AddBlock(factory, *factory.layer1, ENGINE_NEW Vantrel::Sprite(), name, x, y, half, half,
                                 1.0f);
  }
};

TEST_F(ContactGenerationTest, InLevel2TheBoxStopsOnThePillarWhichTheBoxDoesNotMove) {
  Enter("Level_2", [](MyLevelFactory& factory, int layer) {
    if (layer != 1) return;
    Block(factory, "pillar", 0.0f, 0.0f, 20.0f);
    Block(factory, "box1", 0.0f, 60.0f, 10.0f)
        ->AddForce(ENGINE_NEW Physics2D::GravityForce(Math::Vector2D(0.0f, -1.0f), 100.0f));
  });
  // The box starts at y 60 and would rest at 30: the pillar's top is at 20 and the box's half size
  // is 10. The window of 25 to 35 leaves room for slight sinking or bouncing.
  auto* pillar = Find<Vantrel::Sprite>("pillar");
  auto* box = Find<Vantrel::Sprite>("box1");
  Steps(90);
  EXPECT_GT(box->GetPositionY(), 25.0f);
  EXPECT_LT(box->GetPositionY(), 35.0f);
  // Exact zeros, since a one-way contact must give the pillar no push at all, not merely a small
  // one.
  EXPECT_EQ(VelocityOf(*pillar).x, 0.0f);
  EXPECT_EQ(VelocityOf(*pillar).y, 0.0f);
  EXPECT_EQ(pillar->GetPositionY(), 0.0f);
}

TEST_F(ContactGenerationTest, InLevel2APillarPushedIntoTheFloorPassesThroughIt) {
  // The same block under another name stops on the floor: the contact is
  // there to refuse.
  const struct {
    const char* name;
    bool passes;
  } cases[] = {{"pillar", true}, {"doodad", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Enter("Level_2", [&c](MyLevelFactory& factory, int layer) {
      if (layer != 1) return;
      // Facing up: the solid lies on the right of a floor run left to right.
      Vantrel::AddStaticLineSegment(*Vantrel::Game::GetInstance()->GetCollisionEngine(),
                                    factory.layer1->GetCollisionLayerIndex(), {-700.0f, PusherScene::FloorY},
                                    {700.0f, PusherScene::FloorY}, 0, PusherScene::FloorUserId);
      Block(factory, c.name, 300.0f, PusherScene::FloorY + 25.0f, 20.0f);
    });
    auto* block = Find<Vantrel::Sprite>(c.name);
    for (int step = 0; step < 20; ++step) {
      // The velocity is set anew before each pass, so a contact that stopped the block in one pass
      // does not end the push.
      block->SetVelocity(Math::Vector2D(0.0f, -20.0f));
      harness->RunPass();
    }
    if (c.passes) {
      // The block starts 25 above the floor, so passing means a descent of more than 45. A stopped
      // block rests with its centre 20 above the floor, and the other branch allows it to sink 5.
      EXPECT_LT(block->GetPositionY(), PusherScene::FloorY - 20.0f);
    } else {
      EXPECT_GT(block->GetPositionY(), PusherScene::FloorY + 15.0f);
    }
  }
}

TEST_F(ContactGenerationTest, InLevel1ThePusherAndAShellPassThroughEachOther) {
  Enter("Level_1", [](MyLevelFactory& factory, int layer) {
    if (layer != 1) return;
    Block(factory, "pusher", -60.0f, 0.0f, 10.0f);
    Block(factory, "vovoOrb", 0.0f, 0.0f, 10.0f);
  });
  auto* pusher = Find<Vantrel::Sprite>("pusher");
  auto* shell = Find<Vantrel::Sprite>("vovoOrb");
  for (int step = 0; step < 60; ++step) {
    pusher->SetVelocity(Math::Vector2D(120.0f, 0.0f));
    harness->RunPass();
  }
  // Both half sizes are 10, so the edges part again at x 20; beyond 30 the pusher has gone right
  // through.
  EXPECT_GT(pusher->GetPositionX(), 30.0f);
  EXPECT_EQ(shell->GetPositionX(), 0.0f);
}

}  // namespace
}  // namespace MyGameTest
