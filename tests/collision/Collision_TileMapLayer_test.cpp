// Tile maps in the collision engine and its layers: ids, the setters by id,
// copies, the layer step and the layer record.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AssetGen_TileMapTable.h"
#include "CollisionLayerTestSupport.h"
#include "CollisionTestFiles.h"
#include "Collision_CollisionResultStore.h"
#include "Collision_Engine.h"
#include "Collision_TileMap.h"
#include "TileMapTestSupport.h"

using namespace Collision2D;
using CollisionTest::Bytes;
using Math::Point2D;

namespace {

// Steps tile maps through the engine and its layers and checks what the engine then reports about
// them. The fixture builds two layers; tests hand maps and boxes over as raw pointers, address
// them afterwards by encoded id, and call Update, which fills a box's result store with entries
// that name maps by those same ids. The record tests save a layer that has an emptied slot, load
// the bytes into another layer and compare. Running ids come from one counter shared by the maps,
// so the engine is cleared before a test counts on them.
Vantrel::GameObject* const mapOwner = reinterpret_cast<Vantrel::GameObject*>(0x1000);
// Neither owner address has an object behind it; the tests compare these pointers and must not
// follow them.
Vantrel::GameObject* const copyOwner = reinterpret_cast<Vantrel::GameObject*>(0x2000);

using CollisionTest::MapPosition;

// The generated fixture, 320 x 256 from its position, with the rectangle a
// script gives it.
TileMap* NewFixtureMap() {
  // The tests pass the raw pointer straight to AddObject and never delete it themselves.
  auto* map = new TileMap();
  map->ReadInformationText(AssetGen::TileMapFixtureText("\n"));
  // The order is top, left, right, bottom with y growing upwards, so the map's position is its
  // lower left corner.
  map->SetBoundingRectangle({256, 0, 320, 0});
  map->SetOwner(mapOwner);
  return map;
}

class TileMapEngine : public ::testing::Test {
 protected:
  // Also called by hand between the cases of a table test, so it must work on an engine that
  // already has layers.
  void SetUp() override {
    // Clearing puts the running id counter back to 1; without it the ids a test expects would
    // depend on the tests run before.
    engine.Clear();
    for (int k = 0; k < 2; ++k) {
      const auto layer = static_cast<std::uint32_t>(engine.AddLayer());
      engine.SetLayerGrid(layer, {-400, -300}, 800, 600, 100);
    }
  }
  // Every step and every load leaves the layers keeping their rules.
  void TearDown() override {
    for (std::int32_t layer = 0; layer < engine.GetLayerCount(); ++layer) {
      std::string reason;
      // An EXPECT rather than an ASSERT, so that a broken layer still lets the loop go on and the
      // engine be cleared.
      EXPECT_TRUE(engine.GetLayer(layer)->Validate(&reason)) << "layer " << layer << ": " << reason;
    }
    engine.Clear();
  }

  // The tile-map box in rectangle mode, colliding with depth 0, stepped from
  // `from` to `to` (relative to the fixture's position).
  CollisionId StepBox(Point2D from, Point2D to, std::uint8_t layer = 0) {
    // The object is added at `from`, then both ends of the movement are set explicitly, so Update
    // sweeps the box over the whole way. The returned id is how the caller reaches the results;
    // Update steps whatever else the engine holds as well.
    const CollisionId id = engine.AddObject(CollisionTest::NewBox(*box, 0), layer, from + MapPosition);
    engine.SetObjectOldPosition(id, from + MapPosition);
    engine.SetObjectPosition(id, to + MapPosition);
    engine.Update(1.0f / 60.0f);
    return id;
  }

