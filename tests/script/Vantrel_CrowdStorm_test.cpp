// What a crowd costs is its own. A level script grows a crowd to the object
// limit in one layer of a level whose grid spans 2,000 by 1,000 units in
// cells of 100, while far from it, in the same layer or the next, two boxes
// A and B are driven into each other every other step and a body stands on
// a box: copies of a box stacked and moving, stacked and idle, spread beyond
// the grid's left side (all clamped into its first column) and moving, a
// burst of debris flying apart from one point, copies moving, or bodies
// given a velocity once, in a cell that the script filled with thousands of
// static shapes, and bodies moving about with the physics accuracy at its
// most. Every pass stays within the pass's budget and a step, by the
// budget's count and, in the Release build, by the thread's clock at this
// machine's pace; A meets B on every step they move into each other, the
// body never sinks into its box, and what the crowd leaves untested is said
// once, by the crowd's layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <lua.hpp>
#include <string>
#include <vector>

#include "CollidingSprites.h"
#include "CollisionCrowdLines.h"
#include "Core_Bounds.h"
#include "GameHarness.h"
#include "GamePhysicsSettings.h"
#include "OneLayerGame.h"
#include "PassStormTest.h"
#include "ScriptLimits.h"
#include "ScriptTally.h"
#include "Vantrel_Game.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Level.h"
#include "Vantrel_Sprite.h"

