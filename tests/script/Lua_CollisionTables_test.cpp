/*
 * Checks the collision classes as Lua scripts see them, first the exact method names of each table
 * and then what the methods do. The fixture builds one engine with a static circle and a dynamic
 * object, publishes them as script globals, and keeps plain C++ access to the same objects. A test
 * runs short chunks, compares the answers as text, and then reads the C++ side to see that a call
 * really arrived, or that a refused one left no trace. Chunks of one test share a single Lua state
 * and the same objects, so what one case sets is still set for the next.
 */
#include <gtest/gtest.h>

#include <lua.hpp>
#include <memory>
#include <string>
#include <vector>

#include "Collision_CollisionActor.h"
#include "Collision_CollisionFrame.h"
#include "Collision_DynamicObject.h"
#include "Collision_Engine.h"
#include "Collision_StaticCollisionCircle.h"
#include "Collision_TileMap.h"
#include "DynamicObjectTestSupport.h"
#include "Lua_ScriptEngine.h"
#include "ScriptTestSupport.h"

namespace {

using namespace Collision2D;
using Math::Point2D;
using ScriptTest::NamesOf;
using Names = std::vector<std::string>;

// The lists are compared as whole vectors, so a missing name, an extra one or two names swapped
// fails the test. Adding or moving a binding means changing the list here as well.
TEST(CollisionTables, HoldExactlyTheirNamesInOrder) {
  EXPECT_EQ(NamesOf("CollisionFrame"), (Names{"AddCollisionData", "SetBoundingRectangle"}));
  EXPECT_EQ(NamesOf("CollisionAnimation"), (Names{"AddCollisionFrame"}));
  EXPECT_EQ(NamesOf("CollisionActor"), (Names{"AddCollisionAnimation"}));
  EXPECT_EQ(NamesOf("DynamicObject"),
            (Names{"SetZCollision",
                   "SetPosition",
                   "SetOldPosition",
                   "SetOrientation",
                   "SetOldOrientation",
                   "SetUpdateOnIdle",
                   "AddCollisionData",
                   "SetBoundingRectangle",
                   "SetCollisionType",
                   "SetCanCollid",
                   "SetCollisionActor",
                   "SetCurrentCollisionFrame",
                   "SetCollisionThickness",
                   "SetBoundingRectangleCheckingTileMap",
                   "GetCurrentHotSpot",
                   "GetBoundingRectangle",
                   "GetBoundingRectangleCheckingTileMap",
                   "GetCanCollid",
                   "GetCircles",
                   "GetCurrentBoundingRectangle",
                   "GetCurrentCircles",
                   "GetCurrentHotSpots",
                   "GetCurrentLineSegments",
                   "GetHotSpots",
                   "GetLineSegments"}));
  EXPECT_EQ(NamesOf("CollisionEngine"),
            (Names{"SetMaximumInterpolationValue",
                   "GetMaximumInterpolationValue",
                   "ObjectInCollision",
                   "SetObjectZCollision",
                   "GetObjectZCollision",
                   "SetDynamicObjectCanCollid",
                   "GetDynamicObjectCanCollid",
                   "SetDynamicObjectCollisionType",
                   "GetDynamicObjectCollisionType",
                   "SetDynamicObjectUpdateOnIdle",
                   "GetDynamicObjectUpdateOnIdle",
                   "SetDynamicObjectCollisionThickness",
                   "GetDynamicObjectCollisionThickness",
                   "SetDynamicObjectBoundingRectangleCheckingTileMap",
                   "GetDynamicObjectBoundingRectangleCheckingTileMap",
                   "GetStaticLineSegments",
                   "GetStaticCircles",
                   "GetStaticLineSegmentsNumber",
                   "GetStaticCirclesNumber",
                   "GetDynamicObjectLineSegments",
                   "GetDynamicObjectCircles",
                   "GetDynamicObjectHotSpots",
                   "GetCurrentDynamicObjectLineSegments",
                   "GetCurrentDynamicObjectCircles",
                   "GetCurrentDynamicObjectHotSpots",
                   "SetObjectBoundingRectangle",
                   "GetObjectBoundingRectangle",
                   "GetCurrentObjectBoundingRectangle"}));
  // The two dynamic shapes offer only their user id as methods. Their geometry is reached through
  // properties such as lineSegmentHFlip, which these name lists do not cover.
  EXPECT_EQ(NamesOf("DynamicCollisionCircle"), (Names{"SetUserId", "GetUserId"}));
  EXPECT_EQ(NamesOf("DynamicCollisionLineSegment"), (Names{"SetUserId", "GetUserId"}));
  EXPECT_EQ(NamesOf("DynamicCollisionHotSpot"),
            (Names{"GetHotSpotNoFlip", "GetHotSpotHVFlip", "GetHotSpotHFlip", "GetHotSpotVFlip", "SetHotSpotNoFlip",
                   "SetHotSpotHVFlip", "SetHotSpotHFlip", "SetHotSpotVFlip"}));
  EXPECT_EQ(NamesOf("StaticCollisionCircle"),
            (Names{"SetZCollision", "SetCircle", "GetCircle", "GetId", "SetUserId", "GetUserId", "GetZ_Collision"}));
  EXPECT_EQ(NamesOf("StaticCollisionLineSegment"), (Names{"SetZCollision", "SetLineSegment", "GetLineSegment", "GetId",
                                                          "SetUserId", "GetUserId", "GetZ_Collision"}));
  EXPECT_EQ(NamesOf("CollisionTileMap"),
            (Names{"ReadInformation", "SetPosition", "SetZCollision", "Dimension", "Width", "Height", "NumberOfRows",
                   "NumberOfColumns", "SetBoundingRectangle", "GetBoundingRectangle", "GetCell", "GetCellUsed",
                   "GetCollidedCellId", "GetCollidedCellsIDWithBoundingRectangle", "GetCollidedCellsIDWithHotSpots",
                   "GetCurrentBoundingRectangle"}));
}

// An engine with one layer holding a static circle and a dynamic object whose
// one frame has a segment, a circle and a hot spot; the object is placed at
// (100, 50) and refreshed.
class CollisionTablesTest : public ::testing::Test {
 protected:
  // The order matters: the state must be open before a global is set, the actor must exist before
  // the object takes it, and the object must be placed before a test asks for its current shapes.
  // The ASSERT lines stop the setup, since what follows them would use a null state or object.
  void SetUp() override {
    ASSERT_TRUE(Lua::OpenState());
    L = Lua::GetState();
    CollisionTest::FrameSpec frame;
    // The numbers are top, left, right, bottom, as R prints them: top 10, left -4, right 6, bottom
    // -2.
    frame.bounds = QelRect(10, -4, 6, -2);
    frame.segments = {{Point2D(0, 0), Point2D(2, 0), 7}};
    frame.circles = {{Point2D(1, 1), 2, 8}};
    frame.hotSpots = {Point2D(3, 4)};
    actor = CollisionTest::MakeActor(frame);

    engine.AddLayer();
    // The fixture deletes neither the circle nor the dynamic object. It keeps their ids and looks
    // them up through the engine.
    auto* circle = new StaticCollisionCircle();
    circle->SetCircle(new Math::Circle2D(Point2D(5, 5), 3));
    circleId = engine.AddObject(circle, 0, Point2D(0, 0));
    auto* object = new DynamicObject();
    object->AddCollisionData(actor.get(), 0, 0);
    objectId = engine.AddObject(object, 0, Point2D(0, 0));
    // A borrowed pointer, which stays good only while the engine holds the object.
    dynamic = engine.GetDynamicObject(objectId);
    ASSERT_NE(dynamic, nullptr);
    // Old and new pose are the same and the angles are 0, so each current shape is the frame's
    // shape moved by (100, 50). The segment (0, 0) to (2, 0), for example, becomes (100, 50) to
    // (102, 50).
    CollisionTest::PlaceForStep(*dynamic, Point2D(100, 50), 0, Point2D(100, 50), 0);

    Global("engine", engine);
    Global("object", *dynamic);
    Global("actor", *actor);
    Global("circle", *static_cast<StaticCollisionCircle*>(engine.GetObject(circleId)));
    lua_pushnumber(L, objectId);
    lua_setglobal(L, "objectId");
    lua_pushnumber(L, circleId);
    lua_setglobal(L, "circleId");
    // P builds a point table, XY prints a point as 'x,y', and R prints a rectangle as top, left,
    // right, bottom. They are globals of the state, so every later chunk can call them.
    ASSERT_EQ(ScriptTest::Run(L, "function P(x, y) local p = CreatePoint() p.X, p.Y = x, y return p end "
                                 "function XY(p) return p.X .. ',' .. p.Y end "
                                 "function R(r) return r.top .. ' ' .. r.left .. ' ' .. r.right .. ' ' .. r.bottom end"),
              "");
  }
  // Runs before the fixture's members are destroyed, so the state and its userdata are gone before
  // the engine and the actor go.
  void TearDown() override { Lua::CloseState(); }
  // VovoToLua leaves the value on top of the stack and lua_setglobal pops it, so the stack is as
  // it was. The script works on the object itself: what it sets is read back through the C++
  // pointer.
  template <typename T>
  void Global(const char* name, T& value) {
    value.VovoToLua(L);
    lua_setglobal(L, name);
  }
  // The cases run in the order given, each on top of what the earlier ones changed. A mismatch
  // prints the chunk, since the line number would be the same for all of them.
  void ExpectAnswers(const std::vector<ScriptTest::Case>& cases) {
    for (const ScriptTest::Case& c : cases) EXPECT_EQ(ScriptTest::Answers(L, c.chunk), c.answers) << c.chunk;
  }
  // For a chunk that fails, the text holds the Lua error message, which is what the tests search
  // for 'expected'.
  std::string Answers(const char* chunk) { return ScriptTest::Answers(L, chunk); }

