/*
 * Checks viewports alone and inside a running game: their size limits, their drawing order, their
 * need for a camera and their saved form. For the game tests a recording renderer stands in for
 * the scene graph's own, and each pass leaves a list of clears and draws to be compared. The
 * fixture builds one level with a camera and a grey viewport, and a test may add to that level
 * while it is being built. The recorder is attached after booting, so a test runs a pass of its
 * own before it looks at the lists.
 */
#include <algorithm>
#include <tuple>

#include "ByteImage.h"
#include "Core_File.h"
#include "DrawablesTestLevel.h"
#include "Engine_SceneGraph.h"
#include "RecordingRenderer.h"
#include "Vantrel_Game.h"
#include "Vantrel_Text.h"

namespace FrameworkTest {
namespace {

using Core::SmartPtr;
using Vantrel::Camera;
using Vantrel::Viewport;

TEST(Viewport, SizesNeverGoNegative) {
  // Each row gives one change and the rectangle expected after it. Widths and heights below zero
  // become 0, while x and y may be negative, as the SetPosition row shows.
  struct Case {
    const char* how;
    std::function<void(Viewport&)> apply;
    int x, y, width, height;
  };
  const Case cases[] = {
      {"constructor", [](Viewport&) {}, 10, 20, 0, 600},
      {"Set", [](Viewport& v) { v.Set(1, 2, 30, -4); }, 1, 2, 30, 0},
      {"SetWidth", [](Viewport& v) { v.SetWidth(-1); }, 10, 20, 0, 600},
      {"SetHeight", [](Viewport& v) { v.SetHeight(-7); }, 10, 20, 0, 0},
      {"SetPosition", [](Viewport& v) { v.SetPosition(-3, -9); }, -3, -9, 0, 600},
  };
  for (const Case& c : cases) {
    // Each row gets a new viewport, so no change carries over. The width of -5 is already 0 here,
    // which is why rows that leave the width alone expect 0.
    SmartPtr<Viewport> viewport(ENGINE_NEW Viewport(10, 20, -5, 600));
    c.apply(*viewport);
    EXPECT_EQ(std::make_tuple(viewport->GetX(), viewport->GetY(), viewport->GetWidth(), viewport->GetHeight()),
              std::make_tuple(c.x, c.y, c.width, c.height))
        << c.how;
  }
}

TEST(Viewport, TheRegistryMakesAWholeScreenViewportWithoutCamera) {
  SmartPtr<Core::Object> object = Core::CreateObjectByName("Vantrel::Viewport");
  auto* viewport = dynamic_cast<Viewport*>(object.Get());
  ASSERT_NE(viewport, nullptr);
  EXPECT_EQ(viewport->GetPosition(), Math::Point2D(0.0f, 0.0f));
  EXPECT_EQ(viewport->GetWidth(), 800);
  EXPECT_EQ(viewport->GetHeight(), 600);
  EXPECT_EQ(viewport->GetCamera(), nullptr);
  EXPECT_EQ(viewport->GetClearColor(), Math::Color(0.0f, 0.0f, 0.0f, 1.0f));
}

// A game of one level "Level_3" with "camera0" and the builders' viewport,
// drawn into a recording renderer.
class ViewportGameTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    // The current renderer is taken before the recorder is created, and held by reference, so that
    // TearDown can put it back.
    previousRenderer = Renderer::IRenderer::GetInstance();
    recorder = Testing::RecordingRenderer::Create(800, 600);
  }
  void TearDown() override {
    // A test may end without a game, so this is checked first. The scene graph gets the game's
    // renderer back while the harness still exists, which is why the base TearDown comes last.
    if (harness && harness->HasGame()) {
      harness->GetGame().GetSceneGraph()->SetRenderer(harness->GetGame().GetRenderer().Get());
    }
    Renderer::IRenderer::SetInstance(previousRenderer.Get());
    FrameworkTest::TearDown();
  }

  // Boots the one-level game and then swaps in the recorder. The optional fill runs during the
  // level's building, after the camera and the viewport are in place, so it can find "camera0" and
  // its own viewports come second. The camera and viewport members are set in the same lambda and
  // can be used once this returns.
  void Start(std::function<void(Vantrel::Level&, Vantrel::Layer&)> fill) {
    StartLogging(OneLayerFactory("Level_3", 2.0f, [this, fill](Vantrel::Level& level, Vantrel::Layer& layer) {
      camera = AddCamera0(layer);
      viewport = ENGINE_NEW Viewport(0, 0, 800, 600);
      viewport->SetClearColor(Grey);
      viewport->SetCamera(camera);
      level.AddViewport(viewport);
      // An empty function, as Start({}) passes, would throw if it were called.
      if (fill) fill(level, layer);
    }));
    harness->Boot();
    harness->GetGame().GetSceneGraph()->SetRenderer(recorder.Get());
    // Counting starts from here, so the first pass of a test yields its own clears alone. The
    // draws are not emptied here, and a test that counts them does so itself.
    recorder->clears.clear();
  }
  Vantrel::Level& Level() { return *harness->GetGame().GetCurrentLevel(); }

