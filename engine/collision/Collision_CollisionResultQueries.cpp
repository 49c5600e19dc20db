// The store's answers to game code: counts, records and searches over the
// results of the last step only. Pools keep records from earlier steps past
// the current counts; nothing here reads them.
#include <algorithm>

#include "Collision_CollisionResultStore.h"

namespace Collision2D {

namespace {

// An index must pass both the step's count and the pool's size. With 8 pooled records and 3 used,
// indexes 0 to 2 give a record and 3 to 7 give null. The result points into the pool, so it is not
// a lasting copy.
template <typename Record>
const Record* RecordAt(const PoolVector<Record>& pool, std::int32_t index, std::int32_t used) {
  if (index < 0 || index >= used || static_cast<std::size_t>(index) >= pool.size()) return nullptr;
  return &pool[static_cast<std::size_t>(index)];
}

// Loop bound for the searches below: a negative count becomes 0 and one above the pool's size
// becomes that size, so the loops can index without further checks.
template <typename Record>
std::int32_t UsedCount(const PoolVector<Record>& pool, std::int32_t used) {
  return std::clamp(used, 0, static_cast<std::int32_t>(pool.size()));
}

template <typename Record>
bool AnyUserId(const PoolVector<Record>& pool, std::int32_t used, std::int32_t userId) {
  const std::int32_t count = UsedCount(pool, used);
  for (std::int32_t i = 0; i < count; ++i) {
    // Ids are stored unsigned while callers pass them signed; the cast compares bit patterns, so
    // -1 finds 0xFFFFFFFF.
    if (pool[static_cast<std::size_t>(i)].userId == static_cast<std::uint32_t>(userId)) return true;
  }
  return false;
}

// Limits the recorded number of points to what the per-point id arrays are walked for, so a count
// outside 0 to MaximumPoints cannot lead past them.
int PointCount(const ShapeContact& record) {
  return std::clamp(record.numberOfIntersectedPoints, 0, ShapeContact::MaximumPoints);
}

// `Mine` picks my circle's or my segment's user ids out of a record.
template <typename Mine>
bool StaticPointsMadeBy(const PoolVector<CIR_C>& circles, std::int32_t circleCount,
                        const PoolVector<LNS_C>& segments, std::int32_t segmentCount, std::uint32_t myUserId,
                        Mine mine) {
  // Generic because the two pools hold different record types; both are read as ShapeContact, so
  // one loop serves circles and segments.
  auto search = [&](const auto& pool, std::int32_t used) {
    const std::int32_t count = UsedCount(pool, used);
    for (std::int32_t i = 0; i < count; ++i) {
      const ShapeContact& record = pool[static_cast<std::size_t>(i)];
      for (int k = 0; k < PointCount(record); ++k) {
        // One contact can have several points, each with its own id of my shape, so a match at any
        // of them is enough.
        if (mine(record)[static_cast<std::size_t>(k)] == myUserId) return true;
      }
    }
    return false;
  };
  return search(circles, circleCount) || search(segments, segmentCount);
}

// Answers the same question for contacts with other sprites. Hits are nested two deep: each
// geometry result has its own segment and circle lists with their own used counts, and both levels
// are bounded. Only the first id of each hit is compared, unlike the static search, which goes
// through every point.
template <typename Mine>
bool PairHitsMadeBy(const PoolVector<DGEO_C>& geometry, std::int32_t used, std::uint32_t myUserId, Mine mine) {
  const std::int32_t count = UsedCount(geometry, used);
  for (std::int32_t i = 0; i < count; ++i) {
    const DGEO_C& result = geometry[static_cast<std::size_t>(i)];
    const std::int32_t segments = UsedCount(result.GetLineSegments(), result.GetCurrentLineSegmentsNumber());
    for (std::int32_t k = 0; k < segments; ++k) {
      if (mine(result.GetLineSegments()[static_cast<std::size_t>(k)])[0] == myUserId) return true;
    }
    const std::int32_t circles = UsedCount(result.GetCircles(), result.GetCurrentCirclesNumber());
    for (std::int32_t k = 0; k < circles; ++k) {
      if (mine(result.GetCircles()[static_cast<std::size_t>(k)])[0] == myUserId) return true;
    }
  }
  return false;
}

// The explicit reference return hands out the record's own id array; plain return type deduction
// would drop the reference.
const auto MySegmentIds = [](const ShapeContact& record) -> const auto& { return record.myLineSegmentUserId; };
const auto MyCircleIds = [](const ShapeContact& record) -> const auto& { return record.myCircleUserId; };

// A criterion holding its wildcard takes part in no comparison.
struct EntryFilter {
  // Wildcards are 255 for the id, a negative value for a cell coordinate or hot spot, and 0 for
  // the side. With id 255, cellX 3, cellY -1 and side 0, every entry in column 3 matches if no hot
  // spot is asked for.
  std::uint8_t id;
  std::int32_t cellX;
  std::int32_t cellY;
  std::int32_t collisionSide;
  std::int32_t hotSpotIndex;
  // These switch a comparison off whatever value the criterion holds, for queries that have no
  // such parameter.
  bool sideAsked;
  bool hotSpotAsked;

