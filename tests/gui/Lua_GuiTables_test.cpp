/*
 * Checks the Lua side of the GUI from both ends: a plain test compares the ordered method names of
 * six tables with fixed lists, and the fixture's tests drive real widgets through chunks of
 * script. Each chunk's returned values, or its error text, come back as one string to compare, and
 * C++ getters then confirm that the widgets themselves changed. The chunks of one test share a Lua
 * state and the same widgets, so later chunks and the C++ checks build on what earlier ones left.
 * The last test instead follows objects that die while the script still holds them.
 */
#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>
#include <vector>

#include "Gui_Button.h"
#include "Gui_Form.h"
#include "Gui_Graphics.h"
#include "Gui_RadioButton.h"
#include "GuiHudFixture.h"
#include "Lua_ScriptEngine.h"
#include "ScriptTestSupport.h"

namespace {

using MethodNames = std::vector<std::string>;
using ScriptTest::NamesOf;

// The order is part of what is tested, and the two ends matter to WidgetNames, which skips them by
// position. A name added before "SetPosition" or after "UpdatePosition" would shift what every
// widget is expected to have.
const MethodNames ControlNames = {"SetPosition", "SetPositionX", "SetPositionY", "GetPosition", "GetPositionX", "GetPositionY", "SetWidth", "GetWidth", "SetHeight", "GetHeight", "SetControlSize", "GetControlSize", "SetSkin", "GetSkin", "SetText", "GetText", "SetVisible", "GetVisible", "SetFont", "GetFont", "SetModulationColor", "GetModulationColor", "SetTextModulationColor", "GetTextModulationColor", "SetOpacity", "GetOpacity", "SetEnabled", "GetEnabled", "SetName", "GetName", "SetTabStop", "GetTabStop", "SetTabIndex", "GetTabIndex", "Destroy", "GetRectangle", "GetClientRectangle", "GetFocused", "SetUserData", "GetUserData", "AddControl", "GetControl", "GetParent", "GetControlsCount", "UpdatePosition"};

// A widget's own names, then the control's from "SetPositionX" to
// "GetControlsCount" less `without`.
MethodNames WidgetNames(MethodNames names, const MethodNames& without) {
  // Starting at 1 and stopping one short of the end drops "SetPosition" and "UpdatePosition",
  // which a widget lists itself if it has them; Form lists no "UpdatePosition". That leaves 43 of
  // the 45 control names before `without` is applied.
  for (std::size_t i = 1; i + 1 < ControlNames.size(); ++i) {
    if (std::find(without.begin(), without.end(), ControlNames[i]) == without.end()) names.push_back(ControlNames[i]);
  }
  return names;
}

TEST(GuiTables, HoldExactlyTheirNamesInOrder) {
  // Button and RadioButton list these four among their own names, so they are left out of the
  // shared run; otherwise they would be expected twice.
  const MethodNames buttonLess = {"SetVisible", "SetModulationColor", "SetOpacity", "SetEnabled"};
  struct Table {
    const char* name;
    MethodNames expected;
    // Written by hand rather than computed, so a slip in WidgetNames or in a list shows up. Form,
    // for example, has 22 own names plus 43 shared less 2, which makes 63; Button has 6 + 43 - 4 =
    // 45.
    std::size_t count;
  };
  const Table tables[] = {
      {"Control", ControlNames, 45},
      {"Form",
       WidgetNames({"Close", "SetPosition", "SetOpacity", "SetVisible", "SetModal", "GetModal", "SetShowOnlyControls", "GetShowOnlyControls", "SetPicture", "GetPicture", "SetInactiveModulationColor", "GetInactiveModulationColor", "SetCloseButtonVisible", "GetCloseButtonVisible", "SetCaptionHeight", "GetCaptionHeight", "SetBottomBorderHeight", "GetBottomBorderHeight", "SetLeftBorderWidth", "GetLeftBorderWidth", "SetRightBorderWidth", "GetRightBorderWidth"},
                   {"SetVisible", "SetOpacity"}),
       63},
      {"Button",
       WidgetNames({"SetModulationColor", "SetPosition", "SetOpacity", "SetVisible", "SetEnabled", "UpdatePosition"},
                   buttonLess),
       45},
      {"RadioButton",
       WidgetNames({"UpdatePosition", "SetModulationColor", "SetPosition", "SetOpacity", "SetVisible", "SetEnabled",
                    "SetChecked", "GetChecked"},
                   buttonLess),
       47},
      {"HUD", {"ShowCursor", "IsCursorVisible", "AddForm", "GetForm", "IsLoading"}, 5},
      {"NRectangle", {"LuaZeroize", "SetPosition", "GetPosition", "SetSize", "GetSize", "SetLeft", "GetLeft", "SetBottom", "GetBottom", "SetWidth", "GetWidth", "SetHeight", "GetHeight", "GetRight", "GetTop", "IsInside", "IsValid", "Translate", "Intersect"}, 19},
  };
  for (const Table& table : tables) {
    EXPECT_EQ(NamesOf(table.name), table.expected) << table.name;
    EXPECT_EQ(table.expected.size(), table.count) << table.name;
  }
}

// A HUD holding one form (with its close button first) and a button and two radio buttons, each a global
// of the script state; chunks run on it and their effects are read in C++.
class GuiTablesTest : public GuiTest::HudTest {
 protected:
  // The state must be open before anything is pushed to it. The order of the AddControl calls
  // fixes the indexes the tests use: the form's close button is 0, "ok" is 1, "first" 2 and
  // "second" 3.
  void SetUp() override {
    HudTest::SetUp();
    // A failed assertion here leaves SetUp at once, and the test body is then not run, so no chunk
    // meets a null L.
    ASSERT_TRUE(Lua::OpenState());
    L = Lua::GetState();
    form->SetName("main");
    button->SetName("ok");
    first->SetName("first");
    second->SetName("second");
    form->AddControl(button.Get());
    form->AddControl(first.Get());
    form->AddControl(second.Get());
    hud->AddForm(form.Get());
    hud->VovoToLua(L);
    lua_setglobal(L, "hud");
    SetGlobal("form", form.Get());
    SetGlobal("button", button.Get());
    SetGlobal("first", first.Get());
    SetGlobal("second", second.Get());
  }
  void TearDown() override {
    // The state closes first, while the widgets held by the fixture's pointers still exist; those
    // pointers are released only when the fixture itself is destroyed.
    Lua::CloseState();
    HudTest::TearDown();
  }

