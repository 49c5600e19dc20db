// The library calls a script makes most whose arguments ask for work of
// their own, each as a script makes it: table.concat of 1,000 strings,
// without and with a separator, math.random over an interval, and
// string.format of an integer and a decimal. Each is charged for that work
// (or refused by it), and must cost about what the library's own call
// costs. One hook runs range(0) calls, in a loop of its own, as a step's
// hook does; the counts are per call.
#include <benchmark/benchmark.h>

#include <string>

#include "Bench_ScriptState.h"
#include "Lua_ScriptEngine.h"

namespace {

// 1,000 strings of 8 or 9 bytes, the kind a script joins into a line.
constexpr const char* Strings = "local t = {} for i = 1, 1000 do t[i] = 'item ' .. i end ";

// `call` run range(0) times a hook, the loop's index in `i`.
void Calls(benchmark::State& state, const std::string& setup, const std::string& call) {
  Bench::ScriptState scripts("zept_library_bench_");
  LuaScript* script = scripts.Start("calls.lua", setup + "function Run(n) for i = 1, n do " + call + " end end");
  if (!script) state.SkipWithError("no script");
  const auto count = static_cast<float>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(script && script->CallHook("Run", count));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void TableConcat(benchmark::State& state) {
  Calls(state, std::string(Strings) + "local concat = table.concat ", "concat(t)");
}

void TableConcatWithSeparator(benchmark::State& state) {
  Calls(state, std::string(Strings) + "local concat = table.concat ", "concat(t, ', ')");
}

void MathRandom(benchmark::State& state) { Calls(state, "local random = math.random ", "random(1, 100)"); }

void StringFormat(benchmark::State& state) {
  Calls(state, "local format = string.format ", "format('%d %f', i, i * 0.25)");
}

}  // namespace

BENCHMARK(TableConcat)->Arg(10);
BENCHMARK(TableConcatWithSeparator)->Arg(10);
BENCHMARK(MathRandom)->Arg(1000);
BENCHMARK(StringFormat)->Arg(1000);
