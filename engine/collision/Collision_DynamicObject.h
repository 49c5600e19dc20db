#pragma once

#include <cstddef>
#include <cstdint>

#include "Collision_CollisionActor.h"
#include "Collision_CollisionId.h"
#include "Collision_CollisionResultStore.h"
#include "Collision_MainCollisionObject.h"
#include "Collision_Motion.h"
#include "Collision_PoolVector.h"
#include "Collision_QelRect.h"
#include "Collision_StaticSweepReach.h"
#include "Collision_SubStepPlacements.h"
#include "Core_Base.h"
#include "Core_Bounds.h"
#include "Math_Circle2D.h"
#include "Math_LineSegment2D.h"
#include "Math_Point2D.h"
#include "Math_Vector2D.h"

struct lua_State;
class LuaScript;

namespace Core {
class File;
}

namespace Collision2D {

class StaticCollisionCircle;
class StaticCollisionLineSegment;

// Which pair test the layer runs for an (owner, candidate) pair.
enum class PairTest { None, BoundingRectangle, Geometry };

// By collision type: 0 bounding rectangles, 1 geometry; an owner of any other
// type tests nothing, and a geometry owner meets a rectangle-mode candidate
// with rectangles.
PairTest SelectPairTest(std::uint8_t ownerType, std::uint8_t candidateType);

// Contact fractions inside a sub-step lie in [0, 1]; this says "none yet".
inline constexpr float NoContactYet = 2.0f;

// The moving collision object of a game object. The game object hands it a
// pose every step (position, orientation in degrees, y up); the collision
// layer's step refreshes it from its current collision frame, pairs it with
// its neighbours in the grid, runs the pair tests and the tests against static
// shapes, which write into its result store, and finally commits the pose.
//
// Collision is continuous: a step is cut into sub-steps along the straight
// motion from the old pose (start of the step) to the current pose (end of
// the step), and the tests look for the first sub-step at which shapes meet.
//
// Stored positions are the positions handed in minus `center`; the object
// turns about `center`. The pose transforms (PoseTransform and the motion
// transforms) ignore `center`: PoseTransform((0, 0), t) is the stored
// position at t, which is what the tests record as the contact position.
class DynamicObject final : public Core::Base, public MainCollisionObject {
 public:
  // Entries of the can-collide table. Depths 0..254 are flags on file; 255
  // has an entry too, so any u8 depth is a valid index, and it always reads
  // 0: static shapes and tile maps of depth 255 never collide.
  static constexpr int CanCollidEntries = 256;
  static constexpr int CanCollidFileEntries = 255;
  static constexpr std::uint8_t HighestZCollision = 254;
  static constexpr std::int32_t InitialCandidatesCapacity = 5;
  static constexpr std::int32_t CandidatesGrowthStep = 5;
  static constexpr std::int32_t InitialInterpolationValue = 10;
  static constexpr std::int32_t DefaultMaximumInterpolationValue = 20;
  // Bounds for what a file may claim: shape pointers per frame kind and
  // candidate capacity. The entries themselves are not on file.
  static constexpr std::int32_t MaximumFrameShapes = 1 << 16;
  static constexpr std::int32_t MaximumCandidatesCapacity = 1 << 20;

  // Sub-steps the refresh allows at most, for every object; each saved object
  // carries it and the last one loaded sets it. Values below 2 are refused,
  // and so are values above the ceiling: each sub-step sweeps the object
  // against everything along its path, so an object thrown far by a damaged
  // record would stall the step.
  static constexpr std::int32_t InterpolationValueCeiling = Core::MaximumInterpolationValue;
  static std::int32_t GetMaximumInterpolationValue();
  static bool SetMaximumInterpolationValue(std::int32_t value);

