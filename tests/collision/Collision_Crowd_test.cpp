// What a crowd of dynamic objects costs a collision step is taken from the
// crowd: a pair of objects elsewhere, in any cell and any layer, is handed
// to the narrow phase every step whatever crowd stands in the grid, the step
// hands on no more than its bounds, and the crowd's layer, and only it, says
// so once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "CollisionCrowdLines.h"
#include "CollisionLayerTestSupport.h"
#include "Collision_CrowdShares.h"
#include "Collision_DynamicObject.h"
#include "Collision_Engine.h"
#include "Core_Bounds.h"
#include "Core_File.h"
#include "ReportCapture.h"
#include "RunHash.h"

namespace CrowdTest {
namespace {

using namespace Collision2D;
using CollisionTest::BoxFrame;
using CollisionTest::MakeActor;
using CollisionTest::NewBox;
using CollisionTest::NewStaticSegment;
using Math::Point2D;

constexpr float StepSeconds = 1.0f / 60.0f;

// --- The shares --------------------------------------------------------------

struct SharesCase {
  const char* name;
  // Pairs handed on: of an uncrowded object, and of two crowded ones.
  std::int64_t uncrowded;
  std::int64_t crowded;
  // Of those, how many TakePair serves, in turn.
  std::int64_t uncrowdedServed;
  std::int64_t crowdedServed;
};

TEST(CrowdSharesTest, EveryPairOfAnUncrowdedObjectIsServedAndTheCrowdsShareTheirOwn) {
  const std::int64_t share = Core::MaxCrowdedPairs;
  const SharesCase cases[] = {
      {"a crowd within its share", 300, share, 300, share},
      {"a crowd past its share", 10, 3 * share, 10, share},
      {"uncrowded pairs many times the crowd's share", 5 * share, 5, 5 * share, 5},
  };
  for (const SharesCase& c : cases) {
    CrowdShares shares;
    shares.Begin();
    std::int64_t uncrowdedServed = 0;
    std::int64_t crowdedServed = 0;
    for (std::int64_t k = 0; k < std::max(c.uncrowded, c.crowded); ++k) {
      if (k < c.crowded) crowdedServed += shares.TakePair(true) ? 1 : 0;
      if (k < c.uncrowded) uncrowdedServed += shares.TakePair(false) ? 1 : 0;
    }
    EXPECT_EQ(uncrowdedServed, c.uncrowdedServed) << c.name;
    EXPECT_EQ(crowdedServed, c.crowdedServed) << c.name;
  }
}

// Only objects near Core::CrowdedStatics statics or more note a demand.
TEST(CrowdSharesTest, TheSmallestCrowdedDemandsOnStaticsAreServedWholeAndTheGreatestGoWithout) {
  const std::int64_t all = Core::MaxStaticSweeps;
  struct Case {
    const char* name;
    std::vector<std::int32_t> demands;
    std::vector<std::int32_t> served;
  } const cases[] = {
      {"within the total", {300, 8000, 500}, {300, 8000, 500}},
      {"a dense cell's objects take what is left in turn",
       {6000, 6000, 300, 6000, 400},
       {6000, 6000, 300, static_cast<std::int32_t>(all - 12700), 400}},
      {"equal demands are served in turn", {9000, 9000}, {9000, static_cast<std::int32_t>(all - 9000)}},
  };
  for (const Case& c : cases) {
    CrowdShares shares;
    shares.Begin();
    for (const std::int32_t demand : c.demands) shares.NoteCrowdedStatics(demand, true);
    EXPECT_TRUE(shares.SettleStatics()) << c.name;
    std::vector<std::int32_t> served;
    for (const std::int32_t demand : c.demands) served.push_back(shares.TakeStatics(demand));
    EXPECT_EQ(served, c.served) << c.name;
  }
}

// Demands counted no further than Core::CrowdedStatics stand for at least
// that many: where they could not all be served the step settles on them,
// each served that many in turn while the total lasts, and where they
// could, it asks for them counted whole before it serves any.
TEST(CrowdSharesTest, DemandsCountedNoFurtherThanACrowdAreCountedWholeWhereTheyFit) {
  const std::int32_t crowded = Core::CrowdedStatics;
  const std::int32_t fit = static_cast<std::int32_t>(Core::MaxStaticSweeps / crowded);
  struct Case {
    const char* name;
    std::int32_t crowdedDemands;
    bool settles;
  } const cases[] = {
      {"no crowded demand", 0, true},
      {"crowded demands that fit", 3, false},
      {"crowded demands past the total", fit + 1, true},
  };
  for (const Case& c : cases) {
    CrowdShares shares;
    shares.Begin();
    for (std::int32_t k = 0; k < c.crowdedDemands; ++k) shares.NoteCrowdedStatics(crowded, false);
    EXPECT_EQ(shares.SettleStatics(), c.settles) << c.name;
    if (c.settles) {
      std::int32_t servedWhole = 0;
      for (std::int32_t k = 0; k < c.crowdedDemands; ++k) servedWhole += shares.TakeStatics(crowded) == crowded ? 1 : 0;
      EXPECT_EQ(servedWhole, std::min(c.crowdedDemands, fit)) << c.name;
      continue;
    }
    shares.ForgetCrowdedStatics();
    for (std::int32_t k = 0; k < c.crowdedDemands; ++k) shares.NoteCrowdedStatics(3 * crowded, true);
    EXPECT_TRUE(shares.SettleStatics()) << c.name;
    EXPECT_EQ(shares.TakeStatics(3 * crowded), 3 * crowded) << c.name;
  }
}

// --- Crowds beside a far pair ------------------------------------------------

enum class Crowd { None, Moving, Idle, BeyondTheSide, Burst };

// A grid of 2,000 by 1,000 units in cells of 100 in each of two layers. In
// the far layer, boxes A and B in the grid's last column are driven ten
// units into each other every other step and back the next; the crowd stands in
// layer 0 from the grid's first cell: stacked and moving a unit back and
// forth, stacked and idle, spread along the row beyond the grid's left side
// (every one clamped into column 0) and moving, or a burst flying apart
// from one point.
class CrowdScene {
 public:
  static constexpr int Steps = 55;
  // Copies of a box at the object limit, and the debris of a burst.
  static constexpr int CrowdBoxes = 3100;
  static constexpr int BurstBoxes = 300;

