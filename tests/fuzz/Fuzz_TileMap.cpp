// Tile maps from outside input: an information file's text, a tile-map
// record and a collision layer record holding maps. The first byte picks
// which. Whatever is read leaves a map that keeps its own rules; a map read
// whole or in part is then tested against a box in both modes, each of its
// results must load again from a saved store, and its record must survive a
// save and load unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "AssetGen_TileMapTable.h"
#include "CollisionLayerTestSupport.h"
#include "Collision_CollisionResultStore.h"
#include "Collision_Layer.h"
#include "Collision_TileMap.h"
#include "FuzzSupport.h"
#include "TileMapTestSupport.h"

using namespace Collision2D;
using Fuzz::Bytes;

namespace {

enum Kind : std::uint8_t { TextKind, RecordKind, LayerKind, KindCount };

void Check(bool condition, const char* what) {
  if (!condition) Fuzz::Fail(what);
}

void CheckMap(const TileMap& map) {
  if (const char* rule = map.BrokenRule()) {
    std::fprintf(stderr, "%s\n", rule);
    Fuzz::Fail("a map breaks its own rules");
  }
}

void CheckLayer(const CollisionLayer& layer) {
  std::string reason;
  if (layer.Validate(&reason)) return;
  std::fprintf(stderr, "%s\n", reason.c_str());
  Fuzz::Fail("a layer with tile maps breaks the rules of its structure");
}

const CollisionActor& BoxActor() {
  static const std::unique_ptr<CollisionActor> actor = CollisionTest::MakeActor(CollisionTest::TileMapBoxFrame());
  return *actor;
}

// A box crossing the map from below its left corner to its middle, and one
// from the middle out past its right side; each test's result must load
// again, as a saved game would read it.
void ExerciseTests(TileMap& map) {
  map.Update(1.0f / 60.0f);
  const Math::Point2D origin = map.GetPosition();
  const float width = static_cast<float>(map.GetWidth());
  const float height = static_cast<float>(map.GetHeight());
  const Math::Point2D middle = origin + Math::Point2D(width * 0.5f, height * 0.5f);
  const Math::Point2D paths[][2] = {{origin - Math::Point2D(20, 20), middle},
                                    {middle, origin + Math::Point2D(width + 20, -20)}};
  for (const auto& path : paths) {
    for (const bool rectangle : {true, false}) {
      std::unique_ptr<DynamicObject> box(CollisionTest::NewBox(BoxActor(), 0));
      box->SetBoundingRectangleCheckingTileMap(rectangle);
      CollisionTest::PlaceForStep(*box, path[0], 0.0f, path[1], 0.0f);
      map.TestObject(*box, 0);
      std::vector<std::uint8_t> ids;
      for (std::int32_t direction = 0; direction <= 9; ++direction) {
        map.GetCollidedCellsIDWithBoundingRectangle(*box, direction, ids);
        map.GetCollidedCellsIDWithHotSpots(*box, direction, ids);
      }
      const Bytes saved = Fuzz::SaveBytes(*box->GetCollisionResults());
      Core::MemoryFile in(saved.data(), static_cast<int>(saved.size()));
      CollisionResultStore again;
      Check(again.Load(in), "a step's results do not load again");
    }
  }
}

void CheckRecordRoundTrip(const TileMap& map) {
  const Bytes once = Fuzz::SaveBytes(map);
  Core::MemoryFile file(once.data(), static_cast<int>(once.size()));
  const std::unique_ptr<TileMap> again = TileMap::Read(file);
  Check(again != nullptr && file.GetRemaining() == 0, "a saved map does not read again whole");
  const Bytes twice = Fuzz::SaveBytes(*again);
  if (twice != once) {
    Fuzz::DumpDifference(once, twice);
    Fuzz::Fail("a reread map saves different bytes");
  }
}

void ExerciseText(const std::uint8_t* data, std::size_t size) {
  TileMap map;
  map.ReadInformationText(std::string_view(reinterpret_cast<const char*>(data), size));
  CheckMap(map);
  ExerciseTests(map);
  CheckRecordRoundTrip(map);
}

// Reads `record` from the bytes with its own Load; true when it was accepted.
template <typename T>
bool Loaded(T& record, const std::uint8_t* data, std::size_t size) {
  Core::MemoryFile file = Fuzz::Reader(data, size);
  const bool loaded = record.Load(file);
  Check(loaded != file.HasFailed(), "the load's answer and the stream disagree");
  return loaded;
}

void ExerciseRecord(const std::uint8_t* data, std::size_t size) {
  TileMap map;
  if (!Loaded(map, data, size)) return;
  CheckMap(map);
  CheckRecordRoundTrip(map);
  ExerciseTests(map);
}

void ExerciseLayer(const std::uint8_t* data, std::size_t size) {
  CollisionLayer layer;
  if (!Loaded(layer, data, size)) return;
  CheckLayer(layer);
  Fuzz::CheckRoundTrip(layer, [](CollisionLayer& again, Core::MemoryFile& in) { return again.Load(in); });
  DynamicObject* box = CollisionTest::NewBox(BoxActor(), 0);
  box->SetOldPosition({0, 0});
  if (layer.AddObject(box, {40, 40}) == 0) delete box;
  layer.Update(1.0f / 60.0f);
  CheckLayer(layer);
}

// Process-wide values a record carries are put back before every input.
void ResetGlobals() {
  DynamicObject::SetMaximumInterpolationValue(DynamicObject::DefaultMaximumInterpolationValue);
  CollisionLayer::ResetLayerNumberCounter();
  TileMap::ResetIdCounter();
}

Bytes TextBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

Fuzz::Seeds MakeSeeds() {
  ResetGlobals();
  Fuzz::Seeds seeds;
  const std::string lf = AssetGen::TileMapFixtureText("\n");
  seeds.push_back(Fuzz::Selected("text_lf", TextKind, TextBytes(lf)));
  seeds.push_back(Fuzz::Selected("text_crlf", TextKind, TextBytes(AssetGen::TileMapFixtureText("\r\n"))));
  seeds.push_back(Fuzz::Selected("text_cut", TextKind, TextBytes(lf.substr(0, lf.size() / 2))));

  TileMap map;
  map.ReadInformationText(lf);
  map.SetPosition({-160, -128});
  map.SetBoundingRectangle({256, 0, 320, 0});
  map.Update(0.3f);
  seeds.push_back(Fuzz::Selected("record", RecordKind, Fuzz::SaveBytes(map)));

  // Two maps, the second a copy, and the slot of a removed one.
  CollisionLayer layer;
  layer.SetGrid({-400, -300}, 800, 600, 6, 8, 100);
  auto* first = new TileMap();
  first->ReadInformationText(lf);
  first->SetBoundingRectangle({256, 0, 320, 0});
  const CollisionId firstId = layer.AddObject(first, {-160, -128});
  layer.CloneObject(static_cast<std::int32_t>(firstId & 0xFFFFu), {-160, 128}, nullptr);
  auto* second = new TileMap();
  second->ReadInformationText(AssetGen::TileMapText(3, 2, 10, AssetGen::FixtureTiles,
                                                    std::vector<AssetGen::FixtureCell>{{1, 1, 0}, {2, 0, 1}}, "\n"));
  layer.AddObject(second, {0, 0});
  layer.RemoveTileMap(1);
  layer.Update(0.5f);
  seeds.push_back(Fuzz::Selected("layer", LayerKind, Fuzz::SaveBytes(layer)));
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
  switch (data[0] % KindCount) {
    case TextKind:
      ExerciseText(data + 1, size - 1);
      break;
    case RecordKind:
      ExerciseRecord(data + 1, size - 1);
      break;
    default:
      ExerciseLayer(data + 1, size - 1);
      break;
  }
  return 0;
}
