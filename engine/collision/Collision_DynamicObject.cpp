/*
 * Keeps a moving object's pose, derives from it what the collision tests read, and saves and loads
 * that state. A step starts with Refresh, which looks up the frame from the stored indices, splits
 * the motion into sub-steps, picks the flip variant and places bounds and shapes in the world;
 * candidates are appended after that, and CommitPose ends the step. The order inside Refresh
 * matters, because placing the shapes needs the displacement and the frame pointers set just
 * before. The actor is held by plain pointer and never freed here, so it must outlive its use.
 */
#include "Collision_DynamicObject.h"

#include <algorithm>
#include <cmath>

#include "Core_File.h"
#include "Math_Geometry2D.h"
#include "Math_Matrix3x3.h"

namespace Collision2D {

namespace {

// One limit for all objects: ComputeSubSteps reads it, Save writes it into each record and a
// successful Load overwrites it.
std::int32_t maximumInterpolationValue = DynamicObject::DefaultMaximumInterpolationValue;

// The frame whose list of one kind is longest: the first of equal ones wins,
// and an empty list never qualifies.
template <typename CountOf>
const CollisionFrame* RichestFrame(const CollisionActor& actor, CountOf countOf) {
  const CollisionFrame* richest = nullptr;
  std::size_t most = 0;
  for (int a = 0; a < actor.GetAnimationCount(); ++a) {
    const CollisionAnimation& animation = *actor.GetAnimation(a);
    for (int f = 0; f < animation.GetFrameCount(); ++f) {
      const CollisionFrame* frame = animation.GetFrame(f);
      const std::size_t count = countOf(*frame);
      // The strict comparison against a start of 0 keeps empty lists out: counts 0, 3, 3 select
      // the second frame, and null is returned when no frame has a shape of this kind.
      if (count > most) {
        most = count;
        richest = frame;
      }
    }
  }
  return richest;
}

// Appends the NoFlip variant of each shape of `frame`'s list that the three
// world lists of its kind hold no entry for yet. Each transform rewrites the
// entries of the current frame, so the lists are as long as the richest
// frame the object was given, however often it is given one.
template <typename ShapeList, typename World, typename Variant>
void AppendWorkShapes(const ShapeList* shapes, World& old, World& current, World& subStep, Variant variant) {
  if (!shapes) return;
  // The old list's length stands for all three, which grow together here and in EnsureWorkSize.
  // With 3 entries present and 5 shapes, only shapes 3 and 4 are appended.
  for (std::size_t k = old.size(); k < shapes->size(); ++k) {
    const auto copy = variant(*(*shapes)[k]);
    old.push_back(copy);
    current.push_back(copy);
    subStep.push_back(copy);
  }
}

// Work lists sized for the actor they were made for; an actor changed after
// binding, or a loaded object, may show a larger frame, which they then grow to.
template <typename World>
void EnsureWorkSize(std::size_t count, World& old, World& current, World& subStep) {
  // Never shrinks, so alternating between a large and a small frame does not resize the lists at
  // every step.
  if (old.size() < count) old.resize(count);
  if (current.size() < count) current.resize(count);
  if (subStep.size() < count) subStep.resize(count);
}

template <typename List>
void EnsureFrameListSize(std::size_t count, List& list) {
  // New entries stay null until SelectFrameShapes fills them.
  if (list.size() < count) list.resize(count, nullptr);
}

}  // namespace

// The answer depends on which object owns the pair: owner type 0 with candidate type 2 gives
// rectangles, while owner type 2 with candidate type 0 gives no test.
PairTest SelectPairTest(std::uint8_t ownerType, std::uint8_t candidateType) {
  if (ownerType == 0) return PairTest::BoundingRectangle;
  if (ownerType != 1) return PairTest::None;
  return candidateType == 0 ? PairTest::BoundingRectangle : PairTest::Geometry;
}

std::int32_t DynamicObject::GetMaximumInterpolationValue() { return maximumInterpolationValue; }

bool DynamicObject::SetMaximumInterpolationValue(std::int32_t value) {
  // A refused value leaves the limit as it was. Read checks the same range for a saved limit, so
  // both checks must change together.
  if (value < 2 || value > InterpolationValueCeiling) return false;
  maximumInterpolationValue = value;
  return true;
}

// The vector starts with as many entries as candidatesCapacity says, since AppendCandidate writes
// by index and relies on the two agreeing.
DynamicObject::DynamicObject()
    : MainCollisionObject(DynamicObjectKind), candidates(static_cast<std::size_t>(InitialCandidatesCapacity)) {}

// Members left out of the list take their defaults: the slot, the results, the placements and the
// frame-relative bounds, which the next Refresh with a frame sets.
DynamicObject::DynamicObject(const DynamicObject& source)
    : Core::Base(),
      MainCollisionObject(source),
      zCollision(source.zCollision),
      oldPosition(source.oldPosition),
      position(source.position),
      lastStepEnd(source.lastStepEnd),
      stepped(source.stepped),
      subStepPosition(source.subStepPosition),
      center(source.center),
      oldOrientation(source.oldOrientation),
      orientation(source.orientation),
      reservedPoint(source.reservedPoint),
      reservedValue(source.reservedValue),
      displacement(source.displacement),
      orientationDelta(source.orientationDelta),
      subStepDisplacement(source.subStepDisplacement),
      subStepOrientationDelta(source.subStepOrientationDelta),
      updateOnIdle(source.updateOnIdle),
      moved(source.moved),
      interpolationValue(source.interpolationValue),
      firstColumn(source.firstColumn),
      lastColumn(source.lastColumn),
      firstRow(source.firstRow),
      lastRow(source.lastRow),
      candidates(source.candidates),
      candidatesCapacity(source.candidatesCapacity),
      candidatesCount(source.candidatesCount),
      collisionType(source.collisionType),
      collisionThickness(source.collisionThickness),
      boundingRectangleCheckingTileMap(source.boundingRectangleCheckingTileMap) {
  type = DynamicObjectKind;
  std::copy(std::begin(source.canCollid), std::end(source.canCollid), std::begin(canCollid));
  // Builds the world lists afresh from the actor instead of copying the source's, so they hold
  // local NoFlip shapes until a Refresh places them.
  AddCollisionData(source.collisionActor, 0, 0);
  animationIndex = source.animationIndex;
  frameIndex = source.frameIndex;
  hFlip = source.hFlip;
  vFlip = source.vFlip;
}

// Leaves the candidate array empty although candidatesCapacity already has its initial value, so
// nothing may be appended before Read has sized the array.
DynamicObject::DynamicObject(Unfilled)
    : MainCollisionObject(DynamicObjectKind), collisionResults(CollisionResultStore::Unfilled{}) {}

// A load builds one result store per object, the one the record describes,
// instead of first a default one for each object on the way to it.
DynamicObject::DynamicObject(Core::File& file) : DynamicObject(Unfilled{}) {
  // A failed Load changes nothing, so what remains here is the unfilled object; the assignment
  // gives it the candidate array and result store of a default one.
  if (!Load(file)) *this = DynamicObject();
}

// No reference to the copy is kept here, so releasing it is up to the caller.
DynamicObject* DynamicObject::Clone() const { return ENGINE_NEW DynamicObject(*this); }

LuaScript* DynamicObject::GetScript() { return nullptr; }

int DynamicObject::VovoToLua(lua_State* L) {
  Math::PushGeometryToLua(L, this, "DynamicObject");
  return 1;
}

void DynamicObject::SetZCollision(std::uint8_t z) { zCollision = std::min(z, HighestZCollision); }

// With centre (2, 1), a handed position of (10, 5) is stored as (8, 4); PlaceAtPose adds the
// centre back.
void DynamicObject::SetPosition(const Math::Point2D& p) { position = p - center; }

void DynamicObject::SetOldPosition(const Math::Point2D& p) { oldPosition = p - center; }

Math::Point2D DynamicObject::SetCenter(const Math::Point2D& c) {
  // Must run before `center` is overwritten. Stored (8, 4) with centre (2, 1) stands for (10, 5);
  // a new centre (3, 3) gives stored (7, 2), which again stands for (10, 5).
  position = position + (center - c);
  center = c;
  return position;
}

std::uint8_t DynamicObject::SetCanCollid(std::uint8_t z, std::uint8_t flag) {
  if (z <= HighestZCollision) canCollid[z] = flag;
  return z;
}

void DynamicObject::SetCurrentCollisionFrame(std::int32_t animation, std::int32_t frame, bool h, bool v) {
  animationIndex = animation;
  frameIndex = frame;
  hFlip = h;
  vFlip = v;
}

void DynamicObject::AddCollisionData(const CollisionActor* actor, std::int32_t animation, std::int32_t frame) {
  // Placements may have been built from the previous frame's shapes, so they are dropped before
  // the frame changes.
  placements.Invalidate();
  collisionActor = actor;
  collisionFrame = actor ? actor->GetFrame(animation, frame) : nullptr;
  if (collisionFrame) {
    const QelRect& bounds = collisionFrame->GetBoundingRectangle(NoFlip);
    // These are the frame's local bounds, not yet moved to the pose. Without a frame the
    // rectangles keep their earlier values.
    oldBoundingRectangle = currentBoundingRectangle = sweptBoundingRectangle = subStepBoundingRectangle = bounds;
  }
  // A null actor detaches actor and frame but leaves the world lists as they are.
  if (!actor) return;
  // Each kind is searched separately, because the frame with the most segments need not have the
  // most circles. Sizing for the largest here spares Refresh from growing the lists when the actor
  // shows another frame.
  const CollisionFrame* segments =
      RichestFrame(*actor, [](const CollisionFrame& f) { return f.GetLineSegments().size(); });
  const CollisionFrame* circles = RichestFrame(*actor, [](const CollisionFrame& f) { return f.GetCircles().size(); });
  const CollisionFrame* hotSpots = RichestFrame(*actor, [](const CollisionFrame& f) { return f.GetHotSpots().size(); });
  AppendWorkShapes(segments ? &segments->GetLineSegments() : nullptr, oldLineSegments, currentLineSegments,
                   subStepLineSegments, [](const DynamicCollisionLineSegment& s) { return s.GetLineSegment(NoFlip); });
  AppendWorkShapes(circles ? &circles->GetCircles() : nullptr, oldCircles, currentCircles, subStepCircles,
                   [](const DynamicCollisionCircle& c) { return c.GetCircle(NoFlip); });
  AppendWorkShapes(hotSpots ? &hotSpots->GetHotSpots() : nullptr, oldHotSpots, currentHotSpots, subStepHotSpots,
                   [](const DynamicCollisionHotSpot& h) { return h.GetHotSpot(NoFlip); });
}

void DynamicObject::SetCollisionActor(const CollisionActor* actor, std::int32_t animation, std::int32_t frame) {
  // With the lists emptied first, AppendWorkShapes starts at entry 0, so every entry comes from
  // the new actor.
  ClearWorldLists();
  AddCollisionData(actor, animation, frame);
}

void DynamicObject::ClearWorldLists() {
  oldLineSegments.clear();
  currentLineSegments.clear();
  subStepLineSegments.clear();
  oldCircles.clear();
  currentCircles.clear();
  subStepCircles.clear();
  oldHotSpots.clear();
  currentHotSpots.clear();
  subStepHotSpots.clear();
}

const CollisionFrame::LineSegmentList* DynamicObject::GetLineSegments() const {
  return collisionFrame ? &collisionFrame->GetLineSegments() : nullptr;
}

const CollisionFrame::CircleList* DynamicObject::GetCircles() const {
  return collisionFrame ? &collisionFrame->GetCircles() : nullptr;
}

const CollisionFrame::HotSpotList* DynamicObject::GetHotSpots() const {
  return collisionFrame ? &collisionFrame->GetHotSpots() : nullptr;
}

Math::Point2D DynamicObject::GetCurrentHotSpot(std::uint8_t i) const {
  // The bound is the list's length, not the frame's count: with a list of 4 and a frame of 2 hot
  // spots, index 3 returns an entry this step did not place.
  if (i >= currentHotSpots.size()) return Math::Point2D(0.0f, 0.0f);
  return currentHotSpots[i];
}

SubStepPlacements& DynamicObject::PlacementsFor(float dt) {
  // Needs a Refresh that found a frame, which sets the motion and the shape pointers. The counts
  // are passed separately because the pointer lists may be longer than the frame's own.
  placements.Prepare(GetMotion(), dt, frameLineSegments, FrameLineSegmentCount(), frameCircles, FrameCircleCount());
  return placements;
}

CollisionId DynamicObject::GetCollisionId(std::uint8_t layerNumber) const {
  return EncodeCollisionId(index + DynamicObjectIdBase, layerNumber, zCollision);
}

// Zeroing displacement and turn makes GetMotion describe rest at once, without waiting for a
// Refresh. Moving lastStepEnd along makes GetPushSinceLastStep give zero.
void DynamicObject::ResetOldPose() {
  oldPosition = position;
  lastStepEnd = position;
  stepped = true;
  oldOrientation = orientation;
  if (collisionFrame) {
    RotatedBounds(collisionFrame->GetBoundingRectangle(NoFlip), currentBoundingRectangle, position, orientation);
  }
  displacement.SetZero();
  orientationDelta = 0.0f;
}

// Unlike ResetOldPose, this keeps displacement and turn, so after it GetMotion no longer describes
// the finished step: the start has moved to the step's end.
void DynamicObject::CommitPose() {
  oldPosition = position;
  lastStepEnd = position;
  stepped = true;
  oldOrientation = orientation;
}

void DynamicObject::SetCellRange(std::int32_t c0, std::int32_t c1, std::int32_t r0, std::int32_t r1) {
  firstColumn = c0;
  lastColumn = c1;
  firstRow = r0;
  lastRow = r1;
}

std::size_t DynamicObject::HeldBytes() const {
  // A list added to the class needs its own term in this sum, as sizeof covers the vector object
  // but not its separate storage.
  return sizeof(DynamicObject) + StorageBytes(frameLineSegments) + StorageBytes(frameCircles) +
         StorageBytes(frameHotSpots) + StorageBytes(oldLineSegments) + StorageBytes(currentLineSegments) +
         StorageBytes(subStepLineSegments) + StorageBytes(oldCircles) + StorageBytes(currentCircles) +
         StorageBytes(subStepCircles) + StorageBytes(oldHotSpots) + StorageBytes(currentHotSpots) +
         StorageBytes(subStepHotSpots) + StorageBytes(candidates) + collisionResults.HeldBytes();
}

void DynamicObject::AddCandidate(std::int32_t other) {
  const auto begin = candidates.begin();
  // Searches the used entries only. Unused ones may hold 0 or slots of an earlier step, and
  // matching those would drop a valid candidate, slot 0 for instance.
  if (std::find(begin, begin + candidatesCount, other) != begin + candidatesCount) return;
  AppendCandidate(other);
}

void DynamicObject::AppendCandidate(std::int32_t other) {
  // A loaded array may have no free entry left.
  if (candidatesCount >= candidatesCapacity) {
    // Happens when a record was saved with count equal to capacity: 7 of 7 grows to 12 before the
    // write.
    candidatesCapacity = candidatesCount + CandidatesGrowthStep;
    candidates.resize(static_cast<std::size_t>(candidatesCapacity));
  }
  candidates[static_cast<std::size_t>(candidatesCount)] = other;
  ++candidatesCount;
  // Grows after the write to restore the free entry: with capacity 5, the fifth append brings the
  // count to 5 and the array to 10.
  if (candidatesCount >= candidatesCapacity) {
    candidatesCapacity += CandidatesGrowthStep;
    candidates.resize(static_cast<std::size_t>(candidatesCapacity));
  }
}

// Loops over shapes take their bounds from these counts, because the frame and world lists never
// shrink and may be longer than the current frame needs.
std::size_t DynamicObject::FrameLineSegmentCount() const {
  return collisionFrame ? collisionFrame->GetLineSegments().size() : 0;
}

std::size_t DynamicObject::FrameCircleCount() const { return collisionFrame ? collisionFrame->GetCircles().size() : 0; }

std::size_t DynamicObject::FrameHotSpotCount() const {
  return collisionFrame ? collisionFrame->GetHotSpots().size() : 0;
}

bool DynamicObject::Refresh() {
  placements.Invalidate();
  // Looked up anew at each step, since SetCurrentCollisionFrame only stores the indices and a
  // loaded object has no frame pointer.
  collisionFrame = collisionActor ? collisionActor->GetFrame(animationIndex, frameIndex) : nullptr;
  // An object without a frame sits the step out untouched: it keeps its last
  // results and candidates until a step it takes part in again.
  if (!collisionFrame) return false;
  collisionResults.Reset();

  // An exact comparison: even a difference too small to yield more than one sub-step counts as
  // movement.
  moved = position != oldPosition || orientation != oldOrientation;
  ComputeSubSteps();
  const FlipVariant variant = SelectFlipVariant(hFlip, vFlip);
  // Fills the pointers PlaceFrameShapes dereferences, in the same variant as the bounds taken
  // next, so shapes and rectangle are flipped alike.
  SelectFrameShapes(variant);
  boundingRectangle = collisionFrame->GetBoundingRectangle(variant);
  RotatedBounds(boundingRectangle, oldBoundingRectangle, oldPosition, oldOrientation);
  RotatedBounds(boundingRectangle, currentBoundingRectangle, position, orientation);
  // Needs both rectangles above: it joins the bounds at the two ends of the step.
  UniteRectangles(oldBoundingRectangle, currentBoundingRectangle, sweptBoundingRectangle);
  PlaceFrameShapes();
  // Only the count is reset; the array keeps its size, so the next candidates reuse the storage.
  candidatesCount = 0;
  return true;
}

void DynamicObject::ComputeSubSteps() {
  displacement = Math::Vector2D(position.x - oldPosition.x, position.y - oldPosition.y);
  orientationDelta = orientation - oldOrientation;
  // One sub-step per degree of turn or unit of travel, whichever is more, rounded half up.
  const float turn = std::fabs(orientationDelta) + 0.5f;
  const float travel = displacement.Length() + 0.5f;
  // A turn of 3 degrees and a travel of 12.6 units give 3.5 and 13.1, so 13 sub-steps.
  const float steps = std::trunc(std::max(turn, travel));
  // The limit is the starting value, and a step count at or above it passes both branches
  // unchanged: a travel of 50 with a limit of 20 gives 20 sub-steps of 2.5 units.
  std::int32_t n = maximumInterpolationValue;
  // The negated comparison also catches NaN, which fails every comparison. An object at rest lands
  // here too, and n = 1 keeps the division below finite.
  if (!(steps >= 1.0f)) {
    n = 1;
  } else if (steps < static_cast<float>(maximumInterpolationValue)) {
    // The cast is reached only for values below the limit, so it cannot overflow.
    n = static_cast<std::int32_t>(steps);
  }
  interpolationValue = n;
  const float inverse = 1.0f / static_cast<float>(n);
  subStepDisplacement = displacement * inverse;
  subStepOrientationDelta = orientationDelta * inverse;
}

void DynamicObject::SelectFrameShapes(FlipVariant variant) {
  const auto& segments = collisionFrame->GetLineSegments();
  const auto& circles = collisionFrame->GetCircles();
  const auto& hotSpots = collisionFrame->GetHotSpots();
  EnsureFrameListSize(segments.size(), frameLineSegments);
  EnsureFrameListSize(circles.size(), frameCircles);
  EnsureFrameListSize(hotSpots.size(), frameHotSpots);
  // Stores addresses of the frame's own shapes, not copies, so they are usable only while that
  // frame exists. Entries past the frame's count keep pointers from earlier frames.
  for (std::size_t k = 0; k < segments.size(); ++k) frameLineSegments[k] = &segments[k]->GetLineSegment(variant);
  for (std::size_t k = 0; k < circles.size(); ++k) frameCircles[k] = &circles[k]->GetCircle(variant);
  for (std::size_t k = 0; k < hotSpots.size(); ++k) frameHotSpots[k] = &hotSpots[k]->GetHotSpot(variant);
}

Math::Point2D DynamicObject::PlaceAtPose(const Math::Point2D& p, const Math::Point2D& at,
                                         const Math::Matrix3x3& turn) const {
  // With centre (1, 0), p (2, 0), a turn of 180 degrees and `at` (5, 5), the offset (1, 0) becomes
  // (-1, 0) and the result is (5, 5). The centre itself lands on `at` + centre whatever the turn.
  const Math::Point2D turned = turn * (p - center);
  return at + center + turned;
}

void DynamicObject::PlaceFrameShapes() {
  const std::size_t segments = FrameLineSegmentCount();
  const std::size_t circles = FrameCircleCount();
  const std::size_t hotSpots = FrameHotSpotCount();
  // The sub-step lists are only sized here; this method places nothing in them.
  EnsureWorkSize(segments, oldLineSegments, currentLineSegments, subStepLineSegments);
  EnsureWorkSize(circles, oldCircles, currentCircles, subStepCircles);
  EnsureWorkSize(hotSpots, oldHotSpots, currentHotSpots, subStepHotSpots);
  const Math::Matrix3x3 oldTurn = Math::Matrix3x3::Rotation(oldOrientation);
  const Math::Matrix3x3 turn = Math::Matrix3x3::Rotation(orientation);
  for (std::size_t k = 0; k < segments; ++k) {
    const Math::LineSegment2D& local = *frameLineSegments[k];
    oldLineSegments[k] = Math::LineSegment2D(PlaceAtPose(local.pointA, oldPosition, oldTurn),
                                             PlaceAtPose(local.pointB, oldPosition, oldTurn));
    currentLineSegments[k] = Math::LineSegment2D(PlaceAtPose(local.pointA, position, turn),
                                                 PlaceAtPose(local.pointB, position, turn));
  }
  for (std::size_t k = 0; k < circles; ++k) {
    const Math::Circle2D& local = *frameCircles[k];
    // Only the centre is placed, since turning and moving a circle leaves its radius unchanged.
    oldCircles[k] = Math::Circle2D(PlaceAtPose(local.center, oldPosition, oldTurn), local.radius);
    currentCircles[k] = Math::Circle2D(PlaceAtPose(local.center, position, turn), local.radius);
  }
  // Hot spots take the current pose as the old pose moved by the motion.
  const Math::Point2D hotSpotPosition = oldPosition + displacement;
  // Old plus difference can differ from the current value in the last bits of a float, so this
  // pose may deviate slightly from the one used for segments and circles.
  const Math::Matrix3x3 hotSpotTurn = Math::Matrix3x3::Rotation(oldOrientation + orientationDelta);
  for (std::size_t k = 0; k < hotSpots; ++k) {
    oldHotSpots[k] = PlaceAtPose(*frameHotSpots[k], oldPosition, oldTurn);
    currentHotSpots[k] = PlaceAtPose(*frameHotSpots[k], hotSpotPosition, hotSpotTurn);
  }
}

void DynamicObject::Save(Core::File& file) const {
  // The order of writes is the file format: Read takes the values in exactly this order, so a
  // change here needs the same change there.
  MainCollisionObject::Save(file);
  file.WriteValue(animationIndex);
  file.WriteValue(frameIndex);
  file.WriteValue(maximumInterpolationValue);
  file.WriteValue(index);
  file.WriteValue(zCollision);
  oldPosition.Save(file);
  position.Save(file);
  subStepPosition.Save(file);
  file.WriteValue(oldOrientation);
  file.WriteValue(orientation);
  reservedPoint.Save(file);
  file.WriteValue(reservedValue);
  displacement.Save(file);
  file.WriteValue(orientationDelta);
  subStepDisplacement.Save(file);
  file.WriteValue(subStepOrientationDelta);
  file.WriteBool(updateOnIdle);
  // Only the lengths are written, since the entries are pointers that mean nothing in another run.
  // Read makes as many null entries, and the next Refresh with a frame fills those it needs.
  file.WriteValue(static_cast<std::int32_t>(frameLineSegments.size()));
  file.WriteValue(static_cast<std::int32_t>(frameCircles.size()));
  file.WriteValue(static_cast<std::int32_t>(frameHotSpots.size()));
  boundingRectangle.Save(file);
  file.WriteBool(hFlip);
  file.WriteBool(vFlip);
  file.WriteBool(moved);
  file.WriteValue(interpolationValue);
  // Entry 255 is left out because it is always 0; a loaded object keeps the 0 it was initialised
  // with.
  file.Write(canCollid, CanCollidFileEntries);
  file.WriteValue(firstColumn);
  file.WriteValue(lastColumn);
  file.WriteValue(firstRow);
  file.WriteValue(lastRow);
  file.WriteValue(candidatesCapacity);
  file.WriteValue(candidatesCount);
  // Spare entries stay off the file; the capacity written above lets Read recreate them as zeros.
  for (std::int32_t k = 0; k < candidatesCount; ++k) file.WriteValue(candidates[static_cast<std::size_t>(k)]);
  file.WriteValue(collisionType);
  file.WriteValue(collisionThickness);
  collisionResults.Save(file);
  file.WriteBool(boundingRectangleCheckingTileMap);
}

namespace {

// A count of entries that are not on file: 0..maximum.
bool ReadBoundedCount(Core::File& file, std::int32_t& count, std::int32_t maximum) {
  if (!file.ReadCount(count, 0)) return false;
  if (count <= maximum) return true;
  // An excessive count fails the stream too, so whoever reads on from the same file sees the
  // error.
  file.MarkFailed();
  return false;
}

}  // namespace

bool DynamicObject::Load(Core::File& file) {
  // Reading into a separate object keeps this one and the shared limit untouched when the record
  // turns out bad, even near its end.
  DynamicObject loaded{Unfilled{}};
  std::int32_t maximum = 0;
  if (!loaded.Read(file, maximum)) return false;
  maximumInterpolationValue = maximum;
  *this = std::move(loaded);
  return true;
}

bool DynamicObject::Read(Core::File& file, std::int32_t& maximum) {
  // Starting from UnsetKind keeps a failed read from passing the kind check below.
  std::int32_t kind = UnsetKind;
  file.ReadValue(kind);
  file.ReadValue(animationIndex);
  file.ReadValue(frameIndex);
  file.ReadValue(maximum);
  file.ReadValue(index);
  file.ReadValue(zCollision);
  oldPosition.Load(file);
  position.Load(file);
  // With `stepped` set, GetPushSinceLastStep measures from lastStepEnd, so that must be the loaded
  // position and not its default.
  lastStepEnd = position;
  stepped = true;
  subStepPosition.Load(file);
  file.ReadValue(oldOrientation);
  file.ReadValue(orientation);
  reservedPoint.Load(file);
  file.ReadValue(reservedValue);
  displacement.Load(file);
  file.ReadValue(orientationDelta);
  subStepDisplacement.Load(file);
  file.ReadValue(subStepOrientationDelta);
  file.ReadBool(updateOnIdle);
  // Checked before the counts, so a bad start of the record stops the load before any list is
  // allocated. The animation and frame indices need no check: ones that name nothing simply give
  // no frame.
  if (file.HasFailed() || kind != DynamicObjectKind || maximum < 2 || maximum > InterpolationValueCeiling ||
      index < 0) {
    file.MarkFailed();
    return false;
  }
  std::int32_t segments = 0;
  std::int32_t circles = 0;
  std::int32_t hotSpots = 0;
  if (!ReadBoundedCount(file, segments, MaximumFrameShapes) || !ReadBoundedCount(file, circles, MaximumFrameShapes) ||
      !ReadBoundedCount(file, hotSpots, MaximumFrameShapes)) {
    return false;
  }
  const std::int64_t frameEntries = std::int64_t{segments} + circles + hotSpots;
  // The pointers take memory but no bytes in the file, so the file's length does not limit them;
  // the reservation is asked for before allocating. The bounds above allow at most 3 * 65536 =
  // 196608 entries.
  if (!file.ReserveUnbacked(frameEntries * static_cast<std::int64_t>(sizeof(void*)))) return false;
  frameLineSegments.assign(static_cast<std::size_t>(segments), nullptr);
  frameCircles.assign(static_cast<std::size_t>(circles), nullptr);
  frameHotSpots.assign(static_cast<std::size_t>(hotSpots), nullptr);
  if (!boundingRectangle.Load(file)) return false;
  file.ReadBool(hFlip);
  file.ReadBool(vFlip);
  file.ReadBool(moved);
  file.ReadValue(interpolationValue);
  file.Read(canCollid, CanCollidFileEntries);
  file.ReadValue(firstColumn);
  file.ReadValue(lastColumn);
  file.ReadValue(firstRow);
  file.ReadValue(lastRow);
  // Compared with the ceiling and not with the record's own limit, because the limit may have been
  // lowered after this object's last Refresh.
  if (file.HasFailed() || interpolationValue < 1 || interpolationValue > InterpolationValueCeiling) {
    file.MarkFailed();
    return false;
  }
  // The capacity includes spare entries that are not on file, so a constant bounds it; the count
  // is read with 4 bytes per entry because each candidate is stored as an int32.
  if (!ReadBoundedCount(file, candidatesCapacity, MaximumCandidatesCapacity) || !file.ReadCount(candidatesCount, 4)) {
    return false;
  }
  // A count above the capacity would make the loop below write past the array. An equal count is
  // allowed, as AppendCandidate grows a full array first.
  if (candidatesCount > candidatesCapacity ||
      !file.ReserveUnbacked(std::int64_t{candidatesCapacity} * static_cast<std::int64_t>(sizeof(std::int32_t)))) {
    file.MarkFailed();
    return false;
  }
  candidates.assign(static_cast<std::size_t>(candidatesCapacity), 0);
  for (std::int32_t k = 0; k < candidatesCount; ++k) file.ReadValue(candidates[static_cast<std::size_t>(k)]);
  file.ReadValue(collisionType);
  file.ReadValue(collisionThickness);
  // The object is partly filled at this point; returning false makes Load discard it.
  if (file.HasFailed() || !collisionResults.Load(file)) {
    file.MarkFailed();
    return false;
  }
  file.ReadBool(boundingRectangleCheckingTileMap);
  return !file.HasFailed();
}

}  // namespace Collision2D