  CrowdScene(Crowd crowd, std::uint8_t farLayer) : crowd(crowd) {
    engine.Clear();
    for (int layer = 0; layer < 2; ++layer) {
      engine.AddLayer();
      engine.SetLayerGrid(static_cast<std::uint32_t>(layer), {0.0f, 0.0f}, 2000, 1000, 100);
    }
    a = Add(farLayer, APlace(0));
    b = Add(farLayer, BPlace(0));
    const int count = crowd == Crowd::None ? 0 : crowd == Crowd::Burst ? BurstBoxes : CrowdBoxes;
    for (int k = 0; k < count; ++k) crowdIds.push_back(Add(0, CrowdPlace(k, 0)));
  }

  // Moves everything to where step `step` puts it and runs the step.
  void Step(int step) {
    engine.SetObjectPosition(a, APlace(step));
    engine.SetObjectPosition(b, BPlace(step));
    for (std::size_t k = 0; k < crowdIds.size(); ++k) {
      engine.SetObjectPosition(crowdIds[k], CrowdPlace(static_cast<int>(k), step));
    }
    engine.Update(StepSeconds);
  }

  bool FarPairOverlaps() const {
    return RectanglesOverlap(engine.GetDynamicObject(a)->GetSweptBoundingRectangle(),
                             engine.GetDynamicObject(b)->GetSweptBoundingRectangle());
  }
  bool FarPairHandedOn() const { return Lists(a, b) || Lists(b, a); }
  std::int64_t CrowdHandedOn() const {
    std::int64_t handed = 0;
    for (const CollisionId id : crowdIds) handed += engine.GetDynamicObject(id)->GetCandidatesCount();
    return handed;
  }
  // The most a step hands on of the crowd: the crowded pairs' share, and
  // the pairs of each object that overlaps fewer than a crowd's count.
  std::int64_t CrowdBound() const {
    return Core::MaxCrowdedPairs + static_cast<std::int64_t>(crowdIds.size()) * (Core::CrowdedPairs - 1);
  }