  static inline const Math::Color Grey{64.0f / 255.0f, 64.0f / 255.0f, 64.0f / 255.0f, 1.0f};
  SmartPtr<Renderer::IRenderer> previousRenderer;
  SmartPtr<Testing::RecordingRenderer> recorder;
  // These two are plain pointers that own nothing. They stay usable only as long as the level, or
  // another reference such as the viewport's to its camera, keeps the objects alive.
  Camera* camera = nullptr;
  Viewport* viewport = nullptr;
};

TEST_F(ViewportGameTest, ViewportsRenderInTheOrderTheyWereAddedEachInItsRectangle) {
  Viewport* second = nullptr;
  // Capturing the local by reference is fine because the lambda has run by the time Start returns,
  // and the pointer is filled in by then.
  Start([&second](Vantrel::Level& level, Vantrel::Layer& layer) {
    second = ENGINE_NEW Viewport(100, 50, 200, 150);
    second->SetClearColor(Math::Color(1.0f, 0.0f, 0.0f, 1.0f));
    second->SetCamera(layer.FindObjectByName<Camera>("camera0"));
    second->SetName("inset");
    level.AddViewport(second);
    // Neither the repeated viewport nor the null one is taken: the count below stays at 2, the
    // grey one and this one.
    level.AddViewport(second);
    level.AddViewport(nullptr);
  });
  EXPECT_EQ(Level().GetViewportsCount(), 2u);
  EXPECT_EQ(Level().GetViewport(1), second);
  // An index past the end answers null, as does a name that no viewport has.
  EXPECT_EQ(Level().GetViewport(2), nullptr);
  EXPECT_EQ(Level().GetViewportByName("inset"), second);
  EXPECT_EQ(Level().GetViewportByName("none"), nullptr);

  harness->RunPass();
  // One clear for each viewport, in the order added: the grey one over the whole 800 by 600, then
  // the red inset at (100, 50). The indexing below needs both, so the test stops if one is
  // missing.
  ASSERT_EQ(recorder->clears.size(), 2u);
  EXPECT_EQ(recorder->clears[0].color, Grey);
  EXPECT_EQ(std::make_tuple(recorder->clears[0].scissor.x, recorder->clears[0].scissor.y,
                            recorder->clears[0].scissor.width, recorder->clears[0].scissor.height),
            std::make_tuple(0, 0, 800, 600));
  EXPECT_EQ(recorder->clears[1].color, Math::Color(1.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_EQ(std::make_tuple(recorder->clears[1].scissor.x, recorder->clears[1].scissor.y,
                            recorder->clears[1].scissor.width, recorder->clears[1].scissor.height),
            std::make_tuple(100, 50, 200, 150));
  EXPECT_EQ(harness->GetGame().GetSceneGraph()->GetViewportCount(), 2);
  // After the pass the current index rests on the last viewport drawn, counted from 0.
  EXPECT_EQ(harness->GetGame().GetSceneGraph()->GetCurrentViewport(), 1);
}

TEST_F(ViewportGameTest, NothingDrawsWithoutACameraOrThroughOneThatLeftTheWorld) {
  Start({});
  // The clear belongs to drawing through a camera: without one, not even the viewport's background
  // colour is laid down.
  viewport->SetCamera(nullptr);
  harness->RunPass();
  EXPECT_TRUE(recorder->clears.empty());

  viewport->SetCamera(camera);
  harness->RunPass();
  EXPECT_EQ(recorder->clears.size(), 1u);

  // The viewport's reference keeps the camera alive after its layer let go.
  camera->Destroy();
  // The pass before left one clear, which would hide whether the next two passes add any.
  recorder->clears.clear();
  harness->RunPasses(2);
  EXPECT_TRUE(camera->IsRemoved());
  EXPECT_TRUE(recorder->clears.empty());
  EXPECT_EQ(Camera::GetActiveListener(), nullptr);
}

// The scene is drawn after the viewport's clear, through its camera: a text
// in front of "camera0" reaches the renderer with its font's picture.
TEST_F(ViewportGameTest, ATextInFrontOfTheCameraIsDrawnAfterTheClear) {
  Vantrel::Text* text = nullptr;
  Start([&text](Vantrel::Level&, Vantrel::Layer& layer) {
    text = ENGINE_NEW Vantrel::Text("Hello", Core::String());
    text->SetZOrder(-100.0f);
    layer.AddGameObject(text);
  });
  recorder->draws.clear();
  harness->RunPass();
  ASSERT_EQ(recorder->clears.size(), 1u);
  // The text was made without a font name, so the glyph picture is fetched from whichever font it
  // ended up with.
  const Renderer::ITexture* glyphs = text->GetEngineText()->GetFont()->GetTexture().Get();
  // Draws are told apart by texture, so anything else drawn in the pass does not count.
  auto textDraws = [this, glyphs] {
    return std::count_if(recorder->draws.begin(), recorder->draws.end(),
                         [glyphs](const Testing::RecordingRenderer::DrawCall& d) { return d.texture == glyphs; });
  };
  // The five letters of "Hello" reach the renderer as a single draw.
  EXPECT_EQ(textDraws(), 1);

  viewport->SetCamera(nullptr);
  recorder->draws.clear();
  harness->RunPass();
  EXPECT_EQ(textDraws(), 0);
}

TEST_F(ViewportGameTest, TheRecordKeepsTheBackgroundsFileNameAndLoadsItUnderTheLevelsFolder) {
  Start({});
  viewport->SetName("main");
  viewport->SetBackground("/anywhere\\Resources\\Viewports Backgrounds\\Level_3\\sky.png");
  // Without a camera its place in the record is a single 0 byte, so all the expected bytes can be
  // written out by hand.
  viewport->SetCamera(nullptr);
  Core::MemoryFile first;
  viewport->Save(first);
  // The whole record is 63 bytes: 8 for the name, 1 for the camera, 16 for the rectangle, 16 for
  // the colour and 11 for each of the two closing strings. The "/anywhere" in front of the
  // background's path is not kept.
  const std::vector<std::uint8_t> expected = Testing::ByteImage()
                                                 .I32(4).Raw("main", 4)
                                                 .U8(0)  // no camera
                                                 .I32(0).I32(0).I32(800).I32(600)
                                                 .F32(Grey.r).F32(Grey.g).F32(Grey.b).F32(1.0f)
                                                 .I32(7).Raw("Level_3", 7)
                                                 .I32(7).Raw("sky.png", 7)
                                                 .bytes;
  EXPECT_EQ(first.GetBuffer().bytes, expected);

  Core::MemoryFile reader(first.GetBuffer().GetData(), first.GetBuffer().GetSize());
  // The rectangle starts out different from the saved one, so the equal bytes of the second save
  // show that loading replaced it.
  SmartPtr<Viewport> loaded(ENGINE_NEW Viewport(5, 5, 5, 5));
  loaded->Load(reader);
  EXPECT_FALSE(reader.HasFailed());
  EXPECT_EQ(reader.GetRemaining(), 0);
  // The folder is put together anew from the game's directory, so the path differs from the one
  // that was set before saving.
  EXPECT_EQ(loaded->GetBackground(),
            Vantrel::Game::GetDirectory() + "\\Resources\\Viewports Backgrounds\\Level_3\\sky.png");
  EXPECT_NE(loaded->GetEngineViewport()->GetBackgroundTexture().Get(), nullptr);
  Core::MemoryFile second;
  loaded->Save(second);
  EXPECT_EQ(second.GetBuffer().bytes, first.GetBuffer().bytes);
}

// The level's record lists its viewports, each written whole with its camera
// at its first reference; a reread level renders through the same views.
TEST_F(ViewportGameTest, TheLevelRecordRoundTripsWithItsViewports) {
  Start({});
  Core::MemoryFile first;
  first.WriteObject(&Level());
  Core::MemoryFile reader(first.GetBuffer().GetData(), first.GetBuffer().GetSize());
  SmartPtr<Vantrel::Level> loaded;
  Core::ReadSmartPtr(reader, loaded);
  ASSERT_NE(loaded.Get(), nullptr);
  EXPECT_FALSE(reader.HasFailed());
  ASSERT_EQ(loaded->GetViewportsCount(), 1u);
  Viewport* reread = loaded->GetViewport(0);
  EXPECT_EQ(reread->GetClearColor(), Grey);
  ASSERT_NE(reread->GetCamera(), nullptr);
  EXPECT_EQ(reread->GetCamera()->GetNameRef(), "camera0");
  // The camera must belong to the reread level's own layer and not to the running level's, which
  // has a camera of the same name.
  EXPECT_EQ(reread->GetCamera()->GetLayer(), loaded->GetLayer(0));
  Core::MemoryFile second;
  second.WriteObject(loaded.Get());
  EXPECT_EQ(second.GetBuffer().bytes, first.GetBuffer().bytes);
  // The game does not run this second level, so the test unloads it itself once the bytes have
  // been compared.
  loaded->Unload();
}

}  // namespace
}  // namespace FrameworkTest
