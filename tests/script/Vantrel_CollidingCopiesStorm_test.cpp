// A level script that copies one object of its level, a few hundred copies a
// step, until the object limit refuses a copy, then leaves them alone: each
// kind of object a script can copy (a sprite with a collision box, one with
// a body, a particle system, a text), the copies stacked where the object
// stands or scattered over the layer's grid. What the engine does every step
// for what the script made (the collision step, the physics step, the
// particles' update) runs outside the scripts' budgets: the object limit
// counts each copy for what it holds, and a collision step hands to the
// narrow phase every pair of copies that meet few others and the pairs of
// crowded ones no further than its bounds, so that, by the thread's clock at
// this machine's pace (the Release build's claim), no pass runs past the
// pass's budget and a step whatever the kind. The bounds' line is said once
// where they are met.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <lua.hpp>
#include <string>

#include "CollidingSprites.h"
#include "Core_Bounds.h"
#include "OS_CpuDeadline.h"
#include "OneLayerGame.h"
#include "PassStormTest.h"
#include "ScriptLimits.h"
#include "ScriptTally.h"
#include "Vantrel_Game.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Level.h"
#include "Vantrel_ParticleSystem.h"
#include "Vantrel_Sprite.h"
#include "Vantrel_Text.h"

namespace CollidingCopies {
namespace {

// Copies `copiesPerStep` a step until a copy is refused; a scattered copy is
// placed on a lattice over the grid's 640 by 480 units, stacked ones stay
// where the seed is. The test has it grow before each step's stages
// (GrowEveryStep), the same copies a step on any machine.
constexpr const char* CopyingScript = R"lua(
tally.starts = tally.starts + 1
local layer = self:GetLayer(0)
local seed = self:GetGameObjectsByName("seed")[1]
function Grow()
  if tally.refused > 0 then return end
  for i = 1, copiesPerStep do
    local made, copy = pcall(seed.Clone, seed)
    if not made then
      tally.refused = 1
      return
    end
    if scattered then
      local k = tally.made
      copy:SetPosition(20 + (k * 37) % 600, 20 + (k * 53) % 440)
    end
    layer:AddGameObject(copy)
    tally.made = tally.made + 1
  end
end
)lua";

constexpr int CopiesPerStep = 400;
// Passes after the last copy is made: the copies' steps go on unchanged.
constexpr int PassesAtTheLimit = 3;
// A pass of four steps makes 1,600 copies: 32,768 copies of the lightest
// kind at 4 KB, in 21 passes, with room to spare.
constexpr int MostPasses = 40;
// Where the seed, and its stacked copies, stand: inside the grid's first
// cell.
constexpr float SeedX = 50.0f;
constexpr float SeedY = 50.0f;
constexpr float HalfBox = 10.0f;

enum class Kind { Box, Body, Particles, Text };

struct StormCase {
  const char* name;
  Kind kind;
  bool scattered;
  // Whether the broad phase's bound is met, and says its line: boxes left
  // where they were put pair with nothing; bodies settling on each other in
  // a stack are a crowd, while bodies scattered over the grid each overlap
  // a few others, and every pair of theirs is tested.
  bool meetsPairsBound;
};

std::string CaseName(const testing::TestParamInfo<StormCase>& info) { return info.param.name; }

// The seed, at (SeedX, SeedY) in `layer`: what a script's copies copy.
void AddSeed(Kind kind, Vantrel::Layer& layer) {
  const Core::String directory = Vantrel::Game::GetDirectory();
  Vantrel::GameObject* seed = nullptr;
  if (kind == Kind::Box || kind == Kind::Body) {
    seed = CollidingSprites::AddBoxSprite(layer, SeedX, SeedY, HalfBox,
                                          kind == Kind::Body ? CollidingSprites::Body::Falling
                                                             : CollidingSprites::Body::None);
  } else if (kind == Kind::Particles) {
    auto* system = Vantrel::ParticleSystem::ParticleSystemFromTexture(
        directory + Vantrel::ParticleSystem::TextureFolder + "Particle_Texture.png", 40, 256.0f, {0.0f, -20.0f});
    system->SetEmitter(ENGINE_NEW Vantrel::DiskEmitter());
    system->SetEmissionRate(30.0f, 60.0f);
    system->SetParticleLifeTime(0.3f, 1.1f);
    system->SetParticleSpeed(10.0f, 40.0f);
    seed = system;
    layer.AddGameObject(system);
  } else {
    seed = ENGINE_NEW Vantrel::Text("Score 0", directory + "\\Resources\\Fonts\\DefaultFont\\DefaultFont");
    layer.AddGameObject(seed);
  }
  seed->SetName("seed");
  seed->SetPosition(SeedX, SeedY);
}

class CollidingCopiesStormTest : public CollidingSprites::ObjectLimitStormTest,
                                 public testing::WithParamInterface<StormCase> {
 protected:
  void SetUp() override {
    ObjectLimitStormTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    StartStorm();
  }

  void StartStorm() {
    lua_State* L = Lua::GetState();
    lua_pushnumber(L, CopiesPerStep);
    lua_setglobal(L, "copiesPerStep");
    lua_pushboolean(L, GetParam().scattered);
    lua_setglobal(L, "scattered");
    ScriptTest::StartTally({"starts", "made", "refused"});
    const Core::String script(Write("copies.lua", CopyingScript).c_str());
    const Kind kind = GetParam().kind;
    game = &ScriptTest::StartOneLevelGame(harness, "Storm", [script, kind](std::uint32_t) {
      auto* level = ENGINE_NEW Vantrel::Level();
      auto* layer = ENGINE_NEW Vantrel::Layer(1.0f);
      level->AddLayer(layer);
      AddSeed(kind, *layer);
      level->SetScriptName(script);
      level->RunScript();
      return level;
    });
    GrowEveryStep();
  }
};

// Passes of four steps' time, as a slow machine runs them, until the script
// has met the object limit and a few passes after: each within the pass's
// budget and a step by the scripts' own count and, in the Release build, by
// the thread's clock at this machine's pace.
TEST_P(CollidingCopiesStormTest, NoPassRunsPastTheBudgetAndAStepAtTheObjectLimit) {
  const int atTheLimit =
      RunPacedPasses(MostPasses, PassesAtTheLimit, [] { return ScriptTest::ReadTally("refused") > 0; });
  ASSERT_FALSE(HasFailure());
  ASSERT_EQ(atTheLimit, PassesAtTheLimit) << "the object limit was not met";
  EXPECT_EQ(ScriptTest::ReadTally("starts"), 1);
  const std::string bound = "past those go untested that step";
  const auto said = std::count_if(harness.GetReports().begin(), harness.GetReports().end(),
                                  [&bound](const std::string& report) { return report.find(bound) != std::string::npos; });
  EXPECT_EQ(said, GetParam().meetsPairsBound ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CollidingCopiesStormTest,
                         testing::Values(StormCase{"StackedBoxes", Kind::Box, false, false},
                                         StormCase{"ScatteredBoxes", Kind::Box, true, false},
                                         StormCase{"StackedBodies", Kind::Body, false, true},
                                         StormCase{"ScatteredBodies", Kind::Body, true, false},
                                         StormCase{"StackedParticleSystems", Kind::Particles, false, false},
                                         StormCase{"ScatteredParticleSystems", Kind::Particles, true, false},
                                         StormCase{"StackedTexts", Kind::Text, false, false},
                                         StormCase{"ScatteredTexts", Kind::Text, true, false}),
                         CaseName);

}  // namespace
}  // namespace CollidingCopies