 private:
  static Point2D APlace(int step) { return {step % 2 ? 1795.0f : 1785.0f, 850.0f}; }
  static Point2D BPlace(int step) { return {step % 2 ? 1805.0f : 1815.0f, 855.0f}; }
  Point2D CrowdPlace(int k, int step) const {
    const float sway = static_cast<float>(step % 2);
    switch (crowd) {
      case Crowd::Moving:
        return {50.0f + sway, 50.0f};
      case Crowd::BeyondTheSide:
        return {-40.0f - 30.0f * static_cast<float>(k), 50.0f + sway};
      case Crowd::Burst: {
        const float angle = 6.2831853f * static_cast<float>(k) / BurstBoxes;
        const float speed = 2.0f + static_cast<float>(k % 7);
        return {500.0f + std::cos(angle) * speed * static_cast<float>(step),
                500.0f + std::sin(angle) * speed * static_cast<float>(step)};
      }
      default:
        return {50.0f, 50.0f};
    }
  }
  CollisionId Add(std::uint8_t layer, Point2D at) {
    const CollisionId id = engine.AddObject(NewBox(*box), layer, at);
    engine.SetObjectOldPosition(id, at);
    return id;
  }
  bool Lists(CollisionId owner, CollisionId other) const {
    const DynamicObject& object = *engine.GetDynamicObject(owner);
    const std::int32_t slot = engine.GetDynamicObject(other)->GetIndex();
    for (std::int32_t k = 0; k < object.GetCandidatesCount(); ++k) {
      if (object.GetCandidate(k) == slot) return true;
    }
    return false;
  }

