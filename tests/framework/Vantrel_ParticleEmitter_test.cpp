/*
 * Pins down the random helpers, the emitter shapes that place new particles, their registry
 * defaults and their saved records. The random tests rest on the one shared engine generator: a
 * test seeds it, calls the code, and compares with a private generator replayed from seed 1,
 * through UnitAfter for the value drawn and DrawsMadeBy for the number of draws. Draw counts,
 * shapes and defaults are tables run by parameterized tests, so a new emitter class takes a row in
 * each. The record tests compare saved bytes with a hand-built image or with a second save.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "ByteImage.h"
#include "Core_File.h"
#include "Core_Random.h"
#include "Vantrel_ParticleEmitter.h"

namespace {

using Vantrel::ParticleEmitter;

// The number the engine generator gives after `draws` draws from seed 1.
float UnitAfter(int draws) {
  Core::Random random(1);
  int value = 0;
  // Each pass overwrites the value, so UnitAfter(2) is the second number alone, not a sum. Zero
  // draws give 0.
  for (int i = 0; i < draws; ++i) value = random.Next();
  // The exact comparisons below depend on this same float division; another way of scaling could
  // differ in the last bit.
  return static_cast<float>(value) / 32767.0f;
}

// How many engine draws `call` made.
int DrawsMadeBy(const std::function<void()>& call) {
  // The shared generator must start from the same seed as the replay, because draws are counted by
  // stepping the replay until both states agree.
  Core::SeedRand(1);
  call();
  const std::uint32_t after = Core::Random::Engine().GetState();
  Core::Random replay(1);
  // The state is compared before stepping, so a call that draws nothing gives 0. After 99 draws
  // without a match the search gives up with -1, which no row of the table expects.
  for (int draws = 0; draws < 100; ++draws) {
    if (replay.GetState() == after) return draws;
    replay.Next();
  }
  return -1;
}

TEST(RandomRanges, RandomIntUpToRoundsHalfDownFromSeedOne) {
  Core::SeedRand(1);
  // Reseeding before each loop gives the three calls the same draws. The second draw, for example,
  // yields 2 for a limit of 3, -2 for a limit of -3, and 5 + 2 = 7 for the range 5 to 8.
  const int expected[] = {0, 2, 1, 2, 2, 1, 1, 3};
  for (const int value : expected) EXPECT_EQ(Vantrel::RandomIntUpTo(3), value);
  Core::SeedRand(1);
  for (const int value : expected) EXPECT_EQ(Vantrel::RandomIntUpTo(-3), -value);
  Core::SeedRand(1);
  for (const int value : expected) EXPECT_EQ(Vantrel::RandomInt(5, 8), 5 + value);
}

TEST(RandomRanges, EndValuesAreHalfAsLikely) {
  Core::SeedRand(7);
  int counts[4] = {};
  for (int i = 0; i < 60000; ++i) ++counts[Vantrel::RandomIntUpTo(3)];
  // Rounding a number between 0 and 3 gives 0 only below 0.5 and 3 only above 2.5, half the width
  // that 1 and 2 have. Of 60000 draws that is 10000, 20000, 20000 and 10000. The tolerances are
  // over six standard deviations wide.
  EXPECT_NEAR(counts[0], 10000, 600);
  EXPECT_NEAR(counts[1], 20000, 800);
  EXPECT_NEAR(counts[2], 20000, 800);
  EXPECT_NEAR(counts[3], 10000, 600);
}

TEST(RandomRanges, ExtremeIntegerRangesSaturateInsteadOfOverflowing) {
  for (int i = 0; i < 200; ++i) {
    // The span from the smallest to the largest int does not fit an int, so a plain subtraction of
    // the ends would overflow.
    const int value = Vantrel::RandomInt(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    (void)value;  // any int is right; the sanitizer build catches a wrap
    const int up = Vantrel::RandomIntUpTo(std::numeric_limits<int>::min());
    EXPECT_LE(up, 0);
  }
}

TEST(RandomRanges, ValuesFollowTheFormulas) {
  Core::SeedRand(1);
  EXPECT_EQ(Vantrel::RandomFloat(2.0f, 12.0f), 2.0f + 10.0f * UnitAfter(1));
  const Math::Point2D p = Vantrel::RandomPoint(Math::Point2D(0, 10), Math::Point2D(4, 30));
  // RandomFloat above took the first draw. Both coordinates use the second one, so a random point
  // lies on the segment between the two ends and does not fill the box they span.
  const float u = UnitAfter(2);
  EXPECT_EQ(p, Math::Point2D(4.0f * u, 10.0f + 20.0f * u));
}

TEST(RandomRanges, ColoursLieOnTheLineBetweenTheEnds) {
  Core::SeedRand(1);
  const Math::Color red(1, 0, 0, 1);
  const Math::Color blue(0, 0, 1, 1);
  for (int i = 0; i < 500; ++i) {
    const Math::Color c = Vantrel::RandomColor(red, blue);
    // One fraction drives all channels: red falls from 1 to 0 just as blue rises from 0 to 1, so
    // their sum stays 1. Separate draws per channel would break this.
    ASSERT_NEAR(c.r + c.b, 1.0f, 1e-6f);
    ASSERT_EQ(c.g, 0.0f);
    ASSERT_EQ(c.a, 1.0f);
  }
}

// Each function and each shape draws its fixed number of times per call.
struct DrawCountCase {
  // Becomes the last part of the test's name, so it must be unique in its table and use characters
  // gtest accepts there.
  const char* name;
  std::function<void()> call;
  int draws;
};

class DrawCounts : public testing::TestWithParam<DrawCountCase> {};

TEST_P(DrawCounts, OneDrawPerRandomValue) { EXPECT_EQ(DrawsMadeBy(GetParam().call), GetParam().draws); }

template <typename E>
std::function<void()> Emit() {
  // The emitter is built inside the call, after the generator is seeded, so a draw made by a
  // constructor would be counted too.
  return [] {
    E emitter;
    Math::Point2D p;
    Math::Vector2D d;
    emitter.GetPositionAndDirection(0.016f, p, d);
  };
}

// Changing one of these counts shifts all later numbers of a seeded run. The Disk's two draws are
// distance and angle, and the FilledRectangle's three are side, x and y, in the order the
// EmitterDraws tests fix.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrawCounts,
    testing::Values(
        DrawCountCase{"RandomFloat", [] { Vantrel::RandomFloat(0, 1); }, 1},
        DrawCountCase{"RandomIntUpTo", [] { Vantrel::RandomIntUpTo(9); }, 1},
        DrawCountCase{"RandomInt", [] { Vantrel::RandomInt(-4, 9); }, 1},
        DrawCountCase{"RandomPoint", [] { Vantrel::RandomPoint(Math::Point2D(), Math::Point2D(1, 1)); }, 1},
        DrawCountCase{"RandomColor", [] { Vantrel::RandomColor(Math::Color(), Math::Color(1, 1, 1, 1)); }, 1},
        DrawCountCase{"ScriptlessBase", Emit<ParticleEmitter>(), 0},
        DrawCountCase{"Point", Emit<Vantrel::PointEmitter>(), 1},
        DrawCountCase{"Line", Emit<Vantrel::LineEmitter>(), 1},
        DrawCountCase{"Circle", Emit<Vantrel::CircleEmitter>(), 1},
        DrawCountCase{"Disk", Emit<Vantrel::DiskEmitter>(), 2},
        DrawCountCase{"Rectangle", Emit<Vantrel::RectangleEmitter>(), 2},
        DrawCountCase{"FilledRectangle", Emit<Vantrel::FilledRectangleEmitter>(), 3}),
    [](const testing::TestParamInfo<DrawCountCase>& info) { return info.param.name; });

// Shapes: every emitted position and direction satisfies the case's check.
struct ShapeCase {
  const char* name;
  // A factory rather than an emitter: the object is allocated when its test runs and owned by that
  // test, not by the static table.
  std::function<ParticleEmitter*()> make;
  std::function<void(const Math::Point2D&, const Math::Vector2D&)> check;
};

class EmitterShapes : public testing::TestWithParam<ShapeCase> {};

TEST_P(EmitterShapes, EveryDrawSatisfiesTheShape) {
  Core::SeedRand(3);
  Core::SmartPtr<ParticleEmitter> emitter(GetParam().make());
  for (int i = 0; i < 2000; ++i) {
    // The start values lie outside the shapes, so an emitter that leaves an output untouched fails
    // its check.
    Math::Point2D p(-999, -999);
    Math::Vector2D d(-999, -999);
    emitter->GetPositionAndDirection(0.0f, p, d);
    GetParam().check(p, d);
    // Stops at the first bad draw, which keeps one fault from printing up to 2000 failures.
    if (testing::Test::HasFailure()) return;
  }
}

// Tolerance for values that come out of a sine or cosine; values that should be exact are compared
// with EXPECT_EQ.
constexpr float Near = 1e-4f;

// The angles are in degrees, counted from the x axis towards y, so 90 gives the direction (0, 1).
// The caller must take ownership of the answer.
ParticleEmitter* Point(float from, float to) {
  auto* e = ENGINE_NEW Vantrel::PointEmitter(Math::Point2D(3, 4));
  e->minimumAngle = from;
  e->maximumAngle = to;
  return e;
}

const ShapeCase shapeCases[] = {
    {"PointStraightUp", [] { return Point(90, 90); },
     [](const Math::Point2D& p, const Math::Vector2D& d) {
       EXPECT_EQ(p, Math::Point2D(3, 4));
       EXPECT_NEAR(d.x, 0.0f, Near);
       EXPECT_NEAR(d.y, 1.0f, Near);
     }},
    {"PointWholeCircleUnitDirections", [] { return Point(0, 360); },
     [](const Math::Point2D&, const Math::Vector2D& d) { EXPECT_NEAR(d.Length(), 1.0f, Near); }},
    {"LineOnTheAxisLeavingUp",
     [] { return ENGINE_NEW Vantrel::LineEmitter(Math::Point2D(0, 0), Math::Point2D(10, 0)); },
     [](const Math::Point2D& p, const Math::Vector2D& d) {
       EXPECT_EQ(p.y, 0.0f);
       EXPECT_GE(p.x, 0.0f);
       EXPECT_LE(p.x, 10.0f);
       EXPECT_EQ(d, Math::Vector2D(0, 1));
     }},
    {"DegenerateLineGivesAAndNoDirection",
     [] { return ENGINE_NEW Vantrel::LineEmitter(Math::Point2D(2, 5), Math::Point2D(2, 5)); },
     [](const Math::Point2D& p, const Math::Vector2D& d) {
       // A line of no length has no normal. The direction is the zero vector rather than the NaN
       // that a division by the length would give.
       EXPECT_EQ(p, Math::Point2D(2, 5));
       EXPECT_EQ(d.Length(), 0.0f);
     }},
    {"CircleOutlineLeavingOutwards",
     [] {
       auto* e = ENGINE_NEW Vantrel::CircleEmitter();
       e->center = Math::Point2D(5, -5);
       return e;
     },
     [](const Math::Point2D& p, const Math::Vector2D& d) {
       EXPECT_NEAR(p.DistanceTo(Math::Point2D(5, -5)), 100.0f, 1e-3f);
       // The offset from the centre over the default radius of 100 is the unit direction, so
       // particles leave straight outwards.
       EXPECT_NEAR((p.x - 5.0f) / 100.0f, d.x, Near);
       EXPECT_NEAR((p.y + 5.0f) / 100.0f, d.y, Near);
     }},
    {"DiskOfRadiusZeroGivesTheCentre",
     [] {
       auto* e = ENGINE_NEW Vantrel::DiskEmitter();
       e->center = Math::Point2D(7, 8);
       e->radius = 0.0f;
       return e;
     },
     [](const Math::Point2D& p, const Math::Vector2D& d) {
       EXPECT_EQ(p, Math::Point2D(7, 8));
       // With radius 0 the position says nothing about the direction, which therefore still has to
       // come from the drawn angle.
       EXPECT_NEAR(d.Length(), 1.0f, Near);
     }},
    {"DiskInside", [] { return ENGINE_NEW Vantrel::DiskEmitter(); },
     [](const Math::Point2D& p, const Math::Vector2D&) { EXPECT_LE(p.DistanceTo(Math::Point2D()), 100.001f); }},
    {"RectangleOutlineWithSideNormals", [] { return ENGINE_NEW Vantrel::RectangleEmitter(0, 0, 100, 100); },
     [](const Math::Point2D& p, const Math::Vector2D& d) {
       // The direction tells which side was drawn. Each side has its outward normal, so a particle
       // leaving downwards must sit on y = 0, and the last branch accepts nothing but the left
       // side.
       if (d == Math::Vector2D(0, -1)) {
         EXPECT_EQ(p.y, 0.0f);
       } else if (d == Math::Vector2D(1, 0)) {
         EXPECT_EQ(p.x, 100.0f);
       } else if (d == Math::Vector2D(0, 1)) {
         EXPECT_EQ(p.y, 100.0f);
       } else {
         EXPECT_EQ(d, Math::Vector2D(-1, 0));
         EXPECT_EQ(p.x, 0.0f);
       }
       EXPECT_TRUE(p.x >= 0 && p.x <= 100 && p.y >= 0 && p.y <= 100);
     }},
    {"FilledRectangleInside", [] { return ENGINE_NEW Vantrel::FilledRectangleEmitter(10, 20, 100, 50); },
     [](const Math::Point2D& p, const Math::Vector2D& d) {
       // The constructor takes a corner and then a size: from (10, 20), 100 wide and 50 high, the
       // box ends at (110, 70).
       EXPECT_TRUE(p.x >= 10 && p.x <= 110 && p.y >= 20 && p.y <= 70) << p.x << ", " << p.y;
       // Only the four axis directions of length 1 give exactly 1 here; a unit diagonal would give
       // about 1.41.
       EXPECT_EQ(std::fabs(d.x) + std::fabs(d.y), 1.0f);
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, EmitterShapes, testing::ValuesIn(shapeCases),
                         [](const testing::TestParamInfo<ShapeCase>& info) { return info.param.name; });

TEST(EmitterDraws, DiskDrawsTheDistanceBeforeTheAngle) {
  Core::SeedRand(1);
  Vantrel::DiskEmitter disk;
  disk.radius = 50.0f;
  Math::Point2D p;
  Math::Vector2D d;
  disk.GetPositionAndDirection(0.0f, p, d);
  // The distance is linear in the first draw, so half of the particles fall within half the
  // radius, a quarter of the area: the disk is denser at its centre. Swapping the two draws would
  // change both results below.
  const float r = 50.0f * UnitAfter(1);
  const float a = 6.2831855f * UnitAfter(2);
  EXPECT_EQ(d, Math::Vector2D(std::cos(a), std::sin(a)));
  EXPECT_EQ(p, Math::Point2D(r * std::cos(a), r * std::sin(a)));
}

TEST(EmitterDraws, FilledRectangleDrawsTheSideFirst) {
  Core::SeedRand(1);
  Vantrel::FilledRectangleEmitter box(10, 20, 100, 50);
  Math::Point2D p;
  Math::Vector2D d;
  box.GetPositionAndDirection(0.0f, p, d);
  EXPECT_EQ(d, Math::Vector2D(0, -1));  // the first draw of seed 1 gives side 0
  // The side took the first draw, so x uses the second and y the third. Corner and size enter as
  // 10 + 100u and 20 + 50u.
  EXPECT_EQ(p, Math::Point2D(10.0f + 100.0f * UnitAfter(2), 20.0f + 50.0f * UnitAfter(3)));
}

// Registry defaults, one row per class.
struct DefaultCase {
  const char* className;
  std::function<void(ParticleEmitter&)> check;
};

class EmitterRegistry : public testing::TestWithParam<DefaultCase> {};

TEST_P(EmitterRegistry, CreatesTheDefaultsUnderItsName) {
  Core::SmartPtr<Core::Object> object(Core::CreateObjectByName(GetParam().className));
  ASSERT_NE(object.Get(), nullptr);
  EXPECT_STREQ(object->GetClassName(), GetParam().className);
  auto* emitter = dynamic_cast<ParticleEmitter*>(object.Get());
  ASSERT_NE(emitter, nullptr);
  EXPECT_FALSE(emitter->IsScriptRunning());
  EXPECT_TRUE(emitter->GetScriptName().empty());
  GetParam().check(*emitter);
}

template <typename E>
E& As(ParticleEmitter& e) {
  // A cast to a reference throws on the wrong class, so a wrong registration fails the test before
  // a field is read.
  return dynamic_cast<E&>(e);
}

// Taking the array by reference keeps its length of 4 in the type. The order matters: the corners
// run counter-clockwise from the origin.
void ExpectCorners(const Math::Point2D (&corners)[4]) {
  EXPECT_EQ(corners[0], Math::Point2D(0, 0));
  EXPECT_EQ(corners[1], Math::Point2D(100, 0));
  EXPECT_EQ(corners[2], Math::Point2D(100, 100));
  EXPECT_EQ(corners[3], Math::Point2D(0, 100));
}

const DefaultCase defaultCases[] = {
    {"Vantrel::ParticleEmitter", [](ParticleEmitter&) {}},
    {"Vantrel::PointEmitter",
     [](ParticleEmitter& e) {
       EXPECT_EQ(As<Vantrel::PointEmitter>(e).minimumAngle, 0.0f);
       EXPECT_EQ(As<Vantrel::PointEmitter>(e).maximumAngle, 360.0f);
       EXPECT_EQ(As<Vantrel::PointEmitter>(e).position, Math::Point2D());
     }},
    {"Vantrel::LineEmitter",
     [](ParticleEmitter& e) {
       EXPECT_EQ(As<Vantrel::LineEmitter>(e).a, Math::Point2D());
       EXPECT_EQ(As<Vantrel::LineEmitter>(e).b, Math::Point2D());
     }},
    {"Vantrel::CircleEmitter", [](ParticleEmitter& e) { EXPECT_EQ(As<Vantrel::CircleEmitter>(e).radius, 100.0f); }},
    {"Vantrel::DiskEmitter", [](ParticleEmitter& e) { EXPECT_EQ(As<Vantrel::DiskEmitter>(e).radius, 100.0f); }},
    {"Vantrel::RectangleEmitter", [](ParticleEmitter& e) { ExpectCorners(As<Vantrel::RectangleEmitter>(e).corners); }},
    {"Vantrel::FilledRectangleEmitter",
     [](ParticleEmitter& e) { ExpectCorners(As<Vantrel::FilledRectangleEmitter>(e).corners); }},
};

INSTANTIATE_TEST_SUITE_P(Cases, EmitterRegistry, testing::ValuesIn(defaultCases),
                         [](const testing::TestParamInfo<DefaultCase>& info) {
                           // Skips the nine characters of "Vantrel::", because a colon is not
                           // allowed in a gtest name.
                           return std::string(info.param.className + 9);
                         });

// A point emitter's record: the base's fields (no script running, its
// name, not cloned, not run on load), the list of managed objects, which
// the first version did not write, then the point and the angles.
std::vector<std::uint8_t> PointEmitterImage(bool listed) {
  Testing::ByteImage image;
  image.U8(0) << "steam.lua";
  image.U8(0).U8(0);
  // Zero is the length of an empty list. Without it the floats would follow the two flags
  // directly.
  if (listed) image.I32(0);
  image.F32s({1.5f, -2.0f, -70.0f, -50.0f});
  return image.bytes;
}

TEST(EmitterRecord, PointEmitterByteImage) {
  Vantrel::PointEmitter emitter(Math::Point2D(1.5f, -2.0f));
  emitter.minimumAngle = -70.0f;
  emitter.maximumAngle = -50.0f;
  emitter.SetScriptName("steam.lua");
  Core::MemoryFile file;
  emitter.Save(file);
  EXPECT_EQ(file.GetBuffer().bytes, PointEmitterImage(true));
}

TEST(EmitterRecord, ARecordOfTheFirstVersionReadsWhole) {
  const std::vector<std::uint8_t> first = PointEmitterImage(false);
  Core::MemoryFile file(first.data(), static_cast<int>(first.size()));
  // The version has to be set before Load, which must know from it whether to expect the list.
  file.SetRecordVersion(Core::FirstRecordVersion);
  Vantrel::PointEmitter emitter;
  emitter.Load(file);
  EXPECT_FALSE(file.HasFailed());
  EXPECT_EQ(file.GetRemaining(), 0);
  Core::MemoryFile again;
  emitter.Save(again);
  // Saving writes the current layout, so a first-version record comes back four bytes longer, with
  // an empty list in it.
  EXPECT_EQ(again.GetBuffer().bytes, PointEmitterImage(true));
}

// Every class through the object stream, its fields changed from the
// defaults: save, read back by class name, save again, byte for byte.
TEST(EmitterRecord, EveryKindRoundTripsThroughTheObjectStream) {
  std::vector<Core::SmartPtr<ParticleEmitter>> emitters;
  emitters.emplace_back(ENGINE_NEW ParticleEmitter());
  emitters.emplace_back(Point(10, 20));
  emitters.emplace_back(ENGINE_NEW Vantrel::LineEmitter(Math::Point2D(1, 2), Math::Point2D(3, 4)));
  // The raw pointer serves only to set fields; emplace_back then hands the object to a smart
  // pointer.
  auto* circle = ENGINE_NEW Vantrel::CircleEmitter();
  circle->center = Math::Point2D(9, 8);
  circle->radius = 7;
  emitters.emplace_back(circle);
  auto* disk = ENGINE_NEW Vantrel::DiskEmitter();
  disk->radius = 3;
  emitters.emplace_back(disk);
  emitters.emplace_back(ENGINE_NEW Vantrel::RectangleEmitter(1, 2, 3, 4));
  emitters.emplace_back(ENGINE_NEW Vantrel::FilledRectangleEmitter(5, 6, 7, 8));
  for (const auto& emitter : emitters) {
    SCOPED_TRACE(emitter->GetClassName());
    emitter->SetScriptName("fx.lua");
    Core::MemoryFile file;
    // WriteObject puts a header with the class name before the fields, and ReadSmartPtr uses it to
    // create the right emitter class from a pointer to the base.
    file.WriteObject(emitter);
    Core::MemoryFile reader(file.GetBuffer().GetData(), file.GetBuffer().GetSize());
    Core::SmartPtr<ParticleEmitter> loaded;
    Core::ReadSmartPtr(reader, loaded);
    ASSERT_FALSE(reader.HasFailed());
    ASSERT_NE(loaded.Get(), nullptr);
    EXPECT_EQ(reader.GetRemaining(), 0);
    EXPECT_STREQ(loaded->GetClassName(), emitter->GetClassName());
    Core::MemoryFile again;
    again.WriteObject(loaded);
    EXPECT_EQ(again.GetBuffer().bytes, file.GetBuffer().bytes);

    Core::SmartPtr<ParticleEmitter> copy(emitter->Clone());
    Core::MemoryFile cloned;
    cloned.WriteObject(copy);
    // Comparing the records of clone and original covers all saved fields at once, the script name
    // included.
    EXPECT_EQ(cloned.GetBuffer().bytes, file.GetBuffer().bytes);
  }
}

}  // namespace
