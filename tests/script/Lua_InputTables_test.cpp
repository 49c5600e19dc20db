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

namespace {

std::vector<std::string> NamesOf(const char* className) {
  std::vector<std::string> names;
  const Lua::ScriptClass* scriptClass = Lua::FindClass(className);
  if (!scriptClass) return names;
  for (std::size_t i = 0; i < scriptClass->methodCount; ++i) names.push_back(scriptClass->methods[i].name);
  return names;
}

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
    HeadlessTest::SetUp();
    ASSERT_TRUE(Lua::OpenState());
    L = Lua::GetState();
  }
  void TearDown() override {
    Lua::CloseState();
    HeadlessTest::TearDown();
  }
  // The chunk's answers joined by spaces; its error message when it fails.
  std::string Answers(const char* text) {
    const int top = lua_gettop(L);
    if (luaL_loadstring(L, text) != 0 || lua_pcall(L, 0, LUA_MULTRET, 0) != 0) {
      std::string message = lua_tostring(L, -1);
      lua_settop(L, top);
      return message;
    }
    std::string joined;
    for (int i = top + 1; i <= lua_gettop(L); ++i) {
      if (i > top + 1) joined += " ";
      lua_getglobal(L, "tostring");
      lua_pushvalue(L, i);
      lua_call(L, 1, 1);
      joined += lua_tostring(L, -1);
      lua_pop(L, 1);
    }
    lua_settop(L, top);
    return joined;
  }
  lua_State* L = nullptr;
};

TEST_F(InputTablesTest, KeyboardMethodsAnswerFromTheHeadlessKeyboard) {
  Core::SmartPtr<Input::Keyboard> keyboard = Input::Keyboard::CreateLocal();
  keyboard->CancelWait();
  OS::Headless::SetKeyDown('W', true);
  keyboard->Update();
  keyboard->VovoToLua(L);
  lua_setglobal(L, "k");
  const int w = Input::KeyCode::LetterA + ('W' - 'A');
  lua_pushinteger(L, w);
  lua_setglobal(L, "W");
  struct Case {
    const char* chunk;
    const char* answers;
  };
  const Case cases[] = {
      {"return k:IsPressed(W), k:IsTriggered(W), k:IsDown(W), k:IsUp(W)", "true true true false"},
      {"return k:AnyKey(), k:GetPressed() == W, k:GetTriggered() == W", "true true true"},
      {"return k:IsPressed(-1), k:IsPressed(255), k:IsPressed(1e6)", "false false false"},
      {"return k:IsPressed()", ""},
      {"return k:GetKeyAsChar(W) > 0", "true"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Answers(c.chunk), c.answers) << c.chunk;
  }
}

TEST_F(InputTablesTest, MouseMethodsAnswerFromTheHeadlessMouse) {
  Core::SmartPtr<Input::Mouse> mouse = Input::Mouse::CreateLocal();
  mouse->VovoToLua(L);
  lua_setglobal(L, "m");
  struct Case {
    const char* chunk;
    const char* answers;
  };
  const Case cases[] = {
      {"local p = m:GetPosition() return p.className, p.X == m:GetPositionX(), p.Y == m:GetPositionY()",
       "Point2D true true"},
      {"return m:IsPressed(99), m:IsDown(-1)", "false false"},
      {"return m:IsUp()", ""},
      {"return type(m:IsInWindow()), type(m:IsMoved()), type(m:IsCursorVisible())", "boolean boolean boolean"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Answers(c.chunk), c.answers) << c.chunk;
  }
}

}  // namespace
