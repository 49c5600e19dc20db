// Boxes settled in a pile on the floor of a static-collision file, built and
// settled through the game harness: what a step of the settled pile costs in
// the physics update, the collision update and the contact generation (timed
// apart around the game's own engines), how many contacts a step carries,
// how many heap allocations a settled step makes, and whole steps per
// second of the running game. The boxes are made as the game makes its
// physical sprites: shapes about the object's origin, wound to face
// outwards, collision thickness 4, centre of mass at the origin.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

#include "Bench_HeapCounter.h"
#include "CollisionLayerTestSupport.h"
#include "Core_Core.h"
#include "GameHarness.h"
#include "GamePhysicsSettings.h"
#include "OS_Backend.h"
#include "OS_MessageBox.h"
#include "Physics_GravityForce.h"
#include "Vantrel_ContactGeneration.h"
#include "Vantrel_GameObject.h"
#include "Vantrel_Layer.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr float Dt = 1.0f / 60.0f;
// Ten seconds of the running game before anything is measured.
constexpr int SettleSteps = 600;
// The floor runs from -HalfWidth to HalfWidth, a wall standing at each end;
// rows of up to PerRow boxes keep even 200 boxes to six rows. Boxes sink
// into the floor under much taller stacks: a contact is only made in a step
// in which a box moves into what it touches, so in the steps between, the
// correction pushes the bottom row down under the weight above it, and
// beyond its collision thickness a box falls through.
constexpr float HalfWidth = 800.0f;
constexpr int PerRow = 34;

// A square of side 40 about its origin, wound clockwise so it faces outwards.
Collision2D::CollisionActor& BoxActor() {
  static std::unique_ptr<Collision2D::CollisionActor> actor = [] {
    return CollisionTest::MakeActor(CollisionTest::SolidBoxFrame(20.0f));
  }();
  return *actor;
}

std::filesystem::path FloorFile() {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zept pile bench";
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / "level0_layer0.txt";
  // The floor, and a wall at each end facing inwards that keeps the rows
  // from being pushed off it.
  std::ofstream(file) << "w 3 -800,-300,800,-300,0,7 -800,300,-800,-300,0,8 800,-300,800,300,0,9";
  return file;
}

// Rows of boxes 44 apart, every other row shifted by half a box, dropped
// from just above each other.
Vantrel::Level* BuildPile(int count, const std::filesystem::path& floor) {
  Vantrel::Game* game = Vantrel::Game::GetInstance();
  GamePhysics::Apply(*game->GetPhysicsEngine());
  auto* level = ENGINE_NEW Vantrel::Level();
  auto* layer = ENGINE_NEW Vantrel::Layer(0.0f);
  level->AddLayer(layer);
  layer->SetCollisionProperties({-HalfWidth, -300.0f}, static_cast<std::int32_t>(2.0f * HalfWidth), 600, 100);
  const std::string path = floor.string();
  layer->ReadInformation_StaticCollision((path.substr(0, path.rfind('/')) + "\\" + floor.filename().string()).c_str());
  for (int i = 0; i < count; ++i) {
    const int row = i / PerRow;
    const int column = i % PerRow;
    auto* box = ENGINE_NEW Vantrel::GameObject();
    box->SetPosition(-740.0f + 44.0f * static_cast<float>(column) + (row % 2 ? 22.0f : 0.0f),
                     -279.0f + 41.0f * static_cast<float>(row));
    Collision2D::DynamicObject* shape = CollisionTest::NewBox(BoxActor());
    shape->SetCollisionThickness(GamePhysics::Thickness);
    box->AddCollision(shape, layer->GetCollisionLayerIndex());
    Physics2D::MassProperties mass(1.0f, 3200.0f / 12.0f, {0.0f, 0.0f});
    box->AddPhysicalProperties(&mass, 0);
    box->AddForce(ENGINE_NEW Physics2D::GravityForce({0.0f, -1.0f}, 9.8f));
    layer->AddGameObject(box);
  }
  return level;
}