  // Declared first, so it is in force before the actor and the engine are built and until both are
  // gone.
  CollisionTest::MaximumInterpolationGuard interpolation;
  std::unique_ptr<CollisionActor> box = CollisionTest::MakeActor(CollisionTest::TileMapBoxFrame());
  // Members are destroyed in reverse order: the engine and its boxes go before the actor that the
  // boxes were made from.
  CollisionEngine engine;
};

// The id packs slot, layer and depth: the first map of layer 1 with depth 7 gets slot 1. Positions
// are stored less the centre, so (12, 23) with centre (2, 3) gives (10, 20). A map keeps no
// collision results; those belong to dynamic objects, hence the null for its id.
TEST_F(TileMapEngine, AMapIsAddressedByItsSlotAndTakesThePoseAndSettingsById) {
  auto* map = NewFixtureMap();
  map->SetZCollision(7);
  map->SetCenter({2, 3});
  const CollisionId id = engine.AddObject(map, 1, {12, 23});
  EXPECT_EQ(id, EncodeCollisionId(TileMapIdBase + 1, 1, 7));
  EXPECT_EQ(map->GetIndex(), 1);
  EXPECT_EQ(engine.GetObject(id), map);
  EXPECT_EQ(engine.GetTileMap(id), map);
  EXPECT_EQ(engine.GetDynamicObject(id), nullptr);
  EXPECT_EQ(engine.GetCollisionResults(id), nullptr);
  EXPECT_EQ(map->GetPosition(), Point2D(10, 20));

  engine.SetObjectPosition(id, {32, 43});
  EXPECT_EQ(map->GetPosition(), Point2D(30, 40));
  // Taking the centre away gives back the position as it was set: (30, 40) becomes (32, 43), with
  // no further SetObjectPosition.
  engine.SetObjectCenter(id, {0, 0});
  EXPECT_EQ(map->GetPosition(), Point2D(32, 43));
  // A map has no old position to sweep from, so this call leaves its pose alone.
  engine.SetObjectOldPosition(id, {0, 0});
  EXPECT_EQ(map->GetPosition(), Point2D(32, 43));

  // Depth is part of the id, so a new id comes back. The calls below still use the one with depth
  // 7 and reach the map, because the lookup does not depend on the depth.
  const CollisionId deeper = engine.SetObjectZCollision(id, 255);
  EXPECT_EQ(deeper, EncodeCollisionId(TileMapIdBase + 1, 1, 255));
  EXPECT_EQ(map->GetZCollision(), 255);

  // This writes the current rectangle only. The map's own rectangle stays, and the next Update
  // derives the current one again from it and the position: top 256 + 43, left 0 + 32, right 320 +
  // 32, bottom 0 + 43.
  engine.SetObjectBoundingRectangle(id, {1, 2, 3, 4});
  EXPECT_EQ(engine.GetCurrentObjectBoundingRectangle(id), QelRect(1, 2, 3, 4));
  EXPECT_EQ(engine.GetObjectBoundingRectangle(id), QelRect(256, 0, 320, 0));
  engine.Update(0.0f);
  EXPECT_EQ(engine.GetCurrentObjectBoundingRectangle(id), QelRect(256 + 43, 32, 320 + 32, 43));
}

// Slots are handed out upwards and an emptied one stays empty, so the id of a removed map finds
// nothing instead of a newer map. The low 16 bits of an id hold the slot, which is why the checks
// mask off layer and depth.
TEST_F(TileMapEngine, CopiesTakeTheNextSlotAndEmptiedSlotsAreNotTakenAgain) {
  const CollisionId first = engine.AddObject(NewFixtureMap(), 0, {});
  const CollisionId copy = engine.CloneObject(first, {5, 6}, copyOwner);
  EXPECT_EQ(copy & 0xFFFFu, static_cast<CollisionId>(TileMapIdBase + 2));
  const TileMap* copied = engine.GetTileMap(copy);
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->GetOwner(), copyOwner);
  EXPECT_EQ(copied->GetPosition(), Point2D(5, 6));
  EXPECT_EQ(copied->GetId(), 2);
  // Cell (2, 1) is used in the fixture, but a copy starts with its cells free.
  EXPECT_FALSE(copied->GetCellUsed(2, 1));

  engine.RemoveObject(first);
  EXPECT_EQ(engine.GetObject(first), nullptr);
  // Cloning from an emptied slot makes nothing and returns id 0.
  EXPECT_EQ(engine.CloneObject(first, {}, nullptr), 0u);
  EXPECT_EQ(engine.AddObject(NewFixtureMap(), 0, {}) & 0xFFFFu, static_cast<CollisionId>(TileMapIdBase + 3));

  engine.Clear();
  EXPECT_EQ(TileMap::GetIdCounter(), 1);
}

