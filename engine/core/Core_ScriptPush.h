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

// A pushed object's userdata outlives nothing it names: an object that goes
// tells the script engine, which empties every userdata still holding its
// address, so a script finds the object gone instead of reading freed memory.
// Every Core::Object does so as it is destroyed; so must any other class that
// pushes its own address.
using ScriptForgetter = void (*)(const void* address);
void SetScriptForgetter(ScriptForgetter forgetter);
void ForgetInScripts(const void* address);

}  // namespace Core
