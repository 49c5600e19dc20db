// Collision records from outside input: the first byte picks the record kind,
// the rest is its stream. A record is either refused (false, stream failed)
// or accepted and then survives a save and load unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <type_traits>

#include "CollisionLayerTestSupport.h"
#include "Collision_CollisionActor.h"
#include "Collision_CollisionGrid.h"
#include "Collision_CollisionResultStore.h"
#include "Collision_Engine.h"
#include "Collision_Layer.h"
#include "DynamicObjectTestSupport.h"
#include "FuzzSupport.h"

using namespace Collision2D;
using Fuzz::Bytes;

namespace {

// An accepted layer keeps the rules of its structure, loaded and stepped.
void CheckValid(const CollisionLayer& layer) {
  std::string reason;
  if (layer.Validate(&reason)) return;
  std::fprintf(stderr, "%s\n", reason.c_str());
  Fuzz::Fail("an accepted layer breaks the rules of its structure");
}

// Records that load into a default object with their own Load.
template <typename T>
void Exercise(Core::MemoryFile& file) {
  auto record = std::make_unique<T>();
  const bool loaded = record->Load(file);
  if (loaded == file.HasFailed()) Fuzz::Fail("the load's answer and the stream disagree");
  if (!loaded) return;
  if constexpr (std::is_same_v<T, CollisionLayer>) CheckValid(*record);
  Fuzz::CheckRoundTrip(*record, [](T& again, Core::MemoryFile& in) { return again.Load(in); });
}

void ExerciseEngine(Core::MemoryFile& file) {
  CollisionEngine engine;
  const bool loaded = engine.Load(file);
  if (loaded == file.HasFailed()) Fuzz::Fail("the load's answer and the stream disagree");
  if (!loaded) return;
  for (std::int32_t layer = 0; layer < engine.GetLayerCount(); ++layer) CheckValid(*engine.GetLayer(layer));
  Core::MemoryFile saved;
  engine.Save(saved);
  const Bytes once = Fuzz::BytesOf(saved);
  CollisionLayer::ResetLayerNumberCounter();
  CollisionEngine again;
  Core::MemoryFile in(once.data(), static_cast<int>(once.size()));
  if (!again.Load(in) || in.GetRemaining() != 0) Fuzz::Fail("a saved engine does not load again");
  Core::MemoryFile resaved;
  again.Save(resaved);
  if (Fuzz::BytesOf(resaved) != once) Fuzz::Fail("a reloaded engine saves different bytes");
}

const CollisionActor& SteppingActor();
constexpr std::int32_t MaximumSteppedInterpolation = 100;

// What the framework does with a layer it has read: binds the actor again to
// every object (the file carries none) and runs the next step.
void ExerciseLayerStep(Core::MemoryFile& file) {
  CollisionLayer layer(file);
  if (file.HasFailed()) return;
  CheckValid(layer);
  // Each object record may carry any sub-step bound the setter takes, so a
  // far move could be swept in billions of sub-steps (the setter allows
  // it); the step is held to a bound a level might set, so the search
  // looks past it.
  if (DynamicObject::GetMaximumInterpolationValue() > MaximumSteppedInterpolation) {
    DynamicObject::SetMaximumInterpolationValue(MaximumSteppedInterpolation);
  }
  for (std::int32_t slot = 1; slot < layer.GetDynamicObjectsNumber(); ++slot) {
    DynamicObject* object = layer.GetDynamicObject(slot);
    if (object) object->SetCollisionActor(&SteppingActor(), object->GetAnimationIndex(), object->GetFrameIndex());
  }
  layer.Update(0.0f);
  CheckValid(layer);
}

using Exerciser = void (*)(Core::MemoryFile&);

// The selector byte indexes this table (modulo its size); the seeds use the
// same order.
constexpr Exerciser Kinds[] = {
    &Exercise<CollisionActor>,
    &Exercise<CollisionAnimation>,
    &Exercise<CollisionFrame>,
    &Exercise<CollisionGrid>,
    &Exercise<CollisionResultStore>,
    &Exercise<BRECT_C>,
    &Exercise<DGEO_C>,
    &Exercise<CIR_C>,
    &Exercise<TMAP_C>,
    &Exercise<DynamicObject>,
    &Exercise<StaticCollisionCircle>,
    &Exercise<StaticCollisionLineSegment>,
    &Exercise<CollisionLayer>,
    &ExerciseEngine,
    &ExerciseLayerStep,
};
constexpr std::size_t KindCount = sizeof(Kinds) / sizeof(Kinds[0]);
enum Kind : std::uint8_t {
  ActorKind,
  AnimationKind,
  FrameKind,
  GridKind,
  ResultStoreKind,
  SpriteResultKind,
  GeometryResultKind,
  ShapeResultKind,
  TileMapResultKind,
  DynamicObjectKind,
  StaticCircleKind,
  StaticSegmentKind,
  LayerKind,
  EngineKind,
  LayerStepKind,
};

// Process-wide values a record carries are put back before every input, so
// a run does not depend on what the inputs before it loaded.
void ResetGlobals() {
  DynamicObject::SetMaximumInterpolationValue(DynamicObject::DefaultMaximumInterpolationValue);
  CollisionLayer::ResetLayerNumberCounter();
  StaticCollisionCircle::ResetIdCounter();
  StaticCollisionLineSegment::ResetIdCounter();
  TileMap::ResetIdCounter();
}

// --- Seeds -------------------------------------------------------------------

CollisionTest::FrameSpec ShapesFrame() {
  CollisionTest::FrameSpec frame = CollisionTest::BoxFrame(20);
  frame.circles = {{{0, 0}, 8, 5}, {{5, 5}, 2, 6}};
  frame.hotSpots = {{0, -20}, {0, 20}};
  return frame;
}

template <typename T>
Bytes Saved(const T& record) {
  Core::MemoryFile file;
  record.Save(file);
  return Fuzz::BytesOf(file);
}

// A layer after one step in which boxes met each other and static shapes,
// so its objects' result stores hold records of every pool but the tile map's.
struct Scene {
  Scene() {
    layer.SetGrid({0, 0}, 1000, 1000, 10, 10, 100);
    layer.AddObject(CollisionTest::NewStaticSegment({0, 300}, {1000, 300}, 7), {});
    layer.AddObject(CollisionTest::NewStaticCircle({500, 500}, 30, 4), {});
    DynamicObject* falling = Add({500, 350}, 1);
    falling->SetOldPosition({500, 350});
    falling->SetPosition({500, 290});
    DynamicObject* left = Add({100, 100}, 1);
    DynamicObject* right = Add({105, 100}, 1);
    left->SetOldPosition({98, 100});
    right->SetUpdateOnIdle(true);
    DynamicObject* spriteA = Add({700, 700}, 0);
    Add({705, 700}, 0);
    spriteA->SetOldPosition({698, 700});
    DynamicObject* resting = Add({500, 540}, 1);
    resting->SetUpdateOnIdle(true);
    Add({900, 900}, 1);
    layer.RemoveDynamicObject(7);
    layer.Update(0.0f);
  }
  DynamicObject* Add(Math::Point2D at, std::uint8_t type) {
    DynamicObject* object = CollisionTest::NewBox(*actor, type);
    layer.AddObject(object, at);
    object->SetOldPosition(at);
    return object;
  }

