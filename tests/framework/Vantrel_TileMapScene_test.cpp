// A tile map in a running game: a plain game object "tiles" owns the
// generated fixture map in collision layer 0, and a box object moves against
// it; the box's collision results answer the game-object queries.
#include <memory>
#include <string>
#include <vector>

#include "AssetGen_TileMapTable.h"
#include "Collision_Engine.h"
#include "Collision_TileMap.h"
#include "FrameworkTestGame.h"
#include "PAL_FileSystem.h"
#include "TileMapTestSupport.h"
#include "Vantrel_FindObjectByName.h"
#include "Vantrel_GameObject.h"
#include "Vantrel_Layer.h"

namespace FrameworkTest {
namespace {

using CollisionTest::TileMapEntry;
using Math::Point2D;
using Vantrel::GameObject;

using CollisionTest::MapPosition;

// The actor is built on the first call and lives until the program ends, so the boxes of all
// scenes built here use the same one.
Collision2D::CollisionActor& TileMapBoxActor() {
  static std::unique_ptr<Collision2D::CollisionActor> actor =
      CollisionTest::MakeActor(CollisionTest::TileMapBoxFrame());
  return *actor;
}

// Builds the level with one layer, the map's owner and the box. The box start is relative to the
// map, so {40, 64} is placed at MapPosition + {40, 64}. The level is returned raw for the level
// factory to hand on.
Vantrel::Level* BuildScene(bool hotSpots, Point2D boxStart) {
  auto* level = ENGINE_NEW Vantrel::Level();
  auto* layer = ENGINE_NEW Vantrel::Layer(0.0f);
  level->AddLayer(layer);
  layer->SetCollisionProperties({-400.0f, -300.0f}, 800, 600, 100);

  auto* tiles = ENGINE_NEW GameObject();
  tiles->SetName("tiles");
  tiles->SetPosition(MapPosition);
  auto* map = new Collision2D::TileMap();
  map->ReadInformation(PAL::GetExecutableDirectory() + AssetGen::TileMapFolder + AssetGen::TileMapFixtureLf);
  map->SetBoundingRectangle({256.0f, 0.0f, 320.0f, 0.0f});
  tiles->AddCollision(map, layer->GetCollisionLayerIndex());
  layer->AddGameObject(tiles);

  auto* box = ENGINE_NEW GameObject();
  box->SetName("box");
  box->SetPosition(boxStart + MapPosition);
  Collision2D::DynamicObject* shape = CollisionTest::NewBox(TileMapBoxActor());
  // The flag is inverted: with hot spots wanted, the bounding rectangle check is turned off. The
  // tests see the difference in the fourth value of an entry, which is -1 for the rectangle and 0
  // for the hot spot.
  shape->SetBoundingRectangleCheckingTileMap(!hotSpots);
  box->AddCollision(shape, layer->GetCollisionLayerIndex());
  layer->AddGameObject(box);
  return level;
}

class TileMapSceneTest : public FrameworkTest {
 protected:
  void Start(bool hotSpots, Point2D boxStart) {
    // The lambda takes its values by copy because it moves into the factory and can run after
    // these parameters are gone.
    std::vector<Harness::TestLevelFactory::Entry> levels{
        {"Tiles", [hotSpots, boxStart](std::uint32_t) { return BuildScene(hotSpots, boxStart); }}};
    harness->Start<Vantrel::Game>(ENGINE_NEW Harness::TestLevelFactory(std::move(levels)),
                                  Harness::GameHarness::DefaultSettings(), 0);
    harness->Boot();
    // One step runs at the starting place, so a later MoveBox is a move from there and not the
    // box's first step.
    Step();
  }
  // One step, after which the collision layer keeps its rules.
  void Step() {
    harness->RunPass();
    // The layer's own account of a broken rule goes into the failure message.
    std::string reason;
    EXPECT_TRUE(Vantrel::Game::GetInstance()->GetCollisionEngine()->GetLayer(0)->Validate(&reason)) << reason;
  }
  // The box moved to `to` (relative to the map) and stepped.
  Vantrel::CollisionResults MoveBox(Point2D to) {
    // The results are read after the step, so they describe the move just made and not the one
    // before.
    Box()->SetPosition(to + MapPosition);
    Step();
    return Box()->GetCollisionResults();
  }
  // Both objects are looked up by name at each call, so no pointer outlives a harness that a test
  // replaces.
  static GameObject* Box() { return Vantrel::FindObjectByName<GameObject>("box"); }
  static GameObject* Tiles() { return Vantrel::FindObjectByName<GameObject>("tiles"); }
};

TEST_F(TileMapSceneTest, ABoxMovingIntoAUsedCellKnowsTheMapAndTheCells) {
  Start(false, {40, 64});
  Collision2D::TileMap* map = Tiles()->GetTileMapCollisionObject();
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->GetOwner(), Tiles());
  // A tile map is reported through its own getter and not as an ordinary collision object, and the
  // box in turn reports no tile map.
  EXPECT_EQ(Tiles()->GetCollisionObject(), nullptr);
  EXPECT_EQ(Box()->GetTileMapCollisionObject(), nullptr);
  EXPECT_EQ(map->GetWidth(), 320);

