#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Gui_Cursor.h"
#include "Input_Mouse.h"
#include "Internal_RenderQueue.h"
#include "StandInGame.h"
#include "OS_Backend.h"
#include "OS_Clock.h"
#include "PAL_Window.h"
#include "RealTimeWait.h"

namespace {

struct SeenColour {
  int r;
  int g;
  int b;
};

class StandInOnADisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(OS::GetBackendKind(), OS::BackendKind::Sdl);
    application = Scenes::CreateStandInApplication("");
    standIn = dynamic_cast<Scenes::StandInGame*>(application.Get());
    ASSERT_NE(standIn, nullptr);
  }
  // As the main routine ends a run.
  void TearDown() override {
    OS::SetManualClockIdleStep(0.0);
    OS::UseManualClock(false);
    Engine::RenderQueue::SetBatching(true);
    if (application) application->Shutdown();
    standIn = nullptr;
    application = nullptr;
  }

  // Moves the pointer (client pixels, y up) and runs passes until a step has
  // drawn the arrow there; the last pass is drawn but not yet presented. The
  // mouse reads the new place at once, but only a step reads the pointer
  // (the display server takes the move in its own time) and hands it to the
  // arrow, and a pass may run no step: the first after the start runs none,
  // and a short pass none either. The arrow a step draws is the one the step
  // before it chose, so two steps must have run since the move.
  void PointAt(int x, int y) {
    Input::Mouse* mouse = Input::Mouse::GetInstance();
    mouse->SetPosition(x, y);
    int steps = 0;
    bool first = true;
    const bool arrived = Testing::PassUntil(
        [&] {
          if (!first) application->EndFrame();
          first = false;
          PAL::PumpMessages();
          application->BeginFrame();
          application->Update();
          steps += standIn->GetLastPassSteps();
        },
        [&] { return steps >= 2 && mouse->GetPositionX() == x && mouse->GetPositionY() == y; });
    if (!arrived) ADD_FAILURE() << "the pointer did not arrive at " << x << "," << y;
  }

  // What a pass drew, before it is presented: the test display cannot read a
  // front buffer back.
  static SeenColour PixelAt(int x, int y) {
    std::uint8_t p[4] = {};
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return SeenColour{p[0], p[1], p[2]};
  }

  Core::SmartPtr<Engine::Application> application;
  Scenes::StandInGame* standIn = nullptr;
};

bool IsWhite(const SeenColour& c) { return c.r > 230 && c.g > 230 && c.b > 230; }

TEST_F(StandInOnADisplay, TheGuiArrowFollowsTheMouseWithTheSystemPointerHidden) {
  GUI::HUD& hud = standIn->GetHUD();
  EXPECT_EQ(GUI::HUD::GetInstance(), &hud);
  // The arrow's hot spot is its top-left corner; 2 pixels right of it and 7
  // down lies the white inside of the arrow, clear of its black outline.
  struct Place {
    int x;
    int y;
  };
  const Place places[] = {{200, 420}, {520, 140}};
  for (const Place& place : places) {
    PointAt(place.x, place.y);
    ASSERT_TRUE(Input::Mouse::GetInstance()->IsInWindow());
    EXPECT_FALSE(Input::Mouse::GetInstance()->IsCursorVisible());
    EXPECT_EQ(hud.GetCursorManager()->GetCursor().Get(), hud.GetDefaultCursor().Get());
    const SeenColour inside = PixelAt(place.x + 2, place.y - 7);
    EXPECT_TRUE(IsWhite(inside)) << place.x << "," << place.y << ": " << inside.r << " " << inside.g << " "
                                 << inside.b;
    // Its outline at the hot spot itself.
    const SeenColour tip = PixelAt(place.x, place.y - 1);
    EXPECT_LT(tip.r + tip.g + tip.b, 60) << tip.r << " " << tip.g << " " << tip.b;
  }
  // Where the arrow was, it is no more.
  const SeenColour left = PixelAt(places[0].x + 2, places[0].y - 7);
  EXPECT_FALSE(IsWhite(left)) << left.r << " " << left.g << " " << left.b;
  application->EndFrame();
}

// The queue joins the form's pieces and glyphs into fewer draws, which must
// not change the picture by a bit. Passes go with batching off, on and off
// again; where the two passes without agree (the ball changes its picture
// now and then), the one between must match them. The passes run on the
// manual clock, so the ball's picture depends on the pass, not on how busy
// the machine is; the limiter's idle steps move the clock on.
TEST_F(StandInOnADisplay, TheSceneAndTheFormArePixelIdenticalWithBatchingOnAndOff) {
  OS::UseManualClock(true);
  OS::SetManualClockIdleStep(0.25);
  const auto pass = [&](bool batching) {
    Engine::RenderQueue::SetBatching(batching);
    PAL::PumpMessages();
    application->BeginFrame();
    application->Update();
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(800 * 600 * 4));
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 800, 600, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    application->EndFrame();
    return pixels;
  };
  for (int settle = 0; settle < 3; ++settle) pass(true);
  bool compared = false;
  std::size_t firstDifferent = 0;
  for (int attempt = 0; attempt < 10; ++attempt) {
    const std::vector<std::uint8_t> before = pass(false);
    const std::vector<std::uint8_t> joined = pass(true);
    if (before != pass(false)) continue;
    compared = true;
    firstDifferent = 0;
    while (firstDifferent < before.size() && before[firstDifferent] == joined[firstDifferent]) ++firstDifferent;
    if (firstDifferent == before.size()) break;
  }
  ASSERT_TRUE(compared) << "the scene never held still over three passes";
  EXPECT_EQ(firstDifferent, static_cast<std::size_t>(800 * 600 * 4)) << "pixel " << firstDifferent / 4;
}

}  // namespace
