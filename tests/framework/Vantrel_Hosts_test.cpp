// A host is no crowd, and what an object rests on is never cut for a crowd
// elsewhere. At the game's physics settings, objects that carry or hold
// many bodies, a bucket whose box faces in and platforms without a body of
// their own, keep every body they carry; two objects that stand beside a
// crowd they overlap on neither axis meet each other; and piles resting on
// a floor cut into thousands of short pieces stand on it. Where a step has
// no more overlapping pairs, and no more sweeps against statics, than it
// affords, every pair whose rectangles overlap is handed to the narrow
// phase in every step and no crowd's line is said; where it has more, as
// under the biggest piles and hosts, no more bodies leave their host or go
// through their floor than in the same scene with the step's bounds out of
// reach.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "CollisionLayerTestSupport.h"
#include "Collision_Engine.h"
#include "GameHarness.h"
#include "GamePhysicsSettings.h"
#include "Physics_GravityForce.h"
#include "Vantrel_Game.h"
#include "Vantrel_GameObject.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Level.h"

namespace HostsTest {
namespace {

using Math::Point2D;

constexpr int CellSize = 100;

// The frames the scenes' objects show, kept for the whole program: a
// collision object points at its actor.
const Collision2D::CollisionActor& Actor(const CollisionTest::FrameSpec& frame) {
  static std::deque<std::unique_ptr<Collision2D::CollisionActor>> kept;
  kept.push_back(CollisionTest::MakeActor(frame));
  return *kept.back();
}

enum class Body { None, Falling };

// A game object at `at` showing `actor`, in the game's thickness, standing
// there from the first step; a body of mass 1 under gravity when asked, of
// a box of half side `half`.
Vantrel::GameObject* AddObject(Vantrel::Layer& layer, const Collision2D::CollisionActor& actor, Point2D at,
                               Body body, float half = 0.0f, const char* name = nullptr) {
  auto* object = ENGINE_NEW Vantrel::GameObject();
  if (name) object->SetName(name);
  object->SetPosition(at);
  Collision2D::DynamicObject* shape = CollisionTest::NewBox(actor);
  shape->SetCollisionThickness(GamePhysics::Thickness);
  object->AddCollision(shape, layer.GetCollisionLayerIndex());
  object->SetOldPosition(at);
  if (body == Body::Falling) {
    Physics2D::MassProperties mass(1.0f, 8.0f * half * half / 12.0f, {0.0f, 0.0f});
    object->AddPhysicalProperties(&mass, 0);
    object->AddForce(ENGINE_NEW Physics2D::GravityForce({0.0f, -1.0f}, 9.8f));
  }
  layer.AddGameObject(object);
  return object;
}

// Rows of `perRow` boxes with bodies, of half side `half`, `spacing` apart
// from `first` on and `rise` apart upwards, every other row shifted by half
// a spacing, `count` in all.
void AddRows(Vantrel::Layer& layer, int count, int perRow, float half, Point2D first, float spacing, float rise) {
  const Collision2D::CollisionActor& box = Actor(CollisionTest::SolidBoxFrame(half));
  for (int k = 0; k < count; ++k) {
    const int row = k / perRow;
    const float shift = row % 2 ? 0.5f * spacing : 0.0f;
    AddObject(layer, box,
              {first.x + spacing * static_cast<float>(k % perRow) + shift, first.y + rise * static_cast<float>(row)},
              Body::Falling, half);
  }
}

// Where a scene's bodies stay: their centres inside [left, right] x
// [bottom, top].
struct Hold {
  float left;
  float right;
  float bottom;
  float top;
};

// The crowd bounds a scene's steps keep: the engine's, or none within reach.
enum class Bounds { Engine, OutOfReach };

// A grid layer of the level over the area from `origin`, `width` by
// `height`, in cells of 100.
Vantrel::Layer& AddGridLayer(Vantrel::Level& level, Point2D origin, int width, int height) {
  auto* layer = ENGINE_NEW Vantrel::Layer(0.0f);
  level.AddLayer(layer);
  layer->SetCollisionProperties(origin, width, height, CellSize);
  return *layer;
}

// A game of one level at the game's physics settings whose layers and
// objects `build` adds, or of one grid layer whose objects `build` adds.
class Scene {
 public:
  using Build = std::function<void(Vantrel::Layer&)>;
  using BuildLevel = std::function<void(Vantrel::Level&)>;