  const Vantrel::CollisionResults results = MoveBox({72, 64});
  // Has to stop the test when nothing was hit, since the data of the first map is dereferenced
  // below.
  ASSERT_EQ(results.GetNumberOfCollidedTileMaps(), 1);
  EXPECT_TRUE(Box()->ObjectInCollision());
  EXPECT_TRUE(results.IsCollidedWithTileMap("tiles"));
  EXPECT_FALSE(results.IsCollidedWithTileMap("box"));
  const Collision2D::TMAP_C& result = *results.GetCollidedTileMapData(0);
  const Collision2D::DecodedCollisionId id = Collision2D::DecodeCollisionId(static_cast<std::uint32_t>(result.id));
  // The id packs the index and the layer together. Decoded, it gives index 1 above the tile map
  // base, in layer 0.
  EXPECT_EQ(id.indexWithBase, Collision2D::TileMapIdBase + 1);
  EXPECT_EQ(id.layer, 0);
  const CollisionTest::TileMapEntries entries = CollisionTest::EntriesOf(result, MapPosition);
  // The box travels from x = 40 to x = 72 and the entry puts the contact at x = 49 with y still
  // 64. The normal (-1, 0) points back against that movement.
  EXPECT_EQ(entries.moving, (std::vector<TileMapEntry>{{2, 1, 1, -1, {49, 64}}}));
  EXPECT_EQ(result.GetNewEntries()[0].normal.x, -1.0f);
  EXPECT_EQ(result.GetNewEntries()[0].normal.y, 0.0f);
  EXPECT_EQ(entries.resting, (std::vector<TileMapEntry>{{1, 2, 3, -1, {}}, {1, 2, 2, -1, {}}, {2, 1, 6, -1, {}}}));

  std::vector<std::uint8_t> indices;
  EXPECT_TRUE(results.GetTileMapNewEntries_UsingBoundingRectangle(255, -1, -1, 0, 0, 0, indices));
  // The answers are positions in the entry lists above: the one new entry here, and below the
  // first two of the three resting ones.
  EXPECT_EQ(indices, (std::vector<std::uint8_t>{0}));
  EXPECT_TRUE(results.GetTileMapStaticEntries_UsingBoundingRectangle(9, -1, -1, 0, 0, 0, indices));
  EXPECT_EQ(indices, (std::vector<std::uint8_t>{0, 1}));

  // Far from the map: nothing; and moving the map's owner moves the map.
  EXPECT_EQ(MoveBox({400, 64}).GetNumberOfCollidedTileMaps(), 0);
  EXPECT_FALSE(Box()->GetCollisionResults().IsCollidedWithTileMap("tiles"));
  // With the map 360 further right, a box at x = 401 stands 41 from the map's new origin, where
  // the map is hit again. At x = 400 it touched nothing while the map was in its old place.
  const Point2D moved = MapPosition + Point2D(360, 0);
  Tiles()->SetPosition(moved);
  EXPECT_EQ(map->GetPosition(), moved);
  EXPECT_TRUE(MoveBox({401, 64}).IsCollidedWithTileMap("tiles"));
}

TEST_F(TileMapSceneTest, AHotSpotCrossesStraightOrExactlyThroughACorner) {
  struct Case {
    const char* what;
    Point2D from;
    Point2D to;
    TileMapEntry entry;
  };
  // Going right from x = 40, the hot spot crosses at x = 49. On the diagonal from (45, 38) to (53,
  // 46) it crosses at (49, 42), 4 along each axis and so halfway.
  const Case cases[] = {
      {"straight right", {40, 64}, {72, 64}, {2, 1, 1, 0, {49, 64}}},
      {"exactly through the corner, above right", {45, 38}, {53, 46}, {2, 1, 4, 0, {49, 42}}},
  };
  for (const Case& c : cases) {
    // The old harness is destroyed before the new one is made. Assigning the new one directly
    // would construct it while the old game still existed.
    harness.reset();
    harness = std::make_unique<Harness::GameHarness>();
    Start(true, c.from);
    const Vantrel::CollisionResults results = MoveBox(c.to);
    ASSERT_EQ(results.GetNumberOfCollidedTileMaps(), 1) << c.what;
    EXPECT_TRUE(results.IsCollidedWithTileMap("tiles")) << c.what;
    const CollisionTest::TileMapEntries entries = CollisionTest::EntriesOf(*results.GetCollidedTileMapData(0), MapPosition);
    EXPECT_EQ(entries.moving, (std::vector<TileMapEntry>{c.entry})) << c.what;
    // Unlike the bounding rectangle, which also reported three resting entries, the hot spot
    // yields just the crossing itself.
    EXPECT_TRUE(entries.resting.empty()) << c.what;
  }
}

}  // namespace
}  // namespace FrameworkTest
