// A level script that copies a particle system of its level, with its
// emitter, until the object limit refuses a copy, while the game updates and
// draws every copy: whatever the system's pool, from 20 particles, where the
// objects' own bytes weigh most, to 20,000, where the particles do, the heap
// grows by no more than one and a half times what the limit counts for the
// copies. The heap is read as its allocator has it in use (glibc's figures,
// or the sanitizer's), the same on any machine and at any speed.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <lua.hpp>
#include <malloc.h>
#include <string>

#include "Core_Bounds.h"
#include "Core_SanitizerBuild.h"
#include "GameHarness.h"
#include "Lua_MadeObjects.h"
#include "Lua_ScriptEngine.h"
#include "OneLayerGame.h"
#include "ScriptLimits.h"
#include "ScriptLinesTest.h"
#include "ScriptTally.h"
#include "Vantrel_Camera.h"
#include "Vantrel_Game.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Level.h"
#include "Vantrel_ParticleEmitter.h"
#include "Vantrel_ParticleSystem.h"
#include "Vantrel_Viewport.h"

#if defined(ZEPT_ADDRESS_SANITIZER) || defined(ZEPT_THREAD_SANITIZER)
#include <sanitizer/allocator_interface.h>
#endif

namespace ParticleCount {
namespace {

// Once `copying` is set, copies the seed into the layer until a copy is
// refused, in one step.
constexpr const char* CopyingScript = R"lua(
local layer = self:GetLayer(0)
local seed = self:GetGameObjectsByName("seed")[1]
function Update()
  if not copying then return end
  copying = false
  repeat
    local made, copy = pcall(seed.Clone, seed)
    if made then
      layer:AddGameObject(copy)
      tally.made = tally.made + 1
    end
  until not made
  tally.refused = 1
end
)lua";

// Passes before the copies start, so that what the game allocates as it
// begins (the seed's first draws, the script's first steps) is in the
// figure before; and after the last copy, so that every copy has been
// updated and drawn, and holds what its draws keep.
constexpr int SettlingPasses = 4;
// The most the heap may grow for the copies, in what the limit counts.
constexpr double MostHeldForCounted = 1.5;

// The bytes the heap has handed out and not had back.
std::size_t HeapInUse() {
#if defined(ZEPT_ADDRESS_SANITIZER) || defined(ZEPT_THREAD_SANITIZER)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

// A recycling system of `particles` with an emitter of its own, in view of
// the level's camera.
Vantrel::ParticleSystem* NewSeed(int particles) {
  auto* system = Vantrel::ParticleSystem::ParticleSystemFromTexture(
      Vantrel::Game::GetDirectory() + Vantrel::ParticleSystem::TextureFolder + "Particle_Texture.png", particles,
      256.0f, {0.0f, -20.0f});
  system->SetEmitter(ENGINE_NEW Vantrel::DiskEmitter());
  system->SetEmissionRate(static_cast<float>(particles), static_cast<float>(particles));
  system->SetParticleLifeTime(0.5f, 1.0f);
  system->SetParticleSpeed(10.0f, 40.0f);
  system->SetName("seed");
  return system;
}

class ParticleCountTest : public ScriptLinesTest, public testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    ScriptLinesTest::SetUp();
    // The object limit as the game has it, every other limit out of reach.
    Lua::CloseState();
    ASSERT_TRUE(Lua::OpenState(ScriptTest::Checking(&Lua::Limits::objectMemoryLimit)));
    ScriptTest::StartTally({"made", "refused"});
    const Core::String script(Write("copies.lua", CopyingScript).c_str());
    const int particles = GetParam();
    ScriptTest::StartOneLevelGame(harness, "Copies", [script, particles](std::uint32_t) {
      auto* level = ENGINE_NEW Vantrel::Level();
      auto* layer = ENGINE_NEW Vantrel::Layer(1.0f);
      level->AddLayer(layer);
      layer->AddGameObject(NewSeed(particles));
      auto* camera = ENGINE_NEW Vantrel::Camera(45.0f);
      layer->AddGameObject(camera);
      auto* viewport = ENGINE_NEW Vantrel::Viewport(0, 0, 800, 600);
      viewport->SetCamera(camera);
      level->AddViewport(viewport);
      level->SetScriptName(script);
      level->RunScript();
      return level;
    });
  }
  void TearDown() override {
    harness.Shutdown();
    ScriptLinesTest::TearDown();
  }

  Harness::GameHarness harness;
};

TEST_P(ParticleCountTest, CopiesToTheObjectLimitHoldNoMoreThanHalfAgainWhatItCounts) {
  harness.RunPasses(SettlingPasses);
  ASSERT_EQ(Lua::GetMadeObjectBytes(), 0u);
  const std::size_t before = HeapInUse();
  lua_pushboolean(Lua::GetState(), 1);
  lua_setglobal(Lua::GetState(), "copying");
  ASSERT_TRUE(harness.RunPass());
  ASSERT_EQ(ScriptTest::ReadTally("refused"), 1) << "the copying step did not run";
  ASSERT_EQ(lines.size(), 1u) << Lines();
  EXPECT_NE(lines.front().find("would pass their limit"), std::string::npos) << Lines();
  harness.RunPasses(SettlingPasses);
  const double held = static_cast<double>(HeapInUse()) - static_cast<double>(before);
  const double counted = static_cast<double>(Lua::GetMadeObjectBytes());
  std::printf("%d copies of %d particles: the heap grew %.1f MB for %.1f MB counted (%.2f)\n",
              ScriptTest::ReadTally("made"), GetParam(), held / 1048576.0, counted / 1048576.0, held / counted);
  EXPECT_GT(counted, Core::ObjectMemoryLimit / 2.0);
  EXPECT_LE(held, MostHeldForCounted * counted);
}

INSTANTIATE_TEST_SUITE_P(Pools, ParticleCountTest, testing::Values(20, 2000, 20000),
                         [](const testing::TestParamInfo<int>& info) { return "Of" + std::to_string(info.param); });

}  // namespace
}  // namespace ParticleCount