namespace CrowdStorm {
namespace {

// Each step, before the step's stages, the test has the script grow its
// crowd (Grow): `copiesPerStep` more copies of the seed until one is
// refused, each put in its place as `kind` says, where it is and where it
// was (placed, not swept there from the seed), and set flying. A burst's
// debris fly apart from where the seed floats, each at its own angle and
// speed, until the object limit. Then, in the step, Update: first what the
// last collision step made of the far pair and the body, then the far
// pair's next places (every other step A and B move ten units into each
// other, and back the next), then the crowd's sway. The level's statics are
// the script's too, added once (AddStatics) before the storm's passes.
//
// The growth is the test's drive, outside the step's budget, so that the
// crowd is the same however fast the machine: a copy takes part in
// collision steps from its making on, in the layer or not, and a slow
// machine's step whose budget stopped the script between a copy's making
// and its placing would sweep that copy from the seed across the crowd. A
// sway the budget stops part-way leaves each copy at one of its two places.
constexpr const char* CrowdScript = R"lua(
tally.starts = tally.starts + 1
tally.lowest = 1e9
local crowdLayer = self:GetLayer(0)
local function Named(name) return self:GetGameObjectsByName(name)[1] end
local seed, a, b, body = Named("seed"), Named("a"), Named("b"), Named("body")
local copies = {}
local step = 0
local overlapped = false

local function Put(copy, x, y)
  copy:SetPosition(x, y)
  copy:SetOldPosition(x, y)
end

local function Place(copy, k)
  if kind == "burst" then
    local angle = 2.3999632 * k
    local speed = 60 + 60 * (k % 7)
    copy:SetVelocity({X = math.cos(angle) * speed, Y = math.sin(angle) * speed})
  elseif kind == "beyond" then
    Put(copy, -40 - 30 * k, 50)
  elseif kind == "accuracy" then
    Put(copy, 100 + (k * 37) % 600, 100 + (k * 53) % 400)
    copy:SetVelocity({X = (k % 11) * 12 - 60, Y = (k % 13) * 10 - 60})
  elseif kind == "staticsbodies" then
    Put(copy, 510 + (k * 37) % 80, 510 + (k * 53) % 80)
    copy:SetVelocity({X = (k % 7) * 10 - 30, Y = (k % 5) * 10 - 20})
  end
end

function Grow()
  if kind == "none" or tally.refused > 0 then return end
  for i = 1, copiesPerStep do
    local made, copy = pcall(seed.Clone, seed)
    if not made then
      tally.refused = 1
      return
    end
    crowdLayer:AddGameObject(copy)
    copies[#copies + 1] = copy
    tally.made = tally.made + 1
    Place(copy, #copies)
  end
end

local function Sway()
  local sway = step % 2
  if kind == "moving" then
    for _, copy in ipairs(copies) do copy:SetPosition(50 + sway, 50) end
  elseif kind == "beyond" then
    for k, copy in ipairs(copies) do copy:SetPosition(-40 - 30 * k, 50 + sway) end
  elseif kind == "statics" then
    for _, copy in ipairs(copies) do copy:SetPosition(550 + 6 * sway, 550) end
  end
end

function AddStatics()
  for k = 1, math.max(segments, circles) do
    local x = 505 + (k % 97) * 0.9
    if k <= segments then crowdLayer:AddCollisionData({X = x, Y = 505}, {X = x + 3, Y = 595}, 0) end
    if k <= circles then crowdLayer:AddCollisionData({X = x, Y = 550}, 40, 0) end
  end
end

function Update()
  step = step + 1
  if overlapped then
    tally.overlapped = tally.overlapped + 1
    if a:IsCollidedWithSprite("b", true) or b:IsCollidedWithSprite("a", true) then tally.met = tally.met + 1 end
  end
  tally.lowest = math.min(tally.lowest, body:GetPositionY())
  overlapped = step % 2 == 1
  a:SetPosition(overlapped and 1795 or 1785, 850)
  b:SetPosition(overlapped and 1805 or 1815, 855)
  Sway()
end
)lua";

constexpr float HalfBox = 10.0f;
// The box the body stands on, and where the body's centre rests on it; the
// body is let fall on it from a little above.
constexpr float StandX = 1000.0f;
constexpr float StandY = 680.0f;
constexpr float RestingY = StandY + 2.0f * HalfBox;
constexpr float DropY = RestingY + 5.0f;
// How far the body may sink into its box as its contact holds it up.
constexpr float Sinking = 2.0f;
constexpr int CopiesPerStep = 400;
// Passes after the crowd is whole: each runs four steps, so that A and B
// pass through each other several times beside the whole crowd.
constexpr int PassesAtTheLimit = 20;
constexpr int MostPasses = 40;

enum class Kind { None, Moving, Idle, BeyondTheSide, Burst, Statics, StaticsBodies, Accuracy };

struct StormCase {
  const char* name;
  Kind kind;
  // The far pair and the standing body in the layer after the crowd's.
  bool nextLayer;
  // The crowd leaves pairs untested, and its layer says so; its statics
  // sweeps; the physics solve sweeps its rows fewer times.
  bool leavesPairs;
  bool leavesStatics;
  bool sweepsFewer;
};

std::string CaseName(const testing::TestParamInfo<StormCase>& info) { return info.param.name; }

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::Moving:
      return "moving";
    case Kind::Idle:
      return "idle";
    case Kind::BeyondTheSide:
      return "beyond";
    case Kind::Burst:
      return "burst";
    case Kind::Statics:
      return "statics";
    case Kind::StaticsBodies:
      return "staticsbodies";
    case Kind::Accuracy:
      return "accuracy";
    default:
      return "none";
  }
}

Vantrel::Layer* AddGridLayer(Vantrel::Level& level) {
  auto* layer = ENGINE_NEW Vantrel::Layer(1.0f);
  level.AddLayer(layer);
  layer->SetCollisionProperties({0.0f, 0.0f}, 2000, 1000, Core::ScriptCellSize);
  return layer;
}

Vantrel::Level* BuildLevel(Kind kind, bool nextLayer, const Core::String& script) {
  using CollidingSprites::AddBoxSprite;
  using CollidingSprites::Body;
  auto* level = ENGINE_NEW Vantrel::Level();
  Vantrel::Layer* crowdLayer = AddGridLayer(*level);
  Vantrel::Layer* farLayer = nextLayer ? AddGridLayer(*level) : crowdLayer;
  const bool bodies = kind == Kind::Burst || kind == Kind::StaticsBodies || kind == Kind::Accuracy;
  const bool statics = kind == Kind::Statics || kind == Kind::StaticsBodies;
  const float seedX = kind == Kind::Burst ? 500.0f : statics ? 550.0f : 50.0f;
  const float seedY = kind == Kind::Burst || statics ? 550.0f : 50.0f;
  AddBoxSprite(*crowdLayer, seedX, seedY, HalfBox, bodies ? Body::Floating : Body::None)->SetName("seed");
  AddBoxSprite(*farLayer, 1785.0f, 850.0f, HalfBox, Body::None)->SetName("a");
  AddBoxSprite(*farLayer, 1815.0f, 855.0f, HalfBox, Body::None)->SetName("b");
  AddBoxSprite(*farLayer, StandX, StandY, HalfBox, Body::None)->SetName("stand");
  AddBoxSprite(*farLayer, StandX, DropY, HalfBox, Body::Falling)->SetName("body");
  // What a script the game hands itself to may set.
  if (kind == Kind::Accuracy) Vantrel::Game::GetInstance()->GetPhysicsEngine()->SetAccuracy(Core::MaximumAccuracy);
  level->SetScriptName(script);
  level->RunScript();
  return level;
}

int Said(const Harness::GameHarness& harness, const std::string& line) {
  return static_cast<int>(std::count(harness.GetReports().begin(), harness.GetReports().end(), line));
}

int SaidWith(const Harness::GameHarness& harness, const std::string& part) {
  const auto holds = [&part](const std::string& line) { return line.find(part) != std::string::npos; };
  return static_cast<int>(std::count_if(harness.GetReports().begin(), harness.GetReports().end(), holds));
}

class CrowdStormTest : public CollidingSprites::ObjectLimitStormTest,
                       public testing::WithParamInterface<StormCase> {
 protected:
  void SetUp() override {
    ObjectLimitStormTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    const StormCase c = GetParam();
    lua_State* L = Lua::GetState();
    lua_pushnumber(L, CopiesPerStep);
    lua_setglobal(L, "copiesPerStep");
    lua_pushstring(L, KindName(c.kind));
    lua_setglobal(L, "kind");
    // The statics fill every slot of their kinds, the first (1) to the last.
    lua_pushnumber(L, Core::LastStaticLineSegmentSlot);
    lua_setglobal(L, "segments");
    lua_pushnumber(L, Core::LastStaticCircleSlot);
    lua_setglobal(L, "circles");
    ScriptTest::StartTally({"starts", "made", "refused", "overlapped", "met", "lowest"});
    const Core::String script(Write("crowd.lua", CrowdScript).c_str());
    auto* factory = ENGINE_NEW Harness::TestLevelFactory(
        {{"Crowd", [script, c](std::uint32_t) { return BuildLevel(c.kind, c.nextLayer, script); }}});
    game = &harness.Start<Vantrel::Game>(factory, Harness::GameHarness::DefaultSettings(), 0);
    // The first pass builds the level and runs no step. The script's
    // statics are added between it and the first step, outside any pass:
    // thousands of shapes are a setup no pass's budget holds on a slow
    // machine, where the build's budget would stop the script among them.
    ASSERT_TRUE(harness.RunPass());
    if (c.kind == Kind::Statics || c.kind == Kind::StaticsBodies) {
      ASSERT_TRUE(game->GetCurrentLevel()->GetScript()->CallHook("AddStatics"));
    }
    GrowEveryStep();
    ASSERT_TRUE(harness.RunPass());
  }

  // The collision layer of the level's `layer`th layer.
  int CollisionLayerOf(std::uint32_t layer) const {
    return game->GetCurrentLevel()->GetLayer(layer)->GetCollisionLayerIndex();
  }
};

TEST_P(CrowdStormTest, EveryPassWithinTheBudgetAndAStepAndNothingOutsideTheCrowdPaysForIt) {
  const StormCase& c = GetParam();
  const int atTheLimit = RunPacedPasses(MostPasses, PassesAtTheLimit, [&c] {
    return c.kind == Kind::None || ScriptTest::ReadTally("refused") > 0;
  });
  ASSERT_FALSE(HasFailure());
  ASSERT_EQ(atTheLimit, PassesAtTheLimit) << "the crowd never grew whole";

  EXPECT_EQ(ScriptTest::ReadTally("starts"), 1);
  EXPECT_GE(ScriptTest::ReadTally("overlapped"), PassesAtTheLimit);
  EXPECT_EQ(ScriptTest::ReadTally("met"), ScriptTest::ReadTally("overlapped"));
  EXPECT_GE(ScriptTest::ReadTally("lowest"), RestingY - Sinking);

  EXPECT_EQ(Said(harness, CollisionTest::CrowdPairsLine(CollisionLayerOf(0))), c.leavesPairs ? 1 : 0);
  EXPECT_EQ(Said(harness, CollisionTest::CrowdStaticsLine(CollisionLayerOf(0))), c.leavesStatics ? 1 : 0);
  EXPECT_EQ(SaidWith(harness, "Collision layer "), (c.leavesPairs ? 1 : 0) + (c.leavesStatics ? 1 : 0));
  EXPECT_EQ(SaidWith(harness, "Physics engine: a solve of "), c.sweepsFewer ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Crowds, CrowdStormTest,
    testing::Values(StormCase{"NoCrowd", Kind::None, false, false, false, false},
                    StormCase{"MovingSameLayer", Kind::Moving, false, true, false, false},
                    StormCase{"MovingNextLayer", Kind::Moving, true, true, false, false},
                    StormCase{"IdleSameLayer", Kind::Idle, false, false, false, false},
                    StormCase{"IdleNextLayer", Kind::Idle, true, false, false, false},
                    StormCase{"BeyondTheSideSameLayer", Kind::BeyondTheSide, false, false, false, false},
                    StormCase{"BeyondTheSideNextLayer", Kind::BeyondTheSide, true, false, false, false},
                    StormCase{"BurstSameLayer", Kind::Burst, false, true, false, false},
                    StormCase{"BurstNextLayer", Kind::Burst, true, true, false, false},
                    StormCase{"StaticsSameLayer", Kind::Statics, false, true, true, false},
                    StormCase{"StaticsBodiesSameLayer", Kind::StaticsBodies, false, true, true, false},
                    // Bodies spread over 600 by 400 units each overlap a few
                    // others: every pair of theirs is tested, however many.
                    StormCase{"AccuracySameLayer", Kind::Accuracy, false, false, false, true}),
    CaseName);

// A pile of a thousand bodies dropped row on row onto a floor between two
// walls, as the game makes its physical boxes: every pair of it meets its
// narrow-phase test and every solve sweeps its rows as often as the game's
// accuracy asks, so that no crowd's line is said, and the pile stands.
TEST(PileTest, AThousandBodiesRunWhole) {
  constexpr int Boxes = 1000;
  // Ten rows: far taller piles sink into the floor under their weight.
  constexpr int PerRow = 100;
  constexpr float Wide = 2200.0f;
  constexpr float Half = 20.0f;
  constexpr float Floor = -300.0f;
  Harness::GameHarness harness;
  ScriptTest::StartOneLevelGame(harness, "Pile", [](std::uint32_t) {
    GamePhysics::Apply(*Vantrel::Game::GetInstance()->GetPhysicsEngine());
    auto* level = ENGINE_NEW Vantrel::Level();
    auto* layer = ENGINE_NEW Vantrel::Layer(0.0f);
    level->AddLayer(layer);
    layer->SetCollisionProperties({-Wide, Floor}, static_cast<int>(2.0f * Wide), 1000, Core::ScriptCellSize);
    layer->AddCollisionData(Math::Point2D(-Wide, Floor), Math::Point2D(Wide, Floor), 0, 1);
    layer->AddCollisionData(Math::Point2D(-Wide, 700.0f), Math::Point2D(-Wide, Floor), 0, 2);
    layer->AddCollisionData(Math::Point2D(Wide, Floor), Math::Point2D(Wide, 700.0f), 0, 3);
    for (int k = 0; k < Boxes; ++k) {
      const int row = k / PerRow;
      const int column = k % PerRow;
      const float x = 60.0f - Wide + 44.0f * static_cast<float>(column) + (row % 2 ? 22.0f : 0.0f);
      const float y = Floor + 21.0f + 41.0f * static_cast<float>(row);
      CollidingSprites::AddBoxSprite(*layer, x, y, Half, CollidingSprites::Body::Falling);
    }
    return level;
  });
  constexpr int Steps = 120;
  harness.RunPasses(Steps);
  const std::vector<std::string>& said = harness.GetReports();
  EXPECT_EQ(std::count_if(said.begin(), said.end(),
                          [](const std::string& line) {
                            return line.find("Collision layer ") == 0 || line.find("Physics engine: ") == 0;
                          }),
            0);
  Vantrel::Layer::GameObjectList boxes;
  harness.GetGame().GetCurrentLevel()->GetGameObjects(boxes);
  const auto standing = std::count_if(boxes.begin(), boxes.end(), [](const Vantrel::GameObject* box) {
    return box->GetPositionY() > Floor;
  });
  EXPECT_EQ(standing, Boxes);
}

}  // namespace
}  // namespace CrowdStorm
