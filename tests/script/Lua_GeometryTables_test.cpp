/*
 * Calls the 2D shape bindings from Lua on shapes with small whole coordinates, so that the contact
 * points can be worked out by hand. The fixture opens a bare script state without a game and
 * publishes its C++ shapes as globals. Scripts change those shapes in place, which lets a test set
 * a value in Lua and read it back in C++. Overlap shapes returned by a test are separate objects
 * that belong to the script.
 */
#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>
#include <vector>

#include "Lua_ScriptEngine.h"
#include "Math_Circle2D.h"
#include "Math_Line2D.h"
#include "Math_LineSegment2D.h"
#include "Math_Ray2D.h"
#include "ScriptTestSupport.h"

namespace {

using Math::Circle2D;
using Math::Line2D;
using Math::LineSegment2D;
using Math::Point2D;
using Math::Ray2D;
using Math::Vector2D;
using ScriptTest::NamesOf;
using Names = std::vector<std::string>;

// Ray, segment and line share many names but not their order: each lists the test against its own
// kind before the other tests.
TEST(GeometryTables, HoldExactlyTheirNamesInOrder) {
  EXPECT_EQ(NamesOf("Ray2D"), (Names{"GetOrigin", "SetOrigin", "GetDirection", "SetDirection", "ClassifyToRay",
                                     "Perpendicular", "Parallel", "AngleBetween", "ClassifyToCircle", "Tangent",
                                     "ClassifyToLineSegment", "ClassifyToLine"}));
  EXPECT_EQ(NamesOf("LineSegment2D"),
            (Names{"GetPointA", "SetPointA", "GetPointB", "SetPointB", "ClassifyToLineSegment", "Perpendicular",
                   "Parallel", "Alligned", "AngleBetween", "ClassifyToCircle", "Tangent", "ClassifyToRay",
                   "ClassifyToLine"}));
  EXPECT_EQ(NamesOf("Line2D"), (Names{"GetPoint", "SetPoint", "GetDirection", "SetDirection", "ClassifyToLine",
                                      "Perpendicular", "Parallel", "AngleBetween", "ClassifyToCircle", "Tangent",
                                      "ClassifyToRay", "ClassifyToLineSegment"}));
  EXPECT_EQ(NamesOf("Circle2D"), (Names{"GetCenter", "SetCenter", "GetRadius", "SetRadius", "ClassifyToCircle",
                                        "ClassifyToLineSegment"}));
}

// A few shapes as globals, and "P" and "V" to make value tables.
class GeometryTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Lua::OpenState());
    L = Lua::GetState();
    Global("ray", ray);
    Global("ray2", ray2);
    Global("back", back);
    Global("cross1", cross1);
    Global("cross2", cross2);
    Global("long", longSegment);
    Global("short", shortSegment);
    Global("above", above);
    Global("line", line);
    Global("circle", circle);
    Global("unit", unit);
    // Run answers an empty string on success. XY joins both coordinates with a comma, so a point
    // reads as one answer, such as "4,0".
    ASSERT_EQ(ScriptTest::Run(L, "function P(x, y) local p = CreatePoint() p.X, p.Y = x, y return p end "
                                 "function V(x, y) local v = CreateVector() v.X, v.Y = x, y return v end "
                                 "function XY(p) return p.X .. ',' .. p.Y end"),
              "");
  }
  // The state closes while the shapes, members of the fixture, still exist, so no global outlives
  // its shape.
  void TearDown() override { Lua::CloseState(); }
  template <typename Shape>
  void Global(const char* name, Shape& shape) {
    // Pushes the fixture's own object, not a copy; the setter tests depend on this.
    shape.VovoToLua(L);
    lua_setglobal(L, name);
  }
  void ExpectAnswers(const std::vector<ScriptTest::Case>& cases) {
    // The cases share one state and run in order, so what one chunk changes is seen by the next. A
    // failure prints its chunk and the loop goes on.
    for (const ScriptTest::Case& c : cases) EXPECT_EQ(ScriptTest::Answers(L, c.chunk), c.answers) << c.chunk;
  }

  lua_State* L = nullptr;
  Ray2D ray{Point2D(0, 0), Vector2D(1, 0)};
  Ray2D ray2{Point2D(2, 0), Vector2D(1, 0)};
  Ray2D back{Point2D(2, 0), Vector2D(-1, 0)};
  LineSegment2D cross1{Point2D(0, 0), Point2D(2, 2)};
  LineSegment2D cross2{Point2D(0, 2), Point2D(2, 0)};
  LineSegment2D longSegment{Point2D(0, 0), Point2D(4, 0)};
  LineSegment2D shortSegment{Point2D(1, 0), Point2D(2, 0)};
  LineSegment2D above{Point2D(0, 1), Point2D(2, 1)};
  // The height y = 1 makes this line touch the unit circle at its top, (1, 1).
  Line2D line{Point2D(0, 1), Vector2D(1, 0)};
  Circle2D circle{Point2D(5, 0), 1};
  Circle2D unit{Point2D(1, 0), 1};
};

