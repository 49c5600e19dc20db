#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Collision_BRECT_C.h"
#include "Collision_DGEO_C.h"
#include "Collision_PoolVector.h"
#include "Collision_ShapeContact.h"
#include "Collision_TMAP_C.h"

namespace Core {
class File;
}

namespace Collision2D {

// The results of one dynamic object's last collision step, in five pools by
// kind of contact. Records are made at construction and afterwards only in
// batches when a pool runs full, and reused from step to step: a step's reset
// touches counts and user-id marks only, so a step allocates nothing once
// the pools have grown to its needs.
//
// Writers fill the current record of a pool (the one at its used count, which
// always exists), then call the pool's Next operation. Next may move that
// pool's records: references into it do not survive.
class CollisionResultStore {
 public:
  static constexpr std::int32_t InitialRecords = 5;
  static constexpr std::int32_t InitialTileMapRecords = 20;
  static constexpr std::int32_t DefaultGrowthStep = 5;
  static constexpr std::int32_t DefaultReservedGrowthStep = 20;

  CollisionResultStore();
  // A store without a single record, for a reader that fills every pool
  // before anything uses the store: the records a new store makes would only
  // be thrown away.
  struct Unfilled {};
  explicit CollisionResultStore(Unfilled) {}

  BRECT_C& CurrentSpriteResult() { return spriteResults[Index(currentSpriteResultsNumber)]; }
  DGEO_C& CurrentGeometryResult() { return geometryResults[Index(currentGeometryResultsNumber)]; }
  CIR_C& CurrentCircleResult() { return circleResults[Index(currentCircleResultsNumber)]; }
  LNS_C& CurrentLineSegmentResult() { return lineSegmentResults[Index(currentLineSegmentResultsNumber)]; }
  TMAP_C& CurrentTileMapResult() { return tileMapResults[Index(currentTileMapResultsNumber)]; }

  void NextSpriteResult();
  void NextGeometryResult();
  void NextCircleResult();
  void NextLineSegmentResult();
  void NextTileMapResult();

  // The bytes its records take, those of each record's own pools included:
  // what the store holds beyond its own size.
  std::size_t HeldBytes() const;

  // Empties the store for a new step. It clears exactly what the two queries
  // compare (user-id marks and point counts of every allocated circle,
  // segment and geometry record), so records left from earlier steps never
  // answer them; everything else stays for reuse.
  void Reset();

  // Did my segment with user id `mine` touch, in the last step, the shape
  // with user id `other` of another object or of a static shape? Searches
  // every record of the pools, used or not: the reset's marks keep stale
  // records from answering.
  bool IsMyLineSegmentCollidedWith(std::int32_t mine, std::int32_t other) const;
  // The same for my circle with user id `mine`.
  bool IsMyCircleCollidedWith(std::int32_t mine, std::int32_t other) const;

  // --- What game code asks of the last step ---------------------------------
  // Every index below must lie under the matching current count; any other
  // index finds nothing (null, false or an empty list), never a stale record.

  // Geometry (DGEO_C) results when `geometry`, else bounding-rectangle ones.
  std::int32_t GetNumberOfCollidedSprites(bool geometry) const {
    return geometry ? currentGeometryResultsNumber : currentSpriteResultsNumber;
  }
  std::int32_t GetNumberOfCollidedCircles() const { return currentCircleResultsNumber; }
  std::int32_t GetNumberOfCollidedLineSegments() const { return currentLineSegmentResultsNumber; }
  std::int32_t GetNumberOfCollidedTileMaps() const { return currentTileMapResultsNumber; }
  // One of the two pointers is set: the record of the kind asked for.
  struct CollidedSpriteData {
    const BRECT_C* rectangle = nullptr;
    const DGEO_C* geometry = nullptr;
    // The other object's collision id; 0 when there is no record.
    std::int32_t GetId() const { return geometry ? geometry->id : rectangle ? rectangle->id : 0; }
  };
  CollidedSpriteData GetCollidedSpriteData(std::int32_t index, bool geometry) const;
  // Points a current bounding-rectangle (geometry) result at the other
  // party's game object again, as a saved game is read back; nothing for an
  // index outside the count.
  void SetCollidedSpriteOwner(std::int32_t index, bool geometry, Vantrel::GameObject* owner);
  const CIR_C* GetCollidedCircleData(std::int32_t index) const;
  const LNS_C* GetCollidedLineSegmentData(std::int32_t index) const;
  const TMAP_C* GetCollidedTileMapData(std::int32_t index) const;

  // A current geometry result holds a segment (circle) hit of another
  // object's shape with that user id.
  bool IsCollidedWithSpriteLineSegment(std::int32_t userId) const;
  bool IsCollidedWithSpriteCircle(std::int32_t userId) const;
  // A current static-segment (static-circle) result carries that user id.
  bool IsCollidedWithLineSegment(std::int32_t userId) const;
  bool IsCollidedWithCircle(std::int32_t userId) const;
  // One of my segments (circles) with that user id made a point of the last
  // step: every point of the static results, the first point of each hit of
  // the geometry results (the only one the pair tests mark).
  bool IsMyLineSegmentCollided(std::int32_t myUserId) const;
  bool IsMyCircleCollided(std::int32_t myUserId) const;