// Every step, a map tests each object that collides with its depth and
// whose swept rectangle reaches the map's, moved or not, in either type.
TEST_F(TileMapEngine, TheStepOffersEveryObjectToEveryMapOfItsLayer) {
  struct Case {
    const char* what;
    // mapZ is the map's depth and canCollide says whether the box accepts that depth; `from` and
    // `to` are relative to the map, and type 0 is rectangle mode, 1 geometry mode.
    std::uint8_t mapZ;
    bool canCollide;
    Point2D from;
    Point2D to;
    std::uint8_t type;
    bool found;
  };
  // The box reaches 15 to each side of its position, so at (72, 64) it spans x 57 to 87 and y 49
  // to 79 and touches the used cells (2, 1) and (1, 2). The depth 255 case does accept depth 255
  // and still expects nothing: such a map is not tested at all.
  const Case cases[] = {
      {"moving into a used cell", 0, true, {40, 64}, {72, 64}, 0, true},
      {"at rest against used cells", 0, true, {72, 64}, {72, 64}, 0, true},
      {"in geometry mode too", 0, true, {40, 64}, {72, 64}, 1, true},
      {"not colliding with the map's depth", 0, false, {40, 64}, {72, 64}, 0, false},
      {"a map of depth 255", 255, true, {40, 64}, {72, 64}, 0, false},
      {"outside the map's rectangle", 0, true, {400, 64}, {420, 64}, 0, false},
  };
  for (const Case& c : cases) {
    // Each case gets an emptied engine with new layers, and the TearDown at the end of the loop
    // validates the layers after that case.
    SetUp();
    auto* map = NewFixtureMap();
    map->SetZCollision(c.mapZ);
    const CollisionId mapId = engine.AddObject(map, 0, MapPosition);
    const CollisionId id = engine.AddObject(CollisionTest::NewBox(*box, c.type), 0, c.from + MapPosition);
    DynamicObject* object = engine.GetDynamicObject(id);
    // A new box collides with depth 0, so that is switched off first. The order matters when mapZ
    // is 0: the second call must have the last word.
    object->SetCanCollid(0, 0);
    object->SetCanCollid(c.mapZ, c.canCollide ? 1 : 0);
    engine.SetObjectOldPosition(id, c.from + MapPosition);
    engine.SetObjectPosition(id, c.to + MapPosition);
    engine.Update(1.0f / 60.0f);
    const CollisionResultStore& store = *engine.GetCollisionResults(id);
    EXPECT_EQ(store.GetNumberOfCollidedTileMaps(), c.found ? 1 : 0) << c.what;
    EXPECT_EQ(engine.ObjectInCollision(id), c.found) << c.what;
    if (c.found) {
      const TMAP_C& result = *store.GetCollidedTileMapData(0);
      EXPECT_EQ(static_cast<CollisionId>(result.id), mapId) << c.what;
      EXPECT_EQ(result.owner, mapOwner) << c.what;
    }
    TearDown();
  }
}

TEST_F(TileMapEngine, ResultsLastUntilTheObjectsNextStep) {
  engine.AddObject(NewFixtureMap(), 0, MapPosition);
  const CollisionId id = StepBox({40, 64}, {72, 64});
  EXPECT_EQ(engine.GetCollisionResults(id)->GetNumberOfCollidedTileMaps(), 1);
  // At (200, 200) the box spans 185 to 215 on both axes, which is clear of the used cells, so the
  // step replaces the old result with none.
  engine.SetObjectPosition(id, Point2D{200, 200} + MapPosition);
  engine.Update(1.0f / 60.0f);
  EXPECT_EQ(engine.GetCollisionResults(id)->GetNumberOfCollidedTileMaps(), 0);
}

// A result's id names the map by its slot, so the engine finds the map again
// for copies and for maps of another layer, whose running ids are others.
TEST_F(TileMapEngine, AResultsIdFindsTheMapThatMadeIt) {
  engine.AddObject(NewFixtureMap(), 0, MapPosition);  // running id 1, layer 0 slot 1
  auto* other = NewFixtureMap();                       // running id 2, layer 1 slot 1
  const CollisionId otherId = engine.AddObject(other, 1, MapPosition);
  // Placed 256 higher, the copy sits exactly on top of the original, so each box below can meet
  // only one of the two maps.
  const CollisionId copyId = engine.CloneObject(otherId, MapPosition + Point2D{0, 256}, copyOwner);
  TileMap* copy = engine.GetTileMap(copyId);  // running id 3, layer 1 slot 2
  // The copy's cells are free until it reads a text of its own; without this the upper box would
  // find nothing.
  copy->ReadInformationText(AssetGen::TileMapFixtureText("\n"));

  const CollisionId below = StepBox({40, 64}, {72, 64}, 1);
  // This step moves the first box too. It now rests against used cells, so it still holds one
  // result when the loop looks.
  const CollisionId above = StepBox({40, 64 + 256}, {72, 64 + 256}, 1);
  for (const auto& [object, map] : {std::pair{below, static_cast<TileMap*>(other)}, std::pair{above, copy}}) {
    const CollisionResultStore& store = *engine.GetCollisionResults(object);
    ASSERT_EQ(store.GetNumberOfCollidedTileMaps(), 1);
    const auto id = static_cast<CollisionId>(store.GetCollidedTileMapData(0)->id);
    EXPECT_EQ(DecodeCollisionId(id).layer, 1);
    EXPECT_EQ(engine.GetObject(id), map);
    EXPECT_EQ(store.GetCollidedTileMapData(0)->owner, map->GetOwner());
  }
}

