/*
 * Exercises the bindings of levels, layers, viewports and sprite animations from Lua, on a level
 * of a booted game. The fixture makes a layer, a viewport and an object of its own and publishes
 * them next to the current level; the tests attach them by script where needed. Chunks within a
 * test build on each other's changes, so their order matters. Results are compared as text, and
 * harness reports and C++ getters show effects that a script's answers do not.
 */
#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "HeadlessTest.h"
#include "Lua_ScriptEngine.h"
#include "ScriptCases.h"
#include "ScriptTestSupport.h"
#include "Vantrel_Camera.h"
#include "Vantrel_Game.h"
#include "Vantrel_GameObject.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Level.h"
#include "Vantrel_SpriteAnimation.h"
#include "Vantrel_Viewport.h"

namespace {

using ScriptTest::NamesOf;
using Names = std::vector<std::string>;

TEST(LevelTables, HoldExactlyTheirNamesInOrder) {
  EXPECT_EQ(NamesOf("Level"), (Names{"ObjectFunction", "AddManagedObject", "SetName", "GetName", "AddLayer", "GetLayersCount", "GetLayer", "AddViewport", "RemoveViewport", "GetViewportsCount", "GetViewport", "CreateJukeBox", "GetJukeBox", "SetClearBackBuffer", "GetClearBackBuffer", "SetClearColor", "GetClearColor", "GetGameObjects", "GetGameObjectsByName", "SetScript", "RunScript"}));
  EXPECT_EQ(NamesOf("Layer"), (Names{"SetName", "GetName", "SetZOrder", "GetZOrder", "SetScale", "GetScale", "SetRotation", "GetRotation", "GetIndex", "GetLayerCollision", "AddGameObject", "AddNetworkGameObject", "RemoveGameObject", "AddCollisionData", "ReadInformation_StaticCollision", "SetCollisionProperties", "GetCollisionId", "GetGameObjects", "GetGameObjectsCount", "SetVisibleCollisionData", "GetVisibleCollisionData", "SetCollisionDataColor", "GetCollisionDataColor", "SetVisibleLayerPartition", "GetVisibleLayerPartition", "SetLayerPartitionColor", "GetLayerPartitionColor"}));
  EXPECT_EQ(NamesOf("Viewport"), (Names{"GetWidth", "GetHeight", "Set", "Get", "SetWidth", "SetHeight", "SetPosition", "SetPositionX", "SetPositionY", "GetPosition", "GetPositionX", "GetPositionY", "SetClearColor", "GetClearColor", "SetCamera", "GetCamera", "SetName", "GetName", "SetBackground", "GetBackground"}));
  // SetName stands twice because the table registers it twice; the comparison keeps duplicates.
  EXPECT_EQ(NamesOf("SpriteAnimation"), (Names{"SetName", "SetName", "GetName", "GetFrameWidth", "GetFrameHeight", "GetFramesCount", "GetFrameDelay", "SetLoopStartingFrame", "GetLoopStartingFrame", "SetLoopEndingFrame", "GetLoopEndingFrame"}));
}

// A harness game's current level with a layer and a viewport of the test's,
// as the globals "level", "layer", "viewport" and "box" (a game object).
class LevelTablesTest : public HeadlessTest, protected ScriptTest::Cases {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    game = &harness.Start<Vantrel::Game>(Harness::TestLevelFactory::Plain(2),
                                         Harness::GameHarness::DefaultSettings(), 0);
    harness.Boot();
    L = Lua::GetState();
    ASSERT_NE(L, nullptr);
    // The level belongs to the game and is borrowed here, while the layer, viewport and box are
    // held by smart pointers of the fixture.
    level = game->GetCurrentLevel();
    ASSERT_NE(level, nullptr);
    layer = ENGINE_NEW Vantrel::Layer(2.0f);
    layer->SetName("front");
    viewport = ENGINE_NEW Vantrel::Viewport(0, 0, 320, 240);
    viewport->SetName("main");
    box = ENGINE_NEW Vantrel::GameObject();
    box->SetName("box");
    SetGlobal("level", level);
    SetGlobal("layer", layer.Get());
    SetGlobal("viewport", viewport.Get());
    SetGlobal("box", box.Get());
    // P and C build the point and colour values that the chunks pass as arguments.
    ASSERT_EQ(ScriptTest::Run(L, "function P(x, y) local p = CreatePoint() p.X, p.Y = x, y return p end "
                                 "function C(r, g, b, a) local c = CreateColor() c.R, c.G, c.B, c.A = r, g, b, a "
                                 "return c end"),
              "");
  }
  void TearDown() override {
    // The harness goes down while the fixture still holds its layer, viewport and box; their
    // pointers are released later, with the fixture.
    harness.Shutdown();
    HeadlessTest::TearDown();
  }