struct Pile {
  explicit Pile(int count) : floor(FloorFile()) {
    const std::filesystem::path file = floor;
    std::vector<Harness::TestLevelFactory::Entry> levels{
        {"Pile", [count, file](std::uint32_t) { return BuildPile(count, file); }}};
    harness.Start<Vantrel::Game>(ENGINE_NEW Harness::TestLevelFactory(std::move(levels)),
                                 Harness::GameHarness::DefaultSettings(), 0);
    harness.Boot();
    harness.RunPasses(SettleSteps);
  }
  Vantrel::Game& Game() { return harness.GetGame(); }
  // Boxes whose centre is still above the floor: the pile, not what fell through.
  int BoxesAboveFloor() {
    Vantrel::Layer::GameObjectList boxes;
    Game().GetCurrentLevel()->GetGameObjects(boxes);
    int above = 0;
    for (const Vantrel::GameObject* box : boxes) above += box->GetPositionY() > -300.0f ? 1 : 0;
    return above;
  }
  // The fastest box, in world units per second: how far the pile is from rest.
  float FastestBox() {
    Vantrel::Layer::GameObjectList boxes;
    Game().GetCurrentLevel()->GetGameObjects(boxes);
    float fastest = 0.0f;
    for (const Vantrel::GameObject* box : boxes) {
      Math::Vector2D velocity;
      if (box->GetVelocity(&velocity)) fastest = std::max(fastest, velocity.Length());
    }
    return fastest * Game().GetPhysicsEngine()->GetScale();
  }

  Harness::GameHarness harness;
  std::filesystem::path floor;
};

double contactSeconds = 0.0;

// The game's callback, timed.
void TimedContacts(Physics2D::PhysicsEngine* engine, void* data) {
  const auto start = Clock::now();
  Vantrel::GenerateContacts(engine, data);
  contactSeconds += std::chrono::duration<double>(Clock::now() - start).count();
}

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The engine half of a step in the game's order, each stage timed apart.
void PileEngineStep(benchmark::State& state) {
  Pile pile(static_cast<int>(state.range(0)));
  Physics2D::PhysicsEngine& physics = *pile.Game().GetPhysicsEngine();
  Collision2D::CollisionEngine& collision = *pile.Game().GetCollisionEngine();
  physics.SetContactListUpdate(&TimedContacts);
  double physicsSeconds = 0.0;
  double collisionSeconds = 0.0;
  double postSeconds = 0.0;
  double contacts = 0.0;
  contactSeconds = 0.0;
  const long long heapBefore = Bench::HeapAllocations();
  for (auto _ : state) {
    auto start = Clock::now();
    physics.Update(Dt);
    physicsSeconds += Since(start);
    start = Clock::now();
    collision.Update(Dt);
    collisionSeconds += Since(start);
    start = Clock::now();
    physics.PostCollisionUpdate(Dt);
    postSeconds += Since(start);
    contacts += static_cast<double>(physics.GetContacts().size());
  }
  const long long heapAfter = Bench::HeapAllocations();
  physics.SetContactListUpdate(&Vantrel::GenerateContacts);
  const auto steps = static_cast<double>(state.iterations());
  state.counters["physics_update_us"] = 1e6 * physicsSeconds / steps;
  state.counters["collision_update_us"] = 1e6 * collisionSeconds / steps;
  state.counters["contact_generation_us"] = 1e6 * contactSeconds / steps;
  state.counters["post_collision_us"] = 1e6 * postSeconds / steps;
  state.counters["contacts_per_step"] = contacts / steps;
  state.counters["heap_allocs_per_step"] = static_cast<double>(heapAfter - heapBefore) / steps;
  state.counters["boxes_above_floor"] = pile.BoxesAboveFloor();
  state.counters["fastest_box"] = pile.FastestBox();
}

// Whole steps of the running game through the harness, whose passes run one
// step each.
void PileGameSteps(benchmark::State& state) {
  Pile pile(static_cast<int>(state.range(0)));
  const long long heapBefore = Bench::HeapAllocations();
  for (auto _ : state) pile.harness.RunPass();
  const long long heapAfter = Bench::HeapAllocations();
  const auto steps = static_cast<double>(state.iterations());
  state.counters["steps_per_second"] = benchmark::Counter(steps, benchmark::Counter::kIsRate);
  state.counters["heap_allocs_per_step"] = static_cast<double>(heapAfter - heapBefore) / steps;
}

}  // namespace

int main(int argc, char** argv) {
  OS::SelectBackend(OS::BackendKind::Headless);
  OS::SetMessageBoxReporter(&OS::ReportToStandardError);
  Core::CoreScope core;
  benchmark::RegisterBenchmark("PileEngineStep", PileEngineStep)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("PileGameSteps", PileGameSteps)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(std::filesystem::temp_directory_path() / "zept pile bench");
  return 0;
}
