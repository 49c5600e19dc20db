#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "Gui_RadioButton.h"
#include "Input_Mouse.h"
#include "OS_Backend.h"
#include "OS_Clock.h"
#include "OS_WindowSystem.h"
#include "PAL_Window.h"
#include "RealTimeWait.h"
#include "StandInDemoForm.h"
#include "StandInGame.h"

// Last: Xlib defines macros (None, Bool, Status) that would reach the
// engine's headers.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

// How the pointer is moved: as a mouse moves it, or by a warp, as desktop
// automation tools (xdotool) and remote desktops do; a warp sends the window
// its motion but no raw input event.
enum class Pointer { Moved, Warped };

// The stand-in game on the SDL back end, played through the X server's test
// extension: every press, release and move goes through the display server,
// SDL's event pump and the engine's mouse as a player's would. Each click is
// sent whole, with the move onto the control, before the next pass: the
// pass must see the press on the control the pointer has just reached, and
// a press released within one pass must still count.
class DemoFormUnderXTest : public ::testing::TestWithParam<Pointer> {
 protected:
  void SetUp() override {
    ASSERT_EQ(OS::GetBackendKind(), OS::BackendKind::Sdl);
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    ASSERT_TRUE(XTestQueryExtension(display, &event, &error, &major, &minor));
    application = Scenes::CreateStandInApplication("");
    auto* standIn = dynamic_cast<Scenes::StandInGame*>(application.Get());
    ASSERT_NE(standIn, nullptr);
    hud = &standIn->GetHUD();
    // The game adds the form when it starts, in its first step.
    ASSERT_TRUE(RunUntil([this] { return hud->FindForm("DemoForm") != nullptr; }));
    form = dynamic_cast<Scenes::DemoForm*>(hud->FindForm("DemoForm"));
    ASSERT_NE(form, nullptr);
    // Somewhere in the window clear of the form, seen by the mouse.
    MoveTo(Math::Point2D(100, 100));
    ASSERT_TRUE(RunUntil([] { return Input::Mouse::GetInstance()->GetPositionX() == 100; }));
  }
  void TearDown() override {
    OS::UseManualClock(false);
    application = nullptr;
    if (display) XCloseDisplay(display);
  }

  void Pass() {
    PAL::PumpMessages();
    application->BeginFrame();
    application->Update();
    application->EndFrame();
  }

  // Passes until the condition holds after one; the display server
  // delivers in its own time.
  bool RunUntil(const std::function<bool()>& done) {
    Pass();
    return Testing::PassUntil([this] { Pass(); }, done);
  }

  // GUI coordinates (client pixels, y up) to the screen.
  void MoveTo(const Math::Point2D& point) {
    int originX = 0;
    int originY = 0;
    ASSERT_TRUE(OS::GetWindowSystem().GetClientOrigin(Input::Mouse::GetInstance()->GetWindow(), originX, originY));
    const int x = originX + static_cast<int>(point.x);
    const int y = originY + 599 - static_cast<int>(point.y);
    if (GetParam() == Pointer::Moved) {
      XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    } else {
      XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, x, y);
    }
    XSync(display, False);
  }
  void Press(bool down) {
    XTestFakeButtonEvent(display, 1, down ? True : False, CurrentTime);
    XSync(display, False);
  }
  void Click(const Math::Point2D& point) {
    MoveTo(point);
    Press(true);
    Press(false);
  }

  static Math::Point2D Centre(const GUI::Control& control) {
    return control.GetAbsolutePosition() + Math::Point2D(control.GetWidth() / 2, control.GetHeight() / 2);
  }
  GUI::Control& Child(const char* name) const {
    GUI::Control* control = form->FindControl(name);
    EXPECT_NE(control, nullptr) << name;
    return control ? *control : *form;
  }

  Display* display = nullptr;
  Core::SmartPtr<Engine::Application> application;
  GUI::HUD* hud = nullptr;
  Scenes::DemoForm* form = nullptr;
};

TEST_P(DemoFormUnderXTest, OneClickDoesWhatThePlayerMeansOnEveryControl) {
  // A radio button without the focus: checked by the first click.
  auto* third = dynamic_cast<GUI::RadioButton*>(&Child("DemoRadio2"));
  ASSERT_NE(third, nullptr);
  ASSERT_FALSE(third->GetFocused());
  Click(Centre(*third));
  EXPECT_TRUE(RunUntil([third] { return third->GetChecked(); }));
  EXPECT_FALSE(dynamic_cast<GUI::RadioButton&>(Child("DemoRadio0")).GetChecked());

  // The button, now without the focus: one click, one press.
  GUI::Control& button = Child("DemoButton");
  ASSERT_FALSE(button.GetFocused());
  Click(Centre(button));
  EXPECT_TRUE(RunUntil([this] { return form->GetText() == "Pressed 1 time"; }));
  RunUntil([this, &button] { return hud->GetPressedControl() == nullptr && !button.IsPressed(); });
  EXPECT_EQ(form->GetText(), "Pressed 1 time");

  // Dragged by the caption, 40 left and 30 down.
  const Math::Point2D start = form->GetPosition();
  const Math::Point2D caption =
      form->GetAbsolutePosition() + Math::Point2D(60, form->GetHeight() - form->GetCaptionHeight() / 2);
  MoveTo(caption);
  Press(true);
  EXPECT_TRUE(RunUntil([this] { return form->IsDragging(); }));
  MoveTo(caption - Math::Point2D(40, 30));
  EXPECT_TRUE(RunUntil([this, start] { return form->GetPosition() == start - Math::Point2D(40, 30); }));
  Press(false);
  EXPECT_TRUE(RunUntil([this] { return !form->IsDragging(); }));
  EXPECT_EQ(form->GetPosition(), start - Math::Point2D(40, 30));

  // Closed by one click on its close box.
  Click(Centre(*form->GetCloseButton()));
  EXPECT_TRUE(RunUntil([this] { return hud->FindForm("DemoForm") == nullptr; }));
}

// A pass that runs no step of game time reads no input. A click made then,
// pressed and released before any pass reads it, waits for the next step
// that does, however many pumps come first: here the game's clock stands
// still (no step) while the click arrives, then runs again.
TEST_P(DemoFormUnderXTest, AClickMadeWhileNoStepRunsIsSeenByTheNextStep) {
  auto* third = dynamic_cast<GUI::RadioButton*>(&Child("DemoRadio2"));
  ASSERT_NE(third, nullptr);
  auto* game = dynamic_cast<Engine::RenderingApplication*>(application.Get());
  ASSERT_NE(game, nullptr);
  // The limiter waits on the clock, which stands still here.
  game->LockFrameRate(false);
  OS::UseManualClock(true);
  OS::SetManualClock(0.0);
  // A pass plays the time the pass before it measured.
  Pass();
  Pass();
  Click(Centre(*third));
  for (int pass = 0; pass < 10; ++pass) {
    Pass();
    usleep(10000);
  }
  EXPECT_FALSE(third->GetChecked()) << "a pass with no time ran a step";
  OS::UseManualClock(false);
  game->LockFrameRate(true);
  EXPECT_TRUE(RunUntil([third] { return third->GetChecked(); }));
}

INSTANTIATE_TEST_SUITE_P(PointerMoves, DemoFormUnderXTest, ::testing::Values(Pointer::Moved, Pointer::Warped),
                         [](const ::testing::TestParamInfo<Pointer>& info) {
                           return info.param == Pointer::Moved ? "Moved" : "Warped";
                         });

}  // namespace