  DynamicObject();
  // A copy for a cloned game object: pose, motion and settings of the source,
  // an empty result store, slot 0 until a layer takes it, and the source's
  // actor attached at animation 0, frame 0 with the source's animation, frame
  // and flips to show from the next refresh.
  DynamicObject(const DynamicObject& source);
  // The loading constructor: an object read from `file`; on a bad record the
  // stream is failed and the object is a default one.
  explicit DynamicObject(Core::File& file);
  DynamicObject& operator=(const DynamicObject&) = delete;
  ~DynamicObject() = default;

  DynamicObject* Clone() const;

  virtual LuaScript* GetScript();
  virtual int VovoToLua(lua_State* L);

  // --- Settings ---------------------------------------------------------

  // 255 (a script's -1) is stored as 254.
  void SetZCollision(std::uint8_t z);
  std::uint8_t GetZCollision() const { return zCollision; }
  void SetPosition(const Math::Point2D& p);
  void SetOldPosition(const Math::Point2D& p);
  // Moves the turning point: `position` follows so the object keeps its place
  // for the pose it was last handed; `oldPosition` is left as it was.
  Math::Point2D SetCenter(const Math::Point2D& c);
  // The centre alone, the stored positions untouched: a record keeps them
  // already less the centre but not the centre, which a load takes back from
  // the owner.
  void RestoreCenter(const Math::Point2D& c) { center = c; }
  void SetOrientation(float degrees) { orientation = degrees; }
  void SetOldOrientation(float degrees) { oldOrientation = degrees; }
  void SetUpdateOnIdle(bool value) { updateOnIdle = value; }
  bool GetUpdateOnIdle() const { return updateOnIdle; }
  void SetCollisionType(std::uint8_t value) { collisionType = value; }
  std::uint8_t GetCollisionType() const { return collisionType; }
  void SetCollisionThickness(float value) { collisionThickness = value; }
  float GetCollisionThickness() const { return collisionThickness; }
  // The flag for objects of depth z; 255 stays 0 whatever is asked. Returns z.
  std::uint8_t SetCanCollid(std::uint8_t z, std::uint8_t flag);
  std::uint8_t GetCanCollid(std::uint8_t z) const { return canCollid[z]; }
  void SetBoundingRectangleCheckingTileMap(bool value) { boundingRectangleCheckingTileMap = value; }
  bool GetBoundingRectangleCheckingTileMap() const { return boundingRectangleCheckingTileMap; }
  // Stored for the next refresh, which shows that frame in that variant; an
  // index that names no frame of the actor means "no current frame" then.
  void SetCurrentCollisionFrame(std::int32_t animation, std::int32_t frame, bool hFlip, bool vFlip);

  // Attaches an asset: `collisionFrame` becomes frame `frame` of animation
  // `animation` (null when either names nothing), the world rectangles take its
  // NoFlip bounds, and the world lists grow to hold the actor's largest frame
  // of each kind, its shapes in the entries they add. The lists are not
  // emptied first: a second actor attached this way keeps the first one's
  // buffers, and they grow only where its largest frame is larger, so that
  // attaching again and again holds no more than attaching once. The stored
  // animation, frame and flips are not changed.
  void AddCollisionData(const CollisionActor* actor, std::int32_t animation, std::int32_t frame);
  // As AddCollisionData, after freeing the world lists: the actor replacement
  // of scripts, which leaves exactly one set of buffers.
  void SetCollisionActor(const CollisionActor* actor, std::int32_t animation, std::int32_t frame);

  // --- What the object shows ------------------------------------------------