  explicit Scene(const BuildLevel& build, Bounds bounds = Bounds::Engine) {
    std::vector<Harness::TestLevelFactory::Entry> levels{{"Hosts", [build](std::uint32_t) {
                                                            GamePhysics::Apply(
                                                                *Vantrel::Game::GetInstance()->GetPhysicsEngine());
                                                            auto* level = ENGINE_NEW Vantrel::Level();
                                                            build(*level);
                                                            return level;
                                                          }}};
    Vantrel::Game& game = harness.Start<Vantrel::Game>(ENGINE_NEW Harness::TestLevelFactory(std::move(levels)),
                                                       Harness::GameHarness::DefaultSettings(), 0);
    if (bounds == Bounds::OutOfReach) {
      constexpr std::int64_t Far = INT64_MAX / 4;
      game.GetCollisionEngine()->SetCrowdBounds({Far, Far});
    }
    harness.Boot();
  }
  Scene(Point2D origin, int width, int height, const Build& build, Bounds bounds = Bounds::Engine)
      : Scene([origin, width, height, build](Vantrel::Level& level) {
          build(AddGridLayer(level, origin, width, height));
        }, bounds) {}

  void Step() { harness.RunPasses(1); }

  Vantrel::GameObject& Find(const char* name) const {
    Vantrel::Layer::GameObjectList objects;
    harness.GetGame().GetCurrentLevel()->GetGameObjects(objects);
    for (Vantrel::GameObject* object : objects) {
      if (object->GetNameRef() == Core::String(name)) return *object;
    }
    throw std::logic_error(name);
  }

