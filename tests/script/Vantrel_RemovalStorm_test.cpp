// A level script that makes, in one step, as many copies of a sprite as the
// object limit lets scripts make, and destroys them all in the next, over
// and over: tens of thousands of removals a step. The engine's work for the
// copies that leave (their nodes out of the scene group, their entries out
// of the layer's update order and name lookup, the copies freed) grows with
// what it handles, as their making does. So each step that removes the
// copies has a budget of a few times the step that made them, by the
// thread's CPU time: work that no removal touches and that grows linearly
// with the copies, measured a step before the removal it is the budget of,
// so that a slower or busier machine, an emulator or a sanitizer build makes
// both dearer alike, and the budget does not grow with the removals' work.
// Removals that searched and shifted the scene group's children once for
// each copy cost some ten times the making and more.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <lua.hpp>

#include "Core_Bounds.h"
#include "OS_CpuDeadline.h"
#include "OneLayerGame.h"
#include "PassStormTest.h"
#include "ScriptLimits.h"
#include "ScriptTally.h"
#include "Vantrel_Game.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Level.h"
#include "Vantrel_MadeCopies.h"
#include "Vantrel_Sprite.h"

namespace {

// Every other step, `copies` copies of the seed made and added; on the
// steps between, all of them destroyed and collected, so that they are
// freed in the step that removes them. Every step counted.
constexpr const char* RemovalStormScript = R"lua(
local layer = self:GetLayer(0)
local seed = self:GetGameObjectsByName("seed")[1]
local made = {}
function Update()
  if #made == 0 then
    for i = 1, copies do
      local copy = seed:Clone()
      layer:AddGameObject(copy)
      made[i] = copy
    end
  else
    for i = 1, #made do made[i]:Destroy() end
    made = {}
    collectgarbage("collect")
  end
  tally.steps = tally.steps + 1
end
)lua";

// A removal's budget, in the making of its copies. The removals, their
// collection with them, cost about as much as the making on an idle
// machine, and half of it in a sanitizer build or under an emulator; a
// machine busier in one step than in the step beside it makes one of them
// dearer by a half and more.
constexpr double RemovalBudgetInMakings = 4.0;
constexpr int RemovalPasses = 3;

class RemovalStormTest : public PassStormTest {
 protected:
  void SetUp() override {
    PassStormTest::SetUp();
    // The steps' CPU time is the one limit the test holds them to.
    Lua::CloseState();
    ASSERT_TRUE(Lua::OpenState(ScriptTest::LimitsOutOfReach()));
    copies = CopiesTheObjectLimitAllows();
    lua_State* L = Lua::GetState();
    lua_pushnumber(L, static_cast<double>(copies));
    lua_setglobal(L, "copies");
    ScriptTest::StartTally({"steps"});
    // Every pass from the first after the boot runs four steps.
    harness.SetPassLength([] { return StepsInAPass * Harness::GameHarness::PassMs; });
    const Core::String storm(Write("storm.lua", RemovalStormScript).c_str());
    game = &ScriptTest::StartOneLevelGame(harness, "RemovalStorm",
                                          [storm](std::uint32_t) { return ScriptTest::SeedLevel(storm); });
    game->SetToolHooks({[this] { return BeginStep(); }, [this] { EndStep(); }});
  }

  // As many copies as the game's object limit counts.
  static std::size_t CopiesTheObjectLimitAllows() {
    const Core::SmartPtr<Vantrel::Sprite> sprite(ENGINE_NEW Vantrel::Sprite());
    return Core::ObjectMemoryLimit / Vantrel::MadeObjectBytes(*sprite);
  }

  bool BeginStep() {
    stepBegan = OS::GetThreadCpuSeconds();
    return true;
  }

  // A step after which the layer holds the copies made them, and its CPU
  // time is the budget of the next, which removes them.
  void EndStep() {
    const double spent = OS::GetThreadCpuSeconds() - stepBegan;
    const auto held = static_cast<std::size_t>(game->GetCurrentLevel()->GetLayer(0)->GetGameObjectsCount());
    if (held > 1) {
      EXPECT_EQ(held, 1 + copies);
      making = spent;
      return;
    }
    ++removals;
    EXPECT_LE(spent, RemovalBudgetInMakings * making) << "removal " << removals << ", its making " << making << " s";
    costliest = std::max(costliest, spent / making);
  }

  std::size_t copies = 0;
  double stepBegan = 0.0;
  // The CPU time of the step that made the copies last.
  double making = 0.0;
  int removals = 0;
  // The most a removal cost, in its making.
  double costliest = 0.0;
};

// Every removal of the copies within its budget; the script ran every step
// whole, and the layer held the seed and the copies just made, no more.
// Prints the costliest removal, a figure rather than an assertion.
TEST_F(RemovalStormTest, EveryRemovalOfTheCopiesStaysWithinItsBudget) {
  RunPasses(RemovalPasses, [] { return true; });
  ASSERT_FALSE(HasFatalFailure());
  std::printf("%zu copies a step; costliest removal: %.2f of its making, %.2f of its budget\n", copies, costliest,
              costliest / RemovalBudgetInMakings);
  EXPECT_EQ(ScriptTest::ReadTally("steps"), RemovalPasses * StepsInAPass);
  EXPECT_EQ(removals, RemovalPasses * StepsInAPass / 2);
  EXPECT_TRUE(lines.empty()) << Lines();
  EXPECT_TRUE(harness.GetReports().empty()) << harness.GetReports().front();
}

}  // namespace