  lua_State* L = nullptr;
  CollisionTest::MaximumInterpolationGuard interpolationGuard;
  // Declared before the engine and therefore destroyed after it: the dynamic object inside the
  // engine was given a raw pointer to this actor.
  std::unique_ptr<CollisionActor> actor;
  CollisionEngine engine;
  CollisionId circleId = 0;
  CollisionId objectId = 0;
  DynamicObject* dynamic = nullptr;
};

// Runs the setters through scripts first and reads the results in C++ afterwards, so a getter and
// setter that are wrong in the same way cannot hide each other.
TEST_F(CollisionTablesTest, DynamicObjectSettingsAndDepths) {
  ExpectAnswers({
      {"object:SetCanCollid(3, true) object:SetCanCollid(259, true) return object:GetCanCollid(3), "
       "object:GetCanCollid(4)",
       "true false"},
      // Depth 255 is no object's: setting it is ignored, reading it false.
      {"object:SetCanCollid(255, true) return object:GetCanCollid(255), object:GetCanCollid(-1)", "false false"},
      {"object:SetZCollision(-1) object:SetCollisionType(true) object:SetCollisionThickness(1.5)", ""},
      {"object:SetUpdateOnIdle(true) object:SetBoundingRectangleCheckingTileMap(false) "
       "return object:GetBoundingRectangleCheckingTileMap()",
       "false"},
      // Too few arguments: nothing happens, nothing is answered.
      {"object:SetCanCollid(9) object:SetCurrentCollisionFrame(1, 1, true) return object:GetCanCollid()", ""},
      {"object:SetCurrentCollisionFrame(0, 0, true, false)", ""},
  });
  EXPECT_TRUE(dynamic->GetCanCollid(3));
  // The script asked for -1. As a byte that is 255, the depth no object has, and the object ends
  // up at 254.
  EXPECT_EQ(dynamic->GetZCollision(), 254);
  EXPECT_EQ(dynamic->GetCollisionType(), 1);
  EXPECT_EQ(dynamic->GetCollisionThickness(), 1.5f);
  EXPECT_TRUE(dynamic->GetUpdateOnIdle());
  // The call for depth 9 came without its flag and was ignored as a whole, so the depth keeps its
  // false.
  EXPECT_FALSE(dynamic->GetCanCollid(9));
  // Only the call with all four arguments counts. Its last two are the horizontal and the vertical
  // flip, here true and false; the earlier call with three arguments changed nothing.
  EXPECT_TRUE(dynamic->GetHFlip());
  EXPECT_FALSE(dynamic->GetVFlip());
  ExpectAnswers({{"object:SetPosition(P(7, 8)) object:SetOrientation(30)", ""}});
  EXPECT_EQ(dynamic->GetPosition(), Point2D(7, 8));
  EXPECT_EQ(dynamic->GetOrientation(), 30.0f);
}

// The frame's shapes are answered in their own coordinates, the current ones moved by (100, 50).
// The rectangle 10 -4 6 -2 becomes top 10 + 50 = 60, left -4 + 100 = 96, right 6 + 100 = 106 and
// bottom -2 + 50 = 48. The hot spot (3, 4) becomes (103, 54), and index 5, past the only hot spot,
// answers the point 0,0 instead of an error.
TEST_F(CollisionTablesTest, DynamicObjectShapesAndRectangles) {
  ExpectAnswers({
      {"return R(object:GetBoundingRectangle()), R(object:GetCurrentBoundingRectangle())",
       "10 -4 6 -2 60 96 106 48"},
      {"local s = object:GetLineSegments() return #s, s[1]:GetUserId(), #object:GetCircles(), #object:GetHotSpots()",
       "1 7 1 1"},
      {"local s = object:GetCurrentLineSegments()[1] return XY(s:GetPointA()), XY(s:GetPointB())", "100,50 102,50"},
      {"local c = object:GetCurrentCircles()[1] return XY(c:GetCenter()), c:GetRadius()", "101,51 2"},
      {"return XY(object:GetCurrentHotSpots()[1]), XY(object:GetCurrentHotSpot(0)), XY(object:GetCurrentHotSpot(5))",
       "103,54 103,54 0,0"},
  });
  // The rectangle handed out is the script's: the object keeps its own.
  ExpectAnswers({{"local r = object:GetCurrentBoundingRectangle() r.top = 999 kept = r", ""}});
  // The script wrote 999 into the rectangle it was handed and still holds it in 'kept', yet the
  // object answers its 60.
  EXPECT_EQ(dynamic->GetCurrentBoundingRectangle().top, 60.0f);
  // Setting the bounding rectangle changes the frame the actor shares.
  ExpectAnswers({{"local r = object:GetBoundingRectangle() r.top = 20 object:SetBoundingRectangle(r, false)", ""}});
  // The false asks for no mirroring, so the same rectangle goes to every flip. Mirrored
  // vertically, the top would have been 2, the bottom of -2 negated, in place of 20.
  const CollisionFrame* frame = actor->GetFrame(0, 0);
  EXPECT_EQ(frame->GetBoundingRectangle(NoFlip).top, 20.0f);
  EXPECT_EQ(frame->GetBoundingRectangle(HFlip).top, 20.0f);
  EXPECT_EQ(frame->GetBoundingRectangle(VFlip).top, 20.0f);
  EXPECT_NE(Answers("object:SetBoundingRectangle(object)").find("QelRect expected"), std::string::npos);
}

// Checks what may stand in for an actor: a number is passed over without an error and leaves the
// shapes alone, while a userdata of another class raises one.
TEST_F(CollisionTablesTest, DynamicObjectTakesActorsFromScripts) {
  // Attaching an actor again keeps the work lists its richest frame needs,
  // however often; SetCollisionActor starts afresh.
  ExpectAnswers({{"for i = 1, 100 do object:AddCollisionData(actor) end", ""}});
  // The frame has one segment, so a hundred attachments must still leave one current segment and
  // not a hundred.
  EXPECT_EQ(dynamic->GetCurrentLineSegments().size(), 1u);
  ExpectAnswers({{"object:SetCollisionActor(actor, 0, 0)", ""}, {"object:AddCollisionData(42)", ""}});
  EXPECT_EQ(dynamic->GetCurrentLineSegments().size(), 1u);
  EXPECT_NE(Answers("object:AddCollisionData(object)").find("CollisionActor expected"), std::string::npos);
}

// The kind of shape a frame takes follows from the arguments: a point and a flag make a hot spot,
// two points with an id and a flag a segment, a point with a radius, an id and a flag a circle.
// The last flag decides whether the flipped variants are mirrored.
TEST_F(CollisionTablesTest, FramesTakeShapesFromScripts) {
  // The raw pointers are handed up from frame to animation to actor and not deleted here. The
  // frame is new and empty, apart from the one the dynamic object uses, so the counts below start
  // at 0.
  auto* frame = new CollisionFrame();
  auto* animation = new CollisionAnimation();
  animation->AddCollisionFrame(frame);
  actor->AddCollisionAnimation(animation);
  Global("frame", *frame);
  ExpectAnswers({
      {"frame:AddCollisionData(P(1, 2), true)", ""},
      {"frame:AddCollisionData(P(0, 0), P(4, 0), 3.9, false)", ""},
      {"frame:AddCollisionData(P(1, 1), 2, 5, true)", ""},
      {"frame:AddCollisionData(P(1, 1), 2, 5)", ""},
      {"frame:SetBoundingRectangle(object:GetBoundingRectangle())", ""},
  });
  ASSERT_EQ(frame->GetHotSpots().size(), 1u);
  // Added with true, so the horizontal flip negates x: (1, 2) becomes (-1, 2).
  EXPECT_EQ(frame->GetHotSpots()[0]->GetHotSpot(HFlip), Point2D(-1, 2));
  ASSERT_EQ(frame->GetLineSegments().size(), 1u);
  // The id was given as 3.9 and its fraction is cut off, not rounded.
  EXPECT_EQ(frame->GetLineSegments()[0]->GetUserId(), 3u);
  // Added with false, so the flipped segment still ends at (4, 0) and not at (-4, 0).
  EXPECT_EQ(frame->GetLineSegments()[0]->GetLineSegment(HFlip).pointB, Point2D(4, 0));
  // Two circle calls ran, but the one without its flag added nothing.
  ASSERT_EQ(frame->GetCircles().size(), 1u);
  // The vertical flip negates y, so the centre (1, 1) becomes (1, -1).
  EXPECT_EQ(frame->GetCircles()[0]->GetCircle(VFlip).center, Point2D(1, -1));
  // Without a flag the rectangle is mirrored. Left -4 and right 6 change places and sign, giving
  // left -6 and right 4, while top and bottom stay.
  EXPECT_EQ(frame->GetBoundingRectangle(HFlip), QelRect(10, -6, 4, -2));
  ExpectAnswers({{"frame:SetBoundingRectangle()", ""}});
  // A call without a rectangle leaves the old one in place.
  EXPECT_EQ(frame->GetBoundingRectangle(HFlip), QelRect(10, -6, 4, -2));
  // Argument errors count the method's own arguments from 1.
  EXPECT_NE(Answers("actor:AddCollisionAnimation(frame)").find("bad argument #1 (CollisionAnimation expected"),
            std::string::npos);
}

// Reading a shape gives the script a copy, so changing it does nothing until it is assigned back
// or passed to a setter: the radius 9 set on the copy leaves the circle at 3. The horizontally
// flipped segment is answered from left to right, from (-2, 0) to 0. That 0 is compared rather
// than printed, because a negated zero may print as -0 and still equals 0.
TEST_F(CollisionTablesTest, ShapesHandOutCopiesAndTakeValues) {
  // These are the shapes the object's frame holds, not copies, so the script's writes are seen
  // when the same elements are read again below.
  Global("segment", *dynamic->GetLineSegments()->at(0));
  Global("hotSpot", *dynamic->GetHotSpots()->at(0));
  ExpectAnswers({
      {"local c = circle:GetCircle() c:SetRadius(9) return circle.circle:GetRadius(), circle:GetId() > 0", "3 true"},
      {"local s = segment.lineSegmentHFlip return XY(s:GetPointA()), s:GetPointB().X == 0", "-2,0 true"},
      {"segment.lineSegmentVFlip = segment.lineSegmentNoFlip segment:SetUserId(12)", ""},
      {"local c = object:GetCurrentCircles()[1] c:SetRadius(4) circle:SetCircle(c) circle.circle = c", ""},
      {"circle:SetZCollision(258) circle:SetUserId(4294967295) return circle:GetZ_Collision(), circle:GetUserId()",
       "2 4294967295"},
      {"hotSpot:SetHotSpotVFlip(P(6, 7)) hotSpot:SetHotSpotHFlip() return XY(hotSpot:GetHotSpotVFlip())", "6,7"},
  });
  const DynamicCollisionLineSegment& segment = *dynamic->GetLineSegments()->at(0);
  EXPECT_EQ(segment.GetLineSegment(VFlip).pointB, Point2D(2, 0));
  // The id must fit an unsigned 32-bit number. The circle in the cases above takes 4294967295, the
  // largest, unchanged, while its depth 258 is kept as a byte: 258 - 256 = 2.
  EXPECT_EQ(segment.GetUserId(), 12u);
  const auto* circle = static_cast<StaticCollisionCircle*>(engine.GetObject(circleId));
  // The script took the current circle, at (101, 51) with radius 2, set the radius to 4 and handed
  // it over. The static circle takes both centre and radius from it.
  EXPECT_EQ(circle->GetCircle()->radius, 4.0f);
  EXPECT_EQ(circle->GetCircle()->center, Point2D(101, 51));
  EXPECT_NE(Answers("circle.circle = segment.lineSegmentNoFlip").find("Circle2D expected"), std::string::npos);
  // A name that is no property raises an error on assignment, so a misspelt one cannot pass
  // unnoticed.
  EXPECT_NE(Answers("circle.radius = 3").find("no property"), std::string::npos);
}

// The engine finds objects by id, and an id of the wrong kind is answered quietly: the static
// circle's id takes no dynamic setting and reads false, a zero rectangle or nothing. An
// interpolation maximum of 1 is not taken over and reads 20, while 2 is.
// SetDynamicObjectUpdateOnIdle without its flag counts as false and switches off what the call
// before switched on. Layer 7 does not exist, so its circles answer nothing.
TEST_F(CollisionTablesTest, EngineAddressesObjectsById) {
  ExpectAnswers({
      {"engine:SetMaximumInterpolationValue(1) local a = engine:GetMaximumInterpolationValue() "
       "engine:SetMaximumInterpolationValue(2) return a, engine:GetMaximumInterpolationValue()",
       "20 2"},
      {"return engine:ObjectInCollision(objectId), engine:ObjectInCollision(0)", "false false"},
      {"engine:SetDynamicObjectCanCollid(objectId, 6, true) engine:SetDynamicObjectCanCollid(circleId, 6, true) "
       "return engine:GetDynamicObjectCanCollid(objectId, 6), engine:GetDynamicObjectCanCollid(circleId, 6)",
       "true false"},
      {"engine:SetDynamicObjectCollisionType(objectId, true) engine:SetDynamicObjectUpdateOnIdle(objectId, true) "
       "engine:SetDynamicObjectUpdateOnIdle(objectId) "
       "return engine:GetDynamicObjectCollisionType(objectId), engine:GetDynamicObjectUpdateOnIdle(objectId)",
       "true false"},
      {"engine:SetDynamicObjectCollisionThickness(objectId, 2.5) "
       "return engine:GetDynamicObjectCollisionThickness(objectId), engine:GetDynamicObjectCollisionThickness(1)",
       "2.5 0"},
      {"local s = engine:GetStaticCircles(0) return #s, s[1]:GetCircle():GetRadius(), engine:GetStaticCircles(7)",
       "1 3"},
      {"return engine:GetStaticCirclesNumber(0), #engine:GetStaticLineSegments(0)", "2 0"},
      {"return #engine:GetDynamicObjectLineSegments(objectId), #engine:GetCurrentDynamicObjectHotSpots(objectId), "
       "engine:GetDynamicObjectCircles(circleId)",
       "1 1"},
      {"return R(engine:GetCurrentObjectBoundingRectangle(objectId)), R(engine:GetObjectBoundingRectangle(circleId))",
       "60 96 106 48 0 0 0 0"},
  });
  EXPECT_TRUE(dynamic->GetCanCollid(6));
  // The new id carries the new depth; reading the old id answers the old one.
  ExpectAnswers({{"newId = engine:SetObjectZCollision(objectId, 9) "
                  "return engine:GetObjectZCollision(newId), engine:GetObjectZCollision(objectId)",
                  "9 0"}});
  // The object was not replaced: the pointer taken in SetUp shows the new depth.
  EXPECT_EQ(dynamic->GetZCollision(), 9);
  // The script goes on using the old id, and the rectangle still reaches the object. Only the
  // depth read from that id is the old one.
  ExpectAnswers({{"local r = engine:GetObjectBoundingRectangle(objectId) r.left = -40 "
                  "engine:SetObjectBoundingRectangle(objectId, r)",
                  ""}});
  EXPECT_EQ(dynamic->GetBoundingRectangle().left, -40.0f);
}

// The map has read no information, so it has no rows and no cells. Setters with too few or wrong
// arguments leave it alone: three numbers make no rectangle and a plain 5 no position. A cell
// outside the map answers no value at all, not nil, which is why select counts the answers. The id
// of a cell that was not hit is 255.
TEST_F(CollisionTablesTest, TileMapSettingsAndCellsOutsideTheMap) {
  TileMap map;
  Global("map", map);
  ExpectAnswers({
      {"map:SetBoundingRectangle(1, 2, 3) return R(map:GetBoundingRectangle())", "0 0 0 0"},
      {"map:SetBoundingRectangle(10, 0, 20, -5) map:SetZCollision(3) map:SetPosition(5) "
       "return R(map:GetBoundingRectangle())",
       "10 0 20 -5"},
      {"map:SetPosition(P(4, 6)) return map:Dimension(), map:NumberOfRows(), map:GetCellUsed(0, 0)", "0 0 false"},
      {"return select('#', map:GetCell(0, 0))", "0"},
      {"return #map:GetCollidedCellsIDWithHotSpots(object, 1), map:GetCollidedCellId(P(0, 0), 1)", "0 255"},
  });
  EXPECT_EQ(map.GetZCollision(), 3);
  // SetPosition(5) came first and was ignored; the point table is what counts.
  EXPECT_EQ(map.GetPosition(), Point2D(4, 6));
  EXPECT_NE(Answers("map:GetCollidedCellsIDWithBoundingRectangle(map, 1)").find("DynamicObject expected"),
            std::string::npos);
}

}  // namespace