  // Tile-map entry filters over the tile-map result at `resultIndex`, its
  // entries from `firstEntry` up to its current count. Wildcards: id 255,
  // any negative cell or hot-spot index, side 0. Matching indices go to
  // `out` as bytes (an index above 255 wraps), ascending; true when any did.
  bool GetTileMapNewEntries_UsingBoundingRectangle(std::uint8_t id, std::int32_t cellX, std::int32_t cellY,
                                                   std::int32_t collisionSide, std::int32_t resultIndex,
                                                   std::int32_t firstEntry, std::vector<std::uint8_t>& out) const;
  bool GetTileMapStaticEntries_UsingBoundingRectangle(std::uint8_t id, std::int32_t cellX, std::int32_t cellY,
                                                      std::int32_t collisionSide, std::int32_t resultIndex,
                                                      std::int32_t firstEntry, std::vector<std::uint8_t>& out) const;
  bool GetTileMapNewEntries_UsingHotSpot(std::uint8_t id, std::int32_t hotSpotIndex, std::int32_t cellX,
                                         std::int32_t cellY, std::int32_t collisionSide, std::int32_t resultIndex,
                                         std::int32_t firstEntry, std::vector<std::uint8_t>& out) const;
  bool GetTileMapStaticEntries_UsingHotSpot(std::uint8_t id, std::int32_t hotSpotIndex, std::int32_t cellX,
                                            std::int32_t cellY, std::int32_t resultIndex, std::int32_t firstEntry,
                                            std::vector<std::uint8_t>& out) const;

  std::int32_t GetCurrentSpriteResultsNumber() const { return currentSpriteResultsNumber; }
  std::int32_t GetCurrentGeometryResultsNumber() const { return currentGeometryResultsNumber; }
  std::int32_t GetCurrentCircleResultsNumber() const { return currentCircleResultsNumber; }
  std::int32_t GetCurrentLineSegmentResultsNumber() const { return currentLineSegmentResultsNumber; }
  std::int32_t GetCurrentTileMapResultsNumber() const { return currentTileMapResultsNumber; }
  std::int32_t GetBufferSpriteResults() const { return buffer_SpriteResults; }
  std::int32_t GetBufferGeometryResults() const { return buffer_GeometryResults; }
  std::int32_t GetBufferCircleResults() const { return buffer_CircleResults; }
  std::int32_t GetBufferLineSegmentResults() const { return buffer_LineSegmentResults; }
  std::int32_t GetBufferTileMapResults() const { return buffer_TileMapResults; }
  std::int32_t GetDeltaBuffer() const { return deltaBuffer; }
  std::int32_t GetReservedDeltaBuffer() const { return reservedDeltaBuffer; }

  // Every record of each pool, used or not; the used ones come first.
  const PoolVector<BRECT_C>& GetSpriteResults() const { return spriteResults; }
  const PoolVector<DGEO_C>& GetGeometryResults() const { return geometryResults; }
  const PoolVector<CIR_C>& GetCircleResults() const { return circleResults; }
  const PoolVector<LNS_C>& GetLineSegmentResults() const { return lineSegmentResults; }
  const PoolVector<TMAP_C>& GetTileMapResults() const { return tileMapResults; }

  // Each pool as allocated count, used count and the used records, in the
  // order sprite, geometry, circle, segment, tile map; then the growth step
  // and the reserved growth step.
  void Save(Core::File& file) const;
  // Counts are checked (used within the bytes left and within allocated,
  // allocated within MaximumPoolRecords, growth step 1..MaximumGrowthStep);
  // a bad or short record returns false and leaves the store as it was.
  // Records read have null owners; each pool holds at least its allocated
  // count of records, those past the used ones fresh, and fresh records
  // beyond a new store's come out of the stream's budget.
  bool Load(Core::File& file);

 private:
  static std::size_t Index(std::int32_t used) { return static_cast<std::size_t>(used); }

  PoolVector<BRECT_C> spriteResults;
  PoolVector<DGEO_C> geometryResults;
  PoolVector<CIR_C> circleResults;
  PoolVector<LNS_C> lineSegmentResults;
  PoolVector<TMAP_C> tileMapResults;
  std::int32_t buffer_SpriteResults = InitialRecords;
  std::int32_t buffer_GeometryResults = InitialRecords;
  std::int32_t buffer_CircleResults = InitialRecords;
  std::int32_t buffer_LineSegmentResults = InitialRecords;
  std::int32_t buffer_TileMapResults = InitialTileMapRecords;
  std::int32_t currentSpriteResultsNumber = 0;
  std::int32_t currentGeometryResultsNumber = 0;
  std::int32_t currentCircleResultsNumber = 0;
  std::int32_t currentLineSegmentResultsNumber = 0;
  std::int32_t currentTileMapResultsNumber = 0;
  std::int32_t deltaBuffer = DefaultGrowthStep;
  // Copied and saved; nothing grows by it.
  std::int32_t reservedDeltaBuffer = DefaultReservedGrowthStep;
};

}  // namespace Collision2D