  // The first body whose centre is outside `hold`, described; empty when
  // there is none.
  std::string BodyOutside(const Hold& hold) const {
    std::string first;
    ForEachBodyOutside(hold, [&first](float x, float y) {
      if (first.empty()) first = "a body at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    });
    return first;
  }
  int BodiesOutside(const Hold& hold) const {
    int count = 0;
    ForEachBodyOutside(hold, [&count](float, float) { ++count; });
    return count;
  }

  // The first pair of the last step that no object of it was handed as a
  // candidate of the other, described; empty when there is none. A pair is
  // one whose swept rectangles overlap, one of which moved or updates on
  // idle, and whose lower slot collides with the upper's depth.
  std::string PairLeftOut() const {
    const Collision2D::CollisionLayer& layer = *harness.GetGame().GetCollisionEngine()->GetLayer(0);
    const std::int32_t slots = layer.GetDynamicObjectsNumber();
    for (std::int32_t lower = 1; lower < slots; ++lower) {
      const Collision2D::DynamicObject* a = layer.GetDynamicObject(lower);
      if (!a || !a->GetCollisionFrame()) continue;
      for (std::int32_t upper = lower + 1; upper < slots; ++upper) {
        const Collision2D::DynamicObject* b = layer.GetDynamicObject(upper);
        if (!b || !b->GetCollisionFrame() || !a->GetCanCollid(b->GetZCollision())) continue;
        if (!a->HasMoved() && !b->HasMoved() && !a->GetUpdateOnIdle() && !b->GetUpdateOnIdle()) continue;
        if (!Collision2D::RectanglesOverlap(a->GetSweptBoundingRectangle(), b->GetSweptBoundingRectangle())) continue;
        if (!Lists(*a, upper) && !Lists(*b, lower)) {
          return "slots " + std::to_string(lower) + " and " + std::to_string(upper);
        }
      }
    }
    return {};
  }

  std::vector<std::string> CrowdLines() const {
    std::vector<std::string> lines;
    for (const std::string& line : harness.GetReports()) {
      if (line.find("Collision layer ") == 0) lines.push_back(line);
    }
    return lines;
  }

 private:
  template <typename Outside>
  void ForEachBodyOutside(const Hold& hold, Outside&& outside) const {
    Vantrel::Layer::GameObjectList objects;
    harness.GetGame().GetCurrentLevel()->GetGameObjects(objects);
    for (const Vantrel::GameObject* object : objects) {
      Math::Vector2D velocity;
      if (!object->GetVelocity(&velocity)) continue;
      const float x = object->GetPositionX();
      const float y = object->GetPositionY();
      if (x < hold.left || x > hold.right || y < hold.bottom || y > hold.top) outside(x, y);
    }
  }

  static bool Lists(const Collision2D::DynamicObject& owner, std::int32_t other) {
    for (std::int32_t k = 0; k < owner.GetCandidatesCount(); ++k) {
      if (owner.GetCandidate(k) == other) return true;
    }
    return false;
  }

  Harness::GameHarness harness;
};

// --- Hosts --------------------------------------------------------------------

struct HostCase {
  const char* name;
  Point2D origin;
  int width;
  int height;
  Scene::Build build;
  Hold hold;
  int steps;
};

// A bucket without a body, its box facing in, of half side `half` about the
// origin, holding `count` bodies of side 20 in rows of `perRow` from its
// floor up.
HostCase Bucket(const char* name, float half, int count, int perRow) {
  const float spacing = (2.0f * half - 40.0f) / static_cast<float>(perRow);
  return {name,
          {-half - 50.0f, -half - 50.0f},
          static_cast<int>(2.0f * half + 100.0f),
          static_cast<int>(2.0f * half + 100.0f),
          [half, count, perRow, spacing](Vantrel::Layer& layer) {
            AddObject(layer, Actor(CollisionTest::BoxFrame(half)), {0.0f, 0.0f}, Body::None);
            AddRows(layer, count, perRow, 10.0f, {20.0f - half, 11.0f - half}, spacing, 22.0f);
          },
          {-half, half, -half, half},
          120};
}

// A platform without a body, 1,500 by 20 with its top at 10, carrying
// `count` crates of side 20 in rows of 70 from its top up, between two
// static walls standing on its ends.
HostCase Platform(const char* name, int count, int steps) {
  return {name,
          {-800.0f, -100.0f},
          1600,
          1000,
          [count](Vantrel::Layer& layer) {
            AddObject(layer, Actor(CollisionTest::SolidBoxFrame(750.0f, 10.0f)), {0.0f, 0.0f}, Body::None);
            layer.AddCollisionData(Point2D(-750.0f, 800.0f), Point2D(-750.0f, 10.0f), 0, 1);
            layer.AddCollisionData(Point2D(750.0f, 10.0f), Point2D(750.0f, 800.0f), 0, 2);
            AddRows(layer, count, 70, 10.0f, {-735.0f, 21.0f}, 1440.0f / 70.0f, 21.0f);
          },
          {-750.0f, 750.0f, 10.0f, 1000.0f},
          steps};
}

// Nine crates of side 10 on a platform 100 by 10 and 60 coins of side 6
// without a body floating above them, all in the grid's first cell.
HostCase PlatformUnderCoins() {
  return {"a platform of nine crates under a cloud of coins",
          {0.0f, 0.0f},
          400,
          400,
          [](Vantrel::Layer& layer) {
            AddObject(layer, Actor(CollisionTest::SolidBoxFrame(50.0f, 5.0f)), {50.0f, 10.0f}, Body::None);
            const Collision2D::CollisionActor& coin = Actor(CollisionTest::SolidBoxFrame(3.0f));
            for (int k = 0; k < 60; ++k) {
              AddObject(layer, coin,
                        {6.0f + 8.8f * static_cast<float>(k % 10), 45.0f + 8.0f * static_cast<float>(k / 10)},
                        Body::None);
            }
            AddRows(layer, 9, 9, 5.0f, {8.0f, 20.5f}, 10.5f, 11.0f);
          },
          {0.0f, 100.0f, 15.0f, 100.0f},
          120};
}

TEST(HostTest, AHostKeepsEveryBodyItCarriesAndMeetsItEveryStep) {
  const HostCase cases[] = {
      Bucket("a bucket 400 wide holding 100 bodies", 200.0f, 100, 15),
      Bucket("a bucket 1,000 wide holding 500 bodies", 500.0f, 500, 40),
      Platform("a platform carrying 70 crates in a row", 70, 120),
      // Fifteen rows: as on a step that tests every pair, the pile sinks into
      // the platform under its own weight after a second, so it stands for
      // three quarters of one.
      Platform("a platform carrying 1,000 crates stacked", 1000, 45),
      PlatformUnderCoins(),
  };
  for (const HostCase& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene(c.origin, c.width, c.height, c.build);
    for (int step = 1; step <= c.steps; ++step) {
      scene.Step();
      ASSERT_EQ(scene.PairLeftOut(), "") << "step " << step;
      ASSERT_EQ(scene.BodyOutside(c.hold), "") << "step " << step;
    }
    EXPECT_EQ(scene.CrowdLines(), std::vector<std::string>{});
  }
}

// --- Beside a crowd -------------------------------------------------------------

// Boxes A and B of side 20 driven ten units into each other every other
// step and back the next, in the grid's first cell, beside a crowd there
// that neither overlaps, and one more box of side 20 beside it all.
struct BesideCase {
  const char* name;
  Scene::Build crowd;
};

TEST(HostTest, TwoObjectsBesideACrowdMeetEveryStepTheyOverlap) {
  const BesideCase cases[] = {
      {"70 boxes of side 20 stacked 5 units below them",
       [](Vantrel::Layer& layer) {
         const Collision2D::CollisionActor& box = Actor(CollisionTest::SolidBoxFrame(10.0f));
         for (int k = 0; k < 70; ++k) AddObject(layer, box, {45.0f, 25.0f}, Body::None);
       }},
      {"a column of 70 boxes a unit wide below them",
       [](Vantrel::Layer& layer) {
         const Collision2D::CollisionActor& box = Actor(CollisionTest::SolidBoxFrame(0.5f));
         for (int k = 0; k < 70; ++k) AddObject(layer, box, {45.0f, 0.5f + 0.5f * static_cast<float>(k)}, Body::None);
       }},
  };
  constexpr int Steps = 40;
  for (const BesideCase& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene({0.0f, 0.0f}, 400, 400, [&c](Vantrel::Layer& layer) {
      const Collision2D::CollisionActor& box = Actor(CollisionTest::SolidBoxFrame(10.0f));
      AddObject(layer, box, {35.0f, 50.0f}, Body::None, 0.0f, "a");
      AddObject(layer, box, {65.0f, 50.0f}, Body::None, 0.0f, "b");
      AddObject(layer, box, {90.0f, 25.0f}, Body::None);
      c.crowd(layer);
    });
    // The level's objects join its layer in its first step.
    scene.Step();
    Vantrel::GameObject& a = scene.Find("a");
    Vantrel::GameObject& b = scene.Find("b");
    int overlapping = 0;
    for (int step = 1; step <= Steps; ++step) {
      const bool closing = step % 2 == 1;
      a.SetPosition(closing ? 45.0f : 35.0f, 50.0f);
      b.SetPosition(closing ? 55.0f : 65.0f, 50.0f);
      scene.Step();
      if (!closing) continue;
      ++overlapping;
      ASSERT_TRUE(a.GetCollisionResults().IsCollidedWithSprite("b", true) ||
                  b.GetCollisionResults().IsCollidedWithSprite("a", true))
          << "step " << step;
    }
    EXPECT_EQ(overlapping, Steps / 2);
    EXPECT_EQ(scene.CrowdLines(), std::vector<std::string>{});
  }
}

// --- A pile on a finely cut floor -----------------------------------------------

// Rows of 50 bodies of side 40, 44 apart, on a floor 2,400 long at y -300
// made of one-unit segments, between two walls.
TEST(HostTest, APileOnAFloorOfOneUnitSegmentsStandsOnIt) {
  constexpr float Wide = 1200.0f;
  constexpr float Floor = -300.0f;
  constexpr int Steps = 240;
  for (const int bodies : {200, 400}) {
    SCOPED_TRACE(std::to_string(bodies) + " bodies");
    Scene scene({-Wide, Floor}, static_cast<int>(2.0f * Wide), 1000, [bodies](Vantrel::Layer& layer) {
      for (int k = 0; k < static_cast<int>(2.0f * Wide); ++k) {
        const float x = static_cast<float>(k) - Wide;
        layer.AddCollisionData(Point2D(x, Floor), Point2D(x + 1.0f, Floor), 0, 1);
      }
      layer.AddCollisionData(Point2D(-Wide, 700.0f), Point2D(-Wide, Floor), 0, 2);
      layer.AddCollisionData(Point2D(Wide, Floor), Point2D(Wide, 700.0f), 0, 3);
      AddRows(layer, bodies, 50, 20.0f, {60.0f - Wide, Floor + 21.0f}, 44.0f, 41.0f);
    });
    for (int step = 1; step <= Steps; ++step) {
      scene.Step();
      ASSERT_EQ(scene.BodyOutside({-Wide, Wide, Floor, 1000.0f}), "") << "step " << step;
    }
    EXPECT_EQ(scene.CrowdLines(), std::vector<std::string>{});
  }
}

// --- Past what a step affords ---------------------------------------------------

// The same scene run with the engine's crowd bounds and with them out of
// reach: the bodies outside `hold` after `steps` steps in each, and the
// crowd lines the bounded run says.
struct Outside {
  int bounded = 0;
  int outOfReach = 0;
  std::vector<std::string> lines;
};

Outside CountOutside(const Scene::BuildLevel& build, const Hold& hold, int steps) {
  Outside outside;
  for (const Bounds bounds : {Bounds::Engine, Bounds::OutOfReach}) {
    Scene scene(build, bounds);
    for (int step = 1; step <= steps; ++step) scene.Step();
    if (bounds == Bounds::Engine) {
      outside.bounded = scene.BodiesOutside(hold);
      outside.lines = scene.CrowdLines();
    } else {
      outside.outOfReach = scene.BodiesOutside(hold);
    }
  }
  return outside;
}

// Bodies resting on a floor or carried by a host each meet a few others and
// come near far fewer statics than a crowd: no step cuts anything of
// theirs, however many of them there are, and no crowd's line is said.
void ExpectNoMoreOutsideThanOutOfReach(const Scene::BuildLevel& build, const Hold& hold, int steps) {
  const Outside outside = CountOutside(build, hold, steps);
  EXPECT_LE(outside.bounded, outside.outOfReach) << "out of reach: " << outside.outOfReach;
  EXPECT_EQ(outside.lines, std::vector<std::string>{});
}

// A floor along y 0, on the boundary of two rows of cells so that both list
// every piece of it: `pieces` segments of `length` end to end, centred on
// x 0, and, when asked, as many circles of radius 0.5 centred on their
// middles, between two walls.
struct Floor {
  int pieces;
  float length;
  bool circles;
  float Half() const { return 0.5f * static_cast<float>(pieces) * length; }
  // A layer over the floor and 1,000 units above it, the floor laid in.
  Vantrel::Layer& Add(Vantrel::Level& level) const {
    Vantrel::Layer& layer =
        AddGridLayer(level, {-Half() - 100.0f, -100.0f}, static_cast<int>(2.0f * Half()) + 200, 1100);
    for (int k = 0; k < pieces; ++k) {
      const float x = -Half() + length * static_cast<float>(k);
      layer.AddCollisionData(Point2D(x, 0.0f), Point2D(x + length, 0.0f), 0, 1);
      if (circles) layer.AddCollisionData(Point2D(x + 0.5f * length, 0.0f), 0.5f, 0, 2);
    }
    layer.AddCollisionData(Point2D(-Half(), 900.0f), Point2D(-Half(), 0.0f), 0, 3);
    layer.AddCollisionData(Point2D(Half(), 0.0f), Point2D(Half(), 900.0f), 0, 4);
    return layer;
  }
};

struct FloorCase {
  const char* name;
  Floor floor;
  // In each of `layers` layers, a floor of its own under `bodies` bodies of
  // half side `half` in rows of `perRow`, `spacing` apart, the lowest
  // `drop` above the floor and the rows that much further apart.
  int layers;
  int bodies;
  int perRow;
  float half;
  float spacing;
  float drop;
  int steps;
};

TEST(HostTest, BodiesOnAFinelyCutFloorGoThroughItNoMoreThanWithTheBoundsOutOfReach) {
  // Every static segment slot: the floor and its two walls.
  constexpr int Pieces = Core::LastStaticLineSegmentSlot - 2;
  const Floor fine{Pieces, 1.0f, true};
  const FloorCase cases[] = {
      {"1,000 bodies of side 10 in rows of 220, dropped", fine, 1, 1000, 220, 5.0f, 13.5f, 20.0f, 75},
      {"200 bodies of side 40 in each of 2 layers, dropped", fine, 2, 200, 50, 20.0f, 44.0f, 20.0f, 45},
      {"200 bodies of side 40 in each of 3 layers, dropped", fine, 3, 200, 50, 20.0f, 44.0f, 20.0f, 45},
      {"200 bodies of side 40 in each of 6 layers", fine, 6, 200, 50, 20.0f, 44.0f, 1.0f, 45},
      {"2,000 bodies of side 40 in rows of 100 on segments alone", {Pieces, 1.5f, false}, 1, 2000, 100, 20.0f, 44.0f,
       1.0f, 180},
  };
  for (const FloorCase& c : cases) {
    SCOPED_TRACE(c.name);
    const float above = c.floor.circles ? 0.5f : 0.0f;
    // Rows centred on the floor, every other one shifted by half a spacing.
    const float first = -0.5f * c.spacing * (static_cast<float>(c.perRow) - 0.5f);
    ExpectNoMoreOutsideThanOutOfReach(
        [&c, above, first](Vantrel::Level& level) {
          for (int k = 0; k < c.layers; ++k) {
            AddRows(c.floor.Add(level), c.bodies, c.perRow, c.half, {first, above + c.half + c.drop}, c.spacing,
                    2.0f * c.half + c.drop);
          }
        },
        {-c.floor.Half(), c.floor.Half(), 0.0f, 1000.0f}, c.steps);
  }
}

TEST(HostTest, AHostOfThousandsKeepsAsManyBodiesAsWithTheBoundsOutOfReach) {
  struct Case {
    const char* name;
    Scene::BuildLevel build;
    Hold hold;
    int steps;
  } const cases[] = {
      {"a platform 4,000 wide carrying 3,100 bodies",
       [](Vantrel::Level& level) {
         Vantrel::Layer& layer = AddGridLayer(level, {-2100.0f, -100.0f}, 4200, 1000);
         AddObject(layer, Actor(CollisionTest::SolidBoxFrame(2000.0f, 10.0f)), {0.0f, 0.0f}, Body::None);
         layer.AddCollisionData(Point2D(-2000.0f, 800.0f), Point2D(-2000.0f, 10.0f), 0, 1);
         layer.AddCollisionData(Point2D(2000.0f, 10.0f), Point2D(2000.0f, 800.0f), 0, 2);
         AddRows(layer, 3100, 190, 10.0f, {-1985.0f, 21.0f}, 3900.0f / 190.0f, 21.0f);
       },
       {-2000.0f, 2000.0f, 10.0f, 1000.0f},
       45},
      {"a bucket 2,000 by 500 holding 1,500 bodies",
       [](Vantrel::Level& level) {
         Vantrel::Layer& layer = AddGridLayer(level, {-1100.0f, -350.0f}, 2200, 700);
         AddObject(layer, Actor(CollisionTest::BoxFrame(1000.0f, 250.0f)), {0.0f, 0.0f}, Body::None);
         AddRows(layer, 1500, 100, 10.0f, {-980.0f, -239.0f}, 1960.0f / 100.0f, 22.0f);
       },
       {-1000.0f, 1000.0f, -250.0f, 250.0f},
       135},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectNoMoreOutsideThanOutOfReach(c.build, c.hold, c.steps);
  }
}

}  // namespace
}  // namespace HostsTest
