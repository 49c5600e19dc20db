/*
 * Drives Input::Mouse on the headless backend, where tests set key states and the cursor by hand
 * in screen pixels and check what the mouse answers. The fixture binds a local mouse to an 800 x
 * 600 window and settles it before the test body runs. Data then flows one way: the headless
 * setters change the platform state, Update samples it, and button flags, client position, change
 * lists or the snapshot are read back. Some tests feed that output into a second mouse and compare
 * the two.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "HeadlessTest.h"
#include "InputTestSupport.h"
#include "Input_Mouse.h"
#include "OS_Backend.h"
#include "OS_Headless.h"
#include "OS_InputSystem.h"
#include "OS_VirtualKeys.h"
#include "PAL_Window.h"

namespace {

using InputTest::Answers;
using InputTest::Flags;
using InputTest::FlagsOf;

// An 800 x 600 client area centred on a 1920 x 1040 screen: its top-left pixel
// is screen (560, 220).
constexpr int ClientX = 560;
// The offsets are (1920 - 800) / 2 = 560 and (1040 - 600) / 2 = 220. Client y runs the other way
// from screen y, so y = 599 - (screenY - 220): screen row 220 reads as 599 and row 819 as 0.
constexpr int ClientY = 220;

class MouseTest : public HeadlessTest {
 protected:
  // The screen area has to be set before the window is created, because the window is centred on
  // it and ClientX and ClientY hold only for that size.
  void SetUp() override {
    HeadlessTest::SetUp();
    OS::Headless::SetUsableScreenArea({0, 0, 1920, 1040});
    window = std::make_unique<PAL::Window>(800, 600);
    mouse = Input::Mouse::CreateLocal();
    mouse->SetWindow(window->GetHandle());
    Settle(*mouse);
  }
  // Undoes SetUp in reverse: the mouse, which was given the window's handle, is let go before the
  // window, and both before the headless base is torn down.
  void TearDown() override {
    mouse = nullptr;
    window.reset();
    HeadlessTest::TearDown();
  }

  // A new or reset mouse first waits for its buttons to be released; two quiet
  // updates end the wait whatever the pointer did before.
  static void Settle(Input::Mouse& m) {
    m.Update();
    m.Update();
  }

  // Changes only the platform's key state; the flags the mouse answers follow at its next Update.
  static void Hold(int virtualKey, bool down) { OS::Headless::SetKeyDown(virtualKey, down); }

  std::unique_ptr<PAL::Window> window;
  Core::SmartPtr<Input::Mouse> mouse;
};

}  // namespace

// Runs one Update per step with the left button held or not. The flags read pressed, triggered,
// down, up: a press answers the first three for one update, a continued hold only pressed, and a
// release only up, once. The right button must stay blank throughout.
TEST_F(MouseTest, ButtonFlagsOverUpdates) {
  struct Step {
    bool held;
    Flags expected;
  };
  const Step steps[] = {
      {true, Answers(true, true, true, false)},   {true, Answers(true, false, false, false)},
      {true, Answers(true, false, false, false)}, {false, Answers(false, false, false, true)},
      {false, Answers(false, false, false, false)},
      // Released and pressed again on the next update: the release answers once.
      {true, Answers(true, true, true, false)},   {false, Answers(false, false, false, true)},
      {true, Answers(true, true, true, false)},
  };
  int update = 0;
  for (const Step& step : steps) {
    Hold(OS::VirtualKey::LeftButton, step.held);
    mouse->Update();
    ++update;
    EXPECT_EQ(FlagsOf(*mouse, Input::Mouse::LeftButton), step.expected) << "update " << update;
    EXPECT_EQ(FlagsOf(*mouse, Input::Mouse::RightButton), Flags{}) << "update " << update;
  }
}

// In these cases the list holds the button that changed and those numbered above it: the right
// button lists {2}, the middle {1, 2}, the left {0, 1, 2}.
TEST_F(MouseTest, ChangeListsCarryOverToLaterButtons) {
  struct Case {
    int virtualKey;
    std::vector<std::uint8_t> listed;
  };
  const Case cases[] = {
      {OS::VirtualKey::RightButton, {2}},
      {OS::VirtualKey::MiddleButton, {1, 2}},
      {OS::VirtualKey::LeftButton, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    Hold(c.virtualKey, true);
    mouse->Update();
    Input::MouseChangeRecord record;
    std::vector<std::uint8_t> buttons;
    std::vector<Flags> states;
    ASSERT_TRUE(mouse->GetChanges(record, buttons, states));
    EXPECT_EQ(buttons, c.listed);
    ASSERT_EQ(states.size(), c.listed.size());
    for (size_t i = 0; i < states.size(); ++i) {
      const Flags& listed = states[i];
      // A button listed without having changed must carry its present flags, so the entries are
      // compared with what the mouse itself answers now.
      EXPECT_EQ(FlagsOf(*mouse, c.listed[i]), Answers(listed.pressed, listed.triggered, listed.down, listed.up));
    }
    // The release is listed as well.
    Hold(c.virtualKey, false);
    mouse->Update();
    ASSERT_TRUE(mouse->GetChanges(record, buttons, states));
    EXPECT_EQ(buttons, c.listed);
    // A further update with nothing changed must report no change, which also leaves the next case
    // a quiet start.
    mouse->Update();
    EXPECT_FALSE(mouse->GetChanges(record, buttons, states));
  }
}

// Clamping and the inside test are separate answers. The cursor at screen (500, 100) and the one
// on the top-left pixel both read as (0, 599), but only the second is in the window.
TEST_F(MouseTest, PositionCountsUpFromTheBottomRowAndClamps) {
  struct Case {
    int screenX;
    int screenY;
    int x;
    int y;
    bool inWindow;
  };
  const Case cases[] = {
      {ClientX, ClientY, 0, 599, true},                // top-left pixel
      {ClientX + 799, ClientY + 599, 799, 0, true},    // bottom-right pixel
      {ClientX + 100, ClientY + 599, 100, 0, true},
      {ClientX - 60, ClientY - 120, 0, 599, false},    // left of and above the window
      {ClientX + 800, ClientY + 600, 799, 0, false},   // just past the bottom-right corner
  };
  for (const Case& c : cases) {
    OS::Headless::SetCursorPosition(c.screenX, c.screenY);
    mouse->Update();
    // Both start at -1, outside the client range, so an output left unwritten fails the checks.
    int x = -1;
    int y = -1;
    mouse->GetPosition(&x, &y);
    EXPECT_EQ(x, c.x) << c.screenX << ", " << c.screenY;
    EXPECT_EQ(y, c.y) << c.screenX << ", " << c.screenY;
    EXPECT_EQ(mouse->GetPositionX(), c.x);
    EXPECT_EQ(mouse->GetPositionY(), c.y);
    EXPECT_EQ(mouse->GetPosition(), Math::Point2D(static_cast<float>(c.x), static_cast<float>(c.y)));
    EXPECT_EQ(mouse->IsInWindow(), c.inWindow);
  }
}

// The second Update finds the cursor where the first one left it, so the moved flag lasts a single
// update.
TEST_F(MouseTest, MovementIsSeenOncePerUpdate) {
  OS::Headless::SetCursorPosition(ClientX + 5, ClientY + 5);
  mouse->Update();
  EXPECT_TRUE(mouse->IsMoved());
  mouse->Update();
  EXPECT_FALSE(mouse->IsMoved());
}

// Out-of-range targets land on the nearest client pixel: (-5, 700) becomes client (0, 599), which
// is screen (560, 220). The y clamp has to come before the flip, since 599 - INT_MIN does not fit
// in an int.
TEST_F(MouseTest, SetPositionKeepsThePointerInsideTheClientArea) {
  const struct {
    int x, y, screenX, screenY;
  } cases[] = {
      {-5, 700, ClientX, ClientY},
      {900, -3, ClientX + 799, ClientY + 599},
      {INT_MIN, INT_MIN, ClientX, ClientY + 599},
      {INT_MAX, INT_MAX, ClientX + 799, ClientY},
  };
  for (const auto& c : cases) {
    mouse->SetPosition(c.x, c.y);
    int screenX = 0;
    int screenY = 0;
    // Reads the cursor from the input system rather than from the mouse, so the check covers where
    // the pointer really went, without an Update in between.
    OS::GetInputSystem().GetCursorPosition(screenX, screenY);
    EXPECT_EQ(screenX, c.screenX) << c.x;
    EXPECT_EQ(screenY, c.screenY) << c.y;
  }
}

TEST_F(MouseTest, SetPositionPlacesThePointerFromTheBottom) {
  mouse->SetPosition(0, 0);
  int screenX = 0;
  int screenY = 0;
  OS::GetInputSystem().GetCursorPosition(screenX, screenY);
  EXPECT_EQ(screenX, ClientX);
  EXPECT_EQ(screenY, ClientY + 599);
  // The new position can be read at once, yet the following Update must still report the move.
  EXPECT_EQ(mouse->GetPosition(), Math::Point2D(0.0f, 0.0f));
  mouse->Update();
  EXPECT_TRUE(mouse->IsMoved());
}

TEST_F(MouseTest, WithoutAWindow) {
  OS::Headless::SetCursorPosition(ClientX + 10, ClientY + 10);
  mouse->Update();
  // The list is built before the loop runs, so the second entry keeps the handle the window had
  // before the body destroys it.
  for (OS::WindowHandle none : {OS::WindowHandle{0}, window->GetHandle()}) {
    if (none != 0) window->Destory();  // a window that is gone counts as none
    mouse->SetWindow(none);
    // Must do nothing without a window: client (5, 5) would put the cursor at screen x 565, while
    // the check below expects it still at 570.
    mouse->SetPosition(5, 5);
    int x = -1;
    int y = -1;
    mouse->GetPosition(&x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_FALSE(mouse->IsInWindow());
    int screenX = 0;
    int screenY = 0;
    OS::GetInputSystem().GetCursorPosition(screenX, screenY);
    EXPECT_EQ(screenX, ClientX + 10);
  }
}

// Reset blanks the flags at once, with no Update. While the button stays held, updates keep
// answering nothing, and its release gives no up flag; only a fresh press after that triggers
// again.
TEST_F(MouseTest, ResetWaitsForTheButtonsToBeReleased) {
  Hold(OS::VirtualKey::LeftButton, true);
  mouse->Update();
  ASSERT_TRUE(mouse->IsPressed(Input::Mouse::LeftButton));
  mouse->Reset();
  EXPECT_FALSE(mouse->IsPressed(Input::Mouse::LeftButton));
  for (int update = 0; update < 5; ++update) {
    mouse->Update();
    EXPECT_EQ(FlagsOf(*mouse, Input::Mouse::LeftButton), Flags{});
  }
  Hold(OS::VirtualKey::LeftButton, false);
  mouse->Update();
  EXPECT_EQ(FlagsOf(*mouse, Input::Mouse::LeftButton), Flags{});  // the reset cleared the memory of the hold
  Hold(OS::VirtualKey::LeftButton, true);
  mouse->Update();
  EXPECT_TRUE(mouse->IsTriggered(Input::Mouse::LeftButton));
}

// Valid numbers are 0 to 2, so -1 and 3 sit right at the edges. All three buttons are newly
// pressed, so a number mapped onto a real button would answer true for pressed, triggered and
// down.
TEST_F(MouseTest, ButtonNumbersOutsideTheThreeAnswerFalse) {
  Hold(OS::VirtualKey::LeftButton, true);
  Hold(OS::VirtualKey::MiddleButton, true);
  Hold(OS::VirtualKey::RightButton, true);
  mouse->Update();
  for (int button : {-1, 3, 4}) {
    EXPECT_FALSE(mouse->IsPressed(button));
    EXPECT_FALSE(mouse->IsTriggered(button));
    EXPECT_FALSE(mouse->IsDown(button));
    EXPECT_FALSE(mouse->IsUp(button));
  }
}

TEST_F(MouseTest, SnapshotRecordBytes) {
  // Screen y is 220 + 341 = 561, which reads as client y 599 - 341 = 258. Both 300 (0x012C) and
  // 258 (0x0102) need two bytes, so the byte order shows.
  OS::Headless::SetCursorPosition(ClientX + 300, ClientY + 599 - 258);
  Hold(OS::VirtualKey::RightButton, true);
  mouse->Update();
  const void* data = nullptr;
  int size = 0;
  mouse->TakeSnapshot(&data, &size);
  ASSERT_EQ(size, Input::Mouse::SnapshotSize);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  // Pins the whole 28-byte layout: three buttons of 5 bytes, one unused byte, two 4-byte
  // coordinates and 4 closing bytes. Unused bytes must be zero too, as the comparison covers them.
  const std::vector<std::uint8_t> expected = {
      0, 0, 0, 0, 0,   // left
      0, 0, 0, 0, 0,   // middle
      1, 1, 1, 1, 0,   // right: pressed, triggered, held, down
      0,               // unused
      0x2C, 0x01, 0, 0,  // x 300
      0x02, 0x01, 0, 0,  // y 258
      1, 1, 1, 0,      // in window, moved, cursor visible, unused
  };
  EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + size), expected);
}

TEST_F(MouseTest, RemoteMouseReproducesALocalSnapshot) {
  OS::Headless::SetCursorPosition(ClientX + 40, ClientY + 50);
  // Pressing left one update before middle puts two different states in the snapshot: left is
  // merely held, while middle is newly triggered.
  Hold(OS::VirtualKey::LeftButton, true);
  mouse->Update();
  Hold(OS::VirtualKey::MiddleButton, true);
  mouse->Update();
  mouse->ShowCursor(false);

  const void* data = nullptr;
  int size = 0;
  mouse->TakeSnapshot(&data, &size);
  Core::SmartPtr<Input::Mouse> remote = Input::Mouse::CreateRemote();
  remote->ApplySnapshot(data, size);
  for (int button = 0; button < Input::Mouse::ButtonCount; ++button) {
    EXPECT_EQ(FlagsOf(*remote, button), FlagsOf(*mouse, button)) << button;
  }
  EXPECT_EQ(remote->GetPosition(), mouse->GetPosition());
  EXPECT_EQ(remote->IsInWindow(), mouse->IsInWindow());
  EXPECT_EQ(remote->IsMoved(), mouse->IsMoved());
  EXPECT_FALSE(remote->IsCursorVisible());
  // Creating a remote mouse must not replace the local one as the instance.
  EXPECT_EQ(Input::Mouse::GetInstance(), mouse.Get());

  // A remote mouse gives no snapshot and ignores the local platform.
  remote->TakeSnapshot(&data, &size);
  // Both outputs still hold the local mouse's snapshot from above, so these checks prove that the
  // remote call overwrites them.
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(size, 0);
  Hold(OS::VirtualKey::LeftButton, false);
  // The left button is up on the platform now, but the remote mouse keeps the state its last
  // snapshot gave it.
  remote->Update();
  EXPECT_TRUE(remote->IsPressed(Input::Mouse::LeftButton));
  mouse->ShowCursor(true);
}

// The same record is refused for a short size, a null pointer and a local mouse, then accepted by
// the remote one. That last step shows the record was good and the refusals had other causes.
TEST_F(MouseTest, SnapshotsOfTheWrongSizeOrForALocalMouseChangeNothing) {
  std::uint8_t record[Input::Mouse::SnapshotSize] = {1, 1, 1, 1, 0};
  Core::SmartPtr<Input::Mouse> remote = Input::Mouse::CreateRemote();
  remote->ApplySnapshot(record, Input::Mouse::SnapshotSize - 1);
  remote->ApplySnapshot(nullptr, Input::Mouse::SnapshotSize);
  EXPECT_FALSE(remote->IsPressed(Input::Mouse::LeftButton));
  mouse->ApplySnapshot(record, Input::Mouse::SnapshotSize);
  EXPECT_FALSE(mouse->IsPressed(Input::Mouse::LeftButton));
  remote->ApplySnapshot(record, Input::Mouse::SnapshotSize);
  EXPECT_TRUE(remote->IsPressed(Input::Mouse::LeftButton));
}

TEST_F(MouseTest, RecordedChangesReplayIntoAnotherMouse) {
  OS::Headless::SetCursorPosition(ClientX + 7, ClientY + 9);
  Hold(OS::VirtualKey::RightButton, true);
  mouse->Update();
  Input::MouseChangeRecord record;
  std::vector<std::uint8_t> buttons;
  std::vector<Flags> states;
  ASSERT_TRUE(mouse->GetChanges(record, buttons, states));
  // The record keeps screen coordinates, not client ones. The replaying mouse therefore needs the
  // window set before it can turn (567, 229) into client (7, 590).
  EXPECT_EQ(record.currentX, ClientX + 7);
  EXPECT_EQ(record.currentY, ClientY + 9);
  EXPECT_EQ(record.moved, 1);

  Core::SmartPtr<Input::Mouse> replay = Input::Mouse::CreateLocal();
  replay->SetWindow(window->GetHandle());
  replay->ApplyChanges(record, buttons, states);
  EXPECT_EQ(FlagsOf(*replay, Input::Mouse::RightButton), FlagsOf(*mouse, Input::Mouse::RightButton));
  EXPECT_EQ(replay->GetPosition(), mouse->GetPosition());

  // Lists from a damaged recording: unknown buttons are skipped, and only the
  // entries both lists have are applied.
  replay->ApplyChanges(record, {7, 0, 1}, {Answers(true, true, true, false), Answers(true, false, false, false)});
  // Entries pair up by index: button 7 uses up the first state, button 0 takes the second, and
  // button 1 has none. The right button, pressed by the earlier replay, reads released because
  // this call does not list it.
  EXPECT_TRUE(replay->IsPressed(Input::Mouse::LeftButton));
  EXPECT_FALSE(replay->IsPressed(Input::Mouse::MiddleButton));
  EXPECT_FALSE(replay->IsPressed(Input::Mouse::RightButton));
}

// A recorded position is any integer a file holds: the extremes read as the
// nearest client pixel, outside the window, without overflowing on the way.
TEST_F(MouseTest, RecordedPositionsAtTheIntegerLimitsClampToTheClientArea) {
  constexpr int Low = std::numeric_limits<int>::min();
  constexpr int High = std::numeric_limits<int>::max();
  struct Case {
    int screenX, screenY, clientX, clientY;
  };
  // Low and High cover the four corners. A screen y of High lies below the window and so reads as
  // 0, while Low reads as 599. Low - 560 would not fit in an int.
  for (const Case& c : {Case{Low, Low, 0, 599}, Case{High, High, 799, 0}, Case{Low, High, 0, 0}, Case{High, Low, 799, 599}}) {
    SCOPED_TRACE(testing::Message() << c.screenX << ", " << c.screenY);
    mouse->ApplyChanges(Input::MouseChangeRecord{0, 0, 1, c.screenX, c.screenY}, {}, {});
    int x = -1;
    int y = -1;
    mouse->GetPosition(&x, &y);
    EXPECT_EQ(x, c.clientX);
    EXPECT_EQ(y, c.clientY);
    EXPECT_FALSE(mouse->IsInWindow());
  }
}

TEST_F(MouseTest, MovedWithoutButtonsStillCountsAsAChange) {
  Input::MouseChangeRecord record;
  // The 9 is a marker that matches no button. It survives a change made of movement alone, so a
  // caller that reuses its lists may still find old entries in them.
  std::vector<std::uint8_t> buttons = {9};
  std::vector<Flags> states;
  mouse->Update();
  EXPECT_FALSE(mouse->GetChanges(record, buttons, states));
  OS::Headless::SetCursorPosition(ClientX + 1, ClientY + 1);
  mouse->Update();
  EXPECT_TRUE(mouse->GetChanges(record, buttons, states));
  EXPECT_EQ(buttons, std::vector<std::uint8_t>{9});  // lists are only copied when there are some
}