  Crowd crowd;
  // Declared before the engine: its objects point into it.
  std::unique_ptr<CollisionActor> box = MakeActor(BoxFrame(10));
  CollisionEngine engine;
  CollisionId a = 0;
  CollisionId b = 0;
  std::vector<CollisionId> crowdIds;
};

struct CrowdCase {
  const char* name;
  Crowd crowd;
  std::uint8_t farLayer;
  // Whether the crowd meets its bounds and its layer says so.
  bool saysItsLine;
};

TEST(CrowdStepTest, AFarPairMeetsEveryStepWhateverCrowdStandsInAnyCellOrLayer) {
  const CrowdCase cases[] = {
      {"no crowd", Crowd::None, 0, false},
      {"a moving crowd, same layer", Crowd::Moving, 0, true},
      {"a moving crowd, the next layer", Crowd::Moving, 1, true},
      {"an idle crowd, same layer", Crowd::Idle, 0, false},
      {"an idle crowd, the next layer", Crowd::Idle, 1, false},
      {"beyond the grid's side, same layer", Crowd::BeyondTheSide, 0, false},
      {"beyond the grid's side, the next layer", Crowd::BeyondTheSide, 1, false},
      {"a burst, same layer", Crowd::Burst, 0, true},
      {"a burst, the next layer", Crowd::Burst, 1, true},
  };
  CollisionTest::MaximumInterpolationGuard interpolation;
  for (const CrowdCase& c : cases) {
    ReportCapture reports;
    CrowdScene scene(c.crowd, c.farLayer);
    int overlapping = 0;
    int handedOn = 0;
    for (int step = 1; step <= CrowdScene::Steps; ++step) {
      scene.Step(step);
      EXPECT_LE(scene.CrowdHandedOn(), scene.CrowdBound()) << c.name << ", step " << step;
      if (!scene.FarPairOverlaps()) continue;
      ++overlapping;
      handedOn += scene.FarPairHandedOn() ? 1 : 0;
    }
    EXPECT_EQ(overlapping, CrowdScene::Steps) << c.name;
    EXPECT_EQ(handedOn, overlapping) << c.name;
    const std::vector<std::string> said = reports.Take();
    EXPECT_EQ(said, c.saysItsLine ? std::vector<std::string>{CollisionTest::CrowdPairsLine(0)} : std::vector<std::string>{}) << c.name;
  }
}

// --- A host beside a crowd -----------------------------------------------------

// A stacked moving crowd at the object limit fills the crowds' share every
// step, while far from it a platform 800 long carries a hundred small
// crates, each moving a unit to one side and back: every crate overlaps the
// platform alone, so none of their pairs is crowded whatever the platform's
// count, and each is handed on every step.
TEST(CrowdStepTest, AHostBesideAnOverloadingCrowdMeetsEveryGuestEveryStep) {
  CollisionTest::MaximumInterpolationGuard interpolation;
  ReportCapture reports;
  const std::unique_ptr<CollisionActor> box = MakeActor(BoxFrame(10));
  const std::unique_ptr<CollisionActor> platformActor = MakeActor(CollisionTest::SolidBoxFrame(400.0f, 10.0f));
  const std::unique_ptr<CollisionActor> crateActor = MakeActor(CollisionTest::SolidBoxFrame(3.0f));
  CollisionEngine engine;
  engine.Clear();
  engine.AddLayer();
  engine.SetLayerGrid(0, {0.0f, 0.0f}, 2000, 1000, 100);
  std::vector<CollisionId> crowd;
  for (int k = 0; k < CrowdScene::CrowdBoxes; ++k) {
    crowd.push_back(engine.AddObject(NewBox(*box), 0, {50.0f, 50.0f}));
    engine.SetObjectOldPosition(crowd.back(), {50.0f, 50.0f});
  }
  const CollisionId platform = engine.AddObject(NewBox(*platformActor), 0, {1200.0f, 500.0f});
  engine.SetObjectOldPosition(platform, {1200.0f, 500.0f});
  std::vector<std::pair<CollisionId, Point2D>> crates;
  for (int k = 0; k < 100; ++k) {
    const Point2D at(805.0f + 7.9f * static_cast<float>(k), 513.0f);
    crates.push_back({engine.AddObject(NewBox(*crateActor), 0, at), at});
    engine.SetObjectOldPosition(crates.back().first, at);
  }
  const std::int32_t platformSlot = engine.GetDynamicObject(platform)->GetIndex();
  for (int step = 1; step <= 6; ++step) {
    const float sway = static_cast<float>(step % 2);
    for (const CollisionId id : crowd) engine.SetObjectPosition(id, {50.0f + sway, 50.0f});
    for (const auto& [id, at] : crates) engine.SetObjectPosition(id, {at.x + sway, at.y});
    engine.Update(StepSeconds);
    for (std::size_t k = 0; k < crates.size(); ++k) {
      const DynamicObject& crate = *engine.GetDynamicObject(crates[k].first);
      bool listed = false;
      for (std::int32_t c = 0; c < crate.GetCandidatesCount(); ++c) listed = listed || crate.GetCandidate(c) == platformSlot;
      ASSERT_TRUE(listed) << "crate " << k << ", step " << step;
    }
  }
  EXPECT_EQ(reports.Take(), std::vector<std::string>{CollisionTest::CrowdPairsLine(0)});
}

// --- What meets few others is never cut --------------------------------------

// The collision engine's saved record after each of a scene's steps, hashed.
std::vector<std::uint64_t> StepRecords(CollisionEngine& engine, int steps, const std::function<void(int)>& place) {
  std::vector<std::uint64_t> records;
  for (int step = 1; step <= steps; ++step) {
    place(step);
    engine.Update(StepSeconds);
    Core::MemoryFile file;
    engine.Save(file);
    TestSupport::Fnv1a hash;
    hash.Add(file.GetBuffer().bytes.data(), file.GetBuffer().bytes.size());
    records.push_back(hash.Value());
  }
  return records;
}

CrowdShares::Bounds OutOfReach() {
  constexpr std::int64_t Far = INT64_MAX / 4;
  return {Far, Far};
}

// Groups of ten boxes stacked and moving a unit back and forth, each group
// in a cell of its own: every box overlaps nine others, far fewer than
// Core::CrowdedPairs, while the groups' pairs together are four times the
// crowds' share and more. Every pair is handed on every step, and no line
// is said.
TEST(CrowdStepTest, EveryPairOfObjectsMeetingFewOthersIsHandedOnWhateverTheStepsTotal) {
  CollisionTest::MaximumInterpolationGuard interpolation;
  ReportCapture reports;
  constexpr int GroupBoxes = 10;
  constexpr std::int64_t GroupPairs = GroupBoxes * (GroupBoxes - 1) / 2;
  const int groups = static_cast<int>(4 * Core::MaxCrowdedPairs / GroupPairs) + 10;
  const std::unique_ptr<CollisionActor> box = MakeActor(BoxFrame(10));
  CollisionEngine engine;
  engine.Clear();
  engine.AddLayer();
  engine.SetLayerGrid(0, {0.0f, 0.0f}, 2000, 1200, 100);
  std::vector<std::pair<CollisionId, Point2D>> boxes;
  for (int group = 0; group < groups; ++group) {
    const Point2D at(50.0f + 100.0f * static_cast<float>(group % 20), 50.0f + 100.0f * static_cast<float>(group / 20));
    for (int k = 0; k < GroupBoxes; ++k) {
      boxes.push_back({engine.AddObject(NewBox(*box), 0, at), at});
      engine.SetObjectOldPosition(boxes.back().first, at);
    }
  }
  ASSERT_GT(groups * GroupPairs, 4 * Core::MaxCrowdedPairs);
  for (int step = 1; step <= 3; ++step) {
    const float sway = static_cast<float>(step % 2);
    for (const auto& [id, at] : boxes) engine.SetObjectPosition(id, {at.x + sway, at.y});
    engine.Update(StepSeconds);
    std::int64_t handed = 0;
    for (const auto& placed : boxes) handed += engine.GetDynamicObject(placed.first)->GetCandidatesCount();
    EXPECT_EQ(handed, groups * GroupPairs) << "step " << step;
  }
  EXPECT_EQ(reports.Take(), std::vector<std::string>{});
}

// A column of boxes on the boundary of two rows of cells, moving a few
// units down across 75 short segments and 75 small circles along that
// boundary and back, which both rows' cells list; the boxes collide with
// the statics and not with each other. Each box is near 150 statics, fewer
// than Core::CrowdedStatics, each counted once however many of its cells
// list it, while the column's sweeps together pass what a step affords:
// the steps leave the records they leave with the bounds out of reach, and
// no line is said.
TEST(CrowdStepTest, AnObjectNearFewerStaticsThanACrowdIsSweptAgainstEveryOneWhateverTheStepsTotal) {
  CollisionTest::MaximumInterpolationGuard interpolation;
  constexpr int Statics = 75;
  constexpr int Boxes = 120;
  ASSERT_GT(std::int64_t{Boxes} * 2 * Statics, Core::MaxStaticSweeps);
  ASSERT_LT(2 * Statics, Core::CrowdedStatics);
  const std::unique_ptr<CollisionActor> box = MakeActor(BoxFrame(10));
  std::vector<std::uint64_t> records[2];
  for (const bool bounded : {true, false}) {
    ReportCapture reports;
    CollisionEngine engine;
    engine.Clear();
    engine.AddLayer();
    engine.SetLayerGrid(0, {0.0f, 0.0f}, 2000, 1000, 100);
    if (!bounded) engine.SetCrowdBounds(OutOfReach());
    for (int k = 0; k < Statics; ++k) {
      const float x = 42.5f + 0.2f * static_cast<float>(k);
      engine.AddObject(NewStaticSegment({x, 100.0f}, {x + 0.2f, 100.0f}), 0, {});
      engine.AddObject(CollisionTest::NewStaticCircle({x + 0.1f, 100.0f}, 0.5f), 0, {});
    }
    std::vector<CollisionId> column;
    for (int k = 0; k < Boxes; ++k) {
      DynamicObject* object = NewBox(*box);
      object->SetZCollision(1);
      object->SetCanCollid(1, 0);
      column.push_back(engine.AddObject(object, 0, {50.0f, 106.0f}));
      engine.SetObjectOldPosition(column.back(), {50.0f, 106.0f});
    }
    records[bounded ? 0 : 1] = StepRecords(engine, 4, [&](int step) {
      for (const CollisionId id : column) engine.SetObjectPosition(id, {50.0f, step % 2 ? 94.0f : 106.0f});
    });
    EXPECT_EQ(reports.Take(), std::vector<std::string>{}) << (bounded ? "bounded" : "out of reach");
  }
  EXPECT_EQ(records[0], records[1]);
}

// --- Crowded cells pair as a whole pairing does ------------------------------

// Every pair of moved boxes whose swept rectangles overlap, once, in cells
// crowded past the swept cells' count but within every bound: the pairs a
// sweep of a cell hands on are those pairing each pair of it would. Boxes
// strewn over a few cells each overlap a few others; those heaped in one
// corner of a cell overlap dozens, each becoming crowded as the sweep goes,
// while their pairs stay within the crowds' share.
TEST(CrowdStepTest, ASweptCellHandsOnEveryPairThatPairingTheWholeCellWould) {
  CollisionTest::MaximumInterpolationGuard interpolation;
  const std::unique_ptr<CollisionActor> box = MakeActor(BoxFrame(10));
  struct Case {
    int boxes;
    float width;
    float height;
  } const cases[] = {{500, 600.0f, 400.0f}, {1200, 600.0f, 400.0f}, {60, 40.0f, 40.0f}};
  for (const auto [boxes, width, height] : cases) {
    CollisionEngine engine;
    engine.Clear();
    engine.AddLayer();
    engine.SetLayerGrid(0, {0.0f, 0.0f}, 600, 400, 100);
    std::uint32_t state = 7;
    const auto draw = [&state](float range) {
      state = state * 214013u + 2531011u;
      return range * static_cast<float>((state >> 16) & 0x7FFF) / 32767.0f;
    };
    std::vector<CollisionId> ids;
    for (int k = 0; k < boxes; ++k) {
      const Point2D at(draw(width), draw(height));
      ids.push_back(engine.AddObject(NewBox(*box), 0, at));
      engine.SetObjectOldPosition(ids.back(), {at.x + draw(6.0f) - 3.0f, at.y + draw(6.0f) - 3.0f});
    }
    engine.Update(StepSeconds);
    std::set<std::pair<std::int32_t, std::int32_t>> expected;
    for (std::size_t i = 0; i < ids.size(); ++i) {
      for (std::size_t j = i + 1; j < ids.size(); ++j) {
        const DynamicObject& lower = *engine.GetDynamicObject(ids[i]);
        const DynamicObject& upper = *engine.GetDynamicObject(ids[j]);
        if (RectanglesOverlap(lower.GetSweptBoundingRectangle(), upper.GetSweptBoundingRectangle())) {
          expected.insert({lower.GetIndex(), upper.GetIndex()});
        }
      }
    }
    std::multiset<std::pair<std::int32_t, std::int32_t>> handed;
    for (const CollisionId id : ids) {
      const DynamicObject& owner = *engine.GetDynamicObject(id);
      for (std::int32_t k = 0; k < owner.GetCandidatesCount(); ++k) {
        const std::int32_t other = owner.GetCandidate(k);
        handed.insert({std::min(owner.GetIndex(), other), std::max(owner.GetIndex(), other)});
      }
    }
    std::int32_t crowdedCell = 0;
    engine.GetLayer(0)->GetGrid().ForEachCell(
        [&crowdedCell](const GridCell& cell) { crowdedCell = std::max(crowdedCell, cell.dynamicObjects.GetCount()); });
    EXPECT_GT(crowdedCell, CollisionLayer::SweptCellObjects) << boxes << " boxes";
    const std::multiset<std::pair<std::int32_t, std::int32_t>> once(expected.begin(), expected.end());
    EXPECT_EQ(handed, once) << boxes << " boxes";
  }
}

// --- Statics ----------------------------------------------------------------

// Thousands of static segments through one cell and moving boxes crowded
// into it, which collide with the statics' depth but not with each other:
// their sweeps against statics stay within the crowds' share, while a box
// elsewhere sweeps against every static of its cells and meets its floor
// every step.
TEST(CrowdStepTest, ACrowdInACellOfManyStaticsSweepsItsShareAndABoxElsewhereAllOfItsOwn) {
  CollisionTest::MaximumInterpolationGuard interpolation;
  ReportCapture reports;
  const std::unique_ptr<CollisionActor> box = MakeActor(BoxFrame(10));
  CollisionEngine engine;
  engine.Clear();
  engine.AddLayer();
  engine.SetLayerGrid(0, {0.0f, 0.0f}, 2000, 1000, 100);
  for (int k = 0; k < Core::LastStaticLineSegmentSlot - 1; ++k) {
    const float x = 5.0f + 90.0f * static_cast<float>(k % 97) / 97.0f;
    engine.AddObject(NewStaticSegment({x, 5.0f}, {x + 3.0f, 95.0f}), 0, {});
  }
  // The far box's floor, a little below it and reached as it falls.
  engine.AddObject(NewStaticSegment({1700.0f, 800.0f}, {1900.0f, 800.0f}), 0, {});
  std::vector<CollisionId> crowd;
  for (int k = 0; k < 300; ++k) {
    DynamicObject* object = NewBox(*box);
    object->SetZCollision(1);
    object->SetCanCollid(1, 0);
    crowd.push_back(engine.AddObject(object, 0, {50.0f, 50.0f}));
    engine.SetObjectOldPosition(crowd.back(), {50.0f, 50.0f});
  }
  const CollisionId far = engine.AddObject(NewBox(*box), 0, {1800.0f, 815.0f});
  engine.SetObjectOldPosition(far, {1800.0f, 815.0f});
  std::int64_t crowdMet = 0;
  for (int step = 1; step <= 6; ++step) {
    const Point2D sway(50.0f + 6.0f * static_cast<float>(step % 2), 50.0f);
    for (const CollisionId id : crowd) engine.SetObjectPosition(id, sway);
    engine.SetObjectOldPosition(far, {1800.0f, 815.0f});
    engine.SetObjectPosition(far, {1800.0f, 805.0f});
    engine.Update(StepSeconds);
    std::int64_t crowdResults = 0;
    for (const CollisionId id : crowd) {
      crowdResults += engine.GetCollisionResults(id)->GetNumberOfCollidedLineSegments();
    }
    EXPECT_LE(crowdResults, Core::MaxStaticSweeps) << "step " << step;
    crowdMet += crowdResults;
    EXPECT_EQ(engine.GetCollisionResults(far)->GetNumberOfCollidedLineSegments(), 1) << "step " << step;
  }
  EXPECT_GT(crowdMet, 0);
  EXPECT_EQ(reports.Take(), std::vector<std::string>{CollisionTest::CrowdStaticsLine(0)});
}

}  // namespace
}  // namespace CrowdTest
