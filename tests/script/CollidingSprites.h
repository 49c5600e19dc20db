#pragma once

// Sprites with a collision box, with or without a body, as the storms of
// colliding copies make their seeds; how much slower than the machine the
// storms' budgets are set for this one runs a pile of them; and the storms'
// fixture, which holds their passes to the budgets.

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>

#include "CollisionLayerTestSupport.h"
#include "GamePhysicsSettings.h"
#include "MyGame_AnimationSheets.h"
#include "Core_Bounds.h"
#include "Core_SanitizerBuild.h"
#include "GameHarness.h"
#include "OS_CpuDeadline.h"
#include "OneLayerGame.h"
#include "PassStormTest.h"
#include "ScriptLimits.h"
#include "Physics_GravityForce.h"
#include "ScriptTally.h"
#include "Vantrel_Game.h"
#include "Vantrel_GameObject.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Level.h"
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
  sprite->GetCollisionObject()->SetCollisionThickness(GamePhysics::Thickness);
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

// A pile of the storms' own box bodies, settling row on row on a floor in a
// grid layer of the scripts' cell size: the engine's collision, contacts
// and physics over the objects the storms make, as each pass of a storm
// runs them, in the game's own steps.
constexpr int PileBodies = 200;
constexpr int PileRow = 20;
constexpr float PileFloor = 100.0f;
inline Vantrel::Level* BuildPile() {
  auto* level = ENGINE_NEW Vantrel::Level();
  auto* layer = ENGINE_NEW Vantrel::Layer(1.0f);
  level->AddLayer(layer);
  layer->SetCollisionProperties({0.0f, 0.0f}, 2000, 1000, Core::ScriptCellSize);
  layer->AddCollisionData(Math::Point2D(0.0f, PileFloor), Math::Point2D(2000.0f, PileFloor), 0, 1);
  constexpr float Half = 10.0f;
  for (int k = 0; k < PileBodies; ++k) {
    const int row = k / PileRow;
    const float x = 500.0f + 2.0f * Half * static_cast<float>(k % PileRow) + (row % 2 ? Half : 0.0f);
    AddBoxSprite(*layer, x, PileFloor + Half + 2.0f * Half * static_cast<float>(row), Half, Body::Falling);
  }
  return level;
}

// Steps of the pile before it is timed, and the steps of each of the three
// measures.
constexpr int PileSettlingSteps = 10;
constexpr int PileTimedSteps = 10;

// The thread's CPU seconds of PileTimedSteps steps of the pile, the middle
// of three measures, which a moment's load on a busy machine moves less
// than one; in a game of its own in `harness`, which it shuts down, with
// every limit out of reach and the objects' ids counted afresh after.
inline double PileSeconds(Harness::GameHarness& harness) {
  Lua::CloseState();
  if (!Lua::OpenState(ScriptTest::LimitsOutOfReach())) return 0.0;
  ScriptTest::StartOneLevelGame(harness, "Pile", [](std::uint32_t) { return BuildPile(); });
  harness.RunPasses(PileSettlingSteps);
  double seconds[3];
  for (double& measured : seconds) {
    const double before = OS::GetThreadCpuSeconds();
    harness.RunPasses(PileTimedSteps);
    measured = OS::GetThreadCpuSeconds() - before;
  }
  harness.Shutdown();
  Vantrel::GameObject::ResetIdCounter();
  std::sort(std::begin(seconds), std::end(seconds));
  return seconds[1];
}

// What PileSeconds takes in the Release build on the machine the budgets
// are set for (a core of a 2.1 GHz AMD EPYC), where a second of the pass's
// budget is a second.
constexpr double PileSecondsOfTheBudgetMachine = 0.045;

// Whether this build holds a pass to a bound by the thread's clock. The
// claim is the Release build's, which a slower machine or an emulator runs
// at its own pace: valgrind's core runs the pile some 12 times slower and
// the storms' passes 2 to 10 times (their scripts' share is counted in
// seconds by their budgets, whatever the machine), the same from run to
// run. The sanitizers slow each part of the engine by its own factor, the
// storms' passes 3 to 20 times the Release build's, and the heap's state
// moves one pass's time by half as much again from run to run: their build
// checks what they are for, and the budgets' own count, and leaves the
// thread's clock to the Release build.
#if defined(ZEPT_ADDRESS_SANITIZER) || defined(ZEPT_THREAD_SANITIZER)
constexpr bool HoldsPassesToTheClock = false;
#else
constexpr bool HoldsPassesToTheClock = true;
#endif

