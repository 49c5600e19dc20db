/*
 * Checks the ParticleSystem table that scripts see by running short Lua chunks, comparing their
 * joined results with text, then reading the C++ objects behind them. The fixture owns a particle
 * system, a point emitter and a text, and hands them to the script as the globals ps, point and
 * text. Chunks within a test share one Lua state and one system, so a later case starts from what
 * earlier ones set. The last tests follow ownership, from userdata to layer and from C++ to a
 * userdata whose object has gone.
 */
#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>
#include <vector>

#include "Core_Bounds.h"
#include "CountingSystem.h"
#include "FrameworkTableNames.h"
#include "Lua_ScriptEngine.h"
#include "ScriptCases.h"
#include "ScriptFolderTest.h"
#include "ScriptTestSupport.h"
#include "Vantrel_Layer.h"
#include "Vantrel_ParticleEmitter.h"
#include "Vantrel_ParticleSystem.h"
#include "Vantrel_Text.h"
#include "Vantrel_Viewport.h"

namespace {

using Vantrel::ParticleSystem;

TEST(ParticleSystemTable, HoldsTheGameObjectsNamesAndItsOwnInOrder) {
  const auto expected = ScriptTest::SubclassNames(ScriptTest::WithoutCollisionData, ScriptTest::ParticleSystemOwnNames);
  EXPECT_EQ(ScriptTest::NamesOf("ParticleSystem"), expected);
  // Pins the expected list itself: a name lost from both the table and the helper's lists would
  // still pass the comparison above.
  EXPECT_EQ(expected.size(), 146u);
}

class ParticleSystemTableTest : public ScriptFolderTest, protected ScriptTest::Cases {
 protected:
  void SetUp() override {
    ScriptFolderTest::SetUp();
    // The state is read only after the base SetUp, and the globals below need it.
    L = Lua::GetState();
    SetGlobal("ps", system.Get());
    SetGlobal("point", point.Get());
    SetGlobal("text", text.Get());
  }

  // Resets first, so the count returned belongs to this one step of dt seconds and not to earlier
  // updates.
  std::uint32_t EmittedIn(float dt) {
    system->Reset();
    system->Update(dt);
    return system->GetSettings().emittedCount;
  }

