/*
 * Turns the constant tables into engine collision objects, from actor to animation to frame. An
 * actor number is split into a unit and a row, then nested loops add the frames in order, each
 * with its bounding box and the shapes that cover it. Each part sits in a unique_ptr until its
 * parent accepts it, so an exception at any depth frees whatever is unfinished. The allocation
 * counters are shared by all builds in the process.
 */
#include "MyGame_CollisionShapeLibrary.h"

#include <memory>

#include "Collision_CollisionActor.h"
#include "Collision_CollisionAnimation.h"
#include "Collision_CollisionFrame.h"
#include "Collision_QelRect.h"
#include "Core_Allocator.h"
#include "Math_Point2D.h"

namespace CollisionShapes {

namespace {

// The position in this array is the unit number, so the order must match the actor numbers the
// units hold.
const UnitTable* const units[UnitCount] = {
    &collisionActorsUnit0,  &collisionActorsUnit1,  &collisionActorsUnit2,  &collisionActorsUnit3,
    &collisionActorsUnit4,  &collisionActorsUnit5,  &collisionActorsUnit6,  &collisionActorsUnit7,
    &collisionActorsUnit8,  &collisionActorsUnit9,  &collisionActorsUnit10, &collisionActorsUnit11,
    &collisionActorsUnit12, &collisionActorsUnit13, &collisionActorsUnit14, &collisionActorsUnit15,
    &collisionActorsUnit16, &collisionActorsUnit17,
};

// The builders run on the main thread only (inside a level change), so the
// count and the planned failure need no lock.
long long builderAllocations = 0;
// Zero means no failure is planned; otherwise this is how many allocations remain, the failing one
// included.
long long allocationsUntilFailure = 0;

// Every part comes from the engine's allocation form, naming the unit that
// holds the actor's table.
template <typename Part>
std::unique_ptr<Part> NewPart(const UnitTable& unit) {
  // Counted before the planned failure is tested, so an attempt that throws here counts too.
  ++builderAllocations;
  // With 2 planned, the first call leaves 1 and passes, the second reaches 0 and throws. The value
  // then stays 0, so later calls pass.
  if (allocationsUntilFailure > 0 && --allocationsUntilFailure == 0) throw Core::BadAllocation();
  return std::unique_ptr<Part>(new (unit.sourceFile, unit.line) Part());
}

// Both ends are inclusive: {5, 0, 3} covers four frames of animation 5.
bool Covers(const FrameRange& range, int animation, int frame) {
  return range.animation == animation && range.first <= frame && frame <= range.last;
}

// The last change that starts at or before the frame wins, so a table must list its changes in
// ascending order of animation and frame. The first box is the fallback, which means the list must
// not be empty.
const Box& BoxOf(const ActorTable& table, int animation, int frame) {
  const Box* box = &table.boxes.begin()->box;
  for (const BoxChange& change : table.boxes) {
    if (change.animation < animation || (change.animation == animation && change.frame <= frame)) box = &change.box;
  }
  return *box;
}

// The first row that covers the frame wins, and rows are not merged. Null means the frame has no
// shapes beyond its rectangle.
const ShapeRow* RowOf(const ActorTable& table, int animation, int frame) {
  for (const ShapeRow& row : table.shapes) {
    for (const FrameRange& range : row.frames) {
      if (Covers(range, animation, frame)) return &row;
    }
  }
  return nullptr;
}

Math::Point2D ToPoint(const Point& p) { return Math::Point2D(p.x, p.y); }

// Every shape goes in with its mirrored forms: a sprite drawn flipped
// collides with the flipped shapes.
constexpr bool PrecomputeFlips = true;

std::unique_ptr<Collision2D::CollisionFrame> BuildFrame(const UnitTable& unit, const ActorTable& table, int animation,
                                                        int frame) {
  std::unique_ptr<Collision2D::CollisionFrame> part = NewPart<Collision2D::CollisionFrame>(unit);
  const Box& box = BoxOf(table, animation, frame);
  // The engine's rectangle takes top, left, right, bottom, in that order.
  const Collision2D::QelRect rectangle(box.top, box.left, box.right, box.bottom);
  part->SetBoundingRectangle(rectangle, PrecomputeFlips);
  if (const ShapeRow* row = RowOf(table, animation, frame)) {
    for (const Segment& s : row->segments) {
      part->AddLineSegment(ToPoint(s.a), ToPoint(s.b), s.userId, PrecomputeFlips);
    }
    for (const Circle& c : row->circles) {
      part->AddCircle(ToPoint(c.centre), c.radius, c.userId, PrecomputeFlips);
    }
  }
  return part;
}

std::unique_ptr<Collision2D::CollisionAnimation> BuildAnimation(const UnitTable& unit, const ActorTable& table,
                                                                int animation) {
  std::unique_ptr<Collision2D::CollisionAnimation> part = NewPart<Collision2D::CollisionAnimation>(unit);
  // The caller keeps the index below the number of animations; nothing is tested here.
  const int frames = table.animations.begin()[animation].frames;
  for (int frame = 0; frame < frames; ++frame) {
    std::unique_ptr<Collision2D::CollisionFrame> built = BuildFrame(unit, table, animation, frame);
    // Ownership passes only when the animation has taken the frame.
    if (part->AddCollisionFrame(built.get())) built.release();
  }
  return part;
}

}  // namespace

const UnitTable& GetUnitTable(int unit) { return *units[unit]; }

// Actor 86 gives unit 8 and row 6. The number must be from 0 to 176.
const ActorTable& GetActorTable(int k) { return GetUnitTable(k / ActorsPerUnit).actors[k % ActorsPerUnit]; }

void BuildCollisionActor(int k, Collision2D::CollisionActor*& entry, const HandOver& handOver) {
  const UnitTable& unit = GetUnitTable(k / ActorsPerUnit);
  const ActorTable& table = unit.actors[k % ActorsPerUnit];
  // Whatever the entry held belongs to an earlier build; it never names a
  // half-built actor, not even when this build fails.
  entry = nullptr;
  try {
    std::unique_ptr<Collision2D::CollisionActor> actor = NewPart<Collision2D::CollisionActor>(unit);
    entry = actor.get();
    const int animations = static_cast<int>(table.animations.size());
    for (int animation = 0; animation < animations; ++animation) {
      std::unique_ptr<Collision2D::CollisionAnimation> built = BuildAnimation(unit, table, animation);
      if (actor->AddCollisionAnimation(built.get())) built.release();
    }
    handOver(actor.get());
    actor.release();
  } catch (...) {
    // The actor has already been destroyed by the unwinding when this runs, so the entry would
    // otherwise point at freed memory.
    entry = nullptr;
    throw;
  }
}

void BuildCollisionActors(Collision2D::CollisionActor* (&entries)[ActorCount], const HandOver& handOver) {
  for (int unit = 0; unit < UnitCount; ++unit) {
    const int first = unit * ActorsPerUnit;
    // The unit's own count ends the inner loop because the last unit is shorter: 177 actors leave
    // seven for unit 17. If a build throws, the entries of earlier actors stay set and later ones
    // are untouched.
    const int count = static_cast<int>(GetUnitTable(unit).count);
    for (int position = 0; position < count; ++position) {
      BuildCollisionActor(first + position, entries[first + position], handOver);
    }
  }
}

long long GetBuilderAllocationCount() { return builderAllocations; }

// A new call replaces any earlier plan, and a negative number cancels it just as 0 does.
void FailBuilderAllocation(long long n) { allocationsUntilFailure = n > 0 ? n : 0; }

}  // namespace CollisionShapes
