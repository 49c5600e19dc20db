/*
 * Drives a CollisionEngine by ids: an object handed in with a layer number comes back as an id
 * that packs slot index, depth and layer, and later calls find the object from it. The plain
 * fixture covers slots, copies, depths, grids and the saved record. The derived one adds a layer
 * with a ready grid and runs Update, which sweeps moved objects from old to new position and fills
 * their result stores. A layer must exist before objects or a grid can be given to it. Layer
 * numbers come from a counter shared by all engines, so the fixture clears its engine around each
 * test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CollisionLayerTestSupport.h"
#include "CollisionTestFiles.h"
#include "Collision_CollisionResultStore.h"
#include "Collision_Engine.h"

using namespace Collision2D;
using CollisionTest::BoxFrame;
using CollisionTest::MakeActor;
using CollisionTest::NewBox;
using CollisionTest::NewStaticCircle;
using CollisionTest::NewStaticSegment;
using Math::Point2D;

namespace {

// Owners are just stored and compared here, so made-up addresses will do. Nothing may dereference
// them.
Vantrel::GameObject* const firstOwner = reinterpret_cast<Vantrel::GameObject*>(0x1000);
Vantrel::GameObject* const secondOwner = reinterpret_cast<Vantrel::GameObject*>(0x2000);

// The low 16 bits of an id are the slot index; the depth sits in bits 16 to 23 and the layer above
// them. Comparing only these bits keeps a check independent of layer and depth.
constexpr std::uint32_t Low16(CollisionId id) { return id & 0xFFFFu; }

class Engine : public ::testing::Test {
 protected:
  void SetUp() override { engine.Clear(); }
  // Whatever a test did through the engine, every layer still keeps the
  // rules of its structure.
  void TearDown() override {
    // This has to run before Clear, which leaves no layer to look at.
    for (std::int32_t layer = 0; layer < engine.GetLayerCount(); ++layer) {
      std::string reason;
      EXPECT_TRUE(engine.GetLayer(layer)->Validate(&reason)) << "layer " << layer << ": " << reason;
    }
    engine.Clear();
  }

  // At rest at `at` until moved.
  CollisionId AddBox(Point2D at, std::uint8_t layer = 0, std::uint8_t type = 1) {
    // With a non-zero id the engine owns the box. Setting the old position to the same point gives
    // the next step a sweep of no length.
    const CollisionId id = engine.AddObject(NewBox(*box, type), layer, at);
    engine.SetObjectOldPosition(id, at);
    return id;
  }
  // The next step sweeps from `from` to `to`.
  void Move(CollisionId id, Point2D from, Point2D to) {
    engine.SetObjectOldPosition(id, from);
    engine.SetObjectPosition(id, to);
  }

  CollisionTest::MaximumInterpolationGuard interpolation;
  // Members are destroyed in reverse order, so this actor outlives the engine and the boxes in it
  // that were made from the actor.
  std::unique_ptr<CollisionActor> box = MakeActor(BoxFrame(20));
  CollisionEngine engine;
};

TEST(CollisionSlots, AnIndexNamesAKindAndASlot) {
  struct Case {
    std::int32_t index;
    std::int32_t kind;
    std::int32_t slot;
  };
  constexpr std::int32_t none = MainCollisionObject::UnsetKind;
  // A slot is the index less the base of its range: 3534 - 535 = 2999, 6534 - 3535 = 2999, 9534 -
  // 8535 = 999 and 65535 - 9535 = 56000. A base itself would give slot 0, which holds no object,
  // so it comes back as unset, like the indexes in the gaps.
  const Case cases[] = {
      {0, none, 0},     {534, none, 0},   {535, none, 0},   {536, 2, 1},      {3534, 2, 2999}, {3535, none, 0},
      {3536, 3, 1},     {6534, 3, 2999},  {6535, none, 0},  {7000, none, 0},  {7535, none, 0}, {8534, none, 0},
      {8535, none, 0},  {8536, 6, 1},     {9534, 6, 999},   {9535, none, 0},  {9536, 0, 1},    {65535, 0, 56000},
  };
  for (const Case& c : cases) {
    const CollisionSlot located = LocateCollisionSlot(c.index);
    EXPECT_EQ(located.kind, c.kind) << c.index;
    EXPECT_EQ(located.slot, c.slot) << c.index;
  }
}

TEST_F(Engine, IdsThatNameNothingAddressNothing) {
  engine.AddLayer();
  const CollisionId dynamic = AddBox({0, 0});
  const CollisionId circle = engine.AddObject(NewStaticCircle({0, 0}, 5), 0, {});
  const CollisionId segment = engine.AddObject(NewStaticSegment({0, 0}, {5, 0}), 0, {});
  ASSERT_EQ(Low16(dynamic), 9536u);
  ASSERT_EQ(Low16(circle), 536u);
  ASSERT_EQ(Low16(segment), 3536u);
  // 8536 does decode to a slot, but nothing was put there. The last id is the box's own index with
  // layer 1 in the top byte, while the engine has just layer 0. The calls must answer null, false
  // or 0, and the removal must leave the three real objects alone.
  const CollisionId nothing[] = {0, 534, 535, 3535, 6536, 7536, 8535, 8536, 9535, dynamic | (1u << 24)};
  for (const CollisionId id : nothing) {
    EXPECT_EQ(engine.GetObject(id), nullptr) << id;
    EXPECT_EQ(engine.GetCollisionResults(id), nullptr) << id;
    EXPECT_FALSE(engine.ObjectInCollision(id)) << id;
    EXPECT_EQ(engine.SetObjectZCollision(id, 3), 0u) << id;
    EXPECT_EQ(engine.CloneObject(id, {}, nullptr), 0u) << id;
    engine.RemoveObject(id);
  }
  EXPECT_NE(engine.GetObject(dynamic), nullptr);
  EXPECT_NE(engine.GetObject(circle), nullptr);
  EXPECT_NE(engine.GetObject(segment), nullptr);
  // This number is the next slot to hand out, not a count. Slots start at 1, so one box makes it
  // 2.
  EXPECT_EQ(engine.GetLayer(0)->GetDynamicObjectsNumber(), 2);
}

TEST_F(Engine, TheZBitsPlayNoPartInTheLookup) {
  engine.AddLayer();
  const CollisionId id = AddBox({0, 0});
  // 77 lands in the depth bits, which the lookup ignores. An id kept from before a depth change
  // therefore still reaches its object.
  EXPECT_EQ(engine.GetObject(id | (77u << 16)), engine.GetObject(id));
  engine.RemoveObject(id | (77u << 16));
  EXPECT_EQ(engine.GetObject(id), nullptr);
}

TEST_F(Engine, AnObjectForALayerThatDoesNotExistIsNotTaken) {
  EXPECT_EQ(engine.AddLayer(), 0);
  // Ownership passes to the engine only when an id is given. A refused object stays with the
  // caller, hence the unique_ptr, and its index remains 0 because it took no slot.
  auto refused = std::unique_ptr<DynamicObject>(NewBox(*box));
  EXPECT_EQ(engine.AddObject(refused.get(), 1, {}), 0u);
  EXPECT_EQ(engine.GetLayer(0)->GetDynamicObjectsNumber(), 1);
  EXPECT_EQ(refused->GetIndex(), 0);
}

TEST_F(Engine, LayerGridFromTheArea) {
  struct Case {
    std::int32_t width;
    std::int32_t height;
    std::int32_t cell;
    std::int32_t rows;
    std::int32_t columns;
    float usedCell;
  };
  // Each direction gets one cell more than the division gives: 800 / 100 + 1 = 9 columns and 600 /
  // 100 + 1 = 7 rows. A cell size of 20 is raised to 50, so 800 / 50 + 1 = 17 and 600 / 50 + 1 =
  // 13. An area of no size still has one cell.
  const Case cases[] = {{800, 600, 100, 7, 9, 100}, {800, 600, 20, 13, 17, 50}, {0, 0, 100, 1, 1, 100}};
  engine.AddLayer();
  for (const Case& c : cases) {
    engine.SetLayerGrid(0, {-400, -300}, c.width, c.height, c.cell);
    const CollisionGrid& grid = engine.GetLayer(0)->GetGrid();
    EXPECT_EQ(grid.GetRows(), c.rows);
    EXPECT_EQ(grid.GetColumns(), c.columns);
    EXPECT_EQ(grid.GetCellSize(), c.usedCell);
    EXPECT_EQ(grid.GetOrigin(), Point2D(-400, -300));
  }
  // Layer 1 does not exist, so the call is passed over and creates no layer.
  engine.SetLayerGrid(1, {0, 0}, 100, 100, 100);
  EXPECT_EQ(engine.GetLayerCount(), 1);
}

TEST_F(Engine, ClearNumbersLayersAndStaticsFromTheStartAgain) {
  EXPECT_EQ(engine.AddLayer(), 0);
  EXPECT_EQ(engine.AddLayer(), 1);
  engine.AddObject(NewStaticCircle({0, 0}, 5), 1, {});
  engine.AddObject(NewStaticSegment({0, 0}, {5, 0}), 1, {});
  engine.Clear();
  EXPECT_EQ(engine.GetLayerCount(), 0);
  EXPECT_EQ(engine.AddLayer(), 0);
  EXPECT_EQ(engine.GetLayer(0)->GetLayerNumber(), 0);
  const CollisionId circle = engine.AddObject(NewStaticCircle({0, 0}, 5), 0, {});
  const CollisionId segment = engine.AddObject(NewStaticSegment({0, 0}, {5, 0}), 0, {});
  // Circles and segments are numbered apart, so the first of each kind gets 1.
  EXPECT_EQ(static_cast<StaticCollisionCircle*>(engine.GetObject(circle))->GetId(), 1);
  EXPECT_EQ(static_cast<StaticCollisionLineSegment*>(engine.GetObject(segment))->GetId(), 1);
}

TEST_F(Engine, IdsCarryTheLayerAndTheDepthAtCreation) {
  engine.AddLayer();
  engine.AddLayer();
  auto* object = NewBox(*box);
  object->SetZCollision(3);
  const CollisionId id = engine.AddObject(object, 1, {});
  // The id is a snapshot of slot 1 (9535 + 1), layer 1 and depth 3. Raising the object's depth to
  // 9 does not alter it, and GetObjectZCollision reads the bits of the id without asking the
  // object.
  EXPECT_EQ(id, EncodeCollisionId(9536, 1, 3));
  object->SetZCollision(9);
  EXPECT_EQ(CollisionEngine::GetObjectZCollision(id), 3);
  EXPECT_EQ(engine.GetObject(id), object);
}

TEST_F(Engine, ADepthChangeGivesTheIdAgain) {
  engine.AddLayer();
  const CollisionId dynamic = AddBox({0, 0});
  const CollisionId segment = engine.AddObject(NewStaticSegment({0, 0}, {5, 0}), 0, {});
  // A dynamic object keeps 254 for a script's -1; a static keeps what it is given.
  EXPECT_EQ(engine.SetObjectZCollision(dynamic, 255), EncodeCollisionId(9536, 0, 254));
  EXPECT_EQ(engine.GetDynamicObject(dynamic)->GetZCollision(), 254);
  EXPECT_EQ(engine.SetObjectZCollision(segment, 255), EncodeCollisionId(3536, 0, 255));
  EXPECT_EQ(static_cast<StaticCollisionLineSegment*>(engine.GetObject(segment))->GetZCollision(), 255);
  // The id handed out at creation still says depth 0, so a caller that reads depths from ids must
  // keep the one the setter returned.
  EXPECT_EQ(CollisionEngine::GetObjectZCollision(dynamic), 0);
}

TEST_F(Engine, PoseAndRectangleSettersReachDynamicObjects) {
  engine.AddLayer();
  const CollisionId id = AddBox({10, 10});
  const CollisionId segment = engine.AddObject(NewStaticSegment({0, 0}, {5, 0}), 0, {});
  engine.SetObjectOldPosition(id, {4, 4});
  engine.SetObjectOrientation(id, 30);
  engine.SetObjectOldOrientation(id, 20);
  engine.SetObjectCenter(id, {5, 5});
  const DynamicObject& object = *engine.GetDynamicObject(id);
  // The centre moves the stored position, not the world position handed in last.
  EXPECT_EQ(object.GetPosition(), Point2D(5, 5));
  EXPECT_EQ(object.GetOldPosition(), Point2D(4, 4));
  EXPECT_EQ(object.GetOrientation(), 30);
  EXPECT_EQ(object.GetOldOrientation(), 20);
  engine.SetObjectBoundingRectangle(id, QelRect(1, 2, 3, 4));
  EXPECT_EQ(engine.GetObjectBoundingRectangle(id), QelRect(1, 2, 3, 4));
  EXPECT_EQ(engine.GetCurrentObjectBoundingRectangle(id), object.GetCurrentBoundingRectangle());

  // A static has no pose to set: these calls pass over the segment, its end points stay put and
  // both getters give a default rectangle.
  engine.SetObjectPosition(segment, {50, 50});
  engine.SetObjectBoundingRectangle(segment, QelRect(1, 2, 3, 4));
  EXPECT_EQ(engine.GetObjectBoundingRectangle(segment), QelRect());
  EXPECT_EQ(engine.GetCurrentObjectBoundingRectangle(segment), QelRect());
  EXPECT_EQ(static_cast<StaticCollisionLineSegment*>(engine.GetObject(segment))->GetLineSegment()->pointA,
            Point2D(0, 0));
}

TEST_F(Engine, AClonedDynamicObjectTakesThePositionAndOwnerGiven) {
  engine.AddLayer();
  const CollisionId first = AddBox({1, 1});
  const CollisionId second = AddBox({2, 2});
  engine.GetDynamicObject(first)->SetOwner(firstOwner);
  const CollisionId copy = engine.CloneObject(first, {30, 40}, secondOwner);
  // Slots 1 and 2 are taken, so the copy gets slot 3: 9535 + 3 = 9538.
  EXPECT_EQ(Low16(copy), 9538u);
  const DynamicObject& cloned = *engine.GetDynamicObject(copy);
  EXPECT_EQ(cloned.GetIndex(), 3);
  EXPECT_EQ(cloned.GetPosition(), Point2D(30, 40));
  EXPECT_EQ(cloned.GetOwner(), secondOwner);
  EXPECT_EQ(engine.GetDynamicObject(first)->GetOwner(), firstOwner);
  // A copy fills an emptied slot first, like any dynamic object.
  engine.RemoveObject(first);
  EXPECT_EQ(Low16(engine.CloneObject(second, {}, nullptr)), 9536u);
  // The copy just made sits in slot 1, so the old id now names that copy and this call removes it.
  // With the slot empty again there is nothing left to copy from.
  engine.RemoveObject(first);
  EXPECT_EQ(engine.CloneObject(first, {}, nullptr), 0u);
  // Removing objects does not lower the next slot: 3 was the highest one used, so it stays at 4.
  EXPECT_EQ(engine.GetLayer(0)->GetDynamicObjectsNumber(), 4);
}

TEST_F(Engine, AClonedStaticIsANewShapeInTheNextSlotAndInTheGrid) {
  engine.AddLayer();
  engine.SetLayerGrid(0, {0, 0}, 300, 100, 100);
  const CollisionId segment = engine.AddObject(NewStaticSegment({10, 10}, {250, 10}, 7), 0, {});
  // For a static the position and the owner passed in have no effect: the copy keeps the points of
  // its source and has no owner.
  const CollisionId copy = engine.CloneObject(segment, {500, 500}, firstOwner);
  EXPECT_EQ(Low16(copy), 3537u);
  const auto& cloned = *static_cast<StaticCollisionLineSegment*>(engine.GetObject(copy));
  EXPECT_EQ(cloned.GetId(), 2);
  EXPECT_EQ(cloned.GetUserId(), 7u);
  EXPECT_EQ(cloned.GetOwner(), nullptr);
  EXPECT_EQ(cloned.GetLineSegment()->pointA, Point2D(10, 10));
  // The copy is listed under its own slot, 2. It runs from x = 10 to 250, so it reaches column 2,
  // which covers 200 to 300.
  EXPECT_TRUE(engine.GetLayer(0)->GetGrid().CellAt(2, 0)->staticLineSegments.Contains(2));
}

TEST_F(Engine, ClearingStaticObjectsLeavesDynamicOnes) {
  engine.AddLayer();
  const CollisionId dynamic = AddBox({0, 0});
  const CollisionId circle = engine.AddObject(NewStaticCircle({0, 0}, 5), 0, {});
  const CollisionId segment = engine.AddObject(NewStaticSegment({0, 0}, {5, 0}), 0, {});
  engine.ClearStaticObjects(0);
  // There is no layer 3, and asking for it must do nothing.
  engine.ClearStaticObjects(3);
  EXPECT_EQ(engine.GetObject(circle), nullptr);
  EXPECT_EQ(engine.GetObject(segment), nullptr);
  EXPECT_NE(engine.GetObject(dynamic), nullptr);
}

// The layer of the two collision scenes: 800 x 600 about the origin in cells of 100.
class EngineStep : public Engine {
 protected:
  void SetUp() override {
    Engine::SetUp();
    // The layer has to come first, because setting the grid of a missing layer does nothing.
    engine.AddLayer();
    engine.SetLayerGrid(0, {-400, -300}, 800, 600, 100);
  }
};

TEST_F(EngineStep, ABoxFallingOntoTheFloorFindsIt) {
  const CollisionId floor = engine.AddObject(NewStaticSegment({-400, -300}, {400, -300}, 7), 0, {});
  ASSERT_EQ(Low16(floor), 3536u);
  const CollisionId falling = AddBox({0, -250});
  // The sweep crosses the floor at y = -300, the lower edge of the grid, and ends outside it.
  Move(falling, {0, -250}, {0, -310});
  engine.Update(1.0f / 60.0f);

  const CollisionResultStore& results = *engine.GetCollisionResults(falling);
  // The floor shares nine cells with nothing but is tested once.
  ASSERT_EQ(results.GetCurrentLineSegmentResultsNumber(), 1);
  const LNS_C& record = results.GetLineSegmentResults()[0];
  EXPECT_EQ(record.userId, 7u);
  EXPECT_EQ(static_cast<CollisionId>(record.id), floor);
  EXPECT_TRUE(engine.ObjectInCollision(falling));
  EXPECT_FALSE(engine.ObjectInCollision(floor));
  // Committed: the next step starts where this one ended.
  EXPECT_EQ(engine.GetDynamicObject(falling)->GetOldPosition(), Point2D(0, -310));
}

TEST_F(EngineStep, GeometryBoxesMovingIntoEachOtherRecordEachOther) {
  const CollisionId left = AddBox({-100, 0});
  const CollisionId right = AddBox({100, 0});
  Move(left, {-100, 0}, {-10, 0});
  Move(right, {100, 0}, {10, 0});
  engine.Update(1.0f / 60.0f);

  const CollisionResultStore& leftResults = *engine.GetCollisionResults(left);
  const CollisionResultStore& rightResults = *engine.GetCollisionResults(right);
  ASSERT_EQ(leftResults.GetCurrentGeometryResultsNumber(), 1);
  ASSERT_EQ(rightResults.GetCurrentGeometryResultsNumber(), 1);
  // Each store holds the id of the other box: left is in slot 1 (9536), right in slot 2 (9537).
  EXPECT_EQ(static_cast<CollisionId>(leftResults.GetGeometryResults()[0].id), EncodeCollisionId(9537, 0, 0));
  EXPECT_EQ(static_cast<CollisionId>(rightResults.GetGeometryResults()[0].id), EncodeCollisionId(9536, 0, 0));
  EXPECT_TRUE(engine.ObjectInCollision(left));
  EXPECT_TRUE(engine.ObjectInCollision(right));
}

TEST_F(EngineStep, ResultsLastUntilTheNextStep) {
  const CollisionId left = AddBox({-100, 0}, 0, 0);
  const CollisionId right = AddBox({30, 0}, 0, 0);
  Move(left, {-100, 0}, {0, 0});
  // A time of zero is enough for a hit, since the sweep comes from the two positions.
  engine.Update(0.0f);
  EXPECT_TRUE(engine.ObjectInCollision(left));
  EXPECT_TRUE(engine.ObjectInCollision(right));
  // Moving only the left box away must also clear the result of the right one, which stays at
  // rest.
  Move(left, {-300, 0}, {-310, 0});
  engine.Update(0.0f);
  EXPECT_FALSE(engine.ObjectInCollision(left));
  EXPECT_FALSE(engine.ObjectInCollision(right));
}

// Objects of different layers never meet, even at the same place.
TEST_F(EngineStep, LayersNeverSeeEachOther) {
  engine.AddLayer();
  const CollisionId mover = AddBox({-100, 0}, 0, 0);
  const CollisionId other = AddBox({0, 0}, 1, 0);
  engine.SetLayerGrid(1, {-400, -300}, 800, 600, 100);
  // The mover ends exactly on the other box, so in a shared layer the two would meet.
  Move(mover, {-100, 0}, {0, 0});
  engine.Update(0.0f);
  EXPECT_FALSE(engine.ObjectInCollision(mover));
  EXPECT_FALSE(engine.ObjectInCollision(other));
}

TEST_F(Engine, RecordRoundTripsLayerByLayer) {
  engine.AddLayer();
  engine.AddLayer();
  engine.SetLayerGrid(1, {-100, -100}, 200, 200, 100);
  AddBox({5, 6}, 1);
  engine.AddObject(NewStaticSegment({-50, 0}, {50, 0}, 3), 1, {});
  const CollisionTest::Bytes saved = CollisionTest::SaveBytes(engine);

  CollisionEngine loaded;
  ASSERT_TRUE(CollisionTest::LoadBytes(loaded, saved));
  EXPECT_EQ(loaded.GetLayerCount(), 2);
  EXPECT_EQ(loaded.GetLayer(1)->GetLayerNumber(), 1);
  // Saving the loaded engine again compares the whole record at once, beyond the few values
  // checked by hand.
  EXPECT_EQ(CollisionTest::SaveBytes(loaded), saved);
  EXPECT_NE(loaded.GetObject(EncodeCollisionId(9536, 1, 0)), nullptr);
  EXPECT_NE(loaded.GetObject(EncodeCollisionId(3536, 1, 0)), nullptr);
  EXPECT_EQ(CollisionLayer::GetLayerNumberCounter(), 2);
}

// A layer's slot arrays are made as large as the record says (up to some
// 56,000 slots) with no bytes behind them: the layers of one stream share
// its budget, so a file of many layers each claiming the largest array fails.
TEST_F(Engine, SlotArraysNoBytesBackShareTheStreamsBudget) {
  const int layers = 200;
  for (int k = 0; k < layers; ++k) engine.AddLayer();
  CollisionTest::Bytes saved = CollisionTest::SaveBytes(engine);
  // The stream opens with a four-byte layer count. The layers are all equally bare, so their
  // records have one size and layer k starts at 4 + k * layerBytes.
  const std::size_t layerBytes = (saved.size() - 4) / layers;
  const std::size_t dynamicCapacity = 16;  // after the four emptied-slot lists
  for (int k = 0; k < layers; ++k) {
    // The patch overwrites a capacity in place, so later offsets hold. Together the 200 layers now
    // claim more than 11 million slots.
    saved = CollisionTest::Patched(saved, 4 + k * layerBytes + dynamicCapacity,
                                   CollisionLayer::LastDynamicSlot + 1 + CollisionLayer::DynamicGrowthStep);
  }
  engine.Clear();
  EXPECT_FALSE(CollisionTest::LoadBytes(engine, saved));
  EXPECT_EQ(engine.GetLayerCount(), 0);
}

// Appended after a layer already there, a saved layer 0 would take place 1.
TEST_F(Engine, ALayerLoadedOutOfPlaceFailsTheLoad) {
  engine.AddLayer();
  const CollisionTest::Bytes saved = CollisionTest::SaveBytes(engine);
  CollisionEngine other;
  // This layer takes place 0, so the saved layer 0 would land at place 1, and its number would no
  // longer match its place.
  other.AddLayer();
  EXPECT_FALSE(CollisionTest::LoadBytes(other, saved));
  EXPECT_EQ(other.GetLayerCount(), 1);
  EXPECT_FALSE(CollisionTest::LoadBytes(other, CollisionTest::Patched(saved, 0, 1000)));
}

}  // namespace
