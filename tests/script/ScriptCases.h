#pragma once

#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>
#include <vector>

#include "Core_Object.h"
#include "ScriptTestSupport.h"

namespace ScriptTest {

// What the script table tests do on their state `L`: objects as globals,
// chunks run with their answers checked.
class Cases {
 protected:
  // The object, pushed with its own VovoToLua, as the global `name`.
  void SetGlobal(const char* name, Core::Object* value) {
    value->VovoToLua(L);
    lua_setglobal(L, name);
  }
  void ExpectAnswers(const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(ScriptTest::Answers(L, c.chunk), c.answers) << c.chunk;
  }
  std::string Answers(const char* chunk) { return ScriptTest::Answers(L, chunk); }

  lua_State* L = nullptr;
};

}  // namespace ScriptTest
