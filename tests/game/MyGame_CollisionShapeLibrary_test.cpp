/*
 * Checks the collision shape tables and the actors built from them. The table tests read the rows
 * alone: unit order, box changes, shape ranges and users' modes. The next group reads one set,
 * built on first use and shared, against checksums, totals and spelt-out values. The building
 * tests make sets of their own, because they count allocations, force failures or compare two
 * builds, and the last test saves the shared list and loads it back. Ownership passes from the
 * builder to the list with each hand-over, while the entries array only points at the same actors.
 */
#include "MyGame_CollisionShapeLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "CollisionActorFigures.h"
#include "CollisionShapeTestSupport.h"
#include "Collision_CollisionActor.h"
#include "Core_Allocator.h"
#include "Core_File.h"
#include "RunHash.h"

using Collision2D::CollisionActor;
using Collision2D::CollisionAnimation;
using Collision2D::CollisionFrame;
using Collision2D::FlipVariant;
using Collision2D::QelRect;
using CollisionShapeTest::AllocationsBefore;
using Math::Point2D;

// Inside the tables' own namespace rather than a using-directive, which a
// unity build would carry into the files after this one.
namespace CollisionShapes {
namespace {

constexpr FlipVariant allVariants[] = {Collision2D::NoFlip, Collision2D::HVFlip, Collision2D::HFlip,
                                       Collision2D::VFlip};

// One build's result: the factory's table and the game's list, as the level
// factory and the game keep them.
struct BuiltSet {
  // Plain pointers to actors owned by list, so they are valid only as long as the BuiltSet lives.
  // They start null, which marks the entries a build did not reach.
  CollisionActor* entries[ActorCount] = {};
  std::vector<std::unique_ptr<CollisionActor>> list;

