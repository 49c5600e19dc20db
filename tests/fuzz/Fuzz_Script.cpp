// Script text from outside: whatever a script file holds runs at top level
// and in its hooks, under the instruction budget and the memory limit, with
// a live engine object as "self". The engine must come back from every one
// with the script's stack as it was, and leave nothing behind when the
// script goes.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "Lua_ScriptEngine.h"

namespace {

Fuzz::Seed Text(const std::string& name, const std::string& text) {
  return {name, Fuzz::Bytes(text.begin(), text.end())};
}

Fuzz::Seeds MakeSeeds() {
  return {
      Text("hooks", "function Update(dt) x = (x or 0) + dt end function OnClone(s) y = s end"),
      Text("loop", "function Update() while true do end end"),
      Text("grow", "local t = {} while true do t[#t + 1] = string.rep('x', 1e5) .. #t end"),
      Text("values", "p = CreatePoint() p.X = 1 c = CreateColor() CreateArrayTable({}, 1, 2, 3, 4)"),
      Text("self", "function Update() local s = self s.x = 1 end"),
      Text("yield", "coroutine.yield(1) function Update() end"),
      Text("pcall", "function Update() while true do pcall(error) end end"),
  };
}

OS::MessageResult Silent(const OS::MessageBoxRequest&) { return OS::MessageResult::Ok; }
void Quiet(const std::string&) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  Fuzz::Start(argc, argv, &MakeSeeds);
  OS::SetMessageBoxReporter(&Silent);
  Lua::SetLineReporter(&Quiet);
  Lua::Limits limits;
  limits.instructionBudget = 200000;
  limits.memoryLimit = 8u * 1024u * 1024u;
  if (!Lua::OpenState(limits)) Fuzz::Fail("cannot open the script state");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = Fuzz::WriteScratch("fuzz.lua", data, size);
  Core::Object owner;
  LuaScript* script = CreateScript();
  if (!script) Fuzz::Fail("no script from an open state");
  script->SetSelf(&owner);
  script->Run(path.c_str());
  const int top = script->GetStackHeight();
  for (const char* hook : {"Constructor", "OnStart", "Update", "OnEnd", "Destroy"}) {
    script->CallHook(hook, 1.0f / 60.0f);
    if (script->GetStackHeight() != top) Fuzz::Fail("a hook call left values on the script's stack");
  }
  LuaScript* clone = CreateScript();
  if (!clone) Fuzz::Fail("no clone from an open state");
  clone->SetSelf(&owner);
  clone->RunLoaded(*script);
  clone->CallHook("OnClone", &owner);
  DestroyScript(clone);
  DestroyScript(script);
  if (GetScriptCount() != 0) Fuzz::Fail("a destroyed script stayed in the list");
  return 0;
}