  void SetGlobal(const char* name, Core::Object* object) {
    object->VovoToLua(L);
    lua_setglobal(L, name);
  }
  // A chunk that raises an error yields its message as the answer, which is why tests can search
  // the result for "expected" or "gone".
  std::string Answers(const char* chunk) { return ScriptTest::Answers(L, chunk); }
  // Cases run in the order given on one state. Locals end with their chunk, but globals and widget
  // settings carry over to the next case.
  void ExpectAnswers(const std::vector<ScriptTest::Case>& cases) {
    for (const ScriptTest::Case& c : cases) EXPECT_EQ(Answers(c.chunk), c.answers) << c.chunk;
  }

  lua_State* L = nullptr;
  // The widgets are built with the fixture object, before SetUp runs, so their constructors cannot
  // count on the Lua state.
  Core::SmartPtr<GUI::Form> form{ENGINE_NEW GUI::Form()};
  Core::SmartPtr<GUI::Button> button{ENGINE_NEW GUI::Button()};
  Core::SmartPtr<GUI::RadioButton> first{ENGINE_NEW GUI::RadioButton()};
  Core::SmartPtr<GUI::RadioButton> second{ENGINE_NEW GUI::RadioButton()};
};

TEST_F(GuiTablesTest, SharedMethodsReachTheControlPart) {
  // The count from select('#', ...) tells a call that returns nothing (0) from one that returns
  // nil (1). Numeric indexes lose their fraction, so 2.7 finds control 2, while 4, -1 and NaN find
  // nothing among the four controls.
  ExpectAnswers({
      // One point table, two numbers, or nothing at all.
      {"local p = CreatePoint() p.X, p.Y = 7, 8 button:SetPosition(p) local a = button:GetPositionX() "
       "button:SetPosition(3, 4) local b = button:GetPosition() button:SetPosition() "
       "button:SetPositionY(5) return a, b.X, b.Y, button:GetPositionX(), button:GetPositionY()",
       "7 3 4 3 5"},
      {"local s = CreateSize() s.Width, s.Height = 40, 30 button:SetControlSize(s) "
       "local got = button:GetControlSize() return got.Width, got.Height, button:GetWidth(), got.className",
       "40 30 40 Size"},
      // Anything but a size table is 0 x 0.
      {"button:SetControlSize(5) return button:GetWidth(), button:GetHeight()", "0 0"},
      {"button:SetWidth(50) button:SetHeight(20) return button:GetWidth(), button:GetHeight()", "50 20"},
      {"button:SetText('Go') button:SetName('go') button:SetTabIndex(3.9) button:SetTabStop(false) "
       "return button:GetText(), button:GetName(), button:GetTabIndex(), button:GetTabStop()",
       "Go go 3 false"},
      {"local c = CreateColor() c.R, c.G, c.B, c.A = 1, 0.5, 0, 1 button:SetTextModulationColor(c) "
       "button:SetModulationColor(c) local t, m = button:GetTextModulationColor(), button:GetModulationColor() "
       "return t.G, m.R, m.B",
       "0.5 1 0"},
      // Visibility, enabling and opacity read as the effective values.
      {"form:SetVisible(false) local hidden = button:GetVisible() form:SetVisible(true) "
       "form:SetEnabled(false) local disabled = first:GetEnabled() form:SetEnabled(true) "
       "form:SetOpacity(0.5) button:SetOpacity(3) return hidden, disabled, button:GetOpacity()",
       "false false 0.5"},
      {"return form:GetControlsCount(), form:GetControl(0):GetName(), form:GetControl(2.7):GetName(), "
       "form:GetControl('first'):GetName(), select('#', form:GetControl('none')), select('#', form:GetControl(4)), "
       "select('#', form:GetControl(-1)), select('#', form:GetControl(0/0)), select('#', form:GetControl(true))",
       "4 CloseCloseClose first first 0 0 0 0 0"},
      {"return button:GetParent() == form, select('#', form:GetParent()), form:GetControl(2).SetChecked ~= nil",
       "true 0 true"},
      {"local r = button:GetRectangle() r:SetLeft(-100) return r:GetLeft() ~= button:GetRectangle():GetLeft()",
       "true"},
      {"button:SetUserData(form) local same = button:GetUserData() == form button:SetUserData(1) "
       "return same, select('#', button:GetUserData())",
       "true 0"},
  });
  // Still the 3 of the first chunk: the call without arguments left the position alone and
  // SetPositionY changed only the other coordinate.
  EXPECT_EQ(button->GetPosition().x, 3.0f);
  EXPECT_EQ(button->GetText(), Core::String("Go"));
  EXPECT_EQ(button->GetTabIndex(), 3);
  // The script asked for 3 and the button keeps 1, so the 0.5 it read back came from the form's
  // opacity and not from the button's own.
  EXPECT_EQ(button->GetOwnOpacity(), 1.0f);
  EXPECT_EQ(form->GetOwnOpacity(), 0.5f);
  // A wrong type for a plain number or string raises an error, unlike SetControlSize, which takes
  // a non-table as zero size.
  EXPECT_NE(Answers("button:SetWidth('wide')").find("number expected"), std::string::npos);
  EXPECT_NE(Answers("button:SetText({})").find("string expected"), std::string::npos);
}

TEST_F(GuiTablesTest, OwnMethodsOfTheWidgets) {
  // Checking "first" after "second" clears "second", since radio buttons on the same form exclude
  // each other.
  ExpectAnswers({
      {"form:SetModal(true) form:SetShowOnlyControls(true) form:SetCloseButtonVisible(false) "
       "form:SetCaptionHeight(40) form:SetLeftBorderWidth(3) "
       "return form:GetModal(), form:GetShowOnlyControls(), form:GetCloseButtonVisible(), form:GetCaptionHeight(), "
       "form:GetLeftBorderWidth()",
       "true true false 40 3"},
      {"local c = CreateColor() c.B = 1 form:SetInactiveModulationColor(c) "
       "return form:GetInactiveModulationColor().B",
       "1"},
      {"second:SetChecked(true) first:SetChecked(true) return first:GetChecked(), second:GetChecked()",
       "true false"},
      // A radio button has no two-number form: a number reads as no point.
      {"first:SetPosition(3, 4) return first:GetPositionX(), first:GetPositionY()", "0 0"},
      {"button:SetVisible(false) button:SetEnabled(false) return button:GetVisible(), button:GetEnabled()",
       "false false"},
  });
  EXPECT_TRUE(form->GetModal());
  // Making the form modal from script must also reach the HUD, not just set a flag on the form.
  EXPECT_EQ(hud->GetModalForm(), form.Get());
  // The left border of 3 set by the script moves the client area's left edge in by the same 3.
  EXPECT_EQ(form->GetClientRectangle().GetLeft() - form->GetRectangle().GetLeft(), 3.0f);
  // Asserted, not expected, because the next line dereferences the image. Hiding the button has to
  // hide that image too.
  ASSERT_NE(button->GetImage(), nullptr);
  EXPECT_FALSE(button->GetImage()->GetVisible());
  EXPECT_TRUE(first->GetChecked());
}

TEST_F(GuiTablesTest, NamesThatCouldLeaveTheResourcesAreRefused) {
  const std::string inside = GUI::GetFormsDirectory().ToStdString() + "\\main\\main.png";
  // Handed over as a global because backslashes in a path would be read as escapes inside a Lua
  // string literal.
  lua_pushstring(L, inside.c_str());
  lua_setglobal(L, "inside");
  // The first expected value is taken while the list is built, before any chunk runs, so it is the
  // picture from before the refused calls. The second case shows that the same path without the
  // '..' steps is accepted.
  ExpectAnswers({
      {"form:SetPicture('/etc/passwd') form:SetPicture(inside .. '\\\\..\\\\..\\\\x.png') return form:GetPicture()",
       form->GetPicture().c_str()},
      {"form:SetPicture(inside) return form:GetPicture() == inside", "true"},
      {"button:SetFont('..') button:SetFont('..\\\\Skins\\\\x') button:SetSkin('a/b') "
       "return button:GetFont(), button:GetSkin()",
       "DefaultFont DefaultButtonSkin"},
  });
}

TEST_F(GuiTablesTest, TheHudFindsItsFormsAndTakesNew) {
  // Indexes are cut to whole numbers, so 0.9 is form 0; infinity and a missing argument find
  // nothing. ShowCursor() without an argument does not bring the cursor back.
  ExpectAnswers({
      {"return hud:GetForm(0) == form, hud:GetForm(0.9) == form, hud:GetForm('main') == form, "
       "select('#', hud:GetForm(1)), select('#', hud:GetForm(-1)), select('#', hud:GetForm('none')), "
       "select('#', hud:GetForm(1/0)), select('#', hud:GetForm())",
       "true true true 0 0 0 0 0"},
      {"hud:ShowCursor(false) local hidden = hud:IsCursorVisible() hud:ShowCursor() "
       "return hidden, hud:IsCursorVisible(), hud:IsLoading()",
       "false false false"},
      // A form already listed, and a control that is no form, are not added.
      {"hud:AddForm(form) hud:AddForm()", ""},
  });
  // Adding the listed form again and adding nothing both left the count at 1.
  EXPECT_EQ(hud->GetFormCount(), 1);
  EXPECT_NE(Answers("hud:AddForm(button)").find("Form expected"), std::string::npos);
  Core::SmartPtr<GUI::Form> other(ENGINE_NEW GUI::Form());
  SetGlobal("other", other.Get());
  // The form is named after it is added, and the lookup still sees the name, so the HUD holds the
  // same object and not a copy.
  ExpectAnswers({{"hud:AddForm(other) other:SetName('other') return hud:GetForm(1):GetName()", "other"}});
}

TEST_F(GuiTablesTest, RectanglesAreTheScriptsOwnCopies) {
  // LuaZeroize clears the form's own values first, so the numbers depend only on the chunk. Left
  // 10 and bottom 20 with size 100 x 50 end at 110 and 70, and Translate(5, 5) gives 15, 25, 115,
  // 75. The left and bottom edges count as inside, hence true at 15 and false at 14.
  ExpectAnswers({
      {"local r = form:GetRectangle() r:LuaZeroize() r:SetLeft(10) r:SetBottom(20) "
       "local s = CreateSize() s.Width, s.Height = 100, 50 r:SetSize(s) r:Translate(5, 5) "
       "return r:GetLeft(), r:GetBottom(), r:GetRight(), r:GetTop(), r:IsValid(), r:IsInside(15, 25), "
       "r:IsInside(14, 25), r:GetSize().Height, r:GetPosition().Y",
       "15 25 115 75 true true false 50 25"},
      {"local a = form:GetRectangle() a:LuaZeroize() a:SetWidth(100) a:SetHeight(100) "
       "local b = form:GetRectangle() b:LuaZeroize() local p = CreatePoint() p.X, p.Y = 50, 50 b:SetPosition(p) "
       "b:SetWidth(100) b:SetHeight(100) local o = a:Intersect(a, b) "
       "return o:GetLeft(), o:GetBottom(), o:GetWidth(), o:GetHeight(), o:IsValid(), select('#', a:Intersect(a))",
       "50 50 50 50 true 0"},
      {"local r = form:GetRectangle() r:SetSize(1) return r:GetWidth(), r:IsValid(), select('#', r:IsInside(1))",
       "0 false 0"},
  });
  EXPECT_NE(Answers("local r = form:GetRectangle() r:Intersect(r, form)").find("NRectangle expected"),
            std::string::npos);
  // A size table with a missing field is an error, whereas a value that is no table at all reads
  // as 0 x 0.
  EXPECT_NE(Answers("local r = form:GetRectangle() local s = CreateSize() s.Height = 1 s.Width = nil r:SetSize(s)")
                .find("number expected"),
            std::string::npos);
}

// A destroyed control leaves the HUD's lists at its next updates and goes;
// the script's userdata then finds it gone instead of reading freed memory.
TEST_F(GuiTablesTest, ADestroyedControlIsGoneForTheScript) {
  ExpectAnswers({{"kept = first first:Destroy()", ""}});
  // Kept only as a key for IsPushed below; it must not be dereferenced once the control has gone.
  GUI::RadioButton* raw = first.Get();
  // The fixture's own reference would otherwise keep the control alive after the form lets it go.
  first = nullptr;
  Steps(2);
  EXPECT_EQ(form->FindControl("first"), nullptr);
  EXPECT_FALSE(Lua::IsPushed(raw));
  EXPECT_NE(Answers("return kept:GetName()").find("gone"), std::string::npos);
  // The close button, "ok" and "second" stay; the gone one is as none given.
  ExpectAnswers({{"form:AddControl(kept) return form:GetControlsCount()", "3"}});
  // The HUD is no counted object, and tells the script engine as it goes.
  hud.reset();
  EXPECT_NE(Answers("return hud:IsLoading()").find("the HUD is gone"), std::string::npos);
}

}  // namespace
