/*
 * Tests the particle system from a single step up to whole records. MakeSystem builds one over a
 * fixed pool, Update emits, ages and moves particles, and the results are read in two parallel
 * lists: the simulation's particles and the engine's draw records, where a scale of 0 hides a dead
 * one. Tests that need exact numbers remove the randomness with equal range ends or FixedEmitter,
 * and often emit exactly one particle by setting the emission fraction to 1 by hand. Further tests
 * cover destruction inside a layer, world and local coordinates, and visibility to a camera. The
 * record tests at the end check the byte layout, and that a damaged count makes the load fail
 * without leaving half-built parts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "ByteImage.h"
#include "Core_File.h"
#include "Core_Random.h"
#include "Engine_Camera.h"
#include "Engine_TransformationGroup.h"
#include "FrameworkTestWorld.h"
#include "PAL_FileSystem.h"
#include "Vantrel_Layer.h"
#include "Vantrel_ParticleSystem.h"
#include "Vantrel_Viewport.h"

namespace {

using Vantrel::ParticleSystem;
using Particle = ParticleSystem::Particle;

constexpr float StepSeconds = 1.0f / 60.0f;

Core::String TexturePath(const char* name = "Particle_Texture.png") {
  return Core::String(PAL::GetExecutableDirectory()) + Vantrel::ParticleSystemBase::TextureFolder + name;
}

Core::SmartPtr<ParticleSystem> MakeSystem(int pool, const Math::Vector2D& gravity = Math::Vector2D()) {
  // The 256 is the size of the bounds, which the visibility tests below rely on.
  return Core::SmartPtr<ParticleSystem>(ParticleSystem::ParticleSystemFromTexture(TexturePath(), pool, 256.0f, gravity));
}

// Always the same start and direction, drawing nothing.
class FixedEmitter : public Vantrel::ParticleEmitter {
 public:
  FixedEmitter(const Math::Point2D& start, const Math::Vector2D& direction) : start(start), direction(direction) {}
  // Ignores the time step and uses no random number, so a particle's start and velocity can be
  // compared exactly.
  void GetPositionAndDirection(float, Math::Point2D& position, Math::Vector2D& out) override {
    position = start;
    out = direction;
  }
  Math::Point2D start;
  Math::Vector2D direction;
};

// Counts the updates WarmUp makes.
class CountingSystem : public ParticleSystem {
 public:
  CountingSystem() : ParticleSystem(TexturePath(), 10, 256.0f, Math::Vector2D()) {}
  void Update(float dt) override {
    // The count works because WarmUp steps through the virtual Update, so its steps arrive here.
    ++updates;
    ParticleSystem::Update(dt);
  }
  int updates = 0;
};

int AliveCount(const ParticleSystem& system) {
  int alive = 0;
  // `alive` is stored as 0 or 1, so adding it up counts the living.
  for (const Particle& p : system.GetParticles()) alive += p.alive;
  return alive;
}

TEST(ParticleSystem, DefaultsOfTheLevelsConstructor) {
  auto system = MakeSystem(30, Math::Vector2D(0, -3));
  // A reference, not a copy, so later reads show the system's current settings.
  const ParticleSystem::Settings& s = system->GetSettings();
  EXPECT_EQ(system->GetParticles().size(), 30u);
  EXPECT_EQ(system->GetMaxParticles(), 30u);
  EXPECT_EQ(system->GetBoundsSize(), 256.0f);
  EXPECT_TRUE(system->GetUseLocalCoordinates());
  EXPECT_EQ(system->GetSrcBlendFactor(), 6);
  EXPECT_EQ(system->GetDstBlendFactor(), 7);
  EXPECT_EQ(s.gravity, Math::Vector2D(0, -3));
  EXPECT_EQ(s.emissionRate[0], 30.0f);
  EXPECT_EQ(s.emissionRate[1], 30.0f);
  EXPECT_EQ(s.lifetime[0], 1.0f);
  EXPECT_EQ(s.startingColor[1], Math::Color(1, 1, 1, 1));
  EXPECT_EQ(s.endingScale[0], Math::Vector2D(1, 1));
  EXPECT_TRUE(s.recycleParticles && s.destroyIfNotRecycling && s.firstUpdate);
  auto* emitter = dynamic_cast<Vantrel::PointEmitter*>(system->GetEmitter());
  ASSERT_NE(emitter, nullptr);
  EXPECT_EQ(emitter->maximumAngle, 360.0f);
  // The pool has its full size from the start, but nothing lives until an update emits.
  EXPECT_EQ(AliveCount(*system), 0);
  EXPECT_EQ(system->GetEngineParticleSystem()->GetParticleCount(), 30);
  // Every record starts dead: drawn at no size.
  for (const Engine::Particle& record : system->GetEngineParticleSystem()->GetParticles()) {
    EXPECT_EQ(record.scaleX, 0.0f);
  }
}

TEST(ParticleSystem, RateSeventyFiveAtSixtyHertzCarriesTheFraction) {
  auto system = MakeSystem(30);
  system->SetEmissionRate(75, 75);
  // 75 a second over 60 updates is 1.25 per update. One particle is emitted and 0.25 carried, so
  // the carry reaches a whole particle at the fourth update, which emits two, and the pattern
  // starts again.
  const std::uint32_t expected[] = {1, 1, 1, 2, 1, 1, 1, 2};
  for (const std::uint32_t count : expected) {
    system->Update(StepSeconds);
    // Recycling clears the count before each update: it holds this update's emissions.
    EXPECT_EQ(system->GetSettings().emittedCount, count);
  }
}

TEST(ParticleSystem, WarmUpMakesHundredthSecondSteps) {
  // Only whole steps of 0.01 count: 2.5 seconds make 250, while 0.004 is less than one step.
  // Negative and NaN times must give no step rather than an endless loop or an undefined
  // conversion to int.
  const struct {
    float seconds;
    int updates;
  } cases[] = {{2.5f, 250}, {0.004f, 0}, {0.0f, 0}, {-1.0f, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const auto& c : cases) {
    CountingSystem system;
    system.WarmUp(c.seconds);
    EXPECT_EQ(system.updates, c.updates) << c.seconds;
  }
}

TEST(ParticleSystem, HugeOrNonFiniteRatesEmitAtMostThePool) {
  const float rates[] = {1e30f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
                         -1e30f};
  for (const float rate : rates) {
    auto system = MakeSystem(5);
    system->SetEmissionRate(rate, rate);
    system->Update(StepSeconds);
    // The second update runs on the fraction the first one left, so a carry spoiled by an extreme
    // rate would show here.
    system->Update(StepSeconds);
    EXPECT_LE(AliveCount(*system), 5) << rate;
    // An infinite or NaN fraction would persist, because each update adds to it.
    EXPECT_TRUE(std::isfinite(system->GetSettings().emissionFraction)) << rate;
  }
}

// One particle out of a pool of one, emitted in the first update of `dt`.
struct StepCase {
  const char* name;
  // Runs after the common lifetime and rate are set, so a row can override both.
  std::function<void(ParticleSystem&)> setUp;
  // The time step of each update, in order.
  std::vector<float> steps;
  std::function<void(const ParticleSystem&, const Particle&, const Engine::Particle&)> check;
};

class ParticleSteps : public testing::TestWithParam<StepCase> {};

TEST_P(ParticleSteps, AsTabled) {
  auto system = MakeSystem(1);
  // Long enough that the particle outlives the steps, unless a row shortens it.
  system->SetParticleLifeTime(10, 10);
  // Fast enough that the first update emits the one particle.
  system->SetEmissionRate(1000, 1000);
  GetParam().setUp(*system);
  for (const float dt : GetParam().steps) system->Update(dt);
  // Index 0 in both lists is the same particle: its simulation state and its draw record.
  GetParam().check(*system, system->GetParticles()[0], system->GetEngineParticleSystem()->GetParticles()[0]);
}

const StepCase stepCases[] = {
    {"GravityPullsHalfGTSquared", [](ParticleSystem& s) { s.SetGravity(Math::Vector2D(0, -10)); }, {1.0f},
     [](const ParticleSystem&, const Particle& p, const Engine::Particle& r) {
       EXPECT_EQ(p.age, 1.0f);
       // Half of -10 times 1 squared is -5. A particle is aged in the update that emits it, which
       // is why one step already gives age 1.
       EXPECT_EQ(p.position, Math::Point2D(0, -5));
       EXPECT_EQ(r.y, -5.0f);
       EXPECT_FLOAT_EQ(r.rotation, -90.0f);  // facing its fall
     }},
    {"FacesItsMotion",
     [](ParticleSystem& s) {
       s.SetEmitter(ENGINE_NEW FixedEmitter(Math::Point2D(), Math::Vector2D(1, 1)));
       s.SetParticleSpeed(1, 1);
     },
     {0.5f},
     [](const ParticleSystem&, const Particle& p, const Engine::Particle& r) {
       // The velocity is the emitter's direction times the speed, without normalizing: (1, 1) at
       // speed 1 stays (1, 1), and 0.5 seconds carry it 0.5 along x.
       EXPECT_EQ(p.velocity, Math::Vector2D(1, 1));
       EXPECT_FLOAT_EQ(r.rotation, 45.0f);
       EXPECT_EQ(r.x, 0.5f);
     }},
    {"AgeEqualToLifetimeStillDraws", [](ParticleSystem& s) { s.SetParticleLifeTime(0.5f, 0.5f); }, {0.25f, 0.25f},
     [](const ParticleSystem&, const Particle& p, const Engine::Particle& r) {
       // Two steps of 0.25 make the age exactly 0.5. A particle dies only when its age is greater
       // than its lifetime.
       EXPECT_EQ(p.alive, 1);
       EXPECT_EQ(r.scaleX, 1.0f);
     }},
    {"PastTheLifetimeOnlyTheScaleGoes",
     [](ParticleSystem& s) {
       s.SetParticleLifeTime(0.5f, 0.5f);
       s.SetEmissionRate(0, 0);
       // With a rate of 0, this hand-set carry emits exactly one particle in the first update and
       // no replacement afterwards, so the dead record can be inspected.
       s.GetSettings().emissionFraction = 1.0f;
     },
     {0.25f, 0.25f, 0.25f},
     [](const ParticleSystem& s, const Particle& p, const Engine::Particle& r) {
       EXPECT_EQ(p.alive, 0);
       EXPECT_EQ(p.age, 0.0f);
       EXPECT_EQ(s.GetSettings().deadCount, 1u);  // counted since this update began
       EXPECT_EQ(r.scaleX, 0.0f);
       EXPECT_EQ(r.scaleY, 0.0f);
       EXPECT_EQ(r.a, 1.0f);  // the rest of the draw record stays as last drawn
     }},
    {"SpinIsPerUpdateNotPerSecond",
     [](ParticleSystem& s) {
       s.SetParticleDirection(ParticleSystem::SpinAtDrawnSpeed);
       // The 10 is added once per update whatever the time step, so steps of 0.01 and 0.5 seconds
       // give 20 together.
       s.SetParticleRotationSpeed(10, 10);
     },
     {0.01f, 0.5f},
     [](const ParticleSystem&, const Particle& p, const Engine::Particle&) { EXPECT_EQ(p.rotation, 20.0f); }},
    {"RotationCarriesIntoTheNextLife",
     [](ParticleSystem& s) {
       s.SetParticleDirection(ParticleSystem::SpinAtDrawnSpeed);
       s.SetParticleRotationSpeed(10, 10);
       // The first step emits and turns to 10. The second brings the age to 0.02, past 0.015, and
       // the particle dies. The third emits into the same slot, which turns on from 10 to 20
       // instead of starting from 0.
       s.SetParticleLifeTime(0.015f, 0.015f);
       s.SetEmissionRate(100, 100);
     },
     {0.01f, 0.01f, 0.01f},
     [](const ParticleSystem&, const Particle& p, const Engine::Particle&) {
       EXPECT_EQ(p.alive, 1);
       EXPECT_EQ(p.age, 0.01f);
       EXPECT_EQ(p.rotation, 20.0f);
     }},
    {"StoredSpinIsNotDrawn",
     [](ParticleSystem& s) {
       s.SetParticleDirection(2);
       s.SetParticleRotationSpeed(10, 10);
       // Direction 2 spins by the speed stored in the particle: two updates of 3 make 6. Drawing
       // from the range of 10 to 10 would make 20.
       s.GetParticles()[0].rotationSpeed = 3.0f;
     },
     {0.1f, 0.1f},
     [](const ParticleSystem&, const Particle& p, const Engine::Particle&) { EXPECT_EQ(p.rotation, 6.0f); }},
    {"ZeroLifetimeDrawsTheStartValues",
     [](ParticleSystem& s) {
       // Age over lifetime would be 0 / 0 here. The start values must be drawn instead, so the
       // scale is 1 and neither 3 nor NaN.
       s.SetParticleLifeTime(0, 0);
       s.SetParticleEndingScale(Math::Vector2D(3, 3), Math::Vector2D(3, 3));
       s.SetEmissionRate(0, 0);
       s.GetSettings().emissionFraction = 1.0f;
     },
     {0.0f},
     [](const ParticleSystem&, const Particle& p, const Engine::Particle& r) {
       EXPECT_EQ(p.alive, 1);
       EXPECT_EQ(r.scaleX, 1.0f);
       EXPECT_EQ(r.a, 1.0f);
     }},
    {"WithoutAnEmitterTheRecordKeepsItsStart",
     [](ParticleSystem& s) {
       s.SetEmitter(nullptr);
       s.SetParticleSpeed(2, 2);
       s.GetParticles()[0].startPosition = Math::Point2D(5, 5);
       s.GetParticles()[0].velocity = Math::Vector2D(1, 0);
     },
     {0.5f},
     [](const ParticleSystem&, const Particle& p, const Engine::Particle&) {
       EXPECT_EQ(p.startPosition, Math::Point2D(5, 5));
       // Without an emitter the stored direction (1, 0) is still multiplied by the speed of 2.
       // From x = 5, half a second at 2 units a second then ends at 6.
       EXPECT_EQ(p.velocity, Math::Vector2D(2, 0));
       EXPECT_EQ(p.position, Math::Point2D(6, 5));
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, ParticleSteps, testing::ValuesIn(stepCases),
                         [](const testing::TestParamInfo<StepCase>& info) { return info.param.name; });

TEST(ParticleSystem, StartingColoursLieBetweenTheirEnds) {
  auto system = MakeSystem(200);
  system->SetParticleStartingColor(Math::Color(1, 0, 0, 1), Math::Color(0, 0, 1, 1));
  // One second at the default rate has to fill the pool of 200, so that rate grows with the pool;
  // a pool of 30 has a rate of 30.
  system->Update(1.0f);
  ASSERT_EQ(AliveCount(*system), 200);
  for (const Particle& p : system->GetParticles()) {
    // A single fraction blends all channels, so red and blue add up to 1.
    EXPECT_NEAR(p.startingColor.r + p.startingColor.b, 1.0f, 1e-6f);
    EXPECT_EQ(p.startingColor.g, 0.0f);
  }
}

std::vector<std::uint8_t> DrawRecordBytes(const ParticleSystem& system) {
  const auto& records = system.GetEngineParticleSystem()->GetParticles();
  std::vector<std::uint8_t> bytes(records.size() * sizeof(Engine::Particle));
  // A byte copy makes the comparison bitwise: it tells 0 from -0 and treats identical NaNs as
  // equal, which comparing floats would not.
  std::memcpy(bytes.data(), records.data(), bytes.size());
  return bytes;
}

// Everything random comes from the engine generator, drawn in a fixed order.
TEST(ParticleSystem, TwoRunsFromSeedOneDrawTheSameRecords) {
  std::vector<std::uint8_t> runs[2];
  for (auto& run : runs) {
    // Both runs must start from the same generator state, as the generator is shared and keeps its
    // state from one run to the next.
    Core::SeedRand(1);
    auto system = MakeSystem(100, Math::Vector2D(0, -10));
    system->SetEmitter(ENGINE_NEW Vantrel::DiskEmitter());
    system->SetParticleSpeed(10, 40);
    system->SetParticleLifeTime(0.2f, 0.9f);
    system->SetParticleStartingColor(Math::Color(1, 0, 0, 1), Math::Color(0, 1, 1, 0.5f));
    system->SetParticleDirection(ParticleSystem::SpinAtDrawnSpeed);
    system->SetParticleRotationSpeed(-5, 5);
    // A second is longer than the longest lifetime of 0.9, so particles also die within the run
    // and not just the first emission is compared.
    system->WarmUp(1.0f);
    run = DrawRecordBytes(*system);
  }
  EXPECT_EQ(runs[0], runs[1]);
}

// A pool of 30 that does not recycle emits 30 particles in all, then
// destroys itself in the update after the last one died; its layer lets it
// go at the layer's next update.
class ParticleSystemInLayer : public FrameworkTest::World {};

TEST_F(ParticleSystemInLayer, NonRecyclingPoolEmitsOnceThenDestroysItself) {
  Vantrel::Layer layer;
  // The test keeps its own hold on the system, so it can still be inspected once the layer lets
  // go.
  auto system = MakeSystem(30);
  system->SetRecycleParticles(false);
  system->SetEmissionRate(75, 75);
  system->SetParticleLifeTime(0.4f, 0.4f);
  system->SetLifeTime(100.0f);  // the game object ages, in every update it reaches
  ASSERT_TRUE(layer.AddGameObject(system.Get()));
  layer.Update(0.0f);  // attaches it
  ASSERT_EQ(layer.GetGameObjectsCount(), 1);

  int lastDeathUpdate = -1;
  int destroyUpdate = -1;
  float ageBefore = 0.0f;
  // At 1.25 particles per update the 30th comes in update 24, and 0.4 seconds are another 24
  // updates, so the end is due at about update 48. The limit of 200 only stops a system that does
  // not destroy itself.
  for (int update = 1; update <= 200 && destroyUpdate < 0; ++update) {
    // Taken before the step, so the last value is the age just before the destroying update and
    // can show that this update added nothing.
    ageBefore = system->GetAge();
    layer.Update(StepSeconds);
    const ParticleSystem::Settings& s = system->GetSettings();
    EXPECT_LE(s.emittedCount, 30u);
    // Only the first update that sees all 30 dead is kept, because the count may stay at 30
    // afterwards.
    if (s.deadCount == 30 && lastDeathUpdate < 0) lastDeathUpdate = update;
    if (system->IsDestroyPending()) destroyUpdate = update;
  }
  EXPECT_EQ(system->GetSettings().emittedCount, 30u);
  ASSERT_GT(lastDeathUpdate, 0);
  EXPECT_EQ(destroyUpdate, lastDeathUpdate + 1);
  EXPECT_GT(ageBefore, 0.0f);
  EXPECT_EQ(system->GetAge(), ageBefore);  // destruction ended the step before the object's own update
  // Destruction only marks the object. The layer still counts it until its next update.
  EXPECT_EQ(layer.GetGameObjectsCount(), 1);
  layer.Update(StepSeconds);
  EXPECT_EQ(layer.GetGameObjectsCount(), 0);
}

// In world coordinates particles stay where they were emitted while the
// system moves on, each carrying the system's displacement per update in its
// velocity.
TEST(ParticleSystem, WorldCoordinatesLeaveATrail) {
  auto system = MakeSystem(10);
  system->SetUseLocalCoordinates(false);
  // At 60 a second one update emits exactly one particle, and with a lifetime of 100 none dies, so
  // particle i belongs to update i.
  system->SetEmissionRate(60, 60);
  system->SetParticleLifeTime(100, 100);
  std::vector<Math::Point2D> emittedAt;
  for (int update = 0; update < 5; ++update) {
    // Moves 10 units along x between updates. The y of 3 is there from the first update on and
    // must not appear as a displacement from the origin: the first update has no earlier position
    // to measure from.
    system->SetPosition(Math::Point2D(10.0f * update, 3.0f));
    system->Update(StepSeconds);
    emittedAt.push_back(system->GetPosition());
  }
  const auto& records = system->GetEngineParticleSystem()->GetParticles();
  for (std::size_t i = 0; i < emittedAt.size(); ++i) {
    SCOPED_TRACE(i);
    const Particle& p = system->GetParticles()[i];
    ASSERT_EQ(p.alive, 1);
    EXPECT_NEAR(p.startPosition.x, emittedAt[i].x, 1e-4f);
    EXPECT_NEAR(p.startPosition.y, emittedAt[i].y, 1e-4f);
    // Speed 0: the velocity is the displacement of the update it was born in.
    EXPECT_EQ(p.velocity, Math::Vector2D(i == 0 ? 0.0f : 10.0f, 0.0f));
    // The position is worked out from start, velocity and age, not added up step by step, so exact
    // equality can be asked for.
    EXPECT_EQ(p.position.x, p.startPosition.x + p.velocity.x * p.age);
    EXPECT_EQ(records[i].x, p.position.x);
    EXPECT_EQ(records[i].y, p.position.y);
  }
}

TEST(ParticleSystem, WorldCoordinatesTurnTheEmitterWithTheObject) {
  auto system = MakeSystem(1);
  system->SetUseLocalCoordinates(false);
  system->SetEmitter(ENGINE_NEW FixedEmitter(Math::Point2D(2, 0), Math::Vector2D(1, 0)));
  system->SetParticleSpeed(1, 1);
  system->SetPosition(Math::Point2D(100, 50));
  system->SetRotationAngle(90.0f);
  // With no time passing, nothing is emitted. This update just uses up the first-update state at
  // the current position, so the next one sees no displacement.
  system->Update(0.0f);
  system->GetSettings().emissionFraction = 1.0f;
  system->Update(0.0f);
  const Particle& p = system->GetParticles()[0];
  ASSERT_EQ(p.alive, 1);
  EXPECT_NEAR(p.startPosition.x, 100.0f, 1e-4f);
  // The emitter's (2, 0) turned by 90 degrees is (0, 2), and adding the position (100, 50) gives
  // (100, 52). The direction (1, 0) turns to (0, 1) but is not moved.
  EXPECT_NEAR(p.startPosition.y, 52.0f, 1e-4f);
  EXPECT_NEAR(p.velocity.x, 0.0f, 1e-6f);
  EXPECT_NEAR(p.velocity.y, 1.0f, 1e-6f);
}

TEST(ParticleSystem, LocalCoordinatesIgnoreWhereTheObjectIs) {
  auto system = MakeSystem(1);
  system->SetEmitter(ENGINE_NEW FixedEmitter(Math::Point2D(2, 0), Math::Vector2D(1, 0)));
  system->SetPosition(Math::Point2D(100, 50));
  system->Update(1.0f);
  // In local coordinates the scene node places the particles, so adding the position to the start
  // as well would shift them twice.
  EXPECT_EQ(system->GetParticles()[0].startPosition, Math::Point2D(2, 0));
}

TEST(ParticleSystem, ResetKillsEveryParticleAndRestartsTheCounts) {
  auto system = MakeSystem(20);
  system->SetRecycleParticles(false);
  system->WarmUp(0.5f);
  ASSERT_GT(system->GetSettings().emittedCount, 0u);
  // Moved after the warm-up, so Reset has to take the current position as the previous one; an old
  // value would give the next particles a jump as velocity.
  system->SetPosition(Math::Point2D(7, 7));
  system->Reset();
  const ParticleSystem::Settings& s = system->GetSettings();
  EXPECT_EQ(s.emittedCount, 0u);
  EXPECT_EQ(s.deadCount, 0u);
  EXPECT_EQ(s.emissionFraction, 0.0f);
  EXPECT_EQ(s.firstUpdate, 1);
  EXPECT_EQ(s.previousPosition, Math::Point2D(7, 7));
  EXPECT_EQ(AliveCount(*system), 0);
  // Rotation survives a particle's death and goes on in its next life, so Reset must clear it
  // expressly.
  for (const Particle& p : system->GetParticles()) EXPECT_EQ(p.rotation, 0.0f);
  for (const Engine::Particle& r : system->GetEngineParticleSystem()->GetParticles()) EXPECT_EQ(r.scaleX, 0.0f);
}

TEST(ParticleSystem, CloneCopiesTheSimulationWithItsOwnEmitterAndNode) {
  auto system = MakeSystem(16);
  system->SetEmitter(ENGINE_NEW Vantrel::LineEmitter(Math::Point2D(0, 0), Math::Point2D(40, 0)));
  system->SetUseLocalCoordinates(false);
  system->WarmUp(0.3f);
  Core::SmartPtr<ParticleSystem> copy(system->Clone());
  EXPECT_NE(copy->GetEmitter(), system->GetEmitter());
  EXPECT_NE(copy->GetEngineParticleSystem(), system->GetEngineParticleSystem());
  // The copy's record pointer must lead into its own engine node. One taken over from the original
  // would write into the original's particles and dangle once that is gone.
  EXPECT_EQ(copy->GetDrawRecords(), copy->GetEngineParticleSystem()->GetParticles().data());
  EXPECT_FALSE(copy->GetUseLocalCoordinates());
  EXPECT_EQ(DrawRecordBytes(*copy), DrawRecordBytes(*system));
  // The two emitters are different objects, so their equality is judged by the bytes they save.
  Core::MemoryFile a;
  system->GetEmitter()->Save(a);
  Core::MemoryFile b;
  copy->GetEmitter()->Save(b);
  EXPECT_EQ(a.GetBuffer().bytes, b.GetBuffer().bytes);
  EXPECT_EQ(copy->GetSettings().emittedCount, system->GetSettings().emittedCount);
}

TEST(ParticleSystem, RegistryCreatesAnEmptySystemThatStepsSafely) {
  Core::SmartPtr<Core::Object> object(Core::CreateObjectByName("Vantrel::ParticleSystem"));
  auto* system = dynamic_cast<ParticleSystem*>(object.Get());
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(system->GetEngineParticleSystem(), nullptr);
  EXPECT_EQ(system->GetEmitter(), nullptr);
  EXPECT_EQ(system->GetSettings().startingColor[0], Math::Color(0, 0, 0, 1));
  // An update and a warm-up must cope with having no engine node, no emitter and an empty pool.
  system->Update(StepSeconds);
  system->WarmUp(0.1f);
  Core::SmartPtr<Core::Object> base(Core::CreateObjectByName("Vantrel::ParticleSystemBase"));
  ASSERT_NE(dynamic_cast<Vantrel::ParticleSystemBase*>(base.Get()), nullptr);
  EXPECT_STREQ(base->GetClassName(), "Vantrel::ParticleSystemBase");
}

// A camera 500 units in front of the plane sees about 550 x 410 units of it.
TEST(ParticleSystem, IsInCameraViewTestsTheBoundsAgainstTheView) {
  const Core::SmartPtr<Engine::TransformationGroup> eye(ENGINE_NEW Engine::TransformationGroup());
  eye->SetLocalTransform(Math::Matrix4x4::Translation(0.0f, 0.0f, 500.0f));
  const Core::SmartPtr<Engine::Camera> camera(ENGINE_NEW Engine::Camera(45.0f, 0.1f, 10000.0f));
  eye->AddChild(camera.Get());
  // Brings the world transforms up to date; the camera takes its place in front of the plane from
  // its parent.
  eye->Update(0.0f);
  auto system = MakeSystem(4);
  EXPECT_FALSE(system->IsInCameraView(nullptr, 800, 600));
  EXPECT_TRUE(system->IsInCameraView(camera.Get(), 800, 600));
  // The bounds of 256 reach from x = 252 to 508, while the view ends at about 276, so a strip of
  // 24 units is still visible although the centre is outside.
  system->SetPosition(Math::Point2D(380.0f, 0.0f));  // the box's left half still shows
  EXPECT_TRUE(system->IsInCameraView(camera.Get(), 800, 600));
  system->SetPosition(Math::Point2D(5000.0f, 0.0f));
  EXPECT_FALSE(system->IsInCameraView(camera.Get(), 800, 600));
}

// The viewport's camera 500 units in front of the plane, at the viewport's
// size: a narrow viewport sees less of the plane's width.
TEST(ParticleSystem, IsInViewportAsksTheViewportsCameraAtTheViewportsSize) {
  // The camera states a viewport can be in: none set, set and in the world, or set after it was
  // removed from the world.
  enum class Eye { None, InWorld, Removed };
  struct Case {
    bool viewport;
    Eye eye;
    int width;
    float x;
    bool expected;
  };
  // The height stays at 600, so a width of 300 sees only about 104 units to either side and misses
  // the box that starts at 252. At a width of 800 the same box shows.
  const Case cases[] = {
      {false, Eye::None, 800, 0.0f, false},     {true, Eye::None, 800, 0.0f, false},
      {true, Eye::InWorld, 800, 0.0f, true},    {true, Eye::InWorld, 800, 380.0f, true},
      {true, Eye::InWorld, 300, 380.0f, false}, {true, Eye::InWorld, 800, 5000.0f, false},
      {true, Eye::Removed, 800, 0.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "viewport " << c.viewport << ", eye " << static_cast<int>(c.eye) << ", width "
                                    << c.width << ", x " << c.x);
    const Core::SmartPtr<Vantrel::Viewport> viewport(ENGINE_NEW Vantrel::Viewport(0, 0, c.width, 600));
    if (c.eye != Eye::None) {
      const Core::SmartPtr<Vantrel::Camera> camera(ENGINE_NEW Vantrel::Camera(45.0f));
      camera->GetSceneNode()->SetLocalTransform(Math::Matrix4x4::Translation(0.0f, 0.0f, 500.0f));
      camera->GetSceneNode()->Update(0.0f);
      // The viewport still gets this camera, but one outside the world must count as no camera.
      if (c.eye == Eye::Removed) camera->RemoveFromWorld();
      viewport->SetCamera(camera.Get());
    }
    auto system = MakeSystem(4);
    system->SetPosition(Math::Point2D(c.x, 0.0f));
    EXPECT_EQ(system->IsInViewport(c.viewport ? viewport.Get() : nullptr), c.expected);
  }
}

// ---- records

Core::SmartPtr<Vantrel::ParticleEmitter> EmitterOfKind(int kind) {
  // Kinds 0 to 6 are the seven emitter classes. The default label takes 6, and with it any other
  // number.
  switch (kind) {
    case 0: return Core::SmartPtr<Vantrel::ParticleEmitter>(ENGINE_NEW Vantrel::ParticleEmitter());
    case 1: return Core::SmartPtr<Vantrel::ParticleEmitter>(ENGINE_NEW Vantrel::PointEmitter(Math::Point2D(1, 2)));
    case 2:
      return Core::SmartPtr<Vantrel::ParticleEmitter>(
          ENGINE_NEW Vantrel::LineEmitter(Math::Point2D(-5, 0), Math::Point2D(5, 1)));
    case 3: return Core::SmartPtr<Vantrel::ParticleEmitter>(ENGINE_NEW Vantrel::CircleEmitter());
    case 4: return Core::SmartPtr<Vantrel::ParticleEmitter>(ENGINE_NEW Vantrel::DiskEmitter());
    case 5: return Core::SmartPtr<Vantrel::ParticleEmitter>(ENGINE_NEW Vantrel::RectangleEmitter(1, 2, 30, 40));
    default:
      return Core::SmartPtr<Vantrel::ParticleEmitter>(ENGINE_NEW Vantrel::FilledRectangleEmitter(1, 2, 30, 40));
  }
}

std::vector<std::uint8_t> SaveObject(Core::Object* object) {
  Core::MemoryFile file;
  // Writes the header with the class name before the fields, so LoadObject can create the object
  // from the bytes alone.
  file.WriteObject(object);
  return file.GetBuffer().bytes;
}

Core::SmartPtr<ParticleSystem> LoadObject(const std::vector<std::uint8_t>& bytes, bool* failed = nullptr) {
  Core::MemoryFile reader(bytes.data(), static_cast<int>(bytes.size()));
  Core::SmartPtr<ParticleSystem> loaded;
  Core::ReadSmartPtr(reader, loaded);
  // `failed` may be left out. After a failure the answer can be null, so callers check before
  // using it.
  if (failed) *failed = reader.HasFailed();
  return loaded;
}

TEST(ParticleSystemRecord, EveryEmitterKindRoundTripsByteForByte) {
  for (int kind = 0; kind < 7; ++kind) {
    SCOPED_TRACE(kind);
    // Seeded for each kind, so that a failure of one kind can be repeated without running the
    // others.
    Core::SeedRand(1);
    auto system = MakeSystem(12, Math::Vector2D(0, -2));
    system->SetEmitter(EmitterOfKind(kind));
    system->SetParticleSpeed(1, 9);
    system->SetParticleLifeTime(0.1f, 0.3f);
    system->SetRecycleParticles(false);
    system->SetSrcBlendFactor(6);
    system->SetDstBlendFactor(1);
    system->SetHUDObject(true);
    // Stops in the middle of the simulation, so the record has to carry ages, velocities and
    // counts that are no longer at their defaults.
    system->WarmUp(0.15f);
    const std::vector<std::uint8_t> saved = SaveObject(system.Get());

    // Starts as true, so the check below passes only if LoadObject really reports success.
    bool failed = true;
    auto loaded = LoadObject(saved, &failed);
    ASSERT_FALSE(failed);
    ASSERT_NE(loaded.Get(), nullptr);
    EXPECT_EQ(SaveObject(loaded.Get()), saved);
    EXPECT_EQ(DrawRecordBytes(*loaded), DrawRecordBytes(*system));
    EXPECT_EQ(loaded->GetSettings().emittedCount, system->GetSettings().emittedCount);
    EXPECT_EQ(loaded->GetDstBlendFactor(), 1);
    EXPECT_TRUE(loaded->IsHUDObject());
    ASSERT_NE(loaded->GetEmitter(), nullptr);
    EXPECT_STREQ(loaded->GetEmitter()->GetClassName(), system->GetEmitter()->GetClassName());
    // The record holds only the bare file name, as the byte image below shows, so Load has to put
    // the texture folder back in front.
    EXPECT_EQ(loaded->GetEngineParticleSystem()->GetTexture()->GetFileName(), TexturePath());
    EXPECT_GT(loaded->GetEngineParticleSystem()->GetTexture()->GetWidth(), 0);
  }
}

// The record after the game object's, for a pool of one.
TEST(ParticleSystemRecord, ByteImage) {
  auto system = MakeSystem(1, Math::Vector2D(0.5f, -1));
  system->SetEmitter(nullptr);
  system->SetEmissionRate(2, 3);
  system->SetUseLocalCoordinates(false);
  Core::MemoryFile prefix;
  // The qualified call writes just the game object's part, whose length tells where the system's
  // own bytes begin.
  system->GameObject::Save(prefix);
  Core::MemoryFile file;
  system->Save(file);

  const Particle& p = system->GetParticles()[0];
  const Engine::Particle& r = system->GetEngineParticleSystem()->GetParticles()[0];
  Testing::ByteImage image;
  image << "Particle_Texture.png";
  image.U32(1).F32s({r.x, r.y, r.z, r.scaleX, r.scaleY, r.rotation, r.r, r.g, r.b, r.a});
  image.F32(256.0f).I32(6).I32(7).U8(0).U8(0);
  // A second count, of the simulation's particles this time. It must equal the pool size written
  // earlier, which the bad-count test depends on.
  image.U32(1);
  const std::size_t particleStart = image.bytes.size();
  image.F32s({p.startingColor.r, p.startingColor.g, p.startingColor.b, p.startingColor.a});
  image.F32s({p.endingColor.r, p.endingColor.g, p.endingColor.b, p.endingColor.a});
  image.Point(p.position).Point(p.startPosition).Vector(p.velocity).Vector(p.startingScale).Vector(p.endingScale);
  image.F32s({p.rotation, p.rotationSpeed, p.lifetime, p.age}).U8(p.alive);
  // Two colours take 32 bytes, five points or vectors 40, four floats 16 and the alive flag 1,
  // which makes 89 per particle.
  EXPECT_EQ(image.bytes.size() - particleStart, 89u);
  image.F32s({0.5f, -1}).Point(system->GetSettings().previousPosition);
  for (int i = 0; i < 4; ++i) image.F32s({1, 1, 1, 1});
  for (int i = 0; i < 4; ++i) image.F32s({1, 1});
  // The missing emitter is written as a null reference, which keeps this image independent of any
  // emitter's layout.
  image.Null().I32(0).U32(0).U32(0);
  image.F32s({1, 1, 0, 0, 0, 0, 2, 3, 0}).U8(1).U8(1).U8(1);

  const auto& bytes = file.GetBuffer().bytes;
  ASSERT_GT(bytes.size(), prefix.GetBuffer().bytes.size());
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + prefix.GetBuffer().GetSize()),
            prefix.GetBuffer().bytes);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + prefix.GetBuffer().GetSize(), bytes.end()), image.bytes);
}

// Replaces the first occurrence of `from` in `bytes` by `to`.
void Replace(std::vector<std::uint8_t>& bytes, const std::vector<std::uint8_t>& from,
             const std::vector<std::uint8_t>& to) {
  const auto at = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
  ASSERT_NE(at, bytes.end());
  // A number rather than an iterator, because erasing and inserting can invalidate iterators into
  // the vector. The two byte runs may differ in length.
  const auto offset = at - bytes.begin();
  bytes.erase(bytes.begin() + offset, bytes.begin() + offset + static_cast<std::ptrdiff_t>(from.size()));
  bytes.insert(bytes.begin() + offset, to.begin(), to.end());
}

// The text in the form a record stores it, so Replace can put a longer name in place of a shorter
// one and the record still reads.
std::vector<std::uint8_t> StringBytes(const char* text) { return (Testing::ByteImage() << text).bytes; }

TEST(ParticleSystemRecord, TextureNamesAreCutToTheirFileName) {
  auto system = MakeSystem(2);
  std::vector<std::uint8_t> bytes = SaveObject(system.Get());
  // Mixes backslashes and slashes; both must count as separators, so that only the part after the
  // last one is kept and looked up in the texture folder.
  Replace(bytes, StringBytes("Particle_Texture.png"), StringBytes("..\\..\\elsewhere/Particle_Texture.png"));
  bool failed = true;
  auto loaded = LoadObject(bytes, &failed);
  ASSERT_FALSE(failed);
  EXPECT_EQ(loaded->GetEngineParticleSystem()->GetTexture()->GetFileName(), TexturePath());
}

// The particle count after the base record: offset from the end of the
// record, which is the same for every pool.
struct BadCountCase {
  const char* name;
  std::uint32_t count;
};

class ParticleSystemBadCount : public testing::TestWithParam<BadCountCase> {};

TEST_P(ParticleSystemBadCount, FailsAndLeavesTheObjectAsItWas) {
  auto system = MakeSystem(3);
  std::vector<std::uint8_t> bytes = SaveObject(system.Get());
  // 3 particles of 89 bytes and the 164 bytes of settings with a null-free
  // emitter reference end the record; the count sits just before them.
  Core::MemoryFile emitterBytes;
  emitterBytes.WriteObject(system->GetEmitter());
  // The 163 bytes are gravity and previous position (16), four colours (64), four scales (32),
  // three integers (12), nine floats (36) and three flags (3). The emitter reference is measured
  // instead of counted, as its size depends on the class.
  const std::size_t tail = 3 * 89 + 163 + emitterBytes.GetBuffer().bytes.size();
  std::uint32_t stored = 0;
  std::memcpy(&stored, bytes.data() + bytes.size() - tail - 4, 4);
  // Guards the offset worked out above: if the layout changes, the test stops here instead of
  // overwriting some other field.
  ASSERT_EQ(stored, 3u);
  std::memcpy(bytes.data() + bytes.size() - tail - 4, &GetParam().count, 4);

  // An empty system made here, so that its state can be inspected after the failed load.
  Core::SmartPtr<ParticleSystem> target(ENGINE_NEW ParticleSystem());
  Core::MemoryFile reader(bytes.data(), static_cast<int>(bytes.size()));
  // Past the object header the record is the system's own Load.
  std::uint8_t flag = 0;
  // The header is read away in the order it was written: flag, class name, id. Load expects the
  // reader to stand just behind it.
  reader.ReadValue(flag);
  Core::String className;
  reader >> className;
  std::int32_t id = 0;
  reader.ReadValue(id);
  target->Load(reader);
  EXPECT_TRUE(reader.HasFailed());
  // The base part was read before the bad count came up, so a failing Load also has to drop what
  // it had already built.
  EXPECT_TRUE(target->GetParticles().empty());
  EXPECT_EQ(target->GetEngineParticleSystem(), nullptr);
  EXPECT_EQ(target->GetEmitter(), nullptr);
}

// Against a pool of 3, the counts 2 and 4 would leave particles and draw records unpaired. The
// largest one must be refused before memory is reserved for it.
INSTANTIATE_TEST_SUITE_P(Cases, ParticleSystemBadCount,
                         testing::Values(BadCountCase{"FewerThanThePool", 2}, BadCountCase{"MoreThanThePool", 4},
                                         BadCountCase{"BeyondTheBytesLeft", 0x7FFFFFFFu}),
                         [](const testing::TestParamInfo<BadCountCase>& info) { return info.param.name; });

TEST(ParticleSystemRecord, APoolBeyondTheBytesLeftFailsTheBaseRecord) {
  auto system = MakeSystem(2);
  std::vector<std::uint8_t> bytes = SaveObject(system.Get());
  // The pool count is searched together with the name before it, since the bytes of a bare 2 could
  // occur elsewhere in the record.
  std::vector<std::uint8_t> nameAndPool = StringBytes("Particle_Texture.png");
  std::vector<std::uint8_t> hugePool = nameAndPool;
  const std::uint8_t two[4] = {2, 0, 0, 0};
  // Little-endian for 0x0FFFFFFF, about 268 million records, far more than the bytes that follow
  // could hold.
  const std::uint8_t huge[4] = {0xFF, 0xFF, 0xFF, 0x0F};
  nameAndPool.insert(nameAndPool.end(), two, two + 4);
  hugePool.insert(hugePool.end(), huge, huge + 4);
  Replace(bytes, nameAndPool, hugePool);
  bool failed = false;
  auto loaded = LoadObject(bytes, &failed);
  EXPECT_TRUE(failed);
  // Whether an object comes back after the failure is left open; if one does, it must have no
  // engine node.
  if (loaded) {
    EXPECT_EQ(loaded->GetEngineParticleSystem(), nullptr);
  }
}

TEST(ParticleSystemRecord, LoadReplacesTheParticleList) {
  auto source = MakeSystem(4);
  source->WarmUp(0.2f);
  Core::MemoryFile file;
  source->Save(file);
  // The target already holds four particles, so a Load that appended instead of replacing would
  // end with eight.
  auto target = MakeSystem(4);
  Core::MemoryFile reader(file.GetBuffer().GetData(), file.GetBuffer().GetSize());
  target->Load(reader);
  ASSERT_FALSE(reader.HasFailed());
  EXPECT_EQ(target->GetParticles().size(), 4u);
  EXPECT_EQ(DrawRecordBytes(*target), DrawRecordBytes(*source));
}

}  // namespace
