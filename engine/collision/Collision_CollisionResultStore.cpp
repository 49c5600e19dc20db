/*
 * Keeps one object's contacts in five pools and answers which of its shapes touched which.
 * Contacts with static shapes sit directly in the circle and segment pools, while contacts between
 * two objects sit inside the geometry records, so a query walks all three. Queries run over whole
 * pools rather than up to the used counts, which makes them depend on Reset having wiped the marks
 * of the step before. Save and Load pass the same five pools in one fixed order, and Load replaces
 * the store only after everything has been read and checked.
 */
#include "Collision_CollisionResultStore.h"

#include <algorithm>
#include <utility>

#include "Collision_ResultPool.h"
#include "Core_File.h"

namespace Collision2D {

namespace {

using UserIds = std::array<std::uint32_t, ShapeContact::MaximumPoints>;

// A static-shape contact: `mine` at one of its contact points.
bool StaticContactMatches(const ShapeContact& record, const UserIds& myIds, std::uint32_t mine,
                          std::uint32_t other) {
  if (record.userId != other) return false;
  // The clamp keeps the loop inside myIds even for a negative or oversized count. A record with 0
  // points never matches, whatever ids it still carries, which is how a cleared record stays
  // silent.
  const int points = std::min(std::max(record.numberOfIntersectedPoints, 0), ShapeContact::MaximumPoints);
  for (int k = 0; k < points; ++k) {
    if (myIds[static_cast<std::size_t>(k)] == mine) return true;
  }
  return false;
}

// A shape contact between two objects: the geometry tests write `mine` to entry 0 only.
bool PairContactMatches(const ShapeContact& record, const UserIds& myIds, std::uint32_t mine, std::uint32_t other) {
  // The point count is not consulted here, so only the mark in entry 0 tells a live hit from a
  // stale one. A hit of my shape 3 on shape 7 keeps userId 7 after a reset, but with entry 0 unset
  // the question (3, 7) no longer matches.
  return record.userId == other && myIds[0] == mine;
}

// `myIds` selects which of my shapes is asked about: my circles or my segments.
template <typename SelectIds>
bool CollidedWith(const PoolVector<CIR_C>& circleResults, const PoolVector<LNS_C>& lineSegmentResults,
                  const PoolVector<DGEO_C>& geometryResults, std::uint32_t mine, std::uint32_t other,
                  SelectIds myIds) {
  // My circle or segment may have hit either kind of static shape, so both pools are searched for
  // either question; `myIds` alone decides which of my shapes counts.
  for (const CIR_C& record : circleResults) {
    if (StaticContactMatches(record, myIds(record), mine, other)) return true;
  }
  for (const LNS_C& record : lineSegmentResults) {
    if (StaticContactMatches(record, myIds(record), mine, other)) return true;
  }
  // The inner pools are walked in full too, including those of geometry records past the used
  // count.
  for (const DGEO_C& geometry : geometryResults) {
    for (const CIR_C& record : geometry.GetCircles()) {
      if (PairContactMatches(record, myIds(record), mine, other)) return true;
    }
    for (const LNS_C& record : geometry.GetLineSegments()) {
      if (PairContactMatches(record, myIds(record), mine, other)) return true;
    }
  }
  return false;
}

// What one fresh record of each pool holds, its own inner pools included.
constexpr std::int64_t FreshGeometryBytes =
    sizeof(DGEO_C) + std::int64_t{DGEO_C::InitialRecords} * (sizeof(LNS_C) + sizeof(CIR_C));
// Load charges this amount for a fresh record, because constructing one also fills its inner
// pools; sizeof alone would miss those records. The braces widen the multiplication to 64 bits.
constexpr std::int64_t FreshTileMapBytes =
    sizeof(TMAP_C) + std::int64_t{TMAP_C::InitialRecords} * (sizeof(TMAP_DATA) + sizeof(TMAP_DATA_BASE));

// `used` must still be the finished step's count when this runs, since the number of records to
// clear is worked out from it.
template <typename Record>
void ClearShapeContacts(PoolVector<Record>& pool, std::int32_t used, std::int32_t allocated) {
  const std::size_t count = RecordsWrittenSinceReset(pool, used, allocated);
  for (std::size_t i = 0; i < count; ++i) pool[i].ClearContacts();
}

}  // namespace

CollisionResultStore::CollisionResultStore()
    : spriteResults(InitialRecords),
      geometryResults(InitialRecords),
      circleResults(InitialRecords),
      lineSegmentResults(InitialRecords),
      tileMapResults(InitialTileMapRecords) {}

// All five Next operations pass the same deltaBuffer, so one growth step serves every pool,
// whatever its starting size.
void CollisionResultStore::NextSpriteResult() {
  AdvancePool(spriteResults, currentSpriteResultsNumber, buffer_SpriteResults, deltaBuffer);
}

void CollisionResultStore::NextGeometryResult() {
  AdvancePool(geometryResults, currentGeometryResultsNumber, buffer_GeometryResults, deltaBuffer);
}

void CollisionResultStore::NextCircleResult() {
  AdvancePool(circleResults, currentCircleResultsNumber, buffer_CircleResults, deltaBuffer);
}

void CollisionResultStore::NextLineSegmentResult() {
  AdvancePool(lineSegmentResults, currentLineSegmentResultsNumber, buffer_LineSegmentResults, deltaBuffer);
}

void CollisionResultStore::NextTileMapResult() {
  AdvancePool(tileMapResults, currentTileMapResultsNumber, buffer_TileMapResults, deltaBuffer);
}

// Walks every record, used or not, because unused ones hold storage as well. Only geometry and
// tile-map records are visited one by one, for the pools they own themselves.
std::size_t CollisionResultStore::HeldBytes() const {
  std::size_t bytes = StorageBytes(spriteResults) + StorageBytes(geometryResults) + StorageBytes(circleResults) +
                      StorageBytes(lineSegmentResults) + StorageBytes(tileMapResults);
  for (const DGEO_C& record : geometryResults) {
    bytes += StorageBytes(record.GetLineSegments()) + StorageBytes(record.GetCircles());
  }
  for (const TMAP_C& record : tileMapResults) {
    bytes += StorageBytes(record.GetNewEntries()) + StorageBytes(record.GetStaticEntries());
  }
  return bytes;
}

// Only the records written since the last reset are visited: the pools keep
// every record they ever grew to, and most steps use a few of them.
void CollisionResultStore::Reset() {
  // Neither user-id query reads the sprite pool, so zeroing its count is enough.
  currentSpriteResultsNumber = 0;
  // Each pool below is cleared before its count drops to 0; the other way round, the records of
  // the finished step would not be found and could answer the next step's queries.
  const std::size_t geometry =
      RecordsWrittenSinceReset(geometryResults, currentGeometryResultsNumber, buffer_GeometryResults);
  for (std::size_t i = 0; i < geometry; ++i) geometryResults[i].Reset();
  currentGeometryResultsNumber = 0;
  ClearShapeContacts(circleResults, currentCircleResultsNumber, buffer_CircleResults);
  currentCircleResultsNumber = 0;
  ClearShapeContacts(lineSegmentResults, currentLineSegmentResultsNumber, buffer_LineSegmentResults);
  currentLineSegmentResultsNumber = 0;
  const std::size_t tileMaps =
      RecordsWrittenSinceReset(tileMapResults, currentTileMapResultsNumber, buffer_TileMapResults);
  for (std::size_t i = 0; i < tileMaps; ++i) tileMapResults[i].ClearEntries();
  currentTileMapResultsNumber = 0;
}

// The ids are compared as unsigned values, so a negative id keeps its bits: -1 is looked up as
// 4294967295. Both ids must match within the same record.
bool CollisionResultStore::IsMyLineSegmentCollidedWith(std::int32_t mine, std::int32_t other) const {
  return CollidedWith(circleResults, lineSegmentResults, geometryResults, static_cast<std::uint32_t>(mine),
                      static_cast<std::uint32_t>(other),
                      [](const ShapeContact& record) -> const UserIds& { return record.myLineSegmentUserId; });
}

bool CollisionResultStore::IsMyCircleCollidedWith(std::int32_t mine, std::int32_t other) const {
  return CollidedWith(circleResults, lineSegmentResults, geometryResults, static_cast<std::uint32_t>(mine),
                      static_cast<std::uint32_t>(other),
                      [](const ShapeContact& record) -> const UserIds& { return record.myCircleUserId; });
}

// The stream gets no tags between the pools, so this order and the one in Load must change
// together.
void CollisionResultStore::Save(Core::File& file) const {
  SavePool(file, spriteResults, currentSpriteResultsNumber, buffer_SpriteResults);
  SavePool(file, geometryResults, currentGeometryResultsNumber, buffer_GeometryResults);
  SavePool(file, circleResults, currentCircleResultsNumber, buffer_CircleResults);
  SavePool(file, lineSegmentResults, currentLineSegmentResultsNumber, buffer_LineSegmentResults);
  SavePool(file, tileMapResults, currentTileMapResultsNumber, buffer_TileMapResults);
  file.WriteValue(deltaBuffer);
  file.WriteValue(reservedDeltaBuffer);
}

bool CollisionResultStore::Load(Core::File& file) {
  // Everything is read into a separate store, so each early return below leaves this one
  // untouched.
  CollisionResultStore loaded{Unfilled{}};
  // The chain stops at the first pool that fails, so no later pool is read from a misplaced
  // position.
  const bool pools =
      ReadPool(file, loaded.spriteResults, loaded.currentSpriteResultsNumber, loaded.buffer_SpriteResults,
               BRECT_C::FileBytes, InitialRecords, sizeof(BRECT_C)) &&
      ReadPool(file, loaded.geometryResults, loaded.currentGeometryResultsNumber, loaded.buffer_GeometryResults,
               DGEO_C::MinimumFileBytes, InitialRecords, FreshGeometryBytes) &&
      ReadPool(file, loaded.circleResults, loaded.currentCircleResultsNumber, loaded.buffer_CircleResults,
               ShapeContact::FileBytes, InitialRecords, sizeof(CIR_C)) &&
      ReadPool(file, loaded.lineSegmentResults, loaded.currentLineSegmentResultsNumber,
               loaded.buffer_LineSegmentResults, ShapeContact::FileBytes, InitialRecords, sizeof(LNS_C)) &&
      ReadPool(file, loaded.tileMapResults, loaded.currentTileMapResultsNumber, loaded.buffer_TileMapResults,
               TMAP_C::MinimumFileBytes, InitialTileMapRecords, FreshTileMapBytes);
  if (!pools) return false;
  // One failure check covers both reads, and it comes before the growth step is judged, so a value
  // from a short stream is never accepted.
  file.ReadValue(loaded.deltaBuffer);
  file.ReadValue(loaded.reservedDeltaBuffer);
  if (file.HasFailed()) return false;
  // The bytes were read without error here, so the stream has to be marked failed explicitly for
  // its other readers to notice the bad value.
  if (!IsValidGrowthStep(loaded.deltaBuffer)) {
    file.MarkFailed();
    return false;
  }
  *this = std::move(loaded);
  return true;
}

}  // namespace Collision2D