  std::unique_ptr<CollisionActor> actor =
      CollisionTest::MakeActor({{ShapesFrame(), CollisionTest::BoxFrame(10)}, {CollisionTest::BoxFrame(5)}});
  CollisionLayer layer;
};

const CollisionActor& SteppingActor() {
  static const std::unique_ptr<CollisionActor> actor =
      CollisionTest::MakeActor({{ShapesFrame(), CollisionTest::BoxFrame(10)}, {CollisionTest::BoxFrame(5)}});
  return *actor;
}

Fuzz::Seeds MakeSeeds() {
  ResetGlobals();
  Fuzz::Seeds seeds;
  Scene scene;
  const CollisionLayer& layer = scene.layer;
  seeds.push_back(Fuzz::Selected("actor", ActorKind, Saved(*scene.actor)));
  seeds.push_back(Fuzz::Selected("animation", AnimationKind, Saved(*scene.actor->GetAnimation(0))));
  seeds.push_back(Fuzz::Selected("frame", FrameKind, Saved(*scene.actor->GetFrame(0, 0))));
  seeds.push_back(Fuzz::Selected("grid", GridKind, Saved(layer.GetGrid())));
  for (std::int32_t slot = 1; slot < layer.GetDynamicObjectsNumber(); ++slot) {
    const DynamicObject* object = layer.GetDynamicObject(slot);
    if (!object) continue;
    const std::string n = std::to_string(slot);
    CollisionResultStore& results = *const_cast<DynamicObject*>(object)->GetCollisionResults();
    seeds.push_back(Fuzz::Selected("object" + n, DynamicObjectKind, Saved(*object)));
    seeds.push_back(Fuzz::Selected("results" + n, ResultStoreKind, Saved(results)));
    if (results.GetCurrentSpriteResultsNumber() > 0) {
      seeds.push_back(Fuzz::Selected("sprite" + n, SpriteResultKind, Saved(results.GetSpriteResults()[0])));
    }
    if (results.GetCurrentGeometryResultsNumber() > 0) {
      seeds.push_back(Fuzz::Selected("geometry" + n, GeometryResultKind, Saved(results.GetGeometryResults()[0])));
    }
    if (results.GetCurrentLineSegmentResultsNumber() > 0) {
      seeds.push_back(Fuzz::Selected("segment" + n, ShapeResultKind, Saved(results.GetLineSegmentResults()[0])));
    }
    if (results.GetCurrentCircleResultsNumber() > 0) {
      seeds.push_back(Fuzz::Selected("circle" + n, ShapeResultKind, Saved(results.GetCircleResults()[0])));
    }
  }
  TMAP_C tileMap;
  tileMap.id = 3;
  TMAP_DATA entry;
  entry.id = 1;
  entry.cellX = 2;
  entry.cellY = 3;
  entry.position = Math::Point2D(4, 5);
  entry.normal = Math::Vector2D(0, 1);
  tileMap.AddNewEntry(entry);
  tileMap.AddStaticEntry(2, 5, 6, 1, 0);
  seeds.push_back(Fuzz::Selected("tilemap", TileMapResultKind, Saved(tileMap)));
  seeds.push_back(Fuzz::Selected("static_circle", StaticCircleKind, Saved(*layer.GetStaticCircle(1))));
  seeds.push_back(Fuzz::Selected("static_segment", StaticSegmentKind, Saved(*layer.GetStaticLineSegment(1))));
  seeds.push_back(Fuzz::Selected("layer", LayerKind, Saved(layer)));
  seeds.push_back(Fuzz::Selected("layer_step", LayerStepKind, Saved(layer)));

  ResetGlobals();
  CollisionEngine engine;
  engine.AddLayer();
  engine.AddLayer();
  engine.SetLayerGrid(1, {0, 0}, 400, 300, 100);
  engine.AddObject(CollisionTest::NewStaticSegment({0, 50}, {400, 60}, 1), 1, {});
  engine.AddObject(CollisionTest::NewBox(*scene.actor, 1), 0, {50, 50});
  engine.Update(0.0f);
  seeds.push_back(Fuzz::Selected("engine", EngineKind, Saved(engine)));
  seeds.push_back(Fuzz::Selected("empty_engine", EngineKind, Saved(CollisionEngine())));
  return seeds;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  Fuzz::Start(argc, argv, &MakeSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  ResetGlobals();
  Core::MemoryFile file = Fuzz::Reader(data + 1, size - 1);
  Kinds[data[0] % KindCount](file);
  return 0;
}
