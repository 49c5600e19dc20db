/*
 * Checks the builders that turn collision records into Lua tables. Each test fills a C++ record,
 * has its builder push the table, stores that as the global r and reads fields back through short
 * chunks. Builders must leave exactly one table on the stack, or nothing for a null record, even
 * when the script functions they call are broken.
 */
#include "Collision_RecordTables.h"

#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>

#include "Collision_BRECT_C.h"
#include "Collision_DGEO_C.h"
#include "Collision_ShapeContact.h"
#include "Collision_TMAP_C.h"
#include "Lua_ScriptEngine.h"
#include "ScriptTestSupport.h"

namespace {

using namespace Collision2D;

class RecordTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Lua::OpenState());
    L = Lua::GetState();
  }
  void TearDown() override { Lua::CloseState(); }

  // Builds with `build`, checks that the record's table alone was pushed and
  // keeps it as the global "r".
  template <typename Build>
  void Keep(Build build) {
    const int top = lua_gettop(L);
    const int position = build();
    // The builder returns the table's absolute stack index, which must be the first slot above the
    // old top.
    ASSERT_EQ(position, top + 1);
    ASSERT_EQ(lua_gettop(L), top + 1);
    ASSERT_TRUE(lua_istable(L, -1));
    // Pops the table, so the stack is back at its old height, and replaces the r of an earlier
    // call.
    lua_setglobal(L, "r");
  }
  std::string Answers(const char* chunk) { return ScriptTest::Answers(L, chunk); }

  lua_State* L = nullptr;
};

TEST_F(RecordTablesTest, ShapeContactsKeepSignedAndUnsignedIdsApart) {
  CIR_C record;
  record.id = -5;
  // The largest 32-bit unsigned value: read as signed it would arrive as -1.
  record.userId = 0xFFFFFFFFu;
  record.numberOfIntersectedPoints = 2;
  // C++ index 1 becomes Lua index 2, which is where the chunks below look.
  record.contactPoint[1] = Math::Point2D(3, 4);
  record.normal[1] = Math::Vector2D(0, 1);
  record.myLineSegmentUserId[0] = 6;
  Keep([&] { return CreateCIR_C(L, &record); });
  EXPECT_EQ(Answers("return r.className, r.id, string.format('%.0f', r.userId), r.numberOfIntersectedPoints"),
            "CIR_C -5 4294967295 2");
  // All four array slots are copied, although the record counts only two intersected points.
  EXPECT_EQ(Answers("return #r.contactPoint, r.contactPoint[2].className, r.contactPoint[2].Y, r.normal[2].className"),
            "4 Point2D 4 Vector2D");
  // The last two values were never set here, so they show what a fresh record carries.
  EXPECT_EQ(Answers("return r.myLineSegmentUserId[1], r.myCircleUserId[4], r.contactPosition.X"), "6 191907201 0");
  LNS_C segment;
  Keep([&] { return CreateLNS_C(L, &segment); });
  EXPECT_EQ(Answers("return r.className"), "LNS_C");
}

TEST_F(RecordTablesTest, PooledRecordsListEveryRecordOfTheirPools) {
  DGEO_C geometry;
  // Moves the line segment count to 1 and leaves circles at 0, yet both lists below still have
  // their full 5 entries.
  geometry.NextLineSegment();
  Keep([&] { return CreateDGEO_C(L, &geometry); });
  EXPECT_EQ(Answers("return #r.lineSegments, r.lineSegments[5].className, #r.circles, r.circles[1].className"),
            "5 LNS_C 5 CIR_C");
  EXPECT_EQ(Answers("return r.currentLineSegmentsNumber, r.currentCirclesNumber, r.deltaBuffer, "
                    "r.buffer_LineSegments, r.buffer_Circles"),
            "1 0 5 5 5");

  TMAP_C tiles;
  TMAP_DATA entry;
  entry.id = 200;
  entry.cellX = 3;
  entry.normal = Math::Vector2D(1, 0);
  tiles.AddNewEntry(entry);
  // The last three arguments come back as cellY 2, collisionSide 3 and hotSpotIndex 4.
  tiles.AddStaticEntry(7, 1, 2, 3, 4);
  Keep([&] { return CreateTMAP_C(L, &tiles); });
  EXPECT_EQ(Answers("return #r.newEntries, #r.staticEntries, r.currentNewIdsNumber, r.buffer_StaticIds"), "20 20 1 20");
  EXPECT_EQ(Answers("local e = r.newEntries[1] return e.className, e.id, e.cellX, e.normal.X, e.zAngle"),
            "TMAP_DATA 200 3 1 0");
  EXPECT_EQ(Answers("local e = r.staticEntries[1] return e.className, e.id, e.cellY, e.collisionSide, e.hotSpotIndex"),
            "TMAP_DATA_BASE 7 2 3 4");
}

TEST_F(RecordTablesTest, RectanglesBecomeTables) {
  BRECT_C record;
  record.id = 9537;
  // The arguments are top, left, right, bottom, as the answers 10 1 5 2 show.
  record.rectangleIntersection = QelRect(10, 1, 5, 2);
  record.contactOrientation = 45;
  Keep([&] { return CreateBRECT_C(L, &record); });
  EXPECT_EQ(Answers("local q = r.rectangleIntersection "
                    "return r.id, q.top, q.left, q.right, q.bottom, r.contactOrientation"),
            "9537 10 1 5 2 45");
}

TEST_F(RecordTablesTest, NullRecordsPushNothing) {
  const int top = lua_gettop(L);
  // As a Lua stack index -1 would mean the top value, so a caller has to test for it before using
  // the result.
  EXPECT_EQ(CreateBRECT_C(L, nullptr), -1);
  EXPECT_EQ(CreateCIR_C(L, nullptr), -1);
  EXPECT_EQ(CreateDGEO_C(L, nullptr), -1);
  EXPECT_EQ(CreateTMAP_C(L, nullptr), -1);
  EXPECT_EQ(CreateTMAP_DATA(L, nullptr), -1);
  EXPECT_EQ(lua_gettop(L), top);
}

// The builders call the scripts' own functions; one that fails or is gone
// still leaves one table and nothing else.
TEST_F(RecordTablesTest, BrokenScriptFunctionsLeaveATable) {
  // SetUp opens a new state for each test, so these broken globals do not reach another one.
  ASSERT_EQ(ScriptTest::Run(L, "CreateCIR_C = function() error('broken') end CreateArrayTable = nil"), "");
  CIR_C record;
  record.userId = 3;
  Keep([&] { return CreateCIR_C(L, &record); });
  // Plain fields are still filled, and the array field is an empty table and not nil, since # on
  // nil would raise an error.
  EXPECT_EQ(Answers("return r.userId, #r.contactPoint"), "3 0");
}

}  // namespace
