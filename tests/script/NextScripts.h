#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <iterator>
#include <lua.hpp>
#include <string>
#include <vector>

#include "Lua_ScriptEngine.h"

// Whether the scripts after a hostile one are made and run whole: what a
// script that filled the memory limit, or nested its entries without end,
// must leave to the next.
namespace ScriptTest {

// A global of the script's own environment as text: "nil" when unset,
// "true" or "false" for a boolean, "no script" for none.
inline std::string GlobalText(const LuaScript* script, const char* name) {
  if (!script) return "no script";
  lua_State* thread = script->GetThread();
  lua_getfield(thread, LUA_GLOBALSINDEX, name);
  const char* text = lua_tostring(thread, -1);
  std::string value =
      text ? text : (lua_isboolean(thread, -1) ? (lua_toboolean(thread, -1) ? "true" : "false") : "nil");
  lua_pop(thread, 1);
  return value;
}

// `bytes` or a little more of plain function definitions.
inline std::string FunctionDefinitions(std::size_t bytes) {
  std::string text;
  for (int i = 0; text.size() < bytes; ++i) {
    const std::string number = std::to_string(i);
    text += "function Step" + number + "(a, b) return a + b * " + number + " end\n";
  }
  return text;
}

// A line that sets a global string of `size` bytes: its size in memory
// shifts where a fill of the memory limit ends, and the bytes the fill leaves
// over are what a release and the next script have to live on.
inline std::string GlobalOfSize(int size) { return "global = string.rep('g', " + std::to_string(size) + ") "; }

// Writes a script file of that name and text; answers the path Run takes.
using ScriptWriter = std::function<std::string(const std::string& name, const std::string& text)>;

// A script made and run from `text`, with `self` when one is given, or null
// (a failure) when none is made.
inline LuaScript* MakeAndRun(const ScriptWriter& write, const std::string& name, const std::string& text,
                             Core::Object* self = nullptr) {
  const std::string path = write(name, text);
  LuaScript* script = CreateScript();
  if (!script) {
    ADD_FAILURE() << "no script made for " << name;
    return nullptr;
  }
  if (self) script->SetSelf(self);
  script->Run(path.c_str());
  return script;
}

// Three next scripts, each made while the ones before it live: a short one
// whose top level allocates, one of 16 KB of function definitions, and one
// whose hook allocates; each runs whole.
inline void ExpectThreeNextScriptsRunWhole(const ScriptWriter& write) {
  const std::string work = "local t = {} for i = 1, 1000 do t[i] = 'x' .. i end count = #t ";
  const std::string texts[] = {
      work,
      FunctionDefinitions(16 * 1024) + work,
      work + "function Update() found = string.rep('y', 2) .. #{1, 2, 3} .. count end",
  };
  std::vector<LuaScript*> made;
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    SCOPED_TRACE("next script " + std::to_string(i + 1));
    LuaScript* next = MakeAndRun(write, "next" + std::to_string(i + 1) + ".lua", texts[i]);
    if (!next) break;
    made.push_back(next);
    EXPECT_EQ(GlobalText(next, "count"), "1000");
  }
  if (made.size() == std::size(texts)) {
    EXPECT_TRUE(made.back()->CallHook("Update", 0.1f));
    EXPECT_EQ(GlobalText(made.back(), "found"), "yy31000");
  }
  for (LuaScript* next : made) DestroyScript(next);
}

}  // namespace ScriptTest
