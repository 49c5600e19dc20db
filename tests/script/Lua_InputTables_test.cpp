/*
 * Checks the keyboard and mouse bindings against devices of the headless platform, with key states
 * set by the test. Each test creates a local device, publishes it as a global and compares the
 * answers of small chunks.
 */
#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>
#include <vector>

#include "HeadlessTest.h"
#include "Input_KeyTable.h"
#include "Input_Keyboard.h"
#include "Input_Mouse.h"
#include "Lua_Dispatch.h"
#include "Lua_ScriptEngine.h"
#include "OS_Headless.h"
#include "ScriptTestSupport.h"

namespace {

using ScriptTest::NamesOf;

TEST(InputTables, HoldExactlyTheirNamesInOrder) {
  EXPECT_EQ(NamesOf("KeyboardImp"),
            (std::vector<std::string>{"IsPressed", "IsTriggered", "IsDown", "IsUp", "AnyKey", "GetPressed",
                                      "GetTriggered", "GetKeyAsChar"}));
  EXPECT_EQ(NamesOf("MouseImp"),
            (std::vector<std::string>{"GetPosition", "GetPositionX", "GetPositionY", "IsInWindow", "IsMoved",
                                      "IsCursorVisible", "IsPressed", "IsTriggered", "IsDown", "IsUp"}));
}

class InputTablesTest : public HeadlessTest {
 protected:
  void SetUp() override {
    // The headless platform comes up before the script state and goes down after it.
    HeadlessTest::SetUp();
    ASSERT_TRUE(Lua::OpenState());
    L = Lua::GetState();
  }
  void TearDown() override {
    Lua::CloseState();
    HeadlessTest::TearDown();
  }
  std::string Answers(const char* text) { return ScriptTest::Answers(L, text); }
  lua_State* L = nullptr;
};

TEST_F(InputTablesTest, KeyboardMethodsAnswerFromTheHeadlessKeyboard) {
  Core::SmartPtr<Input::Keyboard> keyboard = Input::Keyboard::CreateLocal();
  keyboard->CancelWait();
  // The key must go down before Update, which takes it in; after this single update W is both
  // pressed and triggered.
  OS::Headless::SetKeyDown('W', true);
  keyboard->Update();
  keyboard->VovoToLua(L);
  lua_setglobal(L, "k");
  // Relies on the letter codes being consecutive: W is 22 places after A.
  const int w = Input::KeyCode::LetterA + ('W' - 'A');
  lua_pushinteger(L, w);
  lua_setglobal(L, "W");
  // Codes outside the key range, such as -1 or 1e6, answer false, while a missing code answers
  // nothing.
  const ScriptTest::Case cases[] = {
      {"return k:IsPressed(W), k:IsTriggered(W), k:IsDown(W), k:IsUp(W)", "true true true false"},
      {"return k:AnyKey(), k:GetPressed() == W, k:GetTriggered() == W", "true true true"},
      {"return k:IsPressed(-1), k:IsPressed(255), k:IsPressed(1e6)", "false false false"},
      {"return k:IsPressed()", ""},
      {"return k:GetKeyAsChar(W) > 0", "true"},
  };
  for (const ScriptTest::Case& c : cases) {
    EXPECT_EQ(Answers(c.chunk), c.answers) << c.chunk;
  }
}

TEST_F(InputTablesTest, MouseMethodsAnswerFromTheHeadlessMouse) {
  Core::SmartPtr<Input::Mouse> mouse = Input::Mouse::CreateLocal();
  mouse->VovoToLua(L);
  lua_setglobal(L, "m");
  // No position is set, so the point is compared with the separate getters instead of fixed
  // numbers; button numbers out of range answer false.
  const ScriptTest::Case cases[] = {
      {"local p = m:GetPosition() return p.className, p.X == m:GetPositionX(), p.Y == m:GetPositionY()",
       "Point2D true true"},
      {"return m:IsPressed(99), m:IsDown(-1)", "false false"},
      {"return m:IsUp()", ""},
      {"return type(m:IsInWindow()), type(m:IsMoved()), type(m:IsCursorVisible())", "boolean boolean boolean"},
  };
  for (const ScriptTest::Case& c : cases) {
    EXPECT_EQ(Answers(c.chunk), c.answers) << c.chunk;
  }
}

}  // namespace