  bool Matches(const TMAP_DATA_BASE& entry) const {
    if (id != 255 && entry.id != id) return false;
    if (cellX >= 0 && entry.cellX != cellX) return false;
    if (cellY >= 0 && entry.cellY != cellY) return false;
    if (sideAsked && collisionSide != 0 && entry.collisionSide != collisionSide) return false;
    if (hotSpotAsked && hotSpotIndex >= 0 && entry.hotSpotIndex != hotSpotIndex) return false;
    return true;
  }
};

// Collects positions in the entry list, not tile ids. With 5 used entries, a start of 2 and
// matches at 0, 2 and 4, `out` becomes {2, 4}. Starting again at 5 leaves it empty and returns
// false, so a caller can continue after the last position it handled.
template <typename Entry>
bool FilterEntries(const PoolVector<Entry>& entries, std::int32_t used, std::int32_t firstEntry,
                   const EntryFilter& filter, std::vector<std::uint8_t>& out) {
  out.clear();
  // A negative start is refused rather than raised to 0, as it would index before the list.
  if (firstEntry < 0) return false;
  const std::int32_t count = UsedCount(entries, used);
  for (std::int32_t i = firstEntry; i < count; ++i) {
    if (filter.Matches(entries[static_cast<std::size_t>(i)])) out.push_back(static_cast<std::uint8_t>(i));
  }
  return !out.empty();
}

}  // namespace

// Only the pointer for the requested kind is filled, and it is null when the index is outside the
// last step's results.
CollisionResultStore::CollidedSpriteData CollisionResultStore::GetCollidedSpriteData(std::int32_t index,
                                                                                     bool geometry) const {
  CollidedSpriteData data;
  if (geometry) {
    data.geometry = RecordAt(geometryResults, index, currentGeometryResultsNumber);
  } else {
    data.rectangle = RecordAt(spriteResults, index, currentSpriteResultsNumber);
  }
  return data;
}

void CollisionResultStore::SetCollidedSpriteOwner(std::int32_t index, bool geometry, Vantrel::GameObject* owner) {
  if (geometry) {
    // The lookup serves as the range check only; it yields a const record, so the write goes to
    // the pool element itself. An index outside the current results is ignored.
    if (RecordAt(geometryResults, index, currentGeometryResultsNumber)) geometryResults[Index(index)].owner = owner;
  } else if (RecordAt(spriteResults, index, currentSpriteResultsNumber)) {
    spriteResults[Index(index)].owner = owner;
  }
}

const CIR_C* CollisionResultStore::GetCollidedCircleData(std::int32_t index) const {
  return RecordAt(circleResults, index, currentCircleResultsNumber);
}

const LNS_C* CollisionResultStore::GetCollidedLineSegmentData(std::int32_t index) const {
  return RecordAt(lineSegmentResults, index, currentLineSegmentResultsNumber);
}

// The four tile map queries below fetch their record here, so a stale or bad result index makes
// them return false.
const TMAP_C* CollisionResultStore::GetCollidedTileMapData(std::int32_t index) const {
  return RecordAt(tileMapResults, index, currentTileMapResultsNumber);
}

// Looks for the hit's own `userId` in the segment lists of all current geometry results;
// IsMyLineSegmentCollided compares the per-point ids of my shapes instead.
bool CollisionResultStore::IsCollidedWithSpriteLineSegment(std::int32_t userId) const {
  const std::int32_t count = UsedCount(geometryResults, currentGeometryResultsNumber);
  for (std::int32_t i = 0; i < count; ++i) {
    const DGEO_C& result = geometryResults[static_cast<std::size_t>(i)];
    if (AnyUserId(result.GetLineSegments(), result.GetCurrentLineSegmentsNumber(), userId)) return true;
  }
  return false;
}

bool CollisionResultStore::IsCollidedWithSpriteCircle(std::int32_t userId) const {
  const std::int32_t count = UsedCount(geometryResults, currentGeometryResultsNumber);
  for (std::int32_t i = 0; i < count; ++i) {
    const DGEO_C& result = geometryResults[static_cast<std::size_t>(i)];
    if (AnyUserId(result.GetCircles(), result.GetCurrentCirclesNumber(), userId)) return true;
  }
  return false;
}

// Static shapes have one record each with the id on it, so a single flat search is enough here.
bool CollisionResultStore::IsCollidedWithLineSegment(std::int32_t userId) const {
  return AnyUserId(lineSegmentResults, currentLineSegmentResultsNumber, userId);
}

bool CollisionResultStore::IsCollidedWithCircle(std::int32_t userId) const {
  return AnyUserId(circleResults, currentCircleResultsNumber, userId);
}

// My segment can have met a static circle, a static segment or another sprite's shape, so all
// three sources are searched, the static ones first. The selector decides which of my id arrays is
// compared.
bool CollisionResultStore::IsMyLineSegmentCollided(std::int32_t myUserId) const {
  const auto mine = static_cast<std::uint32_t>(myUserId);
  return StaticPointsMadeBy(circleResults, currentCircleResultsNumber, lineSegmentResults,
                            currentLineSegmentResultsNumber, mine, MySegmentIds) ||
         PairHitsMadeBy(geometryResults, currentGeometryResultsNumber, mine, MySegmentIds);
}

// Same search as for my segments, with the selector switched to the circle ids.
bool CollisionResultStore::IsMyCircleCollided(std::int32_t myUserId) const {
  const auto mine = static_cast<std::uint32_t>(myUserId);
  return StaticPointsMadeBy(circleResults, currentCircleResultsNumber, lineSegmentResults,
                            currentLineSegmentResultsNumber, mine, MyCircleIds) ||
         PairHitsMadeBy(geometryResults, currentGeometryResultsNumber, mine, MyCircleIds);
}

bool CollisionResultStore::GetTileMapNewEntries_UsingBoundingRectangle(std::uint8_t id, std::int32_t cellX,
                                                                       std::int32_t cellY, std::int32_t collisionSide,
                                                                       std::int32_t resultIndex,
                                                                       std::int32_t firstEntry,
                                                                       std::vector<std::uint8_t>& out) const {
  // Cleared before the lookup, since FilterEntries is not reached when the record is missing and
  // old positions would otherwise remain beside a false result.
  out.clear();
  const TMAP_C* result = GetCollidedTileMapData(resultIndex);
  if (!result) return false;
  // Bounding rectangle queries have no hot spot to compare, so that criterion is switched off and
  // -1 only fills its place.
  const EntryFilter filter{id, cellX, cellY, collisionSide, -1, true, false};
  return FilterEntries(result->GetNewEntries(), result->GetCurrentNewIdsNumber(), firstEntry, filter, out);
}

bool CollisionResultStore::GetTileMapStaticEntries_UsingBoundingRectangle(
    std::uint8_t id, std::int32_t cellX, std::int32_t cellY, std::int32_t collisionSide, std::int32_t resultIndex,
    std::int32_t firstEntry, std::vector<std::uint8_t>& out) const {
  out.clear();
  const TMAP_C* result = GetCollidedTileMapData(resultIndex);
  if (!result) return false;
  const EntryFilter filter{id, cellX, cellY, collisionSide, -1, true, false};
  // Differs from the new-entries query only in the list and the count that goes with it; the two
  // must be changed together, as the count bounds the walk.
  return FilterEntries(result->GetStaticEntries(), result->GetCurrentStaticIdsNumber(), firstEntry, filter, out);
}

bool CollisionResultStore::GetTileMapNewEntries_UsingHotSpot(std::uint8_t id, std::int32_t hotSpotIndex,
                                                             std::int32_t cellX, std::int32_t cellY,
                                                             std::int32_t collisionSide, std::int32_t resultIndex,
                                                             std::int32_t firstEntry,
                                                             std::vector<std::uint8_t>& out) const {
  out.clear();
  const TMAP_C* result = GetCollidedTileMapData(resultIndex);
  if (!result) return false;
  // Both flags are on, so an entry must agree on side and hot spot unless the caller passes 0 or a
  // negative index for them.
  const EntryFilter filter{id, cellX, cellY, collisionSide, hotSpotIndex, true, true};
  return FilterEntries(result->GetNewEntries(), result->GetCurrentNewIdsNumber(), firstEntry, filter, out);
}

bool CollisionResultStore::GetTileMapStaticEntries_UsingHotSpot(std::uint8_t id, std::int32_t hotSpotIndex,
                                                                std::int32_t cellX, std::int32_t cellY,
                                                                std::int32_t resultIndex, std::int32_t firstEntry,
                                                                std::vector<std::uint8_t>& out) const {
  out.clear();
  const TMAP_C* result = GetCollidedTileMapData(resultIndex);
  if (!result) return false;
  // This query takes no side, so the side comparison is off and entries match whatever side they
  // recorded.
  const EntryFilter filter{id, cellX, cellY, 0, hotSpotIndex, false, true};
  return FilterEntries(result->GetStaticEntries(), result->GetCurrentStaticIdsNumber(), firstEntry, filter, out);
}

}  // namespace Collision2D
