// One entry of the engine into a script, as every hook of every scripted
// object costs it each step: a hook that returns at once, one the script
// does not define, a hook that calls another script's hook (an entry nested
// in an entry), and a hook that works (a loop of some 8,000 instructions
// making 500 strings and a table: the count hook and the allocator's
// charge). range(0): 1 with the CPU-time backstop armed for each outermost
// entry, 0 without it. The game's entries run inside a step, whose budget
// each outermost entry counts against: the hooks in a step, with a budget
// the loop never spends, measure that. A hook that makes range(0) userdata
// of one object and collects them measures the register of pushed userdata,
// whose cost for each must not grow with how many the object has. A script's
// Clone of a plain sprite, and of a scripted owner of range(0) sprites,
// measures a copy with what it carries along: the walks that count it and
// enter it in the register of objects scripts made, the copy, and its end
// once the script lets it go.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "Lua_ScopeBudget.h"
#include "Bench_ScriptState.h"
#include "Lua_ScriptEngine.h"
#include "OS_Path.h"
#include "Vantrel_Layer.h"
#include "Vantrel_RunningGame.h"
#include "Vantrel_Sprite.h"

namespace {

void EmptyHook(benchmark::State& state) {
  Bench::ScriptState scripts("zept_entry_bench_", state.range(0) != 0);
  LuaScript* script = scripts.Start("empty.lua", "function Update(dt) end");
  if (!script) state.SkipWithError("no script");
  for (auto _ : state) benchmark::DoNotOptimize(script->CallHook("Update", 0.016f));
}

void EmptyHookInAStep(benchmark::State& state) {
  Bench::ScriptState scripts("zept_entry_bench_", state.range(0) != 0);
  LuaScript* script = scripts.Start("empty.lua", "function Update(dt) end");
  if (!script) state.SkipWithError("no script");
  const Lua::ScopeBudget step(Lua::Scope::Step);
  for (auto _ : state) benchmark::DoNotOptimize(script->CallHook("Update", 0.016f));
}

// A sprite's layer, asked for again and again: each answer is a new userdata
// of the one layer.
void UserdataOfOneObject(benchmark::State& state) {
  Bench::ScriptState scripts("zept_entry_bench_");
  const Core::SmartPtr<Vantrel::Layer> layer(ENGINE_NEW Vantrel::Layer());
  const Core::SmartPtr<Vantrel::Sprite> sprite(ENGINE_NEW Vantrel::Sprite());
  layer->AddGameObject(sprite.Get());
  LuaScript* script = scripts.Start("push.lua", "function Push(n) local t = {} for i = 1, n do t[i] = sprite:GetLayer() "
                                                "end t = nil collectgarbage() end");
  if (!script) state.SkipWithError("no script");
  script->SetGlobal("sprite", sprite.Get());
  const auto count = static_cast<float>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(script->CallHook("Push", count));
  state.SetItemsProcessed(state.iterations() * state.range(0));
  layer->Unload();
}

void UndefinedHook(benchmark::State& state) {
  Bench::ScriptState scripts("zept_entry_bench_", state.range(0) != 0);
  LuaScript* script = scripts.Start("none.lua", "x = 1");
  if (!script) state.SkipWithError("no script");
  for (auto _ : state) benchmark::DoNotOptimize(script->CallHook("Update", 0.016f));
}

// The outer script's hook calls the inner one's through the engine.
LuaScript* inner = nullptr;
int CallInner(lua_State*, void*) {
  inner->CallHook("Update", 0.016f);
  return 0;
}

void NestedHook(benchmark::State& state) {
  Bench::ScriptState scripts("zept_entry_bench_", state.range(0) != 0);
  inner = scripts.Start("inner.lua", "function Update(dt) end");
  LuaScript* outer = scripts.Start("outer.lua", "function Update(dt) end");
  if (!inner || !outer) state.SkipWithError("no script");
  for (auto _ : state) benchmark::DoNotOptimize(outer->CallHook("Update", &CallInner, nullptr));
}

void WorkingHook(benchmark::State& state) {
  Bench::ScriptState scripts("zept_entry_bench_", state.range(0) != 0);
  LuaScript* script = scripts.Start("work.lua", "function Update(dt) local t = {} "
                                                "for i = 1, 500 do t[i] = 'item ' .. i end return #t end");
  if (!script) state.SkipWithError("no script");
  for (auto _ : state) benchmark::DoNotOptimize(script->CallHook("Update", 0.016f));
}

// The copies are garbage at once: the collector's steps end them as the
// loop goes, as they end a game's dropped copies.
void CloneOfAPlainSprite(benchmark::State& state) {
  Bench::ScriptState scripts("zept_entry_bench_");
  const Core::SmartPtr<Vantrel::Sprite> sprite(ENGINE_NEW Vantrel::Sprite());
  LuaScript* script = scripts.Start("copy.lua", "function Copy() sprite:Clone() end");
  if (!script) state.SkipWithError("no script");
  script->SetGlobal("sprite", sprite.Get());
  for (auto _ : state) benchmark::DoNotOptimize(script->CallHook("Copy"));
}

// An owner runs its script from the game's scripts folder, as a level's
// objects do; its copy runs a copy of the script and copies every sprite.
void CloneOfAnOwner(benchmark::State& state) {
  Bench::ScriptState scripts("zept_entry_bench_");
  const std::string sub = "zept_clone_bench_" + std::to_string(getpid());
  const std::filesystem::path folder =
      OS::NativePath(Vantrel::RunningGame::GetDirectory().ToStdString() + "\\Resources\\Scripts\\" + sub);
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "owner.lua", std::ios::binary) << "function Copy() self:Clone() end";
  {
    const Core::SmartPtr<Vantrel::Sprite> owner(ENGINE_NEW Vantrel::Sprite());
    owner->SetScript(Core::String((sub + "\\owner.lua").c_str()));
    owner->SetScripted(true);
    owner->RunScript(false);
    for (std::int64_t i = 0; i < state.range(0); ++i) {
      owner->AddManagedObject(ENGINE_NEW Vantrel::Sprite(), Core::String(("m" + std::to_string(i)).c_str()));
    }
    LuaScript* script = owner->GetScript();
    if (!script) state.SkipWithError("no script");
    for (auto _ : state) benchmark::DoNotOptimize(script && script->CallHook("Copy"));
    state.SetItemsProcessed(state.iterations() * (state.range(0) + 1));
  }
  std::filesystem::remove_all(folder);
}

}  // namespace

BENCHMARK(EmptyHook)->Arg(0)->Arg(1);
BENCHMARK(EmptyHookInAStep)->Arg(0)->Arg(1);
BENCHMARK(UndefinedHook)->Arg(0)->Arg(1);
BENCHMARK(NestedHook)->Arg(0)->Arg(1);
BENCHMARK(WorkingHook)->Arg(0)->Arg(1);
BENCHMARK(UserdataOfOneObject)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(CloneOfAPlainSprite);
BENCHMARK(CloneOfAnOwner)->Arg(0)->Arg(16);
