#pragma once

// Sprites with a collision box, with or without a body, as the storms of
// colliding copies make their seeds; how much slower than the machine the
// storms' budgets are set for this one runs the collision step; and the
// storms' fixture.

#include <algorithm>
#include <iterator>

#include "CollisionBoxField.h"
#include "CollisionLayerTestSupport.h"
#include "MyGame_AnimationSheets.h"
#include "Core_Bounds.h"
#include "OS_CpuDeadline.h"
#include "PassStormTest.h"
#include "ScriptLimits.h"
#include "Physics_GravityForce.h"
#include "Vantrel_Game.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Sprite.h"

namespace CollidingSprites {

enum class Body { None, Floating, Falling };

inline Vantrel::Sprite* NewAnimatedSprite() {
  using GameAssets::FrameGridSheet;
  const Core::SmartPtr<Vantrel::SpriteAnimation> animation(ENGINE_NEW Vantrel::SpriteAnimation(
      Vantrel::Game::GetDirectory() + GameAssets::AnimationFolder + FrameGridSheet::FileName,
      FrameGridSheet::Columns, FrameGridSheet::Rows, {0.1f}));
  return ENGINE_NEW Vantrel::Sprite({animation});
}

// What the game's object recipe gives every collision object it makes.
constexpr float GameThickness = 4.0f;

// A playing sprite at (x, y) in `layer` whose collision object is a solid box
// of half side `half` and the game's thickness, with a body of mass 1 when
// asked, falling under gravity or floating; the game's collision assets
// gain the box's actor.
inline Vantrel::Sprite* AddBoxSprite(Vantrel::Layer& layer, float x, float y, float half, Body body) {
  Vantrel::Game* game = Vantrel::Game::GetInstance();
  game->AddCollisionAssets(CollisionTest::MakeActor({{CollisionTest::SolidBoxFrame(half)}}).release());
  const auto actor = static_cast<std::int32_t>(game->GetCollisionAssets().size()) - 1;
  Vantrel::Sprite* sprite = NewAnimatedSprite();
  layer.AddGameObject(sprite);
  sprite->AddCollision(CollisionTest::NewBox(*game->GetCollisionAssets().back()), layer.GetCollisionLayerIndex());
  sprite->SetCollisionActorIndex(actor);
  sprite->GetCollisionObject()->SetCollisionThickness(GameThickness);
  if (body != Body::None) {
    Physics2D::MassProperties mass(1.0f, 8.0f * half * half / 12.0f, {0.0f, 0.0f});
    sprite->AddPhysicalProperties(&mass, 0);
    if (body == Body::Falling) sprite->AddForce(ENGINE_NEW Physics2D::GravityForce({0.0f, -1.0f}, 9.8f));
  }
  sprite->SetPlaying(true);
  // Where it stands from the first step on, not swept there.
  sprite->SetPosition(x, y);
  sprite->SetOldPosition({x, y});
  return sprite;
}

// The thread's CPU seconds of a few collision steps of a thousand boxes
// moving among each other, as the collision step benchmark makes them: the
// engine's own work, which a slower machine, an emulator or a sanitizer
// build runs slower in about the measure it runs a storm's.
inline double ReferenceWorkSeconds() {
  constexpr int ReferenceSteps = 4;
  CollisionTest::BoxField field(1000, 1);
  const double before = OS::GetThreadCpuSeconds();
  for (int step = 0; step < ReferenceSteps; ++step) field.Step();
  return OS::GetThreadCpuSeconds() - before;
}

// What ReferenceWorkSeconds takes in the Release build on the machine the
// budgets are set for, where a second of the pass's budget is a second.
constexpr double ReferenceSecondsOfTheBudgetMachine = 0.080;

// This machine's pace beside the budgets' machine, never faster: on a
// slower one every second of a budget stands for more of its seconds. The
// middle of three measures, which a moment's load on a busy machine moves
// less than one.
inline double Pace() {
  double seconds[3];
  for (double& measured : seconds) measured = ReferenceWorkSeconds();
  std::sort(std::begin(seconds), std::end(seconds));
  return std::max(1.0, seconds[1] / ReferenceSecondsOfTheBudgetMachine);
}

// A storm of copies grown to the object limit, played in passes of several
// steps' time: the object limit and the budgets as the game has them, and
// this machine's pace to hold a pass's thread time to.
class ObjectLimitStormTest : public PassStormTest {
 protected:
  void SetUp() override {
    PassStormTest::SetUp();
    pace = Pace();
    Lua::CloseState();
    ASSERT_TRUE(Lua::OpenState(ScriptTest::Checking(&Lua::Limits::objectMemoryLimit, &Lua::Limits::passCpuBudget,
                                                    &Lua::Limits::stepCpuBudget)));
    passBudget = Core::PassCpuBudget;
    stepBudget = Core::StepCpuBudget;
  }

  double pace = 1.0;
};

}  // namespace CollidingSprites
