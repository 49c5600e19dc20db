#pragma once

struct lua_State;

namespace Core {

// How the engine's objects and values reach scripts: `address` in a new
// userdata with the metatable registered under `scriptName`, left on L's
// stack. The script engine, which alone sees Lua, supplies the pusher; until
// it has, nothing is pushed and the answer is 0. Answers 1 once pushed.
using ScriptPusher = int (*)(lua_State* L, void* address, const char* scriptName);
void SetScriptPusher(ScriptPusher pusher);
int PushToScript(lua_State* L, void* address, const char* scriptName);

}  // namespace Core