// The code comes first, then fixed places for a point, a segment and, between two rays, a ray;
// chunks skip the places they do not need. Rays from x = 0 and x = 2 that both point right share
// the ray from (2, 0). When the second points left, they share the segment from (0, 0) to (2, 0).
TEST_F(GeometryTablesTest, TestsAnswerTheirCodesAndPoints) {
  // The ray along the x axis enters the circle at 5 - 1 = 4 and leaves it at 5 + 1 = 6. The case
  // that moves "unit" to the origin with radius 2 must stay after those that need it at (1, 0):
  // there 2 + 1 equals the centre distance 3, so the circles touch at (2, 0). Extra parentheses
  // around Tangent cut its results to the first, dropping the point.
  ExpectAnswers({
      {"local c, a, b = ray:ClassifyToCircle(circle) return c, XY(a), XY(b)", "15 4,0 6,0"},
      {"local c, p = cross1:ClassifyToLineSegment(cross2) return c, XY(p)", "0 1,1"},
      {"local c, p, o = long:ClassifyToLineSegment(short) return c, XY(o:GetPointA()), XY(o:GetPointB())",
       "19 1,0 2,0"},
      // The other segment as two points.
      {"local c, p, o = long:ClassifyToLineSegment(P(1, 0), P(2, 0)) return c, XY(o:GetPointB())", "19 2,0"},
      {"local c, p, s, r = ray:ClassifyToRay(ray2) return c, XY(r:GetOrigin())", "23 2,0"},
      {"local c, p, s, r = ray:ClassifyToRay(back) return c, XY(s:GetPointA()), XY(s:GetPointB())", "22 0,0 2,0"},
      {"local c, p = line:ClassifyToCircle(unit) return c, XY(p)", "13 1,1"},
      {"local c, p = above:ClassifyToCircle(unit) return c, XY(p)", "13 1,1"},
      {"return above:Tangent(unit), XY(select(2, above:Tangent(unit)))", "true 1,1"},
      {"return (line:Tangent(unit)), (ray:Tangent(unit))", "true false"},
      // A circle as a centre and a radius.
      {"local u = unit u:SetCenter(P(0, 0)) u:SetRadius(2) local c, p = u:ClassifyToCircle(P(3, 0), 1) "
       "return c, XY(p)",
       "28 2,0"},
      {"local c, a, b = circle:ClassifyToLineSegment(long) return c, XY(a)", "14 4,0"},
      // Tests that take the other shape's point of view.
      {"local c, p = ray:ClassifyToLineSegment(short) return c", "19"},
      {"local c, p = ray:ClassifyToLine(line) return c", "20"},
      {"local c, p = line:ClassifyToLineSegment(cross1) return c, XY(p)", "0 1,1"},
      {"local c, p = line:ClassifyToRay(ray) return c", "20"},
      {"local c, p = cross1:ClassifyToRay(ray) return c, XY(p)", "0 0,0"},
      {"local c, p = cross1:ClassifyToLine(line) return c, XY(p)", "0 1,1"},
  });
}

TEST_F(GeometryTablesTest, DirectionsCompareInTheirOwnUnits) {
  // Opposite directions count as parallel. The diagonals meet at a right angle, about 1.5708
  // radians, so times 1000 and floored it gives 1570. Adding 0.5 before the floor rounds to the
  // nearest degree, so that an angle just under 180 still passes.
  ExpectAnswers({
      {"return ray:Parallel(back), ray:Perpendicular(back)", "true false"},
      {"return cross1:Perpendicular(cross2), cross1:Parallel(cross2), long:Alligned(short)", "true false true"},
      {"return math.floor(line:AngleBetween(line) + 0.5)", "0"},
      // Rays and lines in degrees, segments in radians.
      {"return math.floor(ray:AngleBetween(back) + 0.5), math.floor(cross1:AngleBetween(cross2) * 1000)", "180 1570"},
  });
}

TEST_F(GeometryTablesTest, SettersStoreValuesAsGiven) {
  ExpectAnswers({{"ray:SetDirection(V(3, 4)) ray:SetOrigin(P(1, 2)) return XY(ray:GetDirection())", "3,4"}});
  // The direction keeps its length of 5; the setter does not normalise it to (0.6, 0.8).
  EXPECT_EQ(ray.direction.x, 3.0f);
  EXPECT_EQ(ray.origin.y, 2.0f);
  ExpectAnswers({{"short:SetPointA(P(-1, -1)) line:SetPoint(P(0, 5)) line:SetDirection(V(0, 2))", ""}});
  EXPECT_EQ(shortSegment.pointA, Point2D(-1, -1));
  EXPECT_EQ(line.point, Point2D(0, 5));
  EXPECT_EQ(line.direction.y, 2.0f);
  // A setter without its argument changes nothing.
  ExpectAnswers({{"unit:SetRadius() return unit:GetRadius()", "1"}});
}

TEST_F(GeometryTablesTest, ArgumentsAreCheckedAndMissingOnesAnswerNothing) {
  ExpectAnswers({
      {"return ray:ClassifyToCircle()", ""},
      {"return select('#', long:ClassifyToLineSegment())", "0"},
  });
  // A missing shape gives no results, but a shape of the wrong type, or a plain table, is an error
  // that names the type wanted.
  EXPECT_NE(ScriptTest::Answers(L, "return ray:ClassifyToCircle(long)").find("Circle2D expected"), std::string::npos);
  EXPECT_NE(ScriptTest::Answers(L, "return ray:Parallel({})").find("Ray2D expected"), std::string::npos);
}

// An overlap is the script's own shape: it outlives the call and the shapes.
TEST_F(GeometryTablesTest, OverlapsAreTheScriptsOwnCopies) {
  // The global keeps the overlap reachable after the chunk's locals are gone.
  ExpectAnswers({{"local c, p, o = long:ClassifyToLineSegment(short) kept = o", ""}});
  // Overwriting the source shape and forcing a full collection would show up in "kept" if it still
  // pointed at the segment or at freed memory.
  shortSegment = LineSegment2D(Point2D(9, 9), Point2D(9, 9));
  lua_gc(L, LUA_GCCOLLECT, 0);
  ExpectAnswers({{"kept:SetPointB(P(3, 0)) return XY(kept:GetPointA()), XY(kept:GetPointB())", "1,0 3,0"}});
  // Moving the copy's end to (3, 0) has not written back to the segment.
  EXPECT_EQ(shortSegment.pointB, Point2D(9, 9));
}

}  // namespace
