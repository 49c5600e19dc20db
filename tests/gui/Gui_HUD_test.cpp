/*
 * Runs a GUI::HUD step by step with a headless mouse and checks what it reports about cursors,
 * hover, pressing, activation and destruction. Tests set the mouse or a button first and then
 * step, and read the HUD's answers after that. The save and load tests share Populate, which fills
 * a HUD that SaveHud turns into bytes for Load to read back. The last tests remove the HUD, push
 * objects into Lua and build a control that resizes itself during construction.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include <lua.hpp>

#include "Core_File.h"
#include "Gui_Cursor.h"
#include "GuiHudFixture.h"

namespace {

using GuiTest::HudTest;

bool Registered(const GUI::HUD& hud, const GUI::Control* control) {
  const auto& list = hud.GetRegisteredControls();
  return std::find(list.begin(), list.end(), control) != list.end();
}

TEST_F(HudTest, TheSystemPointerChangesOnlyWhenTheMouseCrossesTheWindowEdge) {
  MoveMouse(400, 300);
  Step();
  // The count is taken after a first step inside the window, so a switch made while settling in is
  // not charged to the steps below.
  const int before = OS::Headless::GetCursorVisibilityCalls();
  Steps(3);
  EXPECT_EQ(OS::Headless::GetCursorVisibilityCalls(), before);
  EXPECT_FALSE(OS::Headless::IsCursorVisible());

  OS::Headless::SetCursorPosition(10, 10);  // outside the client area
  Steps(3);
  // Three steps outside add one call, not three: the pointer is switched on the crossing and then
  // left alone.
  EXPECT_EQ(OS::Headless::GetCursorVisibilityCalls(), before + 1);
  EXPECT_TRUE(OS::Headless::IsCursorVisible());
  EXPECT_TRUE(hud->IsSystemCursorShown());

  MoveMouse(400, 300);
  Steps(3);
  EXPECT_EQ(OS::Headless::GetCursorVisibilityCalls(), before + 2);
  EXPECT_FALSE(OS::Headless::IsCursorVisible());
}

TEST_F(HudTest, WithoutControlsTheDefaultCursorIsHandedOverEveryStep) {
  GUI::CursorManager* manager = hud->GetCursorManager();
  ASSERT_NE(manager, nullptr);
  Core::SmartPtr<GUI::Cursor> other(ENGINE_NEW GUI::Cursor());
  for (int step = 0; step < 3; ++step) {
    // Another cursor is put in before each step, so finding the default one afterwards shows that
    // the step itself hands it over.
    manager->SetCursor(other.Get());
    Step();
    EXPECT_EQ(manager->GetCursor().Get(), hud->GetDefaultCursor().Get());
    EXPECT_EQ(hud->GetPressedControl(), nullptr);
  }
  hud->ShowCursor(false);
  Step();
  EXPECT_EQ(manager->GetCursor().Get(), nullptr);
  // Reset keeps the choice and hides the system pointer.
  hud->Reset();
  EXPECT_FALSE(hud->IsCursorVisible());
  EXPECT_FALSE(OS::Headless::IsCursorVisible());
}

// Child positions are relative to the parent. On screen first spans 100 to 300 both ways, earlier
// 100 to 250, inner 110 to 210, later 130 to 230 and second 140 to 240. The point (200, 200) lies
// in all five and goes to second, the top-level control added last.
TEST_F(HudTest, TheLargestDepthWinsTheHitTest) {
  // first (a parent with a child) and second overlap at (150, 150).
  Core::SmartPtr<GUI::Control> first = MakeControl("first", 100, 100, 200, 200);
  Core::SmartPtr<GUI::Control> earlier = MakeControl("earlier", 0, 0, 150, 150);
  Core::SmartPtr<GUI::Control> inner = MakeControl("inner", 10, 10, 100, 100);
  Core::SmartPtr<GUI::Control> later = MakeControl("later", 30, 30, 100, 100);
  first->AddControl(earlier);
  earlier->AddControl(inner);
  first->AddControl(later);
  Core::SmartPtr<GUI::Control> second = MakeControl("second", 140, 140, 100, 100);
  hud->AddForm(first);
  hud->AddForm(second);

  struct Case {
    const char* name;
    int x;
    int y;
    GUI::Control* expected;
  };
  const Case cases[] = {
      {"parent alone", 290, 110, first.Get()},
      {"child over parent", 105, 105, earlier.Get()},
      {"grandchild over child", 115, 115, inner.Get()},
      {"later sibling over the earlier sibling's subtree", 135, 135, later.Get()},
      {"later top-level over earlier", 200, 200, second.Get()},
      {"nothing", 700, 500, nullptr},
  };
  for (const Case& c : cases) {
    MoveMouse(c.x, c.y);
    Steps(2);
    EXPECT_EQ(hud->GetHoverControl(), c.expected) << c.name;
  }
  // The point (135, 135) also lies in earlier and inner, so with later out of the running the hit
  // goes to inner and not straight to first.
  later->SetEnabled(false);
  MoveMouse(135, 135);
  Steps(2);
  EXPECT_EQ(hud->GetHoverControl(), inner.Get()) << "a disabled control is skipped";
}

TEST_F(HudTest, ADestroyedTopLevelControlLeavesInTwoUpdates) {
  Core::SmartPtr<GUI::Control> form = MakeControl("form", 100, 100, 200, 200);
  Core::SmartPtr<GUI::Control> child = MakeControl("child", 10, 10);
  form->AddControl(child);
  hud->AddForm(form);
  MoveMouse(115, 115);
  Step();
  HoldButton(0, true);
  Steps(2);
  ASSERT_EQ(hud->GetHoverControl(), child.Get());
  ASSERT_EQ(hud->GetPressedControl(), child.Get());
  ASSERT_EQ(hud->GetActiveForm(), form.Get());

  // The button is still down over child, so the hover, pressed and active pointers are all set
  // when the form goes. The local smart pointers keep both objects alive for the checks below.
  form->Destroy();
  Step();
  EXPECT_FALSE(Registered(*hud, form.Get()));
  EXPECT_FALSE(Registered(*hud, child.Get()));
  EXPECT_EQ(hud->GetActiveForm(), nullptr);
  EXPECT_EQ(hud->GetFocusedControl(), nullptr);
  EXPECT_EQ(hud->GetHoverControl(), nullptr);
  EXPECT_EQ(hud->GetPressedControl(), nullptr);
  EXPECT_EQ(hud->GetSelectedControl(), nullptr);
  // The first step clears the registrations and the HUD's pointers but leaves the form in the
  // list; the second takes it out and unlinks its child.
  EXPECT_EQ(hud->GetFormCount(), 1);
  Step();
  EXPECT_EQ(hud->GetFormCount(), 0);
  EXPECT_EQ(child->GetParent(), nullptr);
  HoldButton(0, false);
}

TEST_F(HudTest, ActivationBringsTheActiveFormToTheFront) {
  Core::SmartPtr<GUI::Control> back = MakeControl("back", 100, 100, 100, 100);
  Core::SmartPtr<GUI::Control> front = MakeControl("front", 300, 100, 100, 100);
  hud->AddForm(back);
  hud->AddForm(front);
  Step();
  // The list runs from back to front, so its last entry is the form on top.
  ASSERT_EQ(hud->GetForms().back().Get(), front.Get());
  MoveMouse(150, 150);
  Step();
  HoldButton(0, true);
  Steps(2);
  HoldButton(0, false);
  Step();
  EXPECT_EQ(hud->GetActiveForm(), back.Get());
  EXPECT_EQ(hud->GetForms().back().Get(), back.Get());
  EXPECT_TRUE(back->GetFocused());
  EXPECT_FALSE(front->GetFocused());
  EXPECT_EQ(hud->FindForm("front"), front.Get());
  // Indices follow the reordered list, now front then back, so 0 is front and 2 is one past the
  // end.
  EXPECT_EQ(hud->GetForm(0), front.Get());
  EXPECT_EQ(hud->GetForm(2), nullptr);
  EXPECT_EQ(hud->GetForm(-1), nullptr);
}

// A HUD record of two forms with children, a modal one and a pending destroy.
void Populate(GUI::HUD& hud, const char* prefix) {
  // The prefix keeps names apart when two populated sets share one HUD, as in the appending test.
  const std::string p(prefix);
  Core::SmartPtr<GUI::Control> form(ENGINE_NEW GUI::Control(Math::Point2D(50, 60), 300, 200));
  form->SetName((p + "form").c_str());
  for (int i = 0; i < 3; ++i) {
    Core::SmartPtr<GUI::Control> child(
        ENGINE_NEW GUI::Control(Math::Point2D(10.0f + 70.0f * static_cast<float>(i), 10), 60, 30));
    child->SetName((p + "child" + std::to_string(i)).c_str());
    child->SetText("Button");
    form->AddControl(child);
  }
  form->GetControl(1)->SetTabStop(false);
  hud.AddForm(form);
  Core::SmartPtr<GUI::Control> dialog(ENGINE_NEW GUI::Control(Math::Point2D(400, 300), 200, 100));
  dialog->SetName((p + "dialog").c_str());
  hud.AddForm(dialog);
  hud.SetModalForm(dialog.Get());
}

using GuiTest::SaveHud;

TEST_F(HudTest, SaveLoadSaveGivesTheSameBytes) {
  Populate(*hud, "");
  MoveMouse(410, 310);
  Steps(2);
  // Destroy comes after the last step, so it is still pending when the HUD is saved and has to
  // survive in the record.
  hud->GetForms().front()->GetControl(2)->Destroy();
  const std::vector<std::uint8_t> saved = SaveHud(*hud);

  // The old HUD goes first. Assigning directly would construct the new one while the old one was
  // still alive.
  hud.reset();
  hud = std::make_unique<GUI::HUD>();
  Core::MemoryFile in(saved.data(), static_cast<int>(saved.size()));
  hud->Load(in);
  ASSERT_FALSE(in.HasFailed());
  EXPECT_FALSE(hud->IsLoading());
  // Saved again before any step, because a step would start carrying out the destroy and change
  // the record.
  EXPECT_EQ(SaveHud(*hud), saved);
  ASSERT_EQ(hud->GetFormCount(), 2);
  EXPECT_EQ(hud->GetModalForm(), hud->FindForm("dialog"));
  // Two forms and three children; the child waiting for its destroy still counts.
  EXPECT_EQ(hud->GetRegisteredControls().size(), 5u);
  EXPECT_EQ(hud->GetPendingDestroyCount(), 1);
  // A loaded GUI runs: the pending destroy is carried out.
  Steps(2);
  EXPECT_EQ(hud->FindForm("form")->GetControlsCount(), 2);
}

TEST_F(HudTest, LoadingAppendsToWhatTheHudHolds) {
  Populate(*hud, "saved_");
  const std::vector<std::uint8_t> saved = SaveHud(*hud);
  hud->Reset();
  Populate(*hud, "live_");
  Core::MemoryFile in(saved.data(), static_cast<int>(saved.size()));
  hud->Load(in);
  ASSERT_FALSE(in.HasFailed());
  // Two live forms plus two loaded ones, and below five registered controls plus five.
  EXPECT_EQ(hud->GetFormCount(), 4);
  EXPECT_NE(hud->FindForm("live_form"), nullptr);
  EXPECT_NE(hud->FindForm("saved_form"), nullptr);
  EXPECT_EQ(hud->GetRegisteredControls().size(), 10u);
  Steps(2);
}

TEST_F(HudTest, AFailedRecordLeavesTheHudAsItWas) {
  Populate(*hud, "");
  std::vector<std::uint8_t> saved = SaveHud(*hud);
  // The HUD is empty from here on, so being left as it was means no forms, no controls and no
  // modal form. One HUD serves all the cases, so leftovers of a failed load would show in its
  // checks.
  hud->Reset();
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"truncated", std::vector<std::uint8_t>(saved.begin(), saved.end() - 5)});
  {
    std::vector<std::uint8_t> bytes = saved;
    // The count is a little-endian 32-bit integer, so byte 3 is its highest: 2 becomes 0x7F000002,
    // about 2.1 billion and still positive.
    bytes[3] = 0x7F;  // forms count far past the end
    cases.push_back({"count past the end", bytes});
  }
  {
    // A cursor where the first form should be: another class fails the stream.
    Core::MemoryFile file;
    file.WriteValue(std::int32_t{1});
    Core::SmartPtr<GUI::Cursor> cursor(ENGINE_NEW GUI::Cursor());
    file.WriteObject(cursor.Get());
    cases.push_back({"not a control", file.GetBuffer().bytes});
  }
  for (const Case& c : cases) {
    Core::MemoryFile in(c.bytes.data(), static_cast<int>(c.bytes.size()));
    hud->Load(in);
    EXPECT_TRUE(in.HasFailed()) << c.name;
    EXPECT_FALSE(hud->IsLoading()) << c.name;
    EXPECT_EQ(hud->GetFormCount(), 0) << c.name;
    EXPECT_TRUE(hud->GetRegisteredControls().empty()) << c.name;
    EXPECT_EQ(hud->GetModalForm(), nullptr) << c.name;
  }
}

TEST_F(HudTest, WithoutAHudControlsStillWork) {
  hud.reset();
  EXPECT_EQ(GUI::HUD::GetInstance(), nullptr);
  Core::SmartPtr<GUI::Control> parent = MakeControl("parent", 0, 0, 100, 100);
  Core::SmartPtr<GUI::Control> child = MakeControl("child", 10, 10);
  parent->AddControl(child);
  child->Destroy();
  parent->Update(StepSeconds);
  child->Focus();
  EXPECT_TRUE(child->GetFocused());
  // One update after Destroy is not enough to remove the child, so the parent still counts it.
  EXPECT_EQ(parent->GetControlsCount(), 1);
}

}  // namespace

namespace {

// Pushes the object and checks the userdata holds its address (pointer-sized)
// under the metatable registered for `scriptName`.
template <typename T>
void ExpectPushedAs(lua_State* L, T& object, const char* scriptName) {
  SCOPED_TRACE(scriptName);
  EXPECT_EQ(object.GetScript(), nullptr);
  // The old top serves twice: to check that exactly one value was pushed, and to restore the stack
  // at the end.
  const int top = lua_gettop(L);
  object.VovoToLua(L);
  ASSERT_EQ(lua_gettop(L), top + 1);
  ASSERT_TRUE(lua_isuserdata(L, -1));
  EXPECT_EQ(lua_objlen(L, -1), sizeof(void*));
  EXPECT_EQ(*static_cast<void**>(lua_touserdata(L, -1)), static_cast<void*>(&object));
  // Without a metatable Lua pushes nothing here, and the comparison below would look at the wrong
  // slots, hence the assert. The raw comparison is by identity, so another empty table does not
  // pass.
  ASSERT_TRUE(lua_getmetatable(L, -1));
  lua_getfield(L, LUA_REGISTRYINDEX, scriptName);
  EXPECT_TRUE(lua_rawequal(L, -1, -2));
  lua_settop(L, top);
}

TEST_F(HudTest, ScriptsSeeTheHudAndControlsByAddress) {
  lua_State* L = luaL_newstate();
  // The tables must be in the registry before the pushes. They are empty, with no __gc entry, so
  // closing the state does not touch the C++ objects.
  for (const char* name : {"HUD", "Control"}) {
    lua_newtable(L);
    lua_setfield(L, LUA_REGISTRYINDEX, name);
  }
  ExpectPushedAs(L, *hud, "HUD");
  Core::SmartPtr<GUI::Control> control = MakeControl("c", 0, 0);
  ExpectPushedAs(L, *control, "Control");
  lua_close(L);
}

// A widget may size itself in its constructor, raising Resize before any
// reference is held.
class SizedInConstructor : public GUI::Control {
 public:
  SizedInConstructor() { SetControlSize(10.0f, 20.0f); }
};

// While the constructor runs the reference count is still 0. A temporary reference taken and
// dropped by the event would bring it from 1 back to 0 and could delete the object before the
// smart pointer gets it.
TEST_F(HudTest, EventsRaisedBeforeTheFirstReferenceLeaveTheControlAlive) {
  Core::SmartPtr<GUI::Control> control(ENGINE_NEW SizedInConstructor());
  EXPECT_EQ(control->GetWidth(), 10.0f);
  EXPECT_EQ(control->GetHeight(), 20.0f);
  EXPECT_EQ(control->GetReferenceCount(), 1);
}

}  // namespace