  CollisionResultStore* GetCollisionResults() { return &collisionResults; }
  const CollisionResultStore* GetCollisionResults() const { return &collisionResults; }
  const CollisionActor* GetCollisionActor() const { return collisionActor; }
  const CollisionFrame* GetCollisionFrame() const { return collisionFrame; }
  std::int32_t GetAnimationIndex() const { return animationIndex; }
  std::int32_t GetFrameIndex() const { return frameIndex; }
  bool GetHFlip() const { return hFlip; }
  bool GetVFlip() const { return vFlip; }
  // Frame-relative; the next refresh takes the frame's own again.
  void SetBoundingRectangle(const QelRect& rectangle) { boundingRectangle = rectangle; }
  // Copies, so a script may keep them past the next step.
  QelRect GetBoundingRectangle() const { return boundingRectangle; }
  QelRect GetCurrentBoundingRectangle() const { return currentBoundingRectangle; }
  const QelRect& GetOldBoundingRectangle() const { return oldBoundingRectangle; }
  const QelRect& GetSweptBoundingRectangle() const { return sweptBoundingRectangle; }
  const QelRect& GetSubStepBoundingRectangle() const { return subStepBoundingRectangle; }
  // The current frame's own shapes (every flip variant); null without a frame.
  const CollisionFrame::LineSegmentList* GetLineSegments() const;
  const CollisionFrame::CircleList* GetCircles() const;
  const CollisionFrame::HotSpotList* GetHotSpots() const;
  // The current frame's shapes in the shown variant, local coordinates. Only
  // the first entries, as many as the frame has, are meaningful.
  const PoolVector<const Math::LineSegment2D*>& GetFrameLineSegments() const { return frameLineSegments; }
  const PoolVector<const Math::Circle2D*>& GetFrameCircles() const { return frameCircles; }
  const PoolVector<const Math::Point2D*>& GetFrameHotSpots() const { return frameHotSpots; }
  // World shapes. Each list is sized for the actor's largest frame of its
  // kind; entries past the current frame's count hold stale geometry.
  const PoolVector<Math::LineSegment2D>& GetOldLineSegments() const { return oldLineSegments; }
  const PoolVector<Math::LineSegment2D>& GetCurrentLineSegments() const { return currentLineSegments; }
  const PoolVector<Math::LineSegment2D>& GetSubStepLineSegments() const { return subStepLineSegments; }
  const PoolVector<Math::Circle2D>& GetOldCircles() const { return oldCircles; }
  const PoolVector<Math::Circle2D>& GetCurrentCircles() const { return currentCircles; }
  const PoolVector<Math::Circle2D>& GetSubStepCircles() const { return subStepCircles; }
  const PoolVector<Math::Point2D>& GetOldHotSpots() const { return oldHotSpots; }
  const PoolVector<Math::Point2D>& GetCurrentHotSpots() const { return currentHotSpots; }
  const PoolVector<Math::Point2D>& GetSubStepHotSpots() const { return subStepHotSpots; }
  // Entry i of the current hot spots; (0, 0) past the list's end.
  Math::Point2D GetCurrentHotSpot(std::uint8_t i) const;

  // --- Pose and motion ------------------------------------------------------

  const Math::Point2D& GetPosition() const { return position; }
  const Math::Point2D& GetOldPosition() const { return oldPosition; }
  // How far the old pose was put since the last step ended (the physics'
  // position pass, a teleport); none before the object's first step.
  Math::Vector2D GetPushSinceLastStep() const {
    if (!stepped) return Math::Vector2D(0.0f, 0.0f);
    return Math::Vector2D(oldPosition.x - lastStepEnd.x, oldPosition.y - lastStepEnd.y);
  }
  const Math::Point2D& GetCenter() const { return center; }
  const Math::Point2D& GetSubStepPosition() const { return subStepPosition; }
  float GetOrientation() const { return orientation; }
  float GetOldOrientation() const { return oldOrientation; }
  const Math::Vector2D& GetDisplacement() const { return displacement; }
  float GetOrientationDelta() const { return orientationDelta; }
  const Math::Vector2D& GetSubStepDisplacement() const { return subStepDisplacement; }
  float GetSubStepOrientationDelta() const { return subStepOrientationDelta; }
  bool HasMoved() const { return moved; }
  std::int32_t GetInterpolationValue() const { return interpolationValue; }

