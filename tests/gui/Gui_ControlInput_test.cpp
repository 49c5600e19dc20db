/*
 * Drives a HUD with simulated mouse and keyboard input, then checks which events the controls
 * raise, in what order, and where the focus goes. A test sets the pointer, buttons or keys first;
 * they take effect when Step updates the mouse, the keyboard and the HUD, and only then is the
 * event log or the focus worth reading. ControlEventTest logs two controls side by side, while
 * TabOrderTest gives one form four children in a row. The number of steps is part of the input,
 * since a step lasts 1/60 s and click timing is counted in steps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GuiHudFixture.h"

namespace {

using GuiTest::EventLog;
using GuiTest::HudTest;
using Events = std::vector<std::string>;

// Masks for Hold, not button numbers: 1 is bit 0 and 4 is bit 2, while the log names these same
// buttons 0 and 2.
constexpr int Left = 1;
constexpr int Right = 4;

// Held buttons (bit 0 left, 1 middle, 2 right) and the pointer for a number
// of steps, and what the controls raise over those steps (hover and move
// left out).
struct InputRun {
  int x;
  int y;
  int held;
  int steps;
  // Compared as a whole list, so an extra event or another order fails the run, and an empty list
  // demands silence.
  Events expected;
};

struct EventCase {
  const char* name;
  std::vector<InputRun> runs;
};

// Two top-level controls side by side: A under (120, 120), B under (320, 120).
class ControlEventTest : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    a = MakeControl("A", 100, 100);
    b = MakeControl("B", 300, 100);
    hud->AddForm(a);
    hud->AddForm(b);
    // Watching two controls makes the log put the control's name before the event. Its counter
    // only grows, so the prefix stays when a test runs SetUp again.
    log.Watch(*a);
    log.Watch(*b);
    MoveMouse(120, 120);
    // The pointer starts at (700, 500), so A is entered during these steps. Clearing the log
    // afterwards lets a test begin with the pointer at rest on A, which spans 100 to 164 on both
    // axes.
    Steps(3);
    log.Clear();
  }

  // Sets all three buttons, so one missing from the mask is released: for mask 4, 4 >> 2 & 1 gives
  // 1 for the right button, and the other two get 0.
  void Hold(int mask) {
    for (int button = 0; button < 3; ++button) HoldButton(button, (mask >> button & 1) != 0);
  }

  Core::SmartPtr<GUI::Control> a;
  Core::SmartPtr<GUI::Control> b;
  EventLog log;
};

// The times run from release to release at 60 steps a second: 6 idle steps, 5 held and 1 released
// make 12, or 0.2 s; 2 + 1 make 3, or 0.05 s; 39 + 2 + 1 make 42, or 0.7 s. Changing a step count
// or StepSeconds moves a case across the double-click limits. In the drag case A stays the pressed
// control while the pointer is over B, so A gets the release and B is entered one step later.
const EventCase EventCases[] = {
    {"left press and release",
     {{120, 120, Left, 1, {"A.MouseDown:0"}}, {120, 120, 0, 1, {"A.Click", "A.MouseClick", "A.MouseUp:0"}}}},
    {"second release 0.2 s after the first is a double click",
     {{120, 120, Left, 1, {"A.MouseDown:0"}},
      {120, 120, 0, 1, {"A.Click", "A.MouseClick", "A.MouseUp:0"}},
      {120, 120, 0, 6, {}},
      {120, 120, Left, 5, {"A.MouseDown:0"}},
      {120, 120, 0, 1, {"A.DoubleClick", "A.MouseDoubleClick", "A.MouseUp:0"}}}},
    {"second release 0.05 s after the first is a new click",
     {{120, 120, Left, 1, {"A.MouseDown:0"}},
      {120, 120, 0, 1, {"A.Click", "A.MouseClick", "A.MouseUp:0"}},
      {120, 120, Left, 2, {"A.MouseDown:0"}},
      {120, 120, 0, 1, {"A.Click", "A.MouseClick", "A.MouseUp:0"}}}},
    {"second release 0.7 s after the first is a new click",
     {{120, 120, Left, 1, {"A.MouseDown:0"}},
      {120, 120, 0, 1, {"A.Click", "A.MouseClick", "A.MouseUp:0"}},
      {120, 120, 0, 39, {}},
      {120, 120, Left, 2, {"A.MouseDown:0"}},
      {120, 120, 0, 1, {"A.Click", "A.MouseClick", "A.MouseUp:0"}}}},
    {"right button",
     {{120, 120, Right, 1, {"A.MouseDown:2"}}, {120, 120, 0, 1, {"A.Click", "A.MouseClick", "A.MouseUp:2"}}}},
    {"press, drag out and release: no click, the control beneath entered next step",
     {{120, 120, Left, 1, {"A.MouseDown:0"}},
      {320, 120, Left, 1, {"A.MouseLeave"}},
      {320, 120, Left, 1, {}},
      {320, 120, 0, 1, {"A.MouseUp:0"}},
      {320, 120, 0, 1, {"B.MouseEnter"}}}},
    {"moving onto a control and pressing in one step presses it",
     {{320, 120, Left, 1, {"A.MouseLeave", "B.MouseEnter", "B.MouseDown:0"}},
      {320, 120, 0, 1, {"B.Click", "B.MouseClick", "B.MouseUp:0"}}}},
};

TEST_F(ControlEventTest, MouseEventsComeInOrder) {
  for (const EventCase& eventCase : EventCases) {
    SCOPED_TRACE(eventCase.name);
    // The framework has already run SetUp once; repeating the pair gives the case its own HUD,
    // mouse and controls, so nothing carries over from the case before.
    TearDown();
    SetUp();
    int runNumber = 0;
    for (const InputRun& run : eventCase.runs) {
      ++runNumber;
      MoveMouse(run.x, run.y);
      Hold(run.held);
      log.Clear();
      Steps(run.steps);
      EXPECT_EQ(log.Clicks(), run.expected) << "run " << runNumber;
    }
  }
}

TEST_F(ControlEventTest, ARestingMouseHoversEveryStepAMovingOneMoves) {
  Steps(5);
  EXPECT_EQ(log.Count("A.MouseHover"), 5);
  EXPECT_TRUE(log.Clicks().empty());
  log.Clear();
  for (int i = 1; i <= 4; ++i) {
    MoveMouse(120 + i, 120);
    Step();
  }
  // The first moved step still compares with the rested position: no hover.
  EXPECT_EQ(log.Count("A.MouseHover"), 0);
  // Button 3 stands for none, as the real buttons are numbered 0 to 2.
  EXPECT_EQ(log.Count("A.MouseMove:3"), 4);
}

TEST_F(ControlEventTest, MouseMoveNamesTheLeftHeldElseAButtonGoneDown) {
  struct Move {
    int held;
    const char* expected;
  };
  // Left held; right gone down; right still held (gone down earlier); middle
  // gone down; nothing.
  const Move moves[] = {{Left, "A.MouseMove:0"}, {0, nullptr},           {Right, "A.MouseMove:2"},
                        {Right, "A.MouseMove:3"}, {0, nullptr},          {2, "A.MouseMove:1"},
                        {0, nullptr},             {0, "A.MouseMove:3"}};
  int x = 120;
  for (const Move& move : moves) {
    Hold(move.held);
    // A null expectation marks a step with the pointer at rest and the buttons let go, so that the
    // next press counts as newly gone down.
    if (move.expected) MoveMouse(++x, 120);
    log.Clear();
    Step();
    // Presses and releases are logged in the same steps, so the moves are picked out before
    // comparing.
    std::vector<std::string> seen;
    for (const std::string& entry : log.All()) {
      if (entry.find("MouseMove") != std::string::npos) seen.push_back(entry);
    }
    EXPECT_EQ(seen, move.expected ? Events{move.expected} : Events{}) << (move.expected ? move.expected : "none");
  }
}

// A handler of the press that moves the control from under the pointer: the
// release still finds it, and it is pressed no more.
TEST_F(ControlEventTest, APressedControlMovedAwayByItsHandlerStillGetsItsRelease) {
  struct Mover {
    // The pointer stays at (120, 120), well outside the control's new place.
    void OnDown(GUI::Control* control, GUI::MouseEventArgs*) { control->SetPosition(Math::Point2D(500, 400)); }
  } mover;
  a->AddHandler(GUI::Event::MouseDown, &mover, &Mover::OnDown);
  Hold(Left);
  Step();
  EXPECT_EQ(log.Clicks(), Events{"A.MouseDown:0"});
  log.Clear();
  Hold(0);
  Step();
  // No click is raised, because the pointer is off the control at the release. The extra
  // parentheses keep the comma inside the braces from splitting the macro's argument.
  EXPECT_EQ(log.Clicks(), (Events{"A.MouseLeave", "A.MouseUp:0"}));
  EXPECT_FALSE(a->IsPressed());
}

TEST_F(ControlEventTest, EnterOnTheFocusedControlClicksOnly) {
  // B was added last: it is the active, focused top-level control.
  ASSERT_TRUE(b->GetFocused());
  // Down and up need a step each, since the keyboard is read once per step. The click comes
  // without the MouseClick that a real button would add.
  HoldKey(OS::VirtualKey::Return, true);
  Step();
  HoldKey(OS::VirtualKey::Return, false);
  Step();
  EXPECT_EQ(log.Clicks(), Events{"B.Click"});
}

TEST_F(ControlEventTest, AModalControlGatesPressesOnOthers) {
  hud->SetModalForm(b.Get());
  Step();
  log.Clear();
  // The pointer still rests on A from SetUp, while B is the modal form.
  Hold(Left);
  Step();
  Hold(0);
  Steps(2);
  EXPECT_TRUE(log.Clicks().empty());
  EXPECT_FALSE(a->IsPressed());
}

TEST_F(ControlEventTest, TheModalGatePassesTheModalFormAndItsChildrenNotGrandchildren) {
  Core::SmartPtr<GUI::Control> child = MakeControl("child", 0, 0, 40, 40);
  Core::SmartPtr<GUI::Control> grandchild = MakeControl("grandchild", 20, 20, 10, 10);
  b->AddControl(child);
  child->AddControl(grandchild);
  log.Watch(*child);
  log.Watch(*grandchild);
  hud->SetModalForm(b.Get());
  const struct {
    int x;
    int y;
    // The child covers x 300 to 340 and the grandchild 320 to 330, so x = 325 hits the grandchild
    // and is refused, while 350 is past the child and hits B itself. Null means that no event may
    // come.
    const char* pressed;
  } presses[] = {{305, 105, "child"}, {325, 125, nullptr}, {350, 150, "B"}};
  for (const auto& press : presses) {
    MoveMouse(press.x, press.y);
    Steps(2);
    log.Clear();
    Hold(Left);
    Step();
    Hold(0);
    Step();
    const Events expected = press.pressed ? Events{std::string(press.pressed) + ".MouseDown:0",
                                                   std::string(press.pressed) + ".Click",
                                                   std::string(press.pressed) + ".MouseClick",
                                                   std::string(press.pressed) + ".MouseUp:0"}
                                          : Events{};
    EXPECT_EQ(log.Clicks(), expected) << press.x << "," << press.y;
  }
}

// --- focus and tab order ------------------------------------------------------

class TabOrderTest : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    form = MakeControl("form", 0, 0, 400, 400);
    for (int i = 0; i < 4; ++i) {
      children.push_back(MakeControl(("c" + std::to_string(i)).c_str(), 10.0f + 50.0f * static_cast<float>(i), 10));
      // A new child's tab index 0 would sort it second; in order of addition here.
      children.back()->SetTabIndex(i);
      // The tab index must be set before this call, because changing it later does not reorder the
      // entries.
      form->AddControl(children.back());
    }
    hud->AddForm(form);
    // The first update gives the focus to the first tab stop, c0, where the tests start.
    Step();
  }

  // Releases the key in a step of its own, so that the next call is a new press.
  void PressTab() {
    HoldKey(OS::VirtualKey::Tab, true);
    Step();
    HoldKey(OS::VirtualKey::Tab, false);
    Step();
  }

  int FocusedIndex() const {
    for (size_t i = 0; i < children.size(); ++i) {
      if (hud->GetFocusedControl() == children[i].Get()) return static_cast<int>(i);
    }
    // The focus is on none of the children: on the form, elsewhere or nowhere.
    return -1;
  }

  Core::SmartPtr<GUI::Control> form;
  std::vector<Core::SmartPtr<GUI::Control>> children;
};

TEST_F(TabOrderTest, FirstUpdateFocusesTheFirstTabStopAndTabWrapsOverEligibleOnes) {
  EXPECT_EQ(FocusedIndex(), 0);
  children[2]->SetEnabled(false);
  children[3]->SetVisible(false);
  // With c2 disabled and c3 hidden, Tab goes from c0 to c1 and then wraps to c0.
  const int expected[] = {1, 0, 1, 0};
  for (int index : expected) {
    PressTab();
    EXPECT_EQ(FocusedIndex(), index);
    EXPECT_TRUE(children[static_cast<size_t>(index)]->GetFocused());
  }
  EXPECT_FALSE(children[0]->GetFocused() && children[1]->GetFocused());
}

TEST_F(TabOrderTest, ASingleEligibleSelectedStopStaysPut) {
  for (size_t i = 1; i < children.size(); ++i) children[i]->SetTabStop(false);
  EXPECT_EQ(form->GetTabOrderCount(), 1);
  // False means that the selection did not move: c0 is the one stop left and is already selected.
  EXPECT_FALSE(form->SelectNextTabStop());
  PressTab();
  EXPECT_EQ(FocusedIndex(), 0);
}

TEST_F(TabOrderTest, DisablingOrHidingTheFocusedChildMovesFocusOn) {
  children[0]->SetEnabled(false);
  // The focus moves within the setter itself; no step is run in between.
  EXPECT_EQ(FocusedIndex(), 1);
  // A control disabled while focused keeps its flag.
  EXPECT_TRUE(children[0]->GetFocused());
  children[1]->SetVisible(false);
  EXPECT_EQ(FocusedIndex(), 2);
}

TEST_F(TabOrderTest, StaleAndNoneTabPositionsReadNoEntry) {
  // Leaves the position at -1, so focusing the selected stop has no entry to read.
  form->ResetTabPosition();
  form->FocusSelectedTabStop();
  EXPECT_FALSE(form->SelectTabIndex(-1));
  EXPECT_FALSE(form->SelectTabIndex(-7));
  EXPECT_FALSE(form->SelectTabIndex(4));
  // From -1 the next stop is the first.
  EXPECT_TRUE(form->SelectNextTabStop());
  EXPECT_EQ(form->GetTabPosition(), 0);
  form->FocusSelectedTabStop();
  EXPECT_EQ(FocusedIndex(), 0);

  // The last two children go; the positions now lie past the end.
  ASSERT_TRUE(form->SelectTabIndex(3));
  children[2]->Destroy();
  children[3]->Destroy();
  // The first update disposes of the two children and the second takes them off the form's list.
  Steps(2);
  ASSERT_EQ(form->GetTabOrderCount(), 2);
  // The position is not corrected when entries go: it still says 3 although only 0 and 1 are left,
  // so code that uses it must check the range.
  EXPECT_EQ(form->GetTabPosition(), 3);
  form->FocusSelectedTabStop();
  EXPECT_TRUE(form->SelectNextTabStop());
  EXPECT_GE(form->GetTabPosition(), 0);
  EXPECT_LT(form->GetTabPosition(), 2);
  form->FocusSelectedTabStop();
  EXPECT_EQ(hud->GetFocusedControl(), form->GetTabOrderEntry(form->GetTabPosition()));
}

TEST_F(TabOrderTest, PressingANonTabStopFocusesTheEntryAtItsTabIndex) {
  children[3]->SetTabStop(false);
  children[3]->SetTabIndex(1);
  // The children are 64 wide but 50 apart, so c2 (110 to 174) lies under this point too; the later
  // child, c3, takes the press.
  MoveMouse(170, 20);  // over c3 at (160, 10)
  Step();
  HoldButton(0, true);
  Step();
  HoldButton(0, false);
  Step();
  // The focus follows the number, not the control: c3 carries tab index 1, and entry 1 is c1. The
  // selection still goes to c3.
  EXPECT_EQ(FocusedIndex(), 1);
  EXPECT_EQ(hud->GetSelectedControl(), children[3].Get());
}

TEST_F(TabOrderTest, SetTabIndexDoesNotSortSortTabOrderDoes) {
  children[0]->SetTabIndex(9);
  EXPECT_EQ(form->GetTabOrderEntry(0), children[0].Get());
  form->SortTabOrder();
  EXPECT_EQ(form->GetTabOrderEntry(3), children[0].Get());
  // Sorting also renumbers the entries by place, so the 9 becomes 3 and c1's index drops from 1 to
  // 0.
  EXPECT_EQ(children[0]->GetTabIndex(), 3);
  EXPECT_EQ(children[1]->GetTabIndex(), 0);
}

}  // namespace