  Harness::GameHarness harness;
  Vantrel::Game* game = nullptr;
  Vantrel::Level* level = nullptr;
  Core::SmartPtr<Vantrel::Layer> layer;
  Core::SmartPtr<Vantrel::Viewport> viewport;
  Core::SmartPtr<Vantrel::GameObject> box;
};

TEST_F(LevelTablesTest, TheLevelListsItsLayersViewportsAndObjects) {
  // The level may have layers and viewports of its own, so the tests measure against these
  // starting counts.
  const std::uint32_t layers = level->GetLayersCount();
  const std::uint32_t viewports = level->GetViewportsCount();
  // Indices start at 0, so the old count is the index that the added layer will get.
  lua_pushinteger(L, layers);
  lua_setglobal(L, "index");
  // Lookups that find nothing, such as index + 1, -1, NaN or an unknown name, answer nil, while a
  // call without an argument returns no value. Given two colours, SetClearColor leaves the second
  // to be read back, and a number in place of a colour is ignored. The box is listed by the level
  // in the same chunk that adds it, and adding the number 1 has no effect.
  ExpectAnswers({
      {"level:SetName('yard') level:SetName() return level:GetName()", "yard"},
      // A layer joins once.
      {"level:AddLayer(layer) level:AddLayer(layer) return level:GetLayersCount() - index", "1"},
      {"return level:GetLayer(index) == layer, level:GetLayer('front') == layer, level:GetLayer(index + 1), "
       "level:GetLayer(-1), level:GetLayer(0/0), level:GetLayer('none'), select('#', level:GetLayer())",
       "true true nil nil nil nil 0"},
      {"level:AddViewport(viewport) return level:GetViewport('main') == viewport, level:GetViewport(1/0)", "true nil"},
      {"level:RemoveViewport(viewport) return level:GetViewport('main')", "nil"},
      {"level:SetClearColor(1) level:SetClearColor(C(0.5, 0.5, 0.5, 1), C(0, 0.25, 1, 0.5)) "
       "local c = level:GetClearColor() return c.R, c.G, c.B, c.A",
       "0 0.25 1 0.5"},
      {"level:SetClearBackBuffer(false) return level:GetClearBackBuffer(), level:GetJukeBox()", "false nil"},
      {"layer:AddGameObject(box) layer:AddGameObject(1) return #level:GetGameObjects('box')", "1"},
  });
  // The viewport was added and removed again, so the count is back where it began.
  EXPECT_EQ(level->GetViewportsCount(), viewports);
  // After a pass the box is still listed once and knows its layer. Removing it from the layer does
  // not mark it as destroyed.
  harness.RunPass();
  ExpectAnswers({
      {"return level:GetGameObjects('box')[1] == box, #level:GetGameObjectsByName('box'), "
       "#level:GetGameObjects() >= 1, select('#', level:GetGameObjectsByName())",
       "true 1 true 0"},
      {"return box:GetLayer() == layer, layer:GetGameObjectsCount(), layer:GetGameObjects()[1] == box", "true 1 true"},
      {"layer:RemoveGameObject(box) return box:IsDestroyed()", "false"},
  });
  EXPECT_NE(Answers("level:AddLayer(box)").find("Layer expected"), std::string::npos);
  EXPECT_NE(Answers("level:CreateJukeBox(layer)").find("JukeBox expected"), std::string::npos);
}

TEST_F(LevelTablesTest, LayerBindingsShapeTheLayerAndItsStaticCollision) {
  // The second argument of AddCollisionData picks the shape: a number makes a circle of that
  // radius, a point makes a segment. Of the five calls, the first two fit; the others have text
  // for a radius, a number for the centre, or too few arguments, and add nothing. The chunk
  // therefore compares counts before and after and expects a difference of 1 and 1.
  ExpectAnswers({
      {"level:AddLayer(layer) layer:SetScale(2) layer:SetScale(2, 3) local s = layer:GetScale() "
       "layer:SetZOrder(4) layer:SetRotation(30) return s.X, s.Y, layer:GetZOrder(), layer:GetRotation()",
       "2 3 4 30"},
      {"layer:SetCollisionProperties(P(-400, -300), 800.9, 600, 7) local shapes = layer:GetLayerCollision() "
       "local circles, segments = shapes:GetCirclesNumber(), shapes:GetLineSegmentsNumber() "
       "layer:AddCollisionData(P(0, 0), 5, 1, 7) layer:AddCollisionData(P(0, 0), P(10, 0), 1) "
       "layer:AddCollisionData(P(0, 0), 'x', 1) layer:AddCollisionData(1, 5, 1) layer:AddCollisionData(P(0, 0), 5) "
       "return shapes:GetCirclesNumber() - circles, shapes:GetLineSegmentsNumber() - segments",
       "1 1"},
      {"layer:SetVisibleLayerPartition(true) return layer:GetVisibleCollisionData(), layer:GetVisibleLayerPartition()",
       "true true"},
      {"layer:SetCollisionDataColor(C(1, 0, 0, 1)) layer:SetLayerPartitionColor(C(0, 1, 0, 1)) "
       "local c = layer:GetLayerPartitionColor() return c.R, c.G",
       "1 0"},
      {"return select('#', layer:AddNetworkGameObject('base')), layer:GetCollisionId() >= 0", "0 true"},
  });
  // A static-collision file is read from the resources folder only.
  harness.ClearReports();
  // One of these paths begins in the resources folder but climbs out of it with "..", so checking
  // the start of a path would not be enough to refuse it.
  for (const char* name : {"/etc/passwd", "..\\..\\x.txt", "Resources\\..\\..\\x.txt", "C:\\x.txt"}) {
    lua_pushstring(L, name);
    lua_setglobal(L, "fileName");
    ExpectAnswers({{"layer:ReadInformation_StaticCollision(fileName)", ""}});
  }
  // A refused path leaves no report. The missing file inside the folder does leave one, which
  // shows that the read was tried there; reports are cleared beforehand so that earlier ones
  // cannot blur the difference.
  EXPECT_TRUE(harness.GetReports().empty());
  ExpectAnswers({{"layer:ReadInformation_StaticCollision('Resources\\\\none.txt')", ""}});
  EXPECT_FALSE(harness.GetReports().empty());
}

