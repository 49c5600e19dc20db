/*
 * Fills a collision layer in C++ and has a Lua chunk list its static shapes; a failed assert in
 * the chunk comes back as text and fails the comparison.
 */
#include <gtest/gtest.h>

#include <lua.hpp>

#include "Collision_Layer.h"
#include "CollisionLayerTestSupport.h"
#include "Lua_ScriptEngine.h"
#include "ScriptTestSupport.h"

namespace {

TEST(LayerTables, ScriptsListALayersStaticShapesInSlotOrder) {
  ASSERT_TRUE(Lua::OpenState());
  lua_State* L = Lua::GetState();
  Collision2D::CollisionLayer layer;
  layer.AddObject(CollisionTest::NewStaticCircle({1, 2}, 3, 11), {});
  layer.AddObject(CollisionTest::NewStaticCircle({4, 5}, 6, 12), {});
  layer.AddObject(CollisionTest::NewStaticSegment({0, 0}, {1, 1}, 13), {});
  layer.VovoToLua(L);
  lua_setglobal(L, "layer");
  // The reported numbers are one above the list lengths: two circles give 3, one segment gives 2.
  EXPECT_EQ(ScriptTest::Run(L, R"lua(
    local circles, segments = layer:GetCircles(), layer:GetLineSegments()
    assert(#circles == 2 and #segments == 1)
    assert(type(circles[1]) == "userdata")
    assert(layer:GetCirclesNumber() == 3 and layer:GetLineSegmentsNumber() == 2)
  )lua"),
            "");
  Lua::CloseState();
}

}  // namespace