// --- The layer record ------------------------------------------------------------------

class TileMapLayerRecord : public TileMapEngine {
 protected:
  // Maps in slots 2 (a copy, filled afresh) and 3; slot 1 emptied; a box
  // stepped against them.
  void SetUp() override {
    TileMapEngine::SetUp();
    // The removal has to come after the cloning and the second fixture map, so that the layer
    // holds a gap in slot 1 below two filled slots.
    const CollisionId first = engine.AddObject(NewFixtureMap(), 0, MapPosition);
    const CollisionId copy = engine.CloneObject(first, MapPosition, copyOwner);
    engine.GetTileMap(copy)->ReadInformationText(
        AssetGen::TileMapText(3, 2, 10, AssetGen::FixtureTiles, std::vector<AssetGen::FixtureCell>{{2, 1, 1}}, "\n"));
    engine.AddObject(NewFixtureMap(), 0, MapPosition + Point2D{0, 300});
    engine.RemoveObject(first);
    StepBox({40, 64}, {72, 64});
  }
  CollisionLayer& Layer() { return *engine.GetLayer(0); }
};

// The gap must survive: slot 1 loads as empty and the others keep their numbers, or ids saved
// elsewhere would name the wrong map. The count of 4 takes in slot 0 and the empty slot 1, so the
// next map gets slot 4.
TEST_F(TileMapLayerRecord, RoundTripsByteForByte) {
  const Bytes saved = CollisionTest::SaveBytes(Layer());
  CollisionLayer loaded;
  ASSERT_TRUE(CollisionTest::LoadBytes(loaded, saved));
  std::string reason;
  EXPECT_TRUE(loaded.Validate(&reason)) << reason;
  EXPECT_EQ(CollisionTest::SaveBytes(loaded), saved);
  EXPECT_EQ(loaded.GetTileMap(1), nullptr);
  ASSERT_NE(loaded.GetTileMap(2), nullptr);
  EXPECT_EQ(loaded.GetTileMap(2)->GetIndex(), 2);
  EXPECT_EQ(loaded.GetTileMap(3)->GetIndex(), 3);
  EXPECT_TRUE(loaded.GetTileMap(2)->GetCellUsed(2, 1));
  EXPECT_EQ(loaded.GetTileMapsNumber(), 4);
  EXPECT_EQ(loaded.AddObject(NewFixtureMap(), {}) & 0xFFFFu, static_cast<CollisionId>(TileMapIdBase + 4));
  // Stepping the loaded layer shows that it works as a layer and not merely as bytes that compare
  // equal.
  loaded.Update(0.5f);
  EXPECT_TRUE(loaded.Validate(&reason)) << reason;
}

TEST_F(TileMapLayerRecord, AMapsBadRecordFailsTheLayersLoad) {
  const Bytes saved = CollisionTest::SaveBytes(Layer());
  const Bytes mapRecord = CollisionTest::SaveBytes(*Layer().GetTileMap(2));
  // The map's own record is searched for inside the layer's bytes, so the test need not know what
  // the layer writes before it.
  const auto at = std::search(saved.begin(), saved.end(), mapRecord.begin(), mapRecord.end());
  ASSERT_NE(at, saved.end());
  // Cell (0, 0) of the 3 x 2 map, after its head and its tiles of two
  // frames and one (13 bytes and 9 a frame), names tile 2 of two.
  const std::size_t cell = static_cast<std::size_t>(at - saved.begin()) + TileMap::HeadFileBytes + 31 + 22;
  // Writing the expected -1 of a free cell must change nothing; this proves the offset before the
  // next patch relies on it.
  ASSERT_EQ(CollisionTest::Patched(saved, cell, -1), saved);
  CollisionLayer target;
  target.AddObject(NewFixtureMap(), {});
  EXPECT_FALSE(CollisionTest::LoadBytes(target, CollisionTest::Patched(saved, cell, 2)));
  // The map added before the failed load is still there, and the slot count of 2 is slot 0 plus
  // its slot.
  EXPECT_NE(target.GetTileMap(1), nullptr);
  EXPECT_EQ(target.GetTileMapsNumber(), 2);
}

}  // namespace