  // The step's motion: from the old pose by the displacement and turn.
  Motion GetMotion() const { return Motion{oldPosition, displacement, oldOrientation, orientationDelta}; }
  // The pose at fraction t of the step (0 old, 1 current) applied to p.
  Math::Point2D PoseTransform(const Math::Point2D& p, float t) const { return GetMotion().PoseAt(t) * p; }
  // The motion over fraction t of the step, and its reverse, applied to p.
  Math::Point2D MotionTransform(const Math::Point2D& p, float t) const { return GetMotion().MotionOver(t) * p; }
  Math::Point2D ReverseMotionTransform(const Math::Point2D& p, float t) const {
    return GetMotion().ReverseMotionOver(t) * p;
  }
  // The current frame's shapes placed along the step for sub-steps of width
  // dt, shared by every swept test that reads them.
  SubStepPlacements& PlacementsFor(float dt);

  // --- The layer's step -----------------------------------------------------

  std::int32_t GetIndex() const { return index; }
  void SetIndex(std::int32_t slot) { index = slot; }
  // index + the dynamic base, this object's Z and the layer's number.
  CollisionId GetCollisionId(std::uint8_t layerNumber) const;

  // The step's first pass: finds the current frame and, with one, turns the
  // handed pose into what the broad and narrow phase read (moved flag,
  // sub-steps, flip variant, world rectangles and shapes) and empties the
  // results and the candidates. False when there is no current frame: the
  // object then sits the step out and keeps everything, its last results and
  // candidates included.
  bool Refresh();
  // Starts the next sweep at the current pose: no motion.
  void ResetOldPose();
  // The step's last pass: the current pose becomes the old one.
  void CommitPose();

  void SetCellRange(std::int32_t firstColumn, std::int32_t lastColumn, std::int32_t firstRow, std::int32_t lastRow);
  std::int32_t GetFirstColumn() const { return firstColumn; }
  std::int32_t GetLastColumn() const { return lastColumn; }
  std::int32_t GetFirstRow() const { return firstRow; }
  std::int32_t GetLastRow() const { return lastRow; }

  // The bytes the object takes, its own and those of its lists, result
  // records and candidates: what a copy of it holds when made, since a copy
  // takes the source's lists as they are and places no sub-step yet.
  std::size_t HeldBytes() const;

  // Appends a layer slot unless listed; the array always keeps a free entry.
  void AddCandidate(std::int32_t other);
  // Appends a layer slot the step has not listed yet: the broad phase meets
  // each pair in one cell only, so it asks no search of the list.
  void AppendCandidate(std::int32_t other);
  std::int32_t GetCandidatesCount() const { return candidatesCount; }
  std::int32_t GetCandidatesCapacity() const { return candidatesCapacity; }
  std::int32_t GetCandidate(std::int32_t i) const { return candidates[static_cast<std::size_t>(i)]; }

  // --- Pair tests (this object owns the pair; `other` is its candidate) ----

  // The test SelectPairTest names for the two collision types.
  void DispatchPairTest(DynamicObject& other, std::uint8_t layerNumber);
  // Geometry mode: swept when either moved, discrete when both are at rest
  // (and this one updates on idle). At most one DGEO_C in each store.
  void TestGeometryPair(DynamicObject& other, std::uint8_t layerNumber);
  // Bounding-rectangle mode: both objects' bounds are stepped sub-step by
  // sub-step until they overlap by a unit in both axes. At most one BRECT_C
  // in each store.
  void TestBoundingRectanglePair(DynamicObject& other, std::uint8_t layerNumber);

  // Discrete tests for objects at rest: every intersecting pair of world
  // shapes gives one inner record in each object's current geometry record,
  // penetration 0. True when a record was written.
  bool TestLineSegmentsVsLineSegmentsAtRest(DynamicObject& other, std::uint8_t layerNumber);
  bool TestLineSegmentsVsCirclesAtRest(DynamicObject& other, std::uint8_t layerNumber);
  bool TestCirclesVsLineSegmentsAtRest(DynamicObject& other, std::uint8_t layerNumber);
  bool TestCirclesVsCirclesAtRest(DynamicObject& other, std::uint8_t layerNumber);
  // Against one static shape: up to four points from all the object's shapes
  // in one record of the static pools, committed when a point was found.
  void TestVsStaticLineSegmentAtRest(const StaticCollisionLineSegment& segment, std::uint8_t layerNumber);
  void TestVsStaticCircleAtRest(const StaticCollisionCircle& circle, std::uint8_t layerNumber);