// A storm of copies grown to the object limit, played in passes of several
// steps' time: the object limit and the budgets as the game has them, and
// this machine's pace, measured on the pile, to hold a pass's thread time
// to. The pace is this machine's beside the budgets' machine, never faster:
// on a slower one every second of a budget stands for more of its seconds.
class ObjectLimitStormTest : public PassStormTest {
 protected:
  void SetUp() override {
    PassStormTest::SetUp();
    if (HoldsPassesToTheClock) {
      const double pile = PileSeconds(harness);
      ASSERT_GT(pile, 0.0) << "the pile the pace is measured on did not run";
      pace = std::max(1.0, pile / PileSecondsOfTheBudgetMachine);
    }
    Lua::CloseState();
    ASSERT_TRUE(Lua::OpenState(ScriptTest::Checking(&Lua::Limits::objectMemoryLimit, &Lua::Limits::passCpuBudget,
                                                    &Lua::Limits::stepCpuBudget)));
    passBudget = Core::PassCpuBudget;
    stepBudget = Core::StepCpuBudget;
  }

  // Has the level's script grow its storm, its function Grow, before the
  // stages of every step, outside the step's budget: the test's drive, the
  // same copies a step on any machine, where a step's budget would stop a
  // slow machine's script part-way through a copy's making.
  void GrowEveryStep() {
    game->SetToolHooks({[this] {
                          game->GetCurrentLevel()->GetScript()->CallHook("Grow");
                          return true;
                        },
                        nullptr});
  }

  // Runs passes of a pass's steps' time, as a slow machine runs them, until
  // `passesAtTheLimit` passes have begun with `whole` holding (the storm
  // grown to the object limit), or `mostPasses` have run; answers how many
  // began so. Every pass keeps within the pass's budget and a step by the
  // budget's own count and, where the build holds passes to the clock, by
  // the thread's clock at this machine's pace; the first pass that does not
  // is the one failure said, and the run ends there. Prints the copies the
  // scripts made (their tally's `made`) and the longest pass.
  int RunPacedPasses(int mostPasses, int passesAtTheLimit, const std::function<bool()>& whole) {
    harness.SetPassLength([] { return StepsInAPass * Harness::GameHarness::PassMs; });
    const double most = pace * (passBudget + stepBudget);
    double longest = 0.0;
    double longestCounted = 0.0;
    int atTheLimit = 0;
    for (int pass = 0; pass < mostPasses && atTheLimit < passesAtTheLimit; ++pass) {
      if (whole()) ++atTheLimit;
      const double before = OS::GetThreadCpuSeconds();
      if (!harness.RunPass()) {
        ADD_FAILURE() << "pass " << pass << " did not run";
        break;
      }
      const double spent = OS::GetThreadCpuSeconds() - before;
      longest = std::max(longest, spent);
      longestCounted = std::max(longestCounted, Lua::GetPassSpent());
      if (Lua::GetPassSpent() > passBudget + stepBudget) {
        ADD_FAILURE() << "pass " << pass << " after " << ScriptTest::ReadTally("made") << " copies counted "
                      << Lua::GetPassSpent() << " s, past the budget and a step (" << passBudget + stepBudget << " s)";
        break;
      }
      if (HoldsPassesToTheClock && spent > most) {
        ADD_FAILURE() << "pass " << pass << " after " << ScriptTest::ReadTally("made") << " copies took " << spent
                      << " s by the thread's clock, past the budget and a step at pace " << pace << " (" << most
                      << " s)";
        break;
      }
    }
    std::printf("%d copies; longest pass: %.2f of the budget and a step by its count, %.3f s by the thread's clock",
                ScriptTest::ReadTally("made"), longestCounted / (passBudget + stepBudget), longest);
    if (HoldsPassesToTheClock) std::printf(", %.2f of the budget and a step at pace %.2f", longest / most, pace);
    std::printf("\n");
    return atTheLimit;
  }

  double pace = 1.0;
};

}  // namespace CollidingSprites
