/*
 * Tests one CollisionLayer directly, without an engine. Objects go into numbered slots; statics
 * are listed in the grid cells when they are added, dynamic objects when Update runs. Update
 * enters the moving boxes by their swept rectangles, pairs those that share a cell, tests them
 * against the statics listed there and then commits their positions. The fixtures build on each
 * other, from a bare layer to one with a ten by ten grid or a small scene for the saved record.
 * Tests that need old and new positions to differ must set both before Update, which makes them
 * equal again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CollisionLayerTestSupport.h"
#include "CollisionTestFiles.h"
#include "Collision_CollisionResultStore.h"
#include "Collision_Layer.h"
#include "Core_Bounds.h"
#include "ReportCapture.h"

using namespace Collision2D;
using CollisionTest::BoxFrame;
using CollisionTest::MakeActor;
using CollisionTest::NewBox;
using CollisionTest::NewStaticCircle;
using CollisionTest::NewStaticSegment;
using Math::Point2D;

namespace {

// Turns an id into a dynamic slot, as in 9536 - 9535 = 1. It fits dynamic ids only, since the
// other kinds have other bases.
constexpr std::int32_t Slot(CollisionId id) { return static_cast<std::int32_t>(id & 0xFFFFu) - DynamicObjectIdBase; }

class Layer : public ::testing::Test {
 protected:
  // At rest at `at` until moved.
  DynamicObject& AddBox(Point2D at, std::uint8_t type = 1) {
    // The layer takes the box over, so the returned reference lasts until the box is removed or
    // the layer goes.
    DynamicObject* object = NewBox(*box, type);
    layer.AddObject(object, at);
    object->SetOldPosition(at);
    return *object;
  }
  static void Move(DynamicObject& object, Point2D from, Point2D to) {
    object.SetOldPosition(from);
    object.SetPosition(to);
  }
  // Copies the slots in the order the object holds them, so a comparison also catches a partner
  // entered twice.
  std::vector<std::int32_t> Candidates(const DynamicObject& object) const {
    std::vector<std::int32_t> slots;
    for (std::int32_t k = 0; k < object.GetCandidatesCount(); ++k) slots.push_back(object.GetCandidate(k));
    return slots;
  }
  // The column comes first, then the row. Both must lie inside the grid, because the pointer is
  // dereferenced unchecked.
  const GridCell& Cell(std::int32_t column, std::int32_t row) const { return *layer.GetGrid().CellAt(column, row); }

  // Whatever a test did through the layer's operations, the layer still
  // keeps the rules of its structure.
  void TearDown() override {
    // This covers the fixture's own layer; scenes that a test builds locally are not validated
    // here.
    std::string reason;
    EXPECT_TRUE(layer.Validate(&reason)) << reason;
  }

  CollisionTest::MaximumInterpolationGuard interpolation;
  // Declared before the layer so that it is destroyed after it: the boxes in the layer were made
  // from this actor.
  std::unique_ptr<CollisionActor> box = MakeActor(BoxFrame(20));
  CollisionLayer layer;
};

// --- Slots -------------------------------------------------------------------

TEST_F(Layer, EmptiedDynamicSlotsAreReusedInTheOrderEmptied) {
  for (int k = 0; k < 6; ++k) AddBox({0, 0});
  layer.RemoveDynamicObject(3);
  layer.RemoveDynamicObject(5);
  // Slot 5 is already empty, so the second removal must not list it again. Otherwise two later
  // boxes would both be given slot 5.
  layer.RemoveDynamicObject(5);
  EXPECT_EQ(layer.GetDynamicObject(3), nullptr);
  EXPECT_EQ(AddBox({0, 0}).GetIndex(), 3);
  EXPECT_EQ(AddBox({0, 0}).GetIndex(), 5);
  // Both emptied slots are used up, so the counter takes over: 1 to 6 were filled, and 7 is next.
  EXPECT_EQ(AddBox({0, 0}).GetIndex(), 7);
  EXPECT_EQ(layer.GetDynamicObjectsNumber(), 8);
}

TEST_F(Layer, ArraysGrowWhenTheNextSlotReachesTheCapacity) {
  // The boxes fill slots 1 to 23 and leave 24 as the next, still below 25. One more makes the next
  // slot 25, which equals the capacity, so the array grows to 50. The next slot thus stays inside
  // the array.
  for (int k = 0; k < 23; ++k) AddBox({0, 0});
  EXPECT_EQ(layer.GetDynamicCapacity(), 25);
  EXPECT_EQ(AddBox({0, 0}).GetIndex(), 24);
  EXPECT_EQ(layer.GetDynamicObjectsNumber(), 25);
  EXPECT_EQ(layer.GetDynamicCapacity(), 50);

  for (int k = 0; k < 8; ++k) layer.AddObject(NewStaticCircle({0, 0}, 5), {});
  EXPECT_EQ(layer.GetCirclesCapacity(), 10);
  // The ninth circle gets 535 + 9 = 544. The next slot becomes 10, reaches the capacity and
  // doubles it to 20.
  EXPECT_EQ(layer.AddObject(NewStaticCircle({0, 0}, 5), {}) & 0xFFFFu, 544u);
  EXPECT_EQ(layer.GetCirclesCapacity(), 20);
  // Growing must carry the earlier objects over.
  EXPECT_NE(layer.GetDynamicObject(1), nullptr);
  EXPECT_NE(layer.GetStaticCircle(1), nullptr);
}

TEST_F(Layer, StaticIdsNeverLeaveTheirKindsRange) {
  struct Case {
    const char* kind;
    // A plain function pointer lets each case make as many fresh objects of its kind as it needs,
    // all handled through the base type.
    MainCollisionObject* (*make)();
    std::uint32_t lastIndex;
  };
  const Case cases[] = {
      {"circle", [] { return static_cast<MainCollisionObject*>(NewStaticCircle({0, 0}, 1)); }, 3534},
      {"segment", [] { return static_cast<MainCollisionObject*>(NewStaticSegment({0, 0}, {1, 0})); }, 6534},
  };
  for (const Case& c : cases) {
    CollisionLayer full;
    CollisionId last = 0;
    // 2999 is the last slot of either kind: 535 + 2999 = 3534 and 3535 + 2999 = 6534. One more
    // would produce the base of the next range, so adding and copying both give 0 instead.
    for (int k = 0; k < 2999; ++k) last = full.AddObject(c.make(), {});
    EXPECT_EQ(last & 0xFFFFu, c.lastIndex) << c.kind;
    MainCollisionObject* refused = c.make();
    EXPECT_EQ(full.AddObject(refused, {}), 0u) << c.kind;
    EXPECT_EQ(full.CloneObject(static_cast<std::int32_t>(last & 0xFFFFu), {}, nullptr), 0u) << c.kind;
    // The layer did not take the refused object, so the test still owns it and deletes it as the
    // class it was made as.
    if (refused->GetType() == MainCollisionObject::StaticCircleKind) {
      delete static_cast<StaticCollisionCircle*>(refused);
    } else {
      delete static_cast<StaticCollisionLineSegment*>(refused);
    }
  }
}

// The dynamic kind follows the same rule at slot 56000, with emptied slots
// still given out once the counter is spent.
TEST(SlotArrayRule, ReservesEmptiedSlotsAfterTheLastOneIsUsed) {
  // Slots 1 and 2 are all this array can hand out, which makes the end of the range quick to
  // reach.
  SlotArray<int> slots(3, 3, 2);
  EXPECT_EQ(slots.Reserve(true), 1);
  slots.Put(1, std::make_unique<int>(1));
  EXPECT_EQ(slots.Reserve(true), 2);
  slots.Put(2, std::make_unique<int>(2));
  EXPECT_EQ(slots.Reserve(true), 0);
  slots.Remove(1);
  // The flag says whether an emptied slot may be given out. Without it the spent counter is the
  // sole source, and the answer is 0 although slot 1 is free.
  EXPECT_EQ(slots.Reserve(false), 0);
  EXPECT_EQ(slots.Reserve(true), 1);
  // 56000 + 9535 = 65535, the largest value that fits the 16 index bits of an id.
  EXPECT_EQ(CollisionLayer::LastDynamicSlot + DynamicObjectIdBase, 65535);
}

// The check names the first rule broken: here an object told a slot other
// than the one it is in, through its own setter.
TEST_F(Layer, ValidateNamesAnObjectThatIsNotWhereItSaysItIs) {
  DynamicObject& first = AddBox({10, 10});
  AddBox({20, 10});
  std::string reason;
  ASSERT_TRUE(layer.Validate(&reason)) << reason;
  // The object stays in slot 1 but now claims 2, the slot of the other box.
  first.SetIndex(2);
  EXPECT_FALSE(layer.Validate(&reason));
  EXPECT_NE(reason.find("dynamic slot 1"), std::string::npos) << reason;
  // The reason is optional; without it the answer is the same.
  EXPECT_FALSE(layer.Validate());
  // The index has to be put back, because TearDown validates this layer once more.
  first.SetIndex(1);
  EXPECT_TRUE(layer.Validate(&reason)) << reason;
}

TEST_F(Layer, OtherKindsAreRefused) {
  auto dynamic = std::unique_ptr<DynamicObject>(NewBox(*box));
  EXPECT_EQ(layer.AddObject(nullptr, {}), 0u);
  EXPECT_EQ(layer.CloneObject(TileMapIdBase + 1, {}, nullptr), 0u);
  EXPECT_EQ(layer.CloneObject(ReservedIdBase + 1, {}, nullptr), 0u);
  // A refused call uses up no slot, so the next one is still 1.
  EXPECT_EQ(layer.GetDynamicObjectsNumber(), 1);
}

// --- Static shapes in the grid ---------------------------------------------------

class LayerGrid : public Layer {
 protected:
  // Ten by ten cells of 100 from the origin.
  void SetUp() override { layer.SetGrid({0, 0}, 1000, 1000, 10, 10, 100); }

  // The member pointer chooses which list of a cell is searched. Cells come out column by column
  // with rows rising, so expected lists must be written in that order.
  std::vector<std::pair<int, int>> CellsListing(std::int32_t slot, IdList GridCell::*list) const {
    std::vector<std::pair<int, int>> cells;
    for (int column = 0; column < 10; ++column) {
      for (int row = 0; row < 10; ++row) {
        if ((Cell(column, row).*list).Contains(slot)) cells.emplace_back(column, row);
      }
    }
    return cells;
  }
};

TEST_F(LayerGrid, ALineSegmentEntersTheCellsItTouches) {
  using Cells = std::vector<std::pair<int, int>>;
  struct Case {
    const char* what;
    Point2D a;
    Point2D b;
    Cells cells;
  };
  // On the diagonal, y is about 68 at x = 100, so the line enters (1,0). It reaches y = 100 at x =
  // 150 and passes into (1,1), then into (2,1) at x = 200, missing (0,1) and (2,0). A point on an
  // edge belongs to the higher cell: y = 100 is row 1 and x = 300 is column 3.
  const Case cases[] = {
      {"inside one cell", {110, 110}, {190, 150}, {{1, 1}}},
      {"diagonal, not the corners it misses", {10, 10}, {290, 190}, {{0, 0}, {1, 0}, {1, 1}, {2, 1}}},
      {"along a cell edge", {0, 100}, {300, 100}, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}},
      {"reaching out of the grid", {950, 50}, {1500, 50}, {{9, 0}}},
      {"wholly to the right", {1100, 50}, {1500, 50}, {}},
      {"wholly below", {50, -300}, {500, -200}, {}},
  };
  for (const Case& c : cases) {
    layer.SetGrid({0, 0}, 1000, 1000, 10, 10, 100);
    layer.AddObject(NewStaticSegment(c.a, c.b), {});
    // The number is the next slot, so one less is the segment just added. Asking for that slot
    // alone keeps earlier cases out of the answer.
    const std::int32_t slot = layer.GetLineSegmentsNumber() - 1;
    EXPECT_EQ(CellsListing(slot, &GridCell::staticLineSegments), c.cells) << c.what;
  }
}

TEST_F(LayerGrid, ACircleEntersOnlyTheCellsItsRimCrosses) {
  // The rim reaches from 250 to 750, which is columns and rows 2 to 7. The far corner of cell
  // (5,5) is about 141 from the centre, well inside the radius of 250, so the rim does not cross
  // that cell.
  layer.AddObject(NewStaticCircle({500, 500}, 250), {});
  const auto cells = CellsListing(1, &GridCell::staticCircles);
  const auto listed = [&cells](int column, int row) {
    return std::find(cells.begin(), cells.end(), std::make_pair(column, row)) != cells.end();
  };
  EXPECT_TRUE(listed(7, 5));
  EXPECT_TRUE(listed(2, 4));
  EXPECT_TRUE(listed(5, 7));
  EXPECT_FALSE(listed(5, 5));
  EXPECT_FALSE(listed(4, 4));
  EXPECT_FALSE(listed(8, 5));
  for (const auto& [column, row] : cells) {
    EXPECT_TRUE(column >= 2 && column <= 7 && row >= 2 && row <= 7) << column << "," << row;
  }
}

TEST_F(LayerGrid, ACircleOutsideTheGridLandsInTheEdgeCells) {
  layer.AddObject(NewStaticCircle({-500, 450}, 30), {});
  for (const auto& cell : CellsListing(1, &GridCell::staticCircles)) EXPECT_EQ(cell.first, 0);
  // The loop above would also pass on an empty list, so this shows that the circle really was
  // entered. Its y range of 420 to 480 lies in row 4.
  EXPECT_TRUE(Cell(0, 4).staticCircles.Contains(1));
}

// A static given no shape yet, added or copied, is in no cell; the step
// passes over it, and over a moving object in the cells it would have had.
TEST_F(LayerGrid, AStaticWithoutItsShapeEntersNoCell) {
  const CollisionId segment = layer.AddObject(new StaticCollisionLineSegment(), {});
  const CollisionId circle = layer.AddObject(new StaticCollisionCircle(), {});
  ASSERT_NE(segment, 0u);
  ASSERT_NE(circle, 0u);
  ASSERT_NE(layer.CloneObject(StaticLineSegmentIdBase + 1, {}, nullptr), 0u);
  ASSERT_NE(layer.CloneObject(StaticCircleIdBase + 1, {}, nullptr), 0u);
  // Slot 1 holds the original of each kind and slot 2 its copy.
  for (const std::int32_t slot : {1, 2}) {
    EXPECT_TRUE(CellsListing(slot, &GridCell::staticLineSegments).empty()) << slot;
    EXPECT_TRUE(CellsListing(slot, &GridCell::staticCircles).empty()) << slot;
  }
  DynamicObject& mover = AddBox({50, 50});
  // The box has to move, since one at rest is not tested against statics and its zero results
  // would prove nothing.
  Move(mover, {50, 50}, {60, 50});
  layer.Update(0.0f);
  EXPECT_EQ(mover.GetCollisionResults()->GetCurrentLineSegmentResultsNumber(), 0);
  EXPECT_EQ(mover.GetCollisionResults()->GetCurrentCircleResultsNumber(), 0);
}

// --- The step ------------------------------------------------------------------

class LayerStep : public Layer {
 protected:
  void SetUp() override { layer.SetGrid({0, 0}, 1000, 1000, 10, 10, 100); }
};

TEST_F(LayerStep, APairIsOwnedByTheMoverElseByTheOneUpdatingOnIdle) {
  struct Case {
    bool lowerMoves;
    bool upperMoves;
    bool lowerIdle;
    bool upperIdle;
    std::int32_t owner;  // 0: nobody
  };
  // Movement decides first, even against a resting box that updates on idle. If both move, or
  // neither moves and both update on idle, the lower slot owns the pair. If neither applies,
  // nobody does and no result is recorded.
  const Case cases[] = {
      {false, true, false, false, 2}, {true, true, false, false, 1}, {true, false, false, true, 1},
      {false, false, false, true, 2}, {false, false, true, true, 1}, {false, false, false, false, 0},
  };
  for (const Case& c : cases) {
    CollisionLayer scene;
    scene.SetGrid({0, 0}, 1000, 1000, 10, 10, 100);
    // Both on the corner of four cells: the pair shares all four.
    DynamicObject* lower = NewBox(*box, 0);
    DynamicObject* upper = NewBox(*box, 0);
    scene.AddObject(lower, {100, 100});
    scene.AddObject(upper, {105, 100});
    lower->SetOldPosition(c.lowerMoves ? Point2D(98, 100) : Point2D(100, 100));
    upper->SetOldPosition(c.upperMoves ? Point2D(107, 100) : Point2D(105, 100));
    lower->SetUpdateOnIdle(c.lowerIdle);
    upper->SetUpdateOnIdle(c.upperIdle);
    scene.Update(0.0f);
    const std::vector<std::int32_t> none;
    // The owner holds its partner's slot exactly once although the pair meets in four cells. The
    // other box lists nothing.
    EXPECT_EQ(Candidates(*lower), c.owner == 1 ? std::vector<std::int32_t>{2} : none) << c.owner;
    EXPECT_EQ(Candidates(*upper), c.owner == 2 ? std::vector<std::int32_t>{1} : none) << c.owner;
    const std::int32_t expectedResults = c.owner == 0 ? 0 : 1;
    // Ownership decides who runs the test, not who learns of it: both boxes get a result.
    EXPECT_EQ(lower->GetCollisionResults()->GetCurrentSpriteResultsNumber(), expectedResults) << c.owner;
    EXPECT_EQ(upper->GetCollisionResults()->GetCurrentSpriteResultsNumber(), expectedResults) << c.owner;
  }
}

TEST_F(LayerStep, OnlyTheLowerSlotsCanCollideFlagIsAsked) {
  for (const bool lowerFlag : {false, true}) {
    CollisionLayer scene;
    DynamicObject* lower = NewBox(*box, 0);
    DynamicObject* upper = NewBox(*box, 0);
    scene.AddObject(lower, {100, 100});
    scene.AddObject(upper, {110, 100});
    lower->SetOldPosition({100, 100});
    upper->SetZCollision(5);
    // The lower box is asked about depth 5, which is the depth of the upper one. That answer alone
    // decides, though the upper box is the one that moved and owns the pair.
    lower->SetCanCollid(5, lowerFlag ? 1 : 0);
    // The upper one moved and would collide with the lower one's depth.
    upper->SetCanCollid(0, 1);
    upper->SetOldPosition({112, 100});
    scene.Update(0.0f);
    EXPECT_EQ(upper->GetCandidatesCount(), lowerFlag ? 1 : 0);
  }
}

TEST_F(LayerStep, ObjectsInOneCellWithApartRectanglesAreNotPaired) {
  DynamicObject& a = AddBox({10, 50}, 0);
  DynamicObject& b = AddBox({80, 50}, 0);
  // The one-unit move would make this box the owner of a pair, so the missing candidate comes from
  // the rectangles being apart and not from both boxes resting.
  Move(a, {11, 50}, {10, 50});
  layer.Update(0.0f);
  EXPECT_EQ(Cell(0, 0).dynamicObjects.GetCount(), 2);
  EXPECT_EQ(a.GetCandidatesCount(), 0);
  EXPECT_EQ(b.GetCandidatesCount(), 0);
}

TEST_F(LayerStep, EachObjectIsEnteredIntoTheCellsOfItsSweptRectangle) {
  DynamicObject& mover = AddBox({150, 150});
  // The sweep covers x = 150 to 350, so column 2 in the middle is entered along with the columns
  // of both ends.
  Move(mover, {150, 150}, {350, 150});
  DynamicObject& far = AddBox({-5000, 9000});
  layer.Update(0.0f);
  EXPECT_EQ(mover.GetFirstColumn(), 1);
  EXPECT_EQ(mover.GetLastColumn(), 3);
  EXPECT_EQ(mover.GetFirstRow(), 1);
  EXPECT_EQ(mover.GetLastRow(), 1);
  for (int column = 1; column <= 3; ++column) EXPECT_TRUE(Cell(column, 1).dynamicObjects.Contains(1));
  EXPECT_FALSE(Cell(4, 1).dynamicObjects.Contains(1));
  // Far outside, the object still lands in the edge cell.
  EXPECT_EQ(far.GetFirstColumn(), 0);
  EXPECT_EQ(far.GetLastRow(), 9);
  EXPECT_TRUE(Cell(0, 9).dynamicObjects.Contains(2));
  // Committed: the next step starts from here.
  EXPECT_EQ(mover.GetOldPosition(), Point2D(350, 150));
}

// An object without a frame is neither entered, paired, tested nor
// committed, and keeps the results and candidates it had.
TEST_F(LayerStep, AnObjectWithoutAFrameSitsTheStepOut) {
  DynamicObject& shown = AddBox({50, 50});
  DynamicObject& hidden = AddBox({55, 50});
  // A result and a candidate are planted beforehand, so that a step which wrongly cleared them
  // would show.
  hidden.GetCollisionResults()->NextSpriteResult();
  hidden.AddCandidate(1);
  // After this call the box has no frame. The other box still moves right beside it, so the pair
  // would be found otherwise.
  hidden.SetCurrentCollisionFrame(0, 7, false, false);
  Move(shown, {52, 50}, {50, 50});
  Move(hidden, {60, 50}, {55, 50});
  layer.Update(0.0f);
  EXPECT_EQ(Cell(0, 0).dynamicObjects.GetCount(), 1);
  EXPECT_EQ(shown.GetCandidatesCount(), 0);
  EXPECT_EQ(shown.GetCollisionResults()->GetCurrentSpriteResultsNumber(), 0);
  EXPECT_EQ(hidden.GetOldPosition(), Point2D(60, 50));
  EXPECT_EQ(hidden.GetCollisionResults()->GetCurrentSpriteResultsNumber(), 1);
  EXPECT_EQ(Candidates(hidden), std::vector<std::int32_t>{1});
}

TEST_F(LayerStep, RectangleModeGetsNoStaticResults) {
  layer.AddObject(NewStaticSegment({0, 300}, {1000, 300}, 7), {});
  // Type 0 is the rectangle mode and expects no segment result, type 1 expects one, so the type
  // itself serves as the expected number.
  for (const std::uint8_t type : {0, 1}) {
    DynamicObject& falling = AddBox({500, 350}, type);
    Move(falling, {500, 350}, {500, 290});
    layer.Update(0.0f);
    EXPECT_EQ(falling.GetCollisionResults()->GetCurrentLineSegmentResultsNumber(), type);
    // The segment is marked as tested in both modes; what rectangle mode lacks is the recorded
    // result.
    EXPECT_TRUE(layer.GetStaticLineSegment(1)->IsTested());
    // Removing the box leaves the next one to fall alone.
    layer.RemoveDynamicObject(falling.GetIndex());
  }
}

TEST_F(LayerStep, StaticsAreTestedAtRestOnlyForObjectsUpdatingOnIdle) {
  layer.AddObject(NewStaticCircle({500, 500}, 30, 4), {});
  // The centre is 40 from the circle's centre, near enough for the box to touch the rim at y =
  // 530. Only the idle setting differs between the two rounds.
  DynamicObject& resting = AddBox({500, 540});
  for (const bool idle : {false, true}) {
    resting.SetUpdateOnIdle(idle);
    layer.Update(0.0f);
    EXPECT_EQ(resting.GetCollisionResults()->GetCurrentCircleResultsNumber(), idle ? 1 : 0);
  }
  EXPECT_EQ(resting.GetCollisionResults()->GetCircleResults()[0].userId, 4u);
}

TEST_F(LayerStep, ADepthTheObjectDoesNotCollideWithIsNotTested) {
  StaticCollisionCircle* circle = NewStaticCircle({500, 500}, 30);
  // The scene is the one that gives a result at depth 0. The depth check comes before the shape
  // test, so the circle is not even marked as tested.
  circle->SetZCollision(3);
  layer.AddObject(circle, {});
  DynamicObject& resting = AddBox({500, 540});
  resting.SetUpdateOnIdle(true);
  layer.Update(0.0f);
  EXPECT_EQ(resting.GetCollisionResults()->GetCurrentCircleResultsNumber(), 0);
  EXPECT_FALSE(circle->IsTested());
}

TEST_F(LayerStep, AnObjectFarOutsideMeetsStaticsInTheEdgeCells) {
  // The circle and the left box are both pushed into column 0, which lets them meet there although
  // they lie thousands of units outside. Segments are not moved into the edge cells in this way.
  layer.AddObject(NewStaticCircle({-5000, 450}, 30, 4), {});
  layer.AddObject(NewStaticSegment({1100, 450}, {1500, 450}, 5), {});
  DynamicObject& left = AddBox({-5000, 490});
  DynamicObject& right = AddBox({1300, 460});
  left.SetUpdateOnIdle(true);
  right.SetUpdateOnIdle(true);
  layer.Update(0.0f);
  EXPECT_EQ(left.GetCollisionResults()->GetCurrentCircleResultsNumber(), 1);
  // A segment wholly beyond the grid is in no cell and never found.
  EXPECT_EQ(right.GetCollisionResults()->GetCurrentLineSegmentResultsNumber(), 0);
}

TEST_F(LayerStep, RemovedStaticsStayInTheCellsButAreSkipped) {
  layer.AddObject(NewStaticSegment({0, 300}, {1000, 300}, 7), {});
  layer.RemoveStaticLineSegment(1);
  EXPECT_EQ(layer.GetStaticLineSegment(1), nullptr);
  // Removal empties the slot but leaves its number in the cells, here in row 300 / 100 = 3. The
  // step must therefore expect a listed slot to be empty.
  EXPECT_TRUE(Cell(5, 3).staticLineSegments.Contains(1));
  DynamicObject& falling = AddBox({500, 350});
  Move(falling, {500, 350}, {500, 290});
  layer.Update(0.0f);
  EXPECT_EQ(falling.GetCollisionResults()->GetCurrentLineSegmentResultsNumber(), 0);
}

TEST_F(LayerStep, StaticsAddedAfterAllWereRemovedStartAfresh) {
  layer.AddObject(NewStaticSegment({0, 300}, {1000, 300}), {});
  layer.AddObject(NewStaticSegment({0, 500}, {1000, 500}), {});
  layer.AddObject(NewStaticCircle({500, 500}, 250), {});
  layer.RemoveAllStaticLineSegments();
  layer.RemoveAllStaticCircles();
  EXPECT_EQ(layer.GetStaticLineSegment(1), nullptr);
  EXPECT_EQ(layer.GetLineSegmentsCapacity(), 0);
  // A step with no static arrays left must still run and find nothing.
  DynamicObject& falling = AddBox({500, 350});
  Move(falling, {500, 350}, {500, 290});
  layer.Update(0.0f);
  EXPECT_EQ(falling.GetCollisionResults()->GetCurrentLineSegmentResultsNumber(), 0);

  layer.AddObject(NewStaticSegment({0, 900}, {1000, 900}), {});
  // Numbering begins again: the new segment is in slot 1 and the next is 2.
  EXPECT_EQ(layer.GetLineSegmentsNumber(), 2);
  EXPECT_EQ(layer.GetLineSegmentsCapacity(), 10);
  // Slot 1 is in use again, so a number left over from the first segment would make this cell
  // point at the new one, which lies at y = 900.
  EXPECT_FALSE(Cell(5, 3).staticLineSegments.Contains(1));
  EXPECT_TRUE(Cell(5, 9).staticLineSegments.Contains(1));
  EXPECT_EQ(Cell(7, 5).staticCircles.GetCount(), 0);
}

// --- The record ------------------------------------------------------------------

using CollisionTest::Bytes;
using CollisionTest::Image;

class LayerRecord : public Layer {
 protected:
  // One cell; dynamic slots 1 and 2 emptied, 3 filled; a segment in slot 1.
  void SetUp() override {
    layer.SetGrid({0, 0}, 100, 100, 1, 1, 100);
    for (int k = 0; k < 3; ++k) AddBox({10, 10});
    // The order of the two removals matters, as the emptied slots are saved in that order.
    layer.RemoveDynamicObject(1);
    layer.RemoveDynamicObject(2);
    layer.AddObject(NewStaticSegment({10, 20}, {30, 40}, 7), {});
  }

  // Builds the expected bytes by hand and, on the way, notes where some sections start. The
  // offsets are 0 until this has run, so tests that patch a record call it just for them.
  Bytes Expected() const {
    Image image;
    // Four lists of emptied slots, each a count followed by its entries: the dynamic one names 1
    // and 2, the others are empty.
    image.I32(2).I32(1).I32(2).I32(0).I32(0).I32(0);
    // Each kind writes its capacity and next slot, then the records of its filled slots. Here slot
    // 3 is the only filled one below the next slot, 4.
    image.I32(25).I32(4).Append(CollisionTest::SaveBytes(*layer.GetDynamicObject(3)));
    image.I32(10).I32(1);
    segmentsOffset = image.bytes.size();
    image.I32(10).I32(2).Append(CollisionTest::SaveBytes(*layer.GetStaticLineSegment(1)));
    tileMapsOffset = image.bytes.size();
    image.I32(10).I32(1);
    image.U8(CollisionLayer::GetLayerNumberCounter()).U8(layer.GetLayerNumber());
    image.F32s({0, 0, 0, 0}).F32s({0, 0});
    image.F32s({0, 0}).I32(100).I32(100).I32(1).I32(1).F32(100);
    cellOffset = image.bytes.size();
    // The cell's lists are written as capacity, count and entries: dynamic slot 3, then an empty
    // list, then segment slot 1.
    image.I32(10).I32(1).I32(3).I32(0).I32(0).I32(10).I32(1).I32(1);
    // The four sides of the 100 by 100 cell, each as two points.
    image.F32s({0, 100, 100, 100}).F32s({0, 0, 0, 100}).F32s({100, 100, 100, 0}).F32s({100, 0, 0, 0});
    return image.bytes;
  }

  mutable std::size_t segmentsOffset = 0;
  mutable std::size_t tileMapsOffset = 0;
  mutable std::size_t cellOffset = 0;
};

TEST_F(LayerRecord, ByteForByte) {
  // The step enters the box into the cell; without it the saved cell would not name slot 3.
  layer.Update(0.0f);
  EXPECT_EQ(CollisionTest::SaveBytes(layer), Expected());
}

TEST_F(LayerRecord, RoundTripKeepsEmptySlotsAndNextSlots) {
  layer.Update(0.0f);
  const Bytes saved = CollisionTest::SaveBytes(layer);
  CollisionLayer loaded;
  ASSERT_TRUE(CollisionTest::LoadBytes(loaded, saved));
  EXPECT_TRUE(loaded.Validate());
  EXPECT_EQ(CollisionTest::SaveBytes(loaded), saved);
  EXPECT_EQ(loaded.GetDynamicObject(1), nullptr);
  ASSERT_NE(loaded.GetDynamicObject(3), nullptr);
  EXPECT_EQ(loaded.GetDynamicObject(3)->GetIndex(), 3);
  EXPECT_EQ(loaded.GetDynamicObjectsNumber(), 4);
  EXPECT_EQ(loaded.GetLineSegmentsNumber(), 2);
  EXPECT_EQ(loaded.GetStaticLineSegment(1)->GetUserId(), 7u);
  // The reloaded layer hands out the emptied slots 1 and 2 first, then 4, because slot 3 is
  // filled.
  EXPECT_EQ(Slot(loaded.AddObject(NewBox(*box), {})), 1);
  EXPECT_EQ(Slot(loaded.AddObject(NewBox(*box), {})), 2);
  EXPECT_EQ(Slot(loaded.AddObject(NewBox(*box), {})), 4);
}

TEST_F(LayerRecord, TheLayerNumbersSetTheCounter) {
  layer.Update(0.0f);
  Bytes saved = CollisionTest::SaveBytes(layer);
  Expected();
  // Two four-byte numbers come before these two bytes: first the shared counter, then the layer's
  // own number. They differ here so that a swap would show.
  saved[tileMapsOffset + 8] = 42;
  saved[tileMapsOffset + 9] = 41;
  CollisionLayer loaded;
  ASSERT_TRUE(CollisionTest::LoadBytes(loaded, saved));
  EXPECT_EQ(loaded.GetLayerNumber(), 41);
  EXPECT_EQ(CollisionLayer::GetLayerNumberCounter(), 42);
  // A new layer takes its number from the counter that the load has just set.
  EXPECT_EQ(CollisionLayer().GetLayerNumber(), 42);
}

// Every case would load without its own check: the records read stay the same.
TEST_F(LayerRecord, ABadRecordFailsAndLeavesTheLayerAsItWas) {
  layer.Update(0.0f);
  const Bytes saved = CollisionTest::SaveBytes(layer);
  Expected();
  // The dynamic emptied slots {1, 2} with one more entry.
  const auto withEmptied = [&saved](std::int32_t extra) {
    // The original list takes 12 bytes, a count and two entries, so the rest of the record is
    // copied from there.
    return Image().I32(3).I32(1).I32(2).I32(extra).Append(Bytes(saved.begin() + 12, saved.end())).bytes;
  };
  // One emptied slot listed for the static circles (list at 12) or the tile maps (list at 20).
  const auto withListed = [&saved](std::size_t list) {
    // Sets the count to 1 and then inserts the entry behind it, which moves everything after it by
    // four bytes.
    Bytes bytes = CollisionTest::Patched(saved, list, 1);
    const Bytes entry = Image().I32(1).bytes;
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(list + 4), entry.begin(), entry.end());
    return bytes;
  };
  // 12 bytes of dynamic list and three empty lists of 4 bytes each make 24. The first object
  // record follows the capacity and the next slot, at 32, and its index lies 16 bytes in.
  const std::size_t dynamicCapacity = 24;
  const std::size_t dynamicIndex = 32 + 16;
  struct Case {
    const char* what;
    Bytes bytes;
  };
  const Case cases[] = {
      {"emptied slot 0", withEmptied(0)},
      {"emptied slot at next", withEmptied(4)},
      {"emptied slot twice", withEmptied(1)},
      {"emptied static slot", withListed(12)},
      {"emptied tile-map slot", withListed(20)},
      {"next at the capacity", CollisionTest::Patched(saved, dynamicCapacity, 4)},
      {"capacity beyond the kind's slots", CollisionTest::Patched(saved, segmentsOffset, 5000)},
      {"a tile map", CollisionTest::Patched(saved, tileMapsOffset + 4, 2)},
      {"record of another slot", CollisionTest::Patched(saved, dynamicIndex, 2)},
      {"cell naming a slot never filled", CollisionTest::Patched(saved, cellOffset + 28, 2)},
      {"short", Bytes(saved.begin(), saved.end() - 1)},
  };
  for (const Case& c : cases) {
    CollisionLayer target;
    // The target starts with a box of its own. Its slot and next slot must survive each failed
    // load, so a record that breaks off at its last byte may not have replaced anything either.
    target.AddObject(NewBox(*box), {});
    EXPECT_FALSE(CollisionTest::LoadBytes(target, c.bytes)) << c.what;
    EXPECT_EQ(target.GetDynamicObjectsNumber(), 2) << c.what;
    EXPECT_NE(target.GetDynamicObject(1), nullptr) << c.what;
  }
}

}  // namespace