  // Swept tests; their bodies are in Collision_GeometricCollision.cpp.
  // Only this object moves: its shapes sweep sub-step i (of width dt) against
  // the other's shapes at rest. True when a contact lies inside the sub-step.
  bool SweepLineSegmentsVsLineSegments(DynamicObject& other, float dt, float i, float& bestFraction);
  bool SweepLineSegmentsVsCircles(DynamicObject& other, float dt, float i, float& bestFraction);
  bool SweepCirclesVsLineSegments(DynamicObject& other, float dt, float i, float& bestFraction);
  bool SweepCirclesVsCircles(DynamicObject& other, float dt, float i, float& bestFraction);
  // Both objects move within sub-step i of n.
  void SweepLineSegmentsVsLineSegmentsBothMoving(DynamicObject& other, std::uint8_t layerNumber, float dt, float i,
                                                 float& thisBestFraction, float& otherBestFraction, std::int32_t& n,
                                                 bool& thisHit, bool& otherHit);
  void SweepLineSegmentsVsCirclesBothMoving(DynamicObject& other, std::uint8_t layerNumber, float dt, float i,
                                            float& thisBestFraction, float& otherBestFraction, std::int32_t& n,
                                            bool& thisHit, bool& otherHit);
  void SweepCirclesVsCirclesBothMoving(DynamicObject& other, std::uint8_t layerNumber, float dt, float i,
                                       float& thisBestFraction, float& otherBestFraction, bool& thisHit,
                                       bool& otherHit);
  // A moved object against one static shape of its layer over the whole step.
  void SweepVsStaticCircle(const StaticCollisionCircle& circle, std::uint8_t layerNumber);
  void SweepVsStaticLineSegment(const StaticCollisionLineSegment& segment, std::uint8_t layerNumber);
  // Where this step's sweeps against static shapes reach, for the broad
  // phase to pass by the shapes they cannot meet.
  StaticSweepReach GetStaticSweepReach();
  // What sweeping against a static shape the sweep cannot meet leaves: the
  // sub-step position and lists at the end of the last sub-step.
  void LeaveStaticSweepsUnmet();

  // --- File form --------------------------------------------------------------

  // 35 items, little-endian; not on file: the centre, the owner, the actor,
  // the frame, the four world rectangles and the world lists.
  void Save(Core::File& file) const;
  // Replaces the whole object with the record read: no actor (the framework
  // binds it again), the frame lists as many empty entries as saved, centre
  // (0, 0), no owner; the saved maximum interpolation value becomes the
  // global one. A bad or short record returns false and changes nothing.
  bool Load(Core::File& file);

 private:
  DynamicObject& operator=(DynamicObject&&) = default;

