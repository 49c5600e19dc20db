/*
 * Checks what the pusher does to its surroundings in an update: riding a chain platform or pillar,
 * shaking the camera, putting a lost box back, fading a push sound. A test enters a level by name
 * with a few objects of its own, brings them and the pusher's fields into the state it needs, then
 * calls the update directly or runs passes and reads positions, volumes and counters back. The
 * objects are found by name in the level entered last, and the level's name itself selects part of
 * the behaviour.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "LevelMachineryTestSupport.h"
#include "MyGame_PillarClass.h"
#include "MyGame_PusherClass.h"
#include "PusherScene.h"
#include "Vantrel_Camera.h"
#include "Vantrel_Sound.h"
#include "Vantrel_Text.h"

namespace MyGameTest {
namespace {

class WorldTest : public LevelMachineryTest {
 protected:
  // Two steps run before Enter returns, so whatever a test sets afterwards is not disturbed by
  // them.
  void Enter(const char* level, Content content) {
    Play(level, std::move(content), {}, [this](MyGame&) { factory->levelObject = &FixtureFactory::PlainLevel; });
    Steps(2);
  }
  // Looks the pusher up at each call instead of keeping a pointer, because some tests enter
  // several levels in a loop. The level must hold a pusher, as the result is dereferenced at once.
  PusherClass& P() const { return *Find<PusherClass>("pusher"); }
};

TEST_F(WorldTest, OnlyStrictlyBetween76And81AboveThePlatformIsThePusherCarried) {
  // The two ends of the range, 76 and 81, do not carry; 78 is the sample inside it.
  for (const float height : {76.0f, 78.0f, 81.0f}) {
    SCOPED_TRACE(height);
    Enter("Level_4", [](MyLevelFactory& factory, int layer) {
      if (layer == 1) AddSprite(*factory.layer1, "chainPlat", true);
    });
    auto* chain = Find<Vantrel::Sprite>("chainPlat");
    chain->SetPosition(40.0f, P().GetPositionY() - height);
    // The platform stands at x 40 and was at 37 before, so it has moved 3 to the right, which is
    // the distance a carried pusher gains.
    P().chainPrevPosition = Math::Point2D(37.0f, chain->GetPositionY());
    const float x = P().GetPositionX();
    // Called directly and not through a step, so nothing but this update can move the pusher
    // between reading x and checking it.
    P().UpdateWorldInteraction();
    EXPECT_EQ(P().GetPositionX(), height == 78.0f ? x + 3.0f : x);
  }
}

TEST_F(WorldTest, TheFourStepsAfterAContactRestoreItsAnimationAndFlip) {
  Enter("Level_4", [](MyLevelFactory& factory, int layer) {
    if (layer == 1) AddSprite(*factory.layer1, "chainPlat", true);
  });
  auto* chain = Find<Vantrel::Sprite>("chainPlat");
  chain->SetPosition(0.0f, P().GetPositionY() - 78.0f);
  // The previous position equals the present one: the contact is made, but there is no movement to
  // carry the pusher along.
  P().chainPrevPosition = chain->GetPosition();
  P().SetCurrentAnimationIndex(PusherClass::JumpForwardAnimation, true);
  P().SetFlipHorizontal(true);
  P().UpdateWorldInteraction();
  // At 200 above, the platform is far outside the contact range, so the updates that follow have
  // no contact.
  chain->SetPosition(0.0f, P().GetPositionY() - 200.0f);
  for (int step = 1; step <= 5; ++step) {
    // Animation and flip are changed before each update, so a restored value can only come from
    // that update. Steps 1 to 4 bring back the jump and the flip; step 5 leaves idle and unflipped
    // as set here.
    P().SetCurrentAnimationIndex(PusherClass::IdleAnimation, true);
    P().SetFlipHorizontal(false);
    P().UpdateWorldInteraction();
    const bool restored = step <= 4;
    EXPECT_EQ(P().GetCurrentAnimationIndex(),
              restored ? PusherClass::JumpForwardAnimation : PusherClass::IdleAnimation) << step;
    EXPECT_EQ(P().GetFlipHorizontal(), restored) << step;
  }
}

TEST_F(WorldTest, WithBothChainAndBoxAStepWithoutContactHoldsTwice) {
  Enter("Level_4", [](MyLevelFactory& factory, int layer) {
    if (layer != 1) return;
    // Both objects are kept well away from the pusher, so neither is in contact.
    AddSprite(*factory.layer1, "chainPlat", true)->SetPosition(0.0f, 300.0f);
    AddSprite(*factory.layer1, "box1", true)->SetPosition(300.0f, 300.0f);
  });
  P().animHoldFrames = 0;
  P().UpdateWorldInteraction();
  // The chain and the box each add one to the count in the same update, hence 0 becomes 2.
  EXPECT_EQ(P().animHoldFrames, 2);
  P().animHoldFrames = 29;
  P().UpdateWorldInteraction();
  // Two additions would give 31, but the count stops at 30.
  EXPECT_EQ(P().animHoldFrames, 30);
}

TEST_F(WorldTest, InLevel10ThePusherTouchingThePillarGainsFiveTimesItsVelocity) {
  for (const char* level : {"Level_10", "Level_9"}) {
    SCOPED_TRACE(level);
    // The pillar's side 3 units ahead of the pusher's feet circle (radius
    // 10 about (x + 1, y - 54)).
    Enter(level, [](MyLevelFactory& factory, int layer) {
      if (layer != 1) return;
      // The feet circle ends at 0 + 1 + 10 = 11, and the pillar's near side lies at 34 - 20 = 14,
      // which leaves the gap of 3.
      PusherScene::AddBlock(factory, *factory.layer1, ENGINE_NEW PillarClass(), "pillar", 34.0f,
                            PusherScene::StandingY - 54.0f, 20.0f, 20.0f, 1.0f);
    });
    Place(P(), 0.0f, PusherScene::StandingY);
    bool touching = false;
    for (int step = 0; step < 20 && !touching; ++step) {
      // The velocity is given again before each step, so that the approach goes on whatever the
      // step did to it. The loop ends at the first contact, or after 20 steps without one.
      P().SetVelocity(Math::Vector2D(8.0f, 0.0f));
      Steps(1);
      touching = P().GetCollisionResults().IsCollidedWithSprite(Core::String("pillar"), true);
    }
    // Without a contact the checks below would say nothing about carrying, so the test stops here.
    ASSERT_TRUE(touching);
    auto* pillar = Find<PillarClass>("pillar");
    pillar->SetVelocity(Math::Vector2D(2.0f, 1.0f));
    P().SetVelocity(Math::Vector2D(3.0f, -4.0f));
    P().animHoldFrames = 7;
    P().UpdateWorldInteraction();
    const bool carried = std::string(level) == "Level_10";
    // Five times the pillar's (2, 1) is added to the pusher's (3, -4): 3 + 10 = 13 and -4 + 5 = 1.
    // In Level_9 the same contact changes neither the velocity nor the hold count.
    EXPECT_FLOAT_EQ(VelocityOf(P()).x, carried ? 13.0f : 3.0f);
    EXPECT_FLOAT_EQ(VelocityOf(P()).y, carried ? 1.0f : -4.0f);
    EXPECT_EQ(P().animHoldFrames, carried ? 0 : 7);
  }
}

TEST_F(WorldTest, TheFanTurnsHalfADegreeAnUpdate) {
  Enter("Level_3", [](MyLevelFactory& factory, int layer) {
    if (layer == 1) AddSprite(*factory.layer1, "fan", true);
  });
  auto* fan = Find<Vantrel::Sprite>("fan");
  fan->SetRotationAngle(10.0f);
  P().UpdateWorldInteraction();
  EXPECT_FLOAT_EQ(fan->GetRotationAngle(), 10.5f);
  // The second call shows that the half degree is added to the angle the sprite has, and not to a
  // fixed start.
  P().UpdateWorldInteraction();
  EXPECT_FLOAT_EQ(fan->GetRotationAngle(), 11.0f);
}

// The camera's x after each call from `state` until it is back at rest.
std::vector<int> ShakeStates(PusherClass& pusher, Vantrel::Camera& camera, int state, float& lowest, float& highest) {
  camera.SetPosition(0.0f, 0.0f);
  pusher.cameraShakeState = state;
  // Holds the states in the order they were entered, a repeated one once: calls that leave 1, 1, 2
  // behind are recorded as 1, 2.
  std::vector<int> states{state};
  // Both extremes start from the origin, so lowest is never above 0 and highest never below it.
  lowest = highest = 0.0f;
  // The limit of 40 calls ends the loop if the state never returns to 0; the list then lacks its
  // final 0 and the caller's comparison fails.
  for (int call = 0; call < 40 && pusher.cameraShakeState != 0; ++call) {
    pusher.ShakeCamera();
    lowest = std::min(lowest, camera.GetPositionX());
    highest = std::max(highest, camera.GetPositionX());
    if (pusher.cameraShakeState != states.back()) states.push_back(pusher.cameraShakeState);
  }
  return states;
}

TEST_F(WorldTest, ABlastSwingsTheCameraAndItComesBackToTheOrigin) {
  Enter("Level_1", nullptr);
  auto* camera = Find<Vantrel::Camera>("camera0");
  float lowest = 0.0f, highest = 0.0f;
  // State 1 swings left to about -1, state 2 swings right to 1 and state 3 comes back. The bounds
  // on lowest allow the turn to overshoot -1 by less than 0.21.
  EXPECT_EQ(ShakeStates(P(), *camera, 1, lowest, highest), (std::vector<int>{1, 2, 3, 0}));
  EXPECT_LE(lowest, -1.0f);
  EXPECT_GT(lowest, -1.21f);
  EXPECT_GE(highest, 1.0f);
  EXPECT_EQ(ShakeStates(P(), *camera, 2, lowest, highest), (std::vector<int>{2, 3, 0}));
  // No swing to the left: at most the last step back past 0.
  EXPECT_GT(lowest, -0.21f);
  EXPECT_GE(highest, 1.0f);
  // The run above ended in state 0. A call in that state puts a displaced camera straight back at
  // the origin.
  camera->SetPosition(0.3f, 0.2f);
  P().ShakeCamera();
  EXPECT_EQ(camera->GetPositionX(), 0.0f);
  EXPECT_EQ(camera->GetPositionY(), 0.0f);
}

struct ResetCase {
  const char* level;
  bool pillar;
  // Where the box is placed to count as lost: either far below the level or beyond its right side.
  float lostX, lostY;
  // Where the update has to put it, which depends on the level and not on how the box was lost;
  // Level_10 has a case for both ways.
  float backX, backY;
};

TEST_F(WorldTest, ALostBoxIsPutBackAtItsLevelsStartAtRest) {
  const ResetCase cases[] = {
      {"Level_5", true, 0, -450, -245, 308}, {"Level_9", true, 0, -450, 90, 270},
      {"Level_7", false, 0, -450, 272, 262}, {"Level_10", false, 0, -450, -40, 327},
      {"Level_10", false, 405.5f, 0, -40, 327}, {"EndCredits", false, 408.5f, 0, -6, 278},
  };
  for (const ResetCase& c : cases) {
    SCOPED_TRACE(std::string(c.level) + " " + std::to_string(c.lostX) + "," + std::to_string(c.lostY));
    Enter(c.level, [c](MyLevelFactory& factory, int layer) {
      if (layer != 1) return;
      AddBody(*factory.layer1, ENGINE_NEW Vantrel::Sprite(), "box1", 0.0f, 300.0f);
      if (c.pillar) AddBody(*factory.layer1, ENGINE_NEW PillarClass(), "pillar", 600.0f, 0.0f);
      AddText(*factory.layer1, "juggleText");
    });
    // Counter, velocity and angle start at values other than 0, so that a reset can be told from a
    // value that was never touched.
    game->juggleCounter = 7;
    auto* box = Find<Vantrel::Sprite>("box1");
    box->SetPosition(c.lostX, c.lostY);
    box->SetVelocity(Math::Vector2D(5.0f, -9.0f));
    box->SetRotationAngle(30.0f);
    P().UpdateWorldInteraction();
    EXPECT_EQ(box->GetPositionX(), c.backX);
    EXPECT_EQ(box->GetPositionY(), c.backY);
    EXPECT_EQ(box->GetRotationAngle(), 0.0f);
    EXPECT_EQ(VelocityOf(*box).x, 0.0f);
    EXPECT_EQ(VelocityOf(*box).y, 0.0f);
    const bool credits = std::string(c.level) == "EndCredits";
    // The count is cleared, and its text set to 0, just in EndCredits; elsewhere the 7 has to
    // survive the reset.
    EXPECT_EQ(game->juggleCounter, credits ? 0 : 7);
    if (credits) {
      EXPECT_EQ(Find<Vantrel::Text>("juggleText")->GetText(), "0");
    }
  }
}

TEST_F(WorldTest, InLevel2ACrushedBoxIsPinnedUntilItsAnimationEndsThenPutBack) {
  Enter("Level_2", [](MyLevelFactory& factory, int layer) {
    if (layer != 1) return;
    AddBody(*factory.layer1, ENGINE_NEW Vantrel::Sprite(PusherScene::PusherAnimations()), "box1", 0.0f,
            300.0f);
    AddBody(*factory.layer1, ENGINE_NEW PillarClass(), "pillar", 600.0f, 0.0f);
  });
  auto* box = Find<Vantrel::Sprite>("box1");
  box->SetCurrentAnimationIndex(1, true);
  // Without looping the animation comes to an end, and that end is what releases the box.
  box->SetLoop(false);
  box->SetPlaying(true);
  // The x at which the box is held while it is being crushed.
  P().crushedBoxX = 12.0f;
  int pinned = 0;
  for (int step = 0; step < 120 && box->GetCurrentAnimationIndex() == 1; ++step) {
    harness->RunPass();
    // In the pass in which the animation ends the box has already been put back, so the pinned
    // position no longer applies.
    if (box->GetCurrentAnimationIndex() != 1) break;
    // Pinned in the pusher's update; the physics stage after it lets the
    // gravity forces the crush piles up pull the box a little.
    EXPECT_NEAR(box->GetPositionY(), -217.0f, 0.5f);
    EXPECT_EQ(box->GetPositionX(), 12.0f);
    ++pinned;
  }
  // Guards against a loop that left at its first pass and so checked no pinned position at all.
  EXPECT_GT(pinned, 0);
  EXPECT_EQ(box->GetCurrentAnimationIndex(), 0);
  EXPECT_EQ(box->GetPositionX(), -130.0f);
  EXPECT_NEAR(box->GetPositionY(), 255.0f, 0.5f);
}

TEST_F(WorldTest, TheVovoSoundHoldsTenStepsThenFadesOverTwentyAndIsLeftAloneWhileMuted) {
  for (const bool muted : {false, true}) {
    SCOPED_TRACE(muted);
    Enter("Level_1", [](MyLevelFactory& factory, int layer) {
      if (layer != 1) return;
      AddSprite(*factory.layer1, "box1", true)->SetPosition(300.0f, 300.0f);
      auto* sound = ENGINE_NEW Vantrel::Sound();
      sound->SetName("boxVovoFX");
      factory.layer1->AddGameObject(sound);
    });
    game->muted = muted;
    auto* sound = Find<Vantrel::Sound>("boxVovoFX");
    // A volume that the fade does not pass through, so that in the muted case an untouched sound
    // can be recognised.
    sound->SetVolume(0.5f);
    // As the last step of pushing leaves them.
    P().vovoSoundHold = 10;
    P().vovoSoundVolume = 1.0f;
    for (int step = 1; step <= 10; ++step) P().UpdateWorldInteraction();
    EXPECT_EQ(P().vovoSoundVolume, 1.0f);
    EXPECT_EQ(P().vovoSoundHold, 0);
    P().UpdateWorldInteraction();
    EXPECT_FLOAT_EQ(P().vovoSoundVolume, 0.95f);
    // The pusher's own volume falls whether or not the game is muted; mute just keeps it from
    // being handed to the sound.
    EXPECT_FLOAT_EQ(sound->GetVolume(), muted ? 0.5f : 0.95f);
    // Brings the fade to 19 steps, 1 - 19 * 0.05 = 0.05, so one more is needed to reach 0.
    for (int step = 2; step <= 19; ++step) P().UpdateWorldInteraction();
    EXPECT_GT(P().vovoSoundVolume, 0.0f);
    P().UpdateWorldInteraction();
    EXPECT_LE(P().vovoSoundVolume, 1e-5f);
    // A last value a hair below 0 is ignored by the sound, which keeps the 0.05 before it.
    if (muted) {
      EXPECT_EQ(sound->GetVolume(), 0.5f);
    } else {
      EXPECT_NEAR(sound->GetVolume(), 0.0f, 0.0501f);
    }
  }
}

}  // namespace
}  // namespace MyGameTest
