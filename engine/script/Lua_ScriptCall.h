#pragma once

#include "Lua_ScriptEngine.h"

namespace Lua {

// Calls the script's global function `name` as its hooks are called, with
// the values `pushArguments` leaves (may be null), and hands its `results`
// values to `readResults` (may be null) on the thread while the call is
// still protected. True when the function is defined and nothing failed.
bool CallFunction(LuaScript& script, const char* name, LuaScript::ArgumentPusher pushArguments, void* data,
                  int results, LuaScript::ResultReader readResults, void* resultData);

}  // namespace Lua