  // A default object whose result store has no records yet: Read fills it.
  struct Unfilled {};
  explicit DynamicObject(Unfilled);
  // Into this default object; `maximum` receives the saved global.
  bool Read(Core::File& file, std::int32_t& maximum);
  void ClearWorldLists();
  void ComputeSubSteps();
  void SelectFrameShapes(FlipVariant variant);
  void PlaceFrameShapes();
  // A local point at a pose: stored position + centre + rotation (p - centre).
  // `turn` is Rotation(degrees) of the pose, made once for all its points.
  Math::Point2D PlaceAtPose(const Math::Point2D& p, const Math::Point2D& at, const Math::Matrix3x3& turn) const;
  // The head of both current geometry records, then both committed.
  void FinishGeometryPair(DynamicObject& other, std::uint8_t layerNumber);
  void RecordPoseAt(float t);
  void RecordOldPose();
  void TestGeometryBothMoving(DynamicObject& other, std::uint8_t layerNumber);
  // Sub-step i (width dt) of two moving objects, when none of its tests can
  // report anything: writes what running them would leave (sub-step
  // positions and lists) and returns true. False, writing nothing, otherwise.
  bool SkipSubStepBothMoving(DynamicObject& other, float dt, float i);
  void TestGeometryThisMoving(DynamicObject& other, std::uint8_t layerNumber);
  void TestGeometryAtRest(DynamicObject& other, std::uint8_t layerNumber);
  std::size_t FrameLineSegmentCount() const;
  std::size_t FrameCircleCount() const;
  std::size_t FrameHotSpotCount() const;

  std::int32_t index = 0;
  std::uint8_t zCollision = 0;
  Math::Point2D oldPosition;
  Math::Point2D position;
  // Where the last step left the object, before its old pose was set from
  // outside, and whether a step has. Not in the record: a record holds the
  // start of a step, where `position` is still that place.
  Math::Point2D lastStepEnd;
  bool stepped = false;
  Math::Point2D subStepPosition;
  Math::Point2D center;
  float oldOrientation = 0.0f;
  float orientation = 0.0f;
  // Kept, copied and saved; collision never reads them.
  Math::Point2D reservedPoint;
  float reservedValue = 0.0f;
  Math::Vector2D displacement;
  float orientationDelta = 0.0f;
  Math::Vector2D subStepDisplacement;
  float subStepOrientationDelta = 0.0f;
  bool updateOnIdle = false;
  const CollisionActor* collisionActor = nullptr;
  const CollisionFrame* collisionFrame = nullptr;
  PoolVector<const Math::LineSegment2D*> frameLineSegments;
  PoolVector<const Math::Circle2D*> frameCircles;
  PoolVector<const Math::Point2D*> frameHotSpots;
  QelRect boundingRectangle;
  std::int32_t animationIndex = 0;
  std::int32_t frameIndex = 0;
  bool hFlip = false;
  bool vFlip = false;
  QelRect oldBoundingRectangle{0, 0, 1, 1};
  QelRect currentBoundingRectangle{0, 0, 1, 1};
  QelRect sweptBoundingRectangle{0, 0, 1, 1};
  QelRect subStepBoundingRectangle{0, 0, 1, 1};
  PoolVector<Math::LineSegment2D> oldLineSegments;
  PoolVector<Math::LineSegment2D> currentLineSegments;
  PoolVector<Math::LineSegment2D> subStepLineSegments;
  PoolVector<Math::Circle2D> oldCircles;
  PoolVector<Math::Circle2D> currentCircles;
  PoolVector<Math::Circle2D> subStepCircles;
  PoolVector<Math::Point2D> oldHotSpots;
  PoolVector<Math::Point2D> currentHotSpots;
  PoolVector<Math::Point2D> subStepHotSpots;
  bool moved = false;
  std::int32_t interpolationValue = InitialInterpolationValue;
  std::uint8_t canCollid[CanCollidEntries] = {};
  std::int32_t firstColumn = 0;
  std::int32_t lastColumn = 0;
  std::int32_t firstRow = 0;
  std::int32_t lastRow = 0;
  // Entries 0 .. candidatesCount - 1 are this step's candidates; the vector's
  // size is candidatesCapacity.
  PoolVector<std::int32_t> candidates;
  std::int32_t candidatesCapacity = InitialCandidatesCapacity;
  std::int32_t candidatesCount = 0;
  std::uint8_t collisionType = 0;
  float collisionThickness = 0.0f;
  CollisionResultStore collisionResults;
  bool boundingRectangleCheckingTileMap = true;
  // Not on file, not copied: rebuilt from the pose and frame on use.
  SubStepPlacements placements;
};

}  // namespace Collision2D