  void Build() {
    // Wrapping the raw pointer in the list's unique_ptr is the moment ownership passes. The lambda
    // holds this, so the BuiltSet must stay where it is during the build.
    BuildCollisionActors(entries, [this](CollisionActor* actor) { list.emplace_back(actor); });
  }
};

// Built by the first caller and kept for the rest of the run; the set is never deleted, so its
// actors stay valid for every test. It is handed out const because the tests share it.
const BuiltSet& SharedSet() {
  static BuiltSet* set = [] {
    auto* built = new BuiltSet;
    built->Build();
    return built;
  }();
  return *set;
}

// at() throws for an index outside the list, and a negative k becomes a huge size_t and is refused
// the same way.
const CollisionActor& Actor(int k) { return *SharedSet().list.at(static_cast<std::size_t>(k)); }

// Visits animations in ascending order and the frames of each in ascending order. The checksums
// are taken over this sequence, so another order would change them even with equal shapes.
template <typename Visit>
void ForEachFrame(const CollisionActor& actor, Visit visit) {
  for (int a = 0; a < actor.GetAnimationCount(); ++a) {
    const CollisionAnimation& animation = *actor.GetAnimation(a);
    for (int f = 0; f < animation.GetFrameCount(); ++f) visit(a, f, *animation.GetFrame(f));
  }
}

// The part travels as a void pointer so that one function serves both actors and animations. The
// save function must cast it back to the very type that was passed in, as the two wrappers below
// do.
std::vector<std::uint8_t> Record(void (*save)(const void*, Core::File&), const void* part) {
  Core::MemoryFile file;
  save(part, file);
  return file.GetBuffer().bytes;
}

std::vector<std::uint8_t> ActorBytes(const CollisionActor& actor) {
  return Record([](const void* p, Core::File& f) { static_cast<const CollisionActor*>(p)->Save(f); }, &actor);
}

std::vector<std::uint8_t> AnimationBytes(const CollisionAnimation& animation) {
  return Record([](const void* p, Core::File& f) { static_cast<const CollisionAnimation*>(p)->Save(f); }, &animation);
}

// Infinities and NaN are refused first, since floor leaves an infinity equal to itself. 7.0 and
// -3.0 pass, 2.5 does not.
bool IsWhole(float v) { return std::isfinite(v) && std::floor(v) == v; }

// The edges count as inside. Top is the larger y, so y grows upwards here.
bool Inside(const Point2D& p, const QelRect& r) {
  return r.left <= p.x && p.x <= r.right && r.bottom <= p.y && p.y <= r.top;
}

// --- The tables ------------------------------------------------------------

TEST(CollisionShapeTables, UnitsHoldTheirActorsInIndexOrder) {
  // Runs on across the units, so it is the global index expected next: unit 2, position 3 must be
  // actor 23. Seventeen units of ten and a last one of seven give 177.
  int total = 0;
  for (int unit = 0; unit < UnitCount; ++unit) {
    const UnitTable& table = GetUnitTable(unit);
    EXPECT_EQ(table.count, unit == 17 ? 7u : 10u) << unit;
    EXPECT_EQ(std::string(table.sourceFile), "MyGame_CollisionActors" + std::to_string(unit));
    for (std::size_t p = 0; p < table.count; ++p) {
      EXPECT_EQ(table.actors[p].index, unit * ActorsPerUnit + static_cast<int>(p));
      // Compares addresses, not contents: the lookup by global index must lead to the very row in
      // the unit's table, not to a copy of it.
      EXPECT_EQ(&GetActorTable(total), &table.actors[p]);
      ++total;
    }
  }
  EXPECT_EQ(total, ActorCount);
}

// Boxes change in frame order from the first frame on, and no frame is given
// shapes by two rows: otherwise the build order of the shapes would be a
// guess.
TEST(CollisionShapeTables, BoxesAndShapeRowsNameExistingFramesOnce) {
  for (int k = 0; k < ActorCount; ++k) {
    const ActorTable& table = GetActorTable(k);
    const int animations = static_cast<int>(table.animations.size());
    ASSERT_GE(animations, 1) << k;
    for (const Animation& animation : table.animations) {
      EXPECT_GE(animation.frames, 1) << k;
      EXPECT_LE(animation.frames, 18) << k;
    }
    // The animation index is tested first, and the short circuit keeps begin()[a] from being read
    // for one that does not exist.
    auto exists = [&](int a, int f) {
      return a >= 0 && a < animations && f >= 0 && f < table.animations.begin()[a].frames;
    };

    ASSERT_GE(table.boxes.size(), 1u) << k;
    // A box holds from its frame until the next change, so the first change must sit on frame 0 of
    // animation 0; otherwise the frames before it would have no box.
    EXPECT_EQ(table.boxes.begin()->animation, 0) << k;
    EXPECT_EQ(table.boxes.begin()->frame, 0) << k;
    for (std::size_t i = 0; i < table.boxes.size(); ++i) {
      const BoxChange& change = table.boxes.begin()[i];
      EXPECT_TRUE(exists(change.animation, change.frame)) << k;
      if (i > 0) {
        const BoxChange& before = table.boxes.begin()[i - 1];
        // Strictly ascending by animation, then by frame: 1:5 may be followed by 2:0 or 1:6, but
        // not by 1:5 again or 1:4.
        EXPECT_TRUE(before.animation < change.animation ||
                    (before.animation == change.animation && before.frame < change.frame))
            << k;
      }
    }

    std::set<std::pair<int, int>> named;
    for (const ShapeRow& row : table.shapes) {
      for (const FrameRange& range : row.frames) {
        EXPECT_TRUE(exists(range.animation, range.first) && exists(range.animation, range.last)) << k;
        // Ranges include both ends, so 0 to 3 and 3 to 5 of one animation would both name frame 3.
        // insert reports the second naming by returning false.
        for (int f = range.first; f <= range.last; ++f) {
          EXPECT_TRUE(named.insert({range.animation, f}).second) << "actor " << k << " frame named twice";
        }
      }
    }
  }
}

TEST(CollisionShapeTables, CollisionModesOfTheUsers) {
  // The 25 actors whose mode is Geometry; every other index must be Rectangle, so changing an
  // actor's mode means changing this set too.
  const std::set<int> geometry = {26, 27,  38,  41,  43,  47,  48,  50,  60,  75,  79,  80, 86,
                                  87, 121, 123, 129, 130, 139, 140, 141, 152, 155, 166, 169};
  for (int k = 0; k < ActorCount; ++k) {
    const ActorTable& table = GetActorTable(k);
    EXPECT_EQ(table.mode, geometry.count(k) ? CollisionMode::Geometry : CollisionMode::Rectangle) << k;
    ASSERT_GE(table.users.size(), 1u) << k;
    for (const User& user : table.users) {
      EXPECT_NE(user.levels, 0u) << k;
      // A bit outside the mask would stand for a level the tables do not know.
      EXPECT_EQ(user.levels & ~In::EveryLevel, 0u) << k;
    }
  }
  // The two users that differ from their actor.
  const User& levelSelectPhoto = GetActorTable(27).users.begin()[1];
  // Actor 27 itself is Geometry, yet this second user of it, in LevelSelect only, is Rectangle. A
  // user therefore carries a mode of its own beside the actor's.
  EXPECT_STREQ(levelSelectPhoto.name, "photo");
  EXPECT_EQ(levelSelectPhoto.levels, In::LevelSelect);
  EXPECT_EQ(levelSelectPhoto.mode, CollisionMode::Rectangle);
  const User& hingeTemp = GetActorTable(139).users.begin()[1];
  EXPECT_STREQ(hingeTemp.name, "hingeTemp");
  EXPECT_EQ(hingeTemp.mode, CollisionMode::NoCollisionObject);
}

// --- The built set ----------------------------------------------------------

TEST(CollisionShapeLibrary, EveryActorMatchesItsFigures) {
  const auto& figures = CollisionActorFigures::All();
  ASSERT_EQ(figures.size(), static_cast<std::size_t>(ActorCount));
  ASSERT_EQ(SharedSet().list.size(), static_cast<std::size_t>(ActorCount));
  for (const auto& expected : figures) {
    const CollisionActor& actor = Actor(expected.actor);
    std::vector<int> frames;
    for (int a = 0; a < actor.GetAnimationCount(); ++a) frames.push_back(actor.GetAnimation(a)->GetFrameCount());
    EXPECT_EQ(frames, expected.framesPerAnimation) << expected.actor;

    int segments = 0;
    int circles = 0;
    // One hash runs through all frames of the actor: for each frame the rectangle as top, left,
    // right, bottom, then each segment's ends and id, then each circle's centre, radius and id.
    // The checksum depends on this order, so values must not be regrouped here without new
    // figures.
    TestSupport::Fnv1a hash;
    ForEachFrame(actor, [&](int, int, const CollisionFrame& frame) {
      const QelRect& r = frame.GetBoundingRectangle(Collision2D::NoFlip);
      for (const float v : {r.top, r.left, r.right, r.bottom}) hash.Add(v);
      for (const auto& s : frame.GetLineSegments()) {
        const Math::LineSegment2D& l = s->GetLineSegment(Collision2D::NoFlip);
        for (const float v : {l.pointA.x, l.pointA.y, l.pointB.x, l.pointB.y}) hash.Add(v);
        hash.Add(s->GetUserId());
      }
      for (const auto& c : frame.GetCircles()) {
        const Math::Circle2D& circle = c->GetCircle(Collision2D::NoFlip);
        for (const float v : {circle.center.x, circle.center.y, circle.radius}) hash.Add(v);
        hash.Add(c->GetUserId());
      }
      segments += static_cast<int>(frame.GetLineSegments().size());
      circles += static_cast<int>(frame.GetCircles().size());
    });
    EXPECT_EQ(segments, expected.segments) << expected.actor;
    EXPECT_EQ(circles, expected.circles) << expected.actor;
    EXPECT_EQ(hash.Value(), expected.checksum) << "actor " << expected.actor;
  }
}

TEST(CollisionShapeLibrary, SizeOfTheSet) {
  // Arguments run top, left, right, bottom, so this is 800 wide and 600 high around the origin.
  const QelRect fullScreen(300, -400, 400, -300);
  int animations = 0, frames = 0, segments = 0, circles = 0, singleFrame = 0, fullScreenFirst = 0, onlyFullScreen = 0,
      longAnimations = 0, centred = 0;
  std::set<int> segmentActors, circleActors;
  for (int k = 0; k < ActorCount; ++k) {
    const CollisionActor& actor = Actor(k);
    animations += actor.GetAnimationCount();
    int actorFrames = 0;
    bool onlyScreen = true;
    ForEachFrame(actor, [&](int, int, const CollisionFrame& frame) {
      const QelRect& r = frame.GetBoundingRectangle(Collision2D::NoFlip);
      ++actorFrames;
      // A box counts as centred when the origin lies in its middle, as in {6, -6, 6, -6}; {124,
      // -4, 2, -125} is not.
      if (r.top == -r.bottom && r.left == -r.right) ++centred;
      const int s = static_cast<int>(frame.GetLineSegments().size());
      const int c = static_cast<int>(frame.GetCircles().size());
      segments += s;
      circles += c;
      if (s) segmentActors.insert(k);
      if (c) circleActors.insert(k);
      // One frame with another rectangle, or with any shape at all, is enough to take the actor
      // out of the count.
      if (r != fullScreen || s || c) onlyScreen = false;
    });
    for (int a = 0; a < actor.GetAnimationCount(); ++a) longAnimations += actor.GetAnimation(a)->GetFrameCount() > 1;
    frames += actorFrames;
    singleFrame += actorFrames == 1;
    fullScreenFirst += actor.GetFrame(0, 0)->GetBoundingRectangle(Collision2D::NoFlip) == fullScreen;
    onlyFullScreen += onlyScreen;
  }
  EXPECT_EQ(animations, 243);
  EXPECT_EQ(frames, 629);
  // The catalogue's 800 less the step of Level_9's slab between its lip and
  // its top, one in each of its ten frames: the top stands at the start
  // floor's height, over the lip, which lies under that floor.
  EXPECT_EQ(segments, 790);
  EXPECT_EQ(segmentActors.size(), 27u);
  EXPECT_EQ(circles, 124);
  EXPECT_EQ(circleActors, (std::set<int>{26, 38, 50, 80}));
  EXPECT_EQ(singleFrame, 119);
  // One more than onlyFullScreen: a single actor starts with the full rectangle but has a shape or
  // a different rectangle in some frame.
  EXPECT_EQ(fullScreenFirst, 96);
  EXPECT_EQ(onlyFullScreen, 95);
  EXPECT_EQ(longAnimations, 68);
  EXPECT_EQ(centred, 599);
}

// HFlip negates x, VFlip negates y and HVFlip both: (-4, 123) becomes (4, 123), (-4, -123) and (4,
// -123).
Point2D Mirrored(const Point2D& p, FlipVariant v) {
  const bool x = v == Collision2D::HVFlip || v == Collision2D::HFlip;
  const bool y = v == Collision2D::HVFlip || v == Collision2D::VFlip;
  return Point2D(x ? -p.x : p.x, y ? -p.y : p.y);
}

// Whole numbers, every shape inside its frame's rectangle, the ids the game
// compares with, no hot spots, and every shape carried in its mirrored forms
// (a mirrored segment runs from the mirrored b to the mirrored a).
TEST(CollisionShapeLibrary, EveryShapeIsWholeInsideItsFrameAndMirrored) {
  for (int k = 0; k < ActorCount; ++k) {
    ForEachFrame(Actor(k), [&](int a, int f, const CollisionFrame& frame) {
      const std::string where = std::to_string(k) + ":" + std::to_string(a) + ":" + std::to_string(f);
      const QelRect& r = frame.GetBoundingRectangle(Collision2D::NoFlip);
      for (const float v : {r.top, r.left, r.right, r.bottom}) EXPECT_TRUE(IsWhole(v)) << where;
      EXPECT_GT(r.top, r.bottom) << where;
      EXPECT_GT(r.right, r.left) << where;
      // Negating an axis also exchanges its two edges, so that top stays above bottom and left
      // stays left of right. The box {124, -4, 2, -125} becomes {124, -2, 4, -125} under HFlip and
      // {125, -2, 4, -124} under HVFlip.
      EXPECT_EQ(frame.GetBoundingRectangle(Collision2D::HVFlip), QelRect(-r.bottom, -r.right, -r.left, -r.top));
      EXPECT_EQ(frame.GetBoundingRectangle(Collision2D::HFlip), QelRect(r.top, -r.right, -r.left, r.bottom));
      EXPECT_EQ(frame.GetBoundingRectangle(Collision2D::VFlip), QelRect(-r.bottom, r.left, r.right, -r.top));
      EXPECT_TRUE(frame.GetHotSpots().empty()) << where;

      for (const auto& s : frame.GetLineSegments()) {
        const Math::LineSegment2D& l = s->GetLineSegment(Collision2D::NoFlip);
        for (const float v : {l.pointA.x, l.pointA.y, l.pointB.x, l.pointB.y}) EXPECT_TRUE(IsWhole(v)) << where;
        EXPECT_TRUE(Inside(l.pointA, r) && Inside(l.pointB, r)) << where;
        EXPECT_LE(s->GetUserId(), 3u) << where;
        for (const FlipVariant v : allVariants) {
          if (v == Collision2D::NoFlip) continue;
          // Under HFlip the segment from (-4, -123) to (-4, 123) becomes (4, 123) to (4, -123), so
          // pointA is compared with the mirrored pointB and the other way round.
          EXPECT_EQ(s->GetLineSegment(v).pointA, Mirrored(l.pointB, v)) << where << " variant " << v;
          EXPECT_EQ(s->GetLineSegment(v).pointB, Mirrored(l.pointA, v)) << where << " variant " << v;
        }
      }
      for (const auto& c : frame.GetCircles()) {
        const Math::Circle2D& circle = c->GetCircle(Collision2D::NoFlip);
        for (const float v : {circle.center.x, circle.center.y, circle.radius}) EXPECT_TRUE(IsWhole(v)) << where;
        // Shrinking the rectangle by the radius on each side turns "the whole circle fits" into a
        // test of its centre. The pusher's circle at (1, -54) with radius 10 just fits its box:
        // the bottom edge moves from -64 to -54, and the edge counts as inside.
        EXPECT_TRUE(Inside(circle.center, QelRect(r.top - circle.radius, r.left + circle.radius,
                                                  r.right - circle.radius, r.bottom + circle.radius)))
            << where;
        EXPECT_EQ(c->GetUserId(), 0u) << where;
        for (const FlipVariant v : allVariants) {
          EXPECT_EQ(c->GetCircle(v).center, Mirrored(circle.center, v)) << where << " variant " << v;
          EXPECT_EQ(c->GetCircle(v).radius, circle.radius) << where;
        }
      }
    });
  }
}

// The ends are ordered: a is compared with pointA and b with pointB, so the same line written the
// other way round does not match.
struct Seg {
  Point2D a;
  Point2D b;
  std::uint32_t id;
};

struct Circ {
  Point2D centre;
  float radius;
  std::uint32_t id;
};

// Frames first to last of one animation, each with this rectangle and these
// shapes, in the variant a sprite drawn with those flips collides with.
struct Spot {
  const char* what;
  int actor;
  FlipVariant variant;
  int animation;
  int first;
  int last;
  // Given as top, left, right, bottom, already in the row's variant, as are the shapes below;
  // nothing is mirrored before the comparison.
  QelRect box;
  std::vector<Seg> segments;
  std::vector<Circ> circles;
};

const QelRect pusherBox(64, -64, 64, -64);
const QelRect shellLarge(128, -128, 128, -128);
const QelRect electricBox(257, -6, 6, -257);
// The right side stands at x 5 while the top and bottom run to 6. The comparison is exact, so the
// values must not be evened out to make the corners meet.
const std::vector<Seg> electricSegments = {
    {{-4, 256}, {6, 256}, 3}, {{-4, -256}, {-4, 256}, 3}, {{5, 256}, {5, -256}, 3}, {{6, -256}, {-4, -256}, 3}};
const QelRect pillarBox(252, -32, 32, -252);

// An animation whose shapes change over time takes several rows: actor 141 has segments only in
// frames 1 to 5, and its rows for frame 0 and frames 6 to 8 list none. Empty lists are a claim
// too, since the number of shapes must match.
const Spot spots[] = {
    {"trackLine", 23, Collision2D::NoFlip, 0, 0, 0, {32, -32, 32, -32}, {}, {}},
    {"exit",
     30,
     Collision2D::NoFlip,
     0,
     0,
     0,
     {124, -4, 2, -125},
     {{{-4, -123}, {-4, 123}, 0}, {{2, 124}, {2, -125}, 0}},
     {}},
    {"exit drawn flipped left to right",
     30,
     Collision2D::HFlip,
     0,
     0,
     0,
     {124, -2, 4, -125},
     {{{4, 123}, {4, -123}, 0}, {{-2, -125}, {-2, 124}, 0}},
     {}},
    {"boxgen, open at the top",
     150,
     Collision2D::NoFlip,
     0,
     0,
     0,
     {44, -49, 49, -44},
     {{{-44, -5}, {-44, 44}, 1}, {{44, 44}, {44, -5}, 1}, {{44, -5}, {-44, -5}, 1}},
     {}},
    {"electric, first frame", 141, Collision2D::NoFlip, 0, 0, 0, electricBox, {}, {}},
    {"electric, live frames", 141, Collision2D::NoFlip, 0, 1, 5, electricBox, electricSegments, {}},
    {"electric, last frames", 141, Collision2D::NoFlip, 0, 6, 8, electricBox, {}, {}},
    {"shell SHOT", 38, Collision2D::NoFlip, 0, 0, 4, pusherBox, {}, {{{0, 0}, 1, 0}}},
    {"shell SHELLSTUCK1", 38, Collision2D::NoFlip, 1, 0, 3, shellLarge, {}, {}},
    {"shell DETONATE", 38, Collision2D::NoFlip, 2, 0, 5, pusherBox, {}, {}},
    {"shell SHELLSTUCK2", 38, Collision2D::NoFlip, 3, 0, 3, shellLarge, {}, {}},
    {"shell SHELLSTUCK3", 38, Collision2D::NoFlip, 4, 0, 3, shellLarge, {}, {}},
    {"shell SHELLSTUCK4", 38, Collision2D::NoFlip, 5, 0, 3, shellLarge, {}, {}},
    {"shell SHELLSTUCK5", 38, Collision2D::NoFlip, 6, 0, 3, shellLarge, {}, {}},
    {"shell DISSIPATE", 38, Collision2D::NoFlip, 7, 0, 6, shellLarge, {}, {}},
    {"pusher idle", 26, Collision2D::NoFlip, 0, 0, 5, pusherBox, {{{-8, 8}, {10, 8}, 3}}, {{{1, -54}, 10, 0}}},
    {"pusher run", 26, Collision2D::NoFlip, 1, 0, 5, pusherBox, {{{-5, 6}, {8, 6}, 3}}, {{{0, -54}, 10, 0}}},
    {"pusher backpedal", 26, Collision2D::NoFlip, 2, 0, 5, pusherBox, {{{-13, 7}, {1, 7}, 3}}, {{{0, -54}, 10, 0}}},
    {"pusher jump forward", 26, Collision2D::NoFlip, 3, 0, 0, pusherBox, {{{-5, 5}, {7, 5}, 3}}, {{{4, -54}, 10, 0}}},
    {"pusher jump back", 26, Collision2D::NoFlip, 4, 0, 0, pusherBox, {{{-10, 5}, {5, 5}, 3}}, {{{4, -54}, 10, 0}}},
    {"pusher death", 26, Collision2D::NoFlip, 5, 0, 3, pusherBox, {}, {{{0, -54}, 10, 0}}},
    {"pusher vovo",
     26,
     Collision2D::NoFlip,
     6,
     0,
     4,
     pusherBox,
     {{{-14, 1}, {5, 1}, 0}, {{-14, -60}, {-14, 1}, 0}, {{5, 1}, {5, -60}, 0}, {{5, -60}, {-14, -60}, 0}},
     {}},
    {"pusher crushed", 26, Collision2D::NoFlip, 7, 0, 3, pusherBox, {}, {{{0, -54}, 10, 0}}},
    {"cursor at rest", 9, Collision2D::NoFlip, 0, 0, 1, {6, -6, 6, -6}, {}, {}},
    {"cursor clicking, away from its tip", 9, Collision2D::NoFlip, 0, 2, 4, {-54, 54, 138, -138}, {}, {}},
    {"start", 1, Collision2D::NoFlip, 0, 0, 0, {20, -52, 53, -8}, {}, {}},
    {"start under the mouse", 1, Collision2D::NoFlip, 1, 0, 0, {20, -52, 52, -9}, {}, {}},
    {"pillar of Level_2, first frame",
     41,
     Collision2D::NoFlip,
     0,
     0,
     0,
     pillarBox,
     {{{-24, 250}, {23, 250}, 1},
      {{-25, -250}, {-24, 250}, 1},
      {{22, 251}, {22, -250}, 1},
      {{20, -250}, {-24, -250}, 2}},
     {}},
    {"pillar of Level_2, later frames",
     41,
     Collision2D::NoFlip,
     0,
     1,
     3,
     pillarBox,
     {{{-24, 250}, {23, 250}, 1},
      {{-24, -245}, {-24, 250}, 1},
      {{22, 251}, {22, -244}, 1},
      {{28, -250}, {-27, -250}, 2},
      {{-30, -251}, {-24, -245}, 0},
      {{22, -244}, {31, -250}, 0}},
     {}},
};

TEST(CollisionShapeLibrary, SpotValues) {
  for (const Spot& spot : spots) {
    SCOPED_TRACE(spot.what);
    const CollisionAnimation* animation = Actor(spot.actor).GetAnimation(spot.animation);
    ASSERT_NE(animation, nullptr);
    // Stops before GetFrame is asked for a frame the animation does not have.
    ASSERT_LT(spot.last, animation->GetFrameCount());
    for (int f = spot.first; f <= spot.last; ++f) {
      SCOPED_TRACE("frame " + std::to_string(f));
      const CollisionFrame& frame = *animation->GetFrame(f);
      EXPECT_EQ(frame.GetBoundingRectangle(spot.variant), spot.box);
      // The equal count is asserted first because the loop indexes the frame's list by the row's.
      // Segments must also come in the row's order, not merely be present.
      ASSERT_EQ(frame.GetLineSegments().size(), spot.segments.size());
      for (std::size_t i = 0; i < spot.segments.size(); ++i) {
        const auto& shape = *frame.GetLineSegments()[i];
        EXPECT_EQ(shape.GetLineSegment(spot.variant).pointA, spot.segments[i].a) << i;
        EXPECT_EQ(shape.GetLineSegment(spot.variant).pointB, spot.segments[i].b) << i;
        EXPECT_EQ(shape.GetUserId(), spot.segments[i].id) << i;
      }
      ASSERT_EQ(frame.GetCircles().size(), spot.circles.size());
      for (std::size_t i = 0; i < spot.circles.size(); ++i) {
        const auto& shape = *frame.GetCircles()[i];
        EXPECT_EQ(shape.GetCircle(spot.variant).center, spot.circles[i].centre) << i;
        EXPECT_EQ(shape.GetCircle(spot.variant).radius, spot.circles[i].radius) << i;
        EXPECT_EQ(shape.GetUserId(), spot.circles[i].id) << i;
      }
    }
  }
}

// Actors that read alike are still separate actors, and every frame owns its
// own shapes, also where an animation's frames all carry the same ones.
TEST(CollisionShapeLibrary, EqualEntriesStaySeparate) {
  const std::vector<std::vector<int>> alike = {{97, 102, 103, 104, 105, 106}, {43, 152, 166}, {23, 37}, {136, 148}};
  for (const auto& group : alike) {
    for (const int k : group) {
      // Equal saved bytes show that the contents agree, and different addresses that the actors
      // are still two objects.
      EXPECT_EQ(ActorBytes(Actor(k)), ActorBytes(Actor(group[0]))) << k;
      if (k != group[0]) {
        EXPECT_NE(&Actor(k), &Actor(group[0]));
      }
    }
  }
  // Two different actors, 79 and 47, agree in their first animation; only that animation is
  // compared.
  EXPECT_EQ(AnimationBytes(*Actor(79).GetAnimation(0)), AnimationBytes(*Actor(47).GetAnimation(0)));
  // 129 and 130 are near mirror images of each other, not exact ones.
  EXPECT_NE(ActorBytes(Actor(129)), ActorBytes(Actor(130)));

  // Collects the address of every actor, frame and shape while count goes up once for each. A
  // shape shared by two frames would enter the set once but be counted twice, leaving the set
  // smaller than count.
  std::set<const void*> parts;
  std::size_t count = 0;
  for (int k = 0; k < ActorCount; ++k) {
    parts.insert(&Actor(k));
    ++count;
    ForEachFrame(Actor(k), [&](int, int, const CollisionFrame& frame) {
      parts.insert(&frame);
      for (const auto& s : frame.GetLineSegments()) parts.insert(s.get());
      for (const auto& c : frame.GetCircles()) parts.insert(c.get());
      count += 1 + frame.GetLineSegments().size() + frame.GetCircles().size();
    });
  }
  // 1720 parts in all; the animations are not among them.
  EXPECT_EQ(count, 177u + 629u + 790u + 124u);
  EXPECT_EQ(parts.size(), count);
}

// --- Building ---------------------------------------------------------------

// Entry k names the actor from its first moment, the actors arrive in
// ascending k, each complete, and each build makes all of them anew.
TEST(CollisionShapeLibrary, BuildOrderAndFreshActors) {
  BuiltSet first;
  first.Build();
  BuiltSet second;
  int handed = 0;
  // Taken after the first build, so the difference below covers the second build alone.
  const long long before = GetBuilderAllocationCount();
  BuildCollisionActors(second.entries, [&](CollisionActor* actor) {
    // The entry is already set when the hand-over runs, and the actor already has all its
    // animations, so the receiver may use both at once.
    EXPECT_EQ(second.entries[handed], actor) << handed;
    const auto& expected = CollisionActorFigures::All()[static_cast<std::size_t>(handed)];
    EXPECT_EQ(actor->GetAnimationCount(), static_cast<int>(expected.framesPerAnimation.size())) << handed;
    second.list.emplace_back(actor);
    ++handed;
  });
  EXPECT_EQ(handed, ActorCount);
  // One counted allocation for each actor, animation and frame, 1049 together; the segments and
  // circles add nothing to this counter.
  EXPECT_EQ(GetBuilderAllocationCount() - before, 177 + 243 + 629);

  std::set<const CollisionActor*> all;
  for (int k = 0; k < ActorCount; ++k) {
    EXPECT_EQ(first.entries[k], first.list[static_cast<std::size_t>(k)].get());
    EXPECT_EQ(second.entries[k], second.list[static_cast<std::size_t>(k)].get());
    all.insert(first.entries[k]);
    all.insert(second.entries[k]);
    EXPECT_EQ(ActorBytes(*first.entries[k]), ActorBytes(*second.entries[k])) << k;
  }
  // Both sets are alive here, so no address can have been used again, and 354 different ones prove
  // that the second build shares no actor with the first.
  EXPECT_EQ(all.size(), 2u * ActorCount);
}

// An allocation failing inside actor k: the actors before k are in the list,
// entry k is null, the failure goes on to the caller and the partial actor is
// freed.
TEST(CollisionShapeLibrary, FailedAllocationLeavesTheActorsBefore) {
  struct Case {
    int actor;
    // The failing allocation, counted within the actor from 1 (the actor itself).
    long long within;
  };
  // The pusher's 42 are the actor, its 8 animations and their 33 frames (6, 6, 6, 1, 1, 4, 5 and
  // 4). Actor 176 ends at 3: itself, one animation, one frame.
  const Case cases[] = {
      {0, 1},    // the first allocation of the build
      {26, 2},   // the pusher's first animation
      {26, 42},  // the pusher's last frame, seven animations already joined
      {100, 1},  // an actor of its own
      {176, 3},  // the last allocation of the build
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("actor " + std::to_string(c.actor) + ", allocation " + std::to_string(c.within));
    BuiltSet set;
    // The failing allocation is numbered over the whole build: those of the actors before plus the
    // place within this one. Actor 0 has none before it, so its first case fails allocation 1.
    FailBuilderAllocation(AllocationsBefore(c.actor) + c.within);
    EXPECT_THROW(set.Build(), std::bad_alloc);
    // Switches the failure off again, so that it cannot strike a later build.
    FailBuilderAllocation(0);
    ASSERT_EQ(set.list.size(), static_cast<std::size_t>(c.actor));
    for (int k = 0; k < c.actor; ++k) EXPECT_EQ(set.entries[k], set.list[static_cast<std::size_t>(k)].get());
    EXPECT_EQ(set.entries[c.actor], nullptr);
  }
}

// A hand-over that refuses the actor (a full list) leaves it with the
// builder, which frees it.
TEST(CollisionShapeLibrary, RefusedHandOverFreesTheActor) {
  // Starts as a meaningless non-null value, the variable's own address, so that the null found
  // afterwards must have been written by the builder.
  CollisionActor* entry = reinterpret_cast<CollisionActor*>(&entry);
  // The exception from the hand-over must reach the caller with its own type, not be swallowed or
  // replaced.
  EXPECT_THROW(BuildCollisionActor(26, entry, [](CollisionActor*) { throw std::length_error("list<T> too long"); }),
               std::length_error);
  EXPECT_EQ(entry, nullptr);
}

// Failed builds give back what they took: repeated often enough, a partial
// actor kept alive per failure would need fresh pool chunks.
TEST(CollisionShapeLibrary, FailedBuildsLeakNothing) {
  // The latest point within the pusher, where 41 of its allocations have already succeeded and the
  // partial actor to be freed is at its largest.
  const long long failAt = AllocationsBefore(26) + 42;
  auto failOnce = [&] {
    BuiltSet set;
    FailBuilderAllocation(failAt);
    EXPECT_THROW(set.Build(), std::bad_alloc);
    FailBuilderAllocation(0);
  };
  // One failed build before the first count lets the pools grow to the size such a build needs;
  // after that, equal runs must not ask for more.
  failOnce();
  const std::vector<int> chunks = CollisionShapeTest::PartChunks();
  for (int i = 0; i < CollisionShapeTest::RunsToShowALoss; ++i) failOnce();
  EXPECT_EQ(CollisionShapeTest::PartChunks(), chunks);
}

// What a saved game does with the game's list: its count, then each actor's
// record in list order, read back into an empty list.
TEST(CollisionShapeLibrary, SavedListReadsBackByteForByte) {
  const BuiltSet& set = SharedSet();
  Core::MemoryFile file;
  file.WriteValue(static_cast<std::uint32_t>(set.list.size()));
  for (const auto& actor : set.list) actor->Save(file);

  Core::MemoryFile reader(file.GetBuffer().GetData(), file.GetBuffer().GetSize());
  std::uint32_t count = 0;
  reader.ReadValue(count);
  ASSERT_EQ(count, static_cast<std::uint32_t>(ActorCount));
  std::vector<std::unique_ptr<CollisionActor>> loaded;
  // All actors are made empty first and then loaded in list order. Each Load must take exactly the
  // bytes its Save wrote, or the next actor would start reading in the wrong place.
  for (std::uint32_t i = 0; i < count; ++i) loaded.emplace_back(new CollisionActor());
  for (const auto& actor : loaded) ASSERT_TRUE(actor->Load(reader));
  EXPECT_FALSE(reader.HasFailed());
  // Nothing left over means the count and the records account for the whole stream.
  EXPECT_EQ(reader.GetRemaining(), 0);

  Core::MemoryFile again;
  again.WriteValue(count);
  for (std::size_t k = 0; k < loaded.size(); ++k) {
    EXPECT_EQ(ActorBytes(*loaded[k]), ActorBytes(*set.list[k])) << k;
    loaded[k]->Save(again);
  }
  // Covers the whole stream, the leading count included, where the loop above compares one actor
  // at a time and so names the one that differs.
  EXPECT_EQ(again.GetBuffer().bytes, file.GetBuffer().bytes);
}

}  // namespace

}  // namespace CollisionShapes