  Core::SmartPtr<ScriptTest::CountingSystem> system{ENGINE_NEW ScriptTest::CountingSystem(20)};
  Core::SmartPtr<Vantrel::PointEmitter> point{ENGINE_NEW Vantrel::PointEmitter(Math::Point2D(5.0f, 6.0f))};
  Core::SmartPtr<Vantrel::Text> text{ENGINE_NEW Vantrel::Text()};
};

TEST_F(ParticleSystemTableTest, RangesAndSettingsReadBackAsSet) {
  // The cases build on each other: the second expects the 1 2 3 that the first one set, and
  // direction and gravity still at 0.
  ExpectAnswers({
      {"ps:SetParticleLifeTime(1, 2) ps:SetParticleSpeed(3, 4) ps:SetParticleRotationSpeed(-5, 5) "
       "local a, b = ps:GetParticleLifeTime() local c, d = ps:GetParticleSpeed() local e, f = ps:GetParticleRotationSpeed() "
       "return a, b, c, d, e, f",
       "1 2 3 4 -5 5"},
      // Missing or wrong-kind arguments leave a setting as it was.
      {"ps:SetParticleLifeTime(9) ps:SetParticleSpeed('fast', 1) ps:SetParticleDirection() ps:SetGravity(3) "
       "ps:SetParticleStartingColor(CreateColor()) ps:SetEmissionRate(nil, 2) "
       "local a, b = ps:GetParticleLifeTime() local c = ps:GetParticleSpeed() local g = ps:GetGravity() "
       "return a, b, c, g.X, ps:GetParticleDirection(), ps:GetParticleStartingColor().R",
       "1 2 3 0 0 1"},
      {"local a, b = CreateColor(), CreateColor() a.R, b.G = 0.25, 0.75 ps:SetParticleEndingColor(a, b) "
       "local x, y = CreateVector(), CreateVector() x.X, y.Y = 2, 3 ps:SetParticleStartingScale(x, y) "
       "local g = CreateVector() g.Y = -9.8 ps:SetGravity(g) ps:SetParticleDirection(1.7) "
       "local c, d = ps:GetParticleEndingColor() local s, t = ps:GetParticleStartingScale() "
       "return c.R, d.G, s.X, t.Y, ps:GetGravity().className, ps:GetParticleDirection()",
       "0.25 0.75 2 3 Vector2D 1"},
      {"ps:SetRecycleParticles(false) ps:SetDestroyIfNotRecycling(false) ps:SetUseLocalCoordinates(false) "
       "ps:SetHUDObject(true) ps:SetSrcBlendFactor(2) ps:SetDstBlendFactor(3.9) "
       "return ps:GetRecycleParticles(), ps:GetDestroyIfNotRecycling(), ps:GetUseLocalCoordinates(), "
       "ps:IsHUDObject(), ps:GetSrcBlendFactor(), ps:GetDstBlendFactor()",
       "false false false true 2 3"},
  });
  const ParticleSystem::Settings& settings = system->GetSettings();
  EXPECT_FLOAT_EQ(settings.gravity.y, -9.8f);
  // The script passed 1.7, and the fraction is dropped; in the same way the blend factor 3.9 reads
  // back as 3.
  EXPECT_EQ(settings.particleDirection, 1);
  EXPECT_TRUE(system->GetEngineParticleSystem()->IsHudObject());
  EXPECT_EQ(system->GetSrcBlendFactor(), 2);
  // The blend factors must be given.
  EXPECT_NE(Answers("ps:SetSrcBlendFactor()").find("number expected"), std::string::npos);
}

TEST_F(ParticleSystemTableTest, TheEmissionRateSetsTheCountEmitted) {
  ExpectAnswers({{"ps:SetEmissionRate(0, 0) return ps:GetEmissionRate()", "0 0"}});
  EXPECT_EQ(EmittedIn(0.1f), 0u);
  // The call with a single number changes neither end of the range, so both stay at 100.
  ExpectAnswers({{"ps:SetEmissionRate(100, 100) ps:SetEmissionRate(5) return ps:GetEmissionRate()", "100 100"}});
  // With both ends at 100 a second the count is fixed: 100 * 0.1 = 10.
  EXPECT_EQ(EmittedIn(0.1f), 10u);
}

TEST_F(ParticleSystemTableTest, WarmUpResetAndTheEmitter) {
  ExpectAnswers({{"ps:WarmUp(0.05) ps:WarmUp(-1) ps:WarmUp('long')", ""}});
  // 0.05 seconds took five updates, so a warm-up step is 0.01 seconds; the negative and the text
  // arguments add none.
  EXPECT_EQ(system->updates, 5);
  // A warm-up is at most a minute of steps: a longer one, the infinity
  // included, is refused before any; NaN warms nothing.
  system->updates = 0;
  // Cast to int because std::to_string of a floating-point value would append six decimals, which
  // neither the chunk nor the expected message has.
  const std::string bound = std::to_string(static_cast<int>(Core::LongestScriptWarmUp));
  // These strings are named locals because the cases below take only their c_str() pointers, which
  // must outlive the call.
  const std::string atBound = "ps:WarmUp(" + bound + ") ps:WarmUp(0/0)";
  const std::string huge = "false WarmUp refused: a warm-up of 1e+30 seconds is longer than its bound of " + bound;
  const std::string endless = "false WarmUp refused: a warm-up of inf seconds is longer than its bound of " + bound;
  ExpectAnswers({
      {atBound.c_str(), ""},
      {"return pcall(ps.WarmUp, ps, 1e30)", huge.c_str()},
      {"return pcall(ps.WarmUp, ps, 1/0)", endless.c_str()},
  });
  // The bound of 60 seconds at 0.01 a step gives 6000 updates; NaN and the two refused calls add
  // nothing to it.
  EXPECT_EQ(system->updates, 6000);
  ExpectAnswers({{"ps:Reset()", ""}});
  EXPECT_EQ(system->GetSettings().emittedCount, 0u);

  // No argument or a number leaves the emitter in place, while a userdata of another class, tried
  // below, raises an error.
  ExpectAnswers({
      {"ps:SetEmitter(point) ps:SetEmitter() ps:SetEmitter(1) return ps:GetEmitter() == point", "true"},
      {"local p = ps:GetEmitter():GetPositionAndDirection(0) return p.X, p.Y", "5 6"},
  });
  EXPECT_EQ(system->GetEmitter(), point.Get());
  EXPECT_NE(Answers("ps:SetEmitter(text)").find("ParticleEmitter expected"), std::string::npos);
  // An emitter that has gone is as none given.
  ExpectAnswers({{"kept = point", ""}});
  // The system lets go before the fixture does, so that clearing point leaves the emitter without
  // an owner and empties the script's userdata.
  system->SetEmitter(nullptr);
  point = nullptr;
  // select('#') counts results, so 0 means that nothing at all came back; a nil would count as 1.
  ExpectAnswers({{"ps:SetEmitter(kept) return select('#', ps:GetEmitter())", "0"}});
}

TEST_F(ParticleSystemTableTest, InViewportNeedsAViewportWithACamera) {
  Core::SmartPtr<Vantrel::Viewport> viewport(ENGINE_NEW Vantrel::Viewport(0, 0, 320, 240));
  SetGlobal("viewport", viewport.Get());
  // The viewport has no camera, and the other calls pass a number, NaN or nothing: each answers
  // false instead of raising an error.
  ExpectAnswers({{"return ps:IsInViewport(viewport), ps:IsInViewport(0), ps:IsInViewport(0/0), ps:IsInViewport()",
                  "false false false false"}});
  EXPECT_NE(Answers("ps:IsInViewport(text)").find("Viewport expected"), std::string::npos);
}

// A copy is held by the script's userdata alone until something else takes
// it: a layer keeps it past the userdata, and a copy nothing takes goes with
// its userdata.
TEST_F(ParticleSystemTableTest, ACopyBelongsToItsUserdataUntilALayerTakesIt) {
  Core::SmartPtr<Vantrel::Layer> layer(ENGINE_NEW Vantrel::Layer(1.0f));
  SetGlobal("layer", layer.Get());
  // Lua cuts a call that is not last in a list to one result, so only the 7 of the speeds 7 and 8
  // appears.
  ExpectAnswers({{"ps:SetParticleSpeed(7, 8) copy = ps:Clone() return copy:GetParticleSpeed(), copy == ps", "7 false"}});
  lua_getglobal(L, "copy");
  // The userdata's block holds a Core::Object pointer, so it is read as that type first and only
  // then cast down to GameObject.
  auto* copy = static_cast<Vantrel::GameObject*>(*static_cast<Core::Object**>(lua_touserdata(L, -1)));
  lua_pop(L, 1);
  EXPECT_EQ(copy->GetReferenceCount(), 1);
  // Measures how many references a layer takes on an object it is given: the probe's count less
  // the one its own smart pointer holds. The last check then needs no fixed number.
  const int layerHolds = [&] {
    Core::SmartPtr<Vantrel::GameObject> probe(ENGINE_NEW Vantrel::GameObject());
    layer->AddGameObject(probe.Get());
    return probe->GetReferenceCount() - 1;
  }();
  // Two collections, because Lua 5.1 runs a userdata's finaliser in one cycle and frees its memory
  // in a later one.
  ExpectAnswers({{"layer:AddGameObject(copy) copy = nil collectgarbage() collectgarbage()", ""}});
  EXPECT_FALSE(Lua::IsPushed(copy));
  EXPECT_EQ(copy->GetLayer(), layer.Get());
  // The userdata's reference is gone, so what remains is exactly the layer's share.
  EXPECT_EQ(copy->GetReferenceCount(), layerHolds);
}

// An object that goes empties the userdata the script kept: calling it is an
// error that names it gone, and handing it on gives nothing.
TEST_F(ParticleSystemTableTest, AnObjectThatGoesIsGoneForTheScript) {
  ExpectAnswers({{"kept = text", ""}});
  SetGlobal("again", text.Get());
  // Taken before the text is released and used afterwards only as a key to look up, never
  // dereferenced.
  void* address = text.Get();
  text = nullptr;
  EXPECT_FALSE(Lua::IsPushed(address));
  EXPECT_NE(Answers("return kept:GetName()").find("the Text is gone"), std::string::npos);
  // Two emptied userdata name no object, and so not the same one.
  ExpectAnswers({{"return kept == again", "false"}});
}

}  // namespace