TEST_F(LevelTablesTest, ViewportBindingsTruncateAndKeepSizesPositive) {
  // A negative size becomes 0, and Set with three arguments changes nothing, so the width stays 0
  // instead of becoming 3. Fractions are cut towards zero: 5.7 gives 5 and -2.7 gives -2, where
  // rounding down would give -3. SetPosition takes a point or two numbers, and SetPositionX leaves
  // the 8 in Y alone. Backgrounds outside the game's folder are refused, so the name stays empty.
  ExpectAnswers({
      {"viewport:Set(1, 2, -3, 4) return viewport:Get()", "1 2 0 4"},
      {"viewport:Set(1, 2, 3) return viewport:GetWidth()", "0"},
      {"viewport:SetPosition(P(5.7, -2.7)) local p = viewport:GetPosition() return p.X, p.Y", "5 -2"},
      {"viewport:SetPosition(7, 8) viewport:SetPositionX(9.9) return viewport:GetPositionX(), viewport:GetPositionY()",
       "9 8"},
      {"viewport:SetWidth(-5) viewport:SetHeight(50) return viewport:GetWidth(), viewport:GetHeight()", "0 50"},
      {"viewport:SetClearColor(C(0, 0, 1, 1)) return viewport:GetClearColor().B", "1"},
      {"return select('#', viewport:GetCamera()), viewport:GetName()", "0 main"},
      {"viewport:SetBackground('..\\\\..\\\\x.png') viewport:SetBackground('/etc/passwd') "
       "return viewport:GetBackground()",
       ""},
  });
  Core::SmartPtr<Vantrel::Camera> camera(ENGINE_NEW Vantrel::Camera());
  SetGlobal("camera", camera.Get());
  // A number is no camera and is ignored, so GetCamera still returns no value before the real one
  // is set.
  ExpectAnswers({{"viewport:SetCamera(1) local none = select('#', viewport:GetCamera()) viewport:SetCamera(camera) "
                  "return none, viewport:GetCamera() == camera",
                  "0 true"}});
  EXPECT_EQ(viewport->GetCamera(), camera.Get());
  EXPECT_NE(Answers("viewport:SetCamera(box)").find("Camera expected"), std::string::npos);
  // The viewport outlives this local camera, so the link is cut before the test ends.
  viewport->SetCamera(nullptr);
}

TEST_F(LevelTablesTest, SpriteAnimationBindingsReachTheEngineAnimation) {
  // Two delays are given, matching the two frames the script reads back.
  Core::SmartPtr<Vantrel::SpriteAnimation> animation(ENGINE_NEW Vantrel::SpriteAnimation(
      Vantrel::Game::GetDirectory() + "\\Resources\\Animations\\missing.png", 2, 2, {0.5f, 0.25f}));
  SetGlobal("animation", animation.Get());
  // Frames count from 0, so index 1 reads the second delay, 0.25. An index past the end or NaN
  // answers 0, and a missing one answers nothing. The loop start 1.9 is cut to 1, while the loop
  // end 3 is kept although there are two frames, so the setter does not limit it to the frame
  // count.
  ExpectAnswers({
      {"animation:SetName('run') animation:SetName() return animation:GetName(), animation:GetFramesCount()", "run 2"},
      {"return animation:GetFrameDelay(1), animation:GetFrameDelay(9), animation:GetFrameDelay(0/0), "
       "select('#', animation:GetFrameDelay())",
       "0.25 0 0 0"},
      {"animation:SetLoopStartingFrame(1.9) animation:SetLoopEndingFrame(3) "
       "return animation:GetLoopStartingFrame(), animation:GetLoopEndingFrame()",
       "1 3"},
  });
}

}  // namespace
