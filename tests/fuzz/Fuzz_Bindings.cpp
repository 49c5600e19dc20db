// Script calls from outside: the bytes steer a fixed driver script that calls
// methods, picked by name from each object's own table, with arguments of
// every kind (numbers, NaN and the infinities, the ends of an int's and of a
// double's whole numbers, strings, point, colour and
// size tables, nil, booleans, userdata of other classes, objects that have
// gone) on the live objects of the saved-game pile: the game, its level,
// layers, viewports, game objects, emitters, jukebox, HUD, forms and
// controls, and whatever the calls hand back. The calls run in a script
// under the script limits, and both engines must be whole after each input.
//
// Building the pile and running its steps cost far more than an input's
// calls (a level build, a radio button's skin and the driver's compilation
// come to some 80 ms an input under the sanitizers), so the world is kept:
// one level, one pool and one driver script serve InputsPerWorld inputs in
// a row, each input a call of the driver's Drive. Then the game runs two
// steps with what the inputs left, and a fresh level is built, as it is
// after an input that breaks the driver or fills the memory. A crash that
// needs what earlier inputs left is reported at the input that meets it:
// run the saved input after the inputs before it, or set ZEPT_FUZZ_FRESH=1
// to build the world afresh for every input.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <lua.hpp>
#include <string>
#include <vector>

#include <sanitizer/lsan_interface.h>

#include "FuzzSupport.h"
#include "GameHarness.h"
#include "Gui_Form.h"
#include "Gui_HUD.h"
#include "Gui_RadioButton.h"
#include "Lua_Dispatch.h"
#include "Lua_ScriptEngine.h"
#include "PileGame.h"
#include "SharedScriptState.h"
#include "SavedGamePile.h"
#include "Vantrel_Game.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Level.h"
#include "Vantrel_ParticleSystem.h"
#include "Vantrel_Text.h"
#include "Vantrel_Viewport.h"

namespace {

// One input byte at a time; the calls end with the bytes. A call's first
// result joins the pool, so later calls reach what earlier ones returned.
// Names that reach past the process (sockets, replays written to disk, the
// display mode, the end of the game) are not called. The pool starts with
// library functions the script engine bounds or guards (the pattern
// functions, xpcall, collectgarbage, the raw writers, the environments, the
// sort, the loaders, calls charged for the strings they touch, and calls
// whose work a range, a position or a count asks for); the values include
// hostile patterns, the shared library tables, a table of long strings, a
// table of 30 entries whose length is 2^29, the longest chain a chunk may
// hold and a function that never returns, so the calls also attack the
// engine's bounds and what every script shares.
constexpr const char* Driver = R"lua(
local bytes, at
local function byte()
  at = at + 1
  return bytes:byte(at) or 0
end
local function pick(list) return list[byte() % #list + 1] end
local long = string.rep("a", 2^16)
local numbers = {0/0, 1/0, -1/0, 0, -1, 1, 0.5, 2.7, 1e9, -1e9, 2^31, -2^31 - 1, 2^53, 1e300, 100, 7,
                 -2^31, 2^31 - 1, -2^53, 2^32 + 1, -1e8, 1e8}
local strings = {string.rep("a", 60), string.rep("a*", 14) .. "b", string.rep("a?", 2e4), string.rep("a", 2e4),
                 "stop", "%b()", "(", "%", "", "sparks", "score", "camera0", "hum", "menu", "resume", "main", "pacer", "floor", "none",
                 "..\\x", "/etc/passwd", "Resources\\Scripts\\x.lua", "C:\\x", "DefaultFont", "Arrow.png",
                 "save", string.rep("n", 300), "OnStart", "Update",
                 "return a " .. string.rep("or{}", 8000), string.rep(" ", 2^16) .. "1", long}
local skipped = {Exit = true, NetworkStart = true, NetworkShutdown = true, HostNetworkGame = true,
                 JoinNetworkGame = true, ToggleFullScreen = true, AutoToggleFullScreen = true,
                 ReplayRecordingStart = true, ReplayRecordingStop = true, ReplayStart = true, ReplayStop = true}
local library = {string.find, string.match, string.gsub, function(s, p) for _ in string.gmatch(s, p) do end end,
                 string.rep, xpcall, collectgarbage, rawset, setfenv, getfenv, setmetatable, table.insert, table.sort,
                 table.concat, function(t, k, v) t[k] = v end, loadstring, load, string.format, math.max,
                 unpack, select, string.byte, string.sub, string.char, table.remove, table.maxn, table.foreachi,
                 math.random, math.ldexp, tonumber, error,
                 function(f, ...) return coroutine.resume(coroutine.create(f), ...) end,
                 function(f, ...) return coroutine.wrap(f)(...) end}
local longs = {}
for i = 1, 2000 do longs[i] = long end
local sparse = {}
for k = 29, 0, -1 do sparse[2 ^ k] = k end
local tables = {string, table, math, coroutine, _G, longs, sparse}
local handlers = {function() while true do end end, error, tostring}
for i = #library, 1, -1 do table.insert(pool, 1, library[i]) end
local function value()
  local kind = byte() % 13
  if kind == 0 then return nil
  elseif kind == 1 then return pick(numbers)
  elseif kind == 2 then return (byte() - 128) * 0.75
  elseif kind == 3 then return pick(strings)
  elseif kind == 4 then local p = CreatePoint() p.X, p.Y = pick(numbers), byte() return p
  elseif kind == 5 then local c = CreateColor() c.R, c.G, c.B, c.A = byte() / 255, pick(numbers), 0, 1 return c
  elseif kind == 6 then local s = CreateSize() s.Width, s.Height = byte(), pick(numbers) return s
  elseif kind == 7 then return byte() % 2 == 0
  elseif kind == 8 then return {}
  elseif kind == 11 then return pick(tables)
  elseif kind == 12 then return pick(handlers)
  else return pick(pool) end
end
function Drive()
bytes, at = input, 0
while at < #bytes do
  local target = pick(pool)
  if type(target) == "function" then
    local count = byte() % 5
    local arguments = {}
    for i = 1, count do arguments[i] = value() end
    pcall(target, unpack(arguments, 1, count))
  end
  local names = MethodsOf(target)
  if #names > 0 then
    local name = pick(names)
    local count = byte() % 5
    local arguments = {}
    for i = 1, count do arguments[i] = value() end
    if not skipped[name] then
      local ok, result = pcall(function() return target[name](target, unpack(arguments, 1, count)) end)
      if ok and result ~= nil and #pool < 96 then pool[#pool + 1] = result end
    end
  end
end
end
)lua";

constexpr std::size_t MemoryLimit = 16u * 1024u * 1024u;

Harness::GameHarness& Running() {
  static Harness::GameHarness* harness = [] {
    // The state is the target's, with the script target's limits: an input
    // that spends its whole budget costs a fraction of the game's budget.
    Lua::Limits limits;
    limits.instructionBudget = 200000;
    // A loop on a long string, which the budget cannot weigh, ends at half a
    // second of CPU time; a whole budget of the costliest calls takes a
    // small part of that under the sanitizers.
    limits.cpuTimeLimit = 0.5;
    limits.memoryLimit = MemoryLimit;
    if (!Lua::OpenState(limits)) Fuzz::Fail("cannot open the script state");
    Scenes::SavedGamePile::WriteFloor(Fuzz::Scratch().string());
    auto* made = new Harness::GameHarness();
    made->Start<Vantrel::Game>(new Fuzz::PileLevelFactory(), Harness::GameHarness::DefaultSettings(), 0);
    made->Boot();
    made->RunPasses(5);
    return made;
  }();
  return *harness;
}

// The method names of the value's script class, as a list; empty for a value
// of no class.
int MethodsOf(lua_State* L) {
  const Lua::ScriptClass* scriptClass = Lua::ClassOf(L, 1);
  lua_newtable(L);
  for (std::size_t i = 0; scriptClass && i < scriptClass->methodCount; ++i) {
    lua_pushstring(L, scriptClass->methods[i].name);
    lua_rawseti(L, -2, static_cast<int>(i + 1));
  }
  return 1;
}
int PushMethodsOf(lua_State* L, void*) {
  lua_pushcfunction(L, &MethodsOf);
  return 1;
}

struct CallBytes {
  const std::uint8_t* data;
  std::size_t size;
};
int PushInput(lua_State* L, void* data) {
  const auto* input = static_cast<const CallBytes*>(data);
  lua_pushlstring(L, reinterpret_cast<const char*>(input->data), input->size);
  return 1;
}

// Every object of the running pile a script can be handed, and one that has
// gone; pushed as a list.
struct Pool {
  std::vector<Core::Object*> objects;
  GUI::HUD* hud = nullptr;
};
int PushPool(lua_State* L, void* data) {
  const auto* pool = static_cast<const Pool*>(data);
  lua_newtable(L);
  int n = 0;
  for (Core::Object* object : pool->objects) {
    if (object->VovoToLua(L) == 0) continue;
    lua_rawseti(L, -2, ++n);
  }
  if (pool->hud && pool->hud->VovoToLua(L) != 0) lua_rawseti(L, -2, ++n);
  return 1;
}

Pool Gather(Vantrel::Game& game, std::vector<Core::SmartPtr<Core::Object>>& kept) {
  Pool pool;
  pool.hud = &game.GetHUD();
  pool.objects.push_back(&game);
  Vantrel::Level* level = game.GetCurrentLevel();
  if (!level) Fuzz::Fail("no level runs");
  pool.objects.push_back(level);
  for (std::uint32_t i = 0; i < level->GetLayersCount(); ++i) pool.objects.push_back(level->GetLayer(i));
  for (std::uint32_t i = 0; i < level->GetViewportsCount(); ++i) pool.objects.push_back(level->GetViewport(i));
  if (level->GetJukeBox()) pool.objects.push_back(level->GetJukeBox());
  Vantrel::Layer::GameObjectList objects;
  level->GetGameObjects(objects);
  for (const auto& object : objects) {
    pool.objects.push_back(object);
    if (auto* system = dynamic_cast<Vantrel::ParticleSystem*>(&*object); system && system->GetEmitter()) {
      pool.objects.push_back(system->GetEmitter());
    }
  }
  for (const auto& form : game.GetHUD().GetForms()) {
    pool.objects.push_back(form.Get());
    for (int i = 0; i < form->GetControlsCount(); ++i) pool.objects.push_back(form->GetControl(i));
  }
  // A radio button of the script's own, and a text that goes before the calls begin.
  static const Core::SmartPtr<GUI::RadioButton> radio(ENGINE_NEW GUI::RadioButton());
  kept.emplace_back(radio.Get());
  pool.objects.push_back(radio.Get());
  pool.objects.push_back(ENGINE_NEW Vantrel::Text());
  return pool;
}

// A script whose file cannot be read asks the game to quit, which the next
// pass's pump takes and ends that pass with: such passes are run again.
void RunPasses(Harness::GameHarness& harness, int count) {
  for (int ran = 0, tries = 0; ran < count && tries < 2 * count; ++tries) ran += harness.RunPass() ? 1 : 0;
}

void CheckEngines(Vantrel::Game& game) {
  std::string reason;
  if (!game.GetPhysicsEngine()->Validate(&reason)) Fuzz::Fail(("physics engine broken: " + reason).c_str());
  Collision2D::CollisionEngine& collision = *game.GetCollisionEngine();
  for (std::int32_t k = 0; k < collision.GetLayerCount(); ++k) {
    if (!collision.GetLayer(static_cast<std::uint8_t>(k))->Validate(&reason)) {
      Fuzz::Fail(("collision layer broken: " + reason).c_str());
    }
  }
}

Fuzz::Seed Calls(const std::string& name, const std::vector<std::uint8_t>& bytes) { return {name, bytes}; }

Fuzz::Seeds MakeSeeds() {
  std::vector<std::uint8_t> sweep;
  for (int target = 0; target < 40; ++target) {
    for (int method = 0; method < 12; ++method) {
      sweep.insert(sweep.end(), {static_cast<std::uint8_t>(target), static_cast<std::uint8_t>(method * 13), 2, 1,
                                 static_cast<std::uint8_t>(method), 9, static_cast<std::uint8_t>(target + 1)});
    }
  }
  // Library calls: the pool's first entries, one byte each (0 find, 1 match,
  // 2 gsub, 3 gmatch, 4 rep, 5 xpcall, 6 collectgarbage, 7 rawset, 8 setfenv,
  // 9 getfenv, 10 setmetatable, 11 table.insert, 12 table.sort, 13
  // table.concat, 14 an assignment, 15 loadstring, 16 load, 17 string.format,
  // 18 math.max, 19 unpack, 20 select, 21 string.byte, 22 string.sub, 23
  // string.char, 24 table.remove, 25 table.maxn, 26 table.foreachi, 27
  // math.random, 28 math.ldexp, 29 tonumber, 30 error, 31 a new coroutine's
  // resume, 32 a wrapped coroutine's call), a count, and values of kind 3
  // (the strings: 0 and 1 the backtracking subject and pattern, 3 and 2 the
  // deep subject and pattern, 4 "stop", 7 "%", 8 "", 9 "sparks"), 11 (the
  // library tables: string, table, math, coroutine) or 12 (0 a function that
  // never returns, 1 error).
  const std::vector<std::uint8_t> attacks = {
      0, 2, 3, 0, 3, 1,         1, 2, 3, 3, 3, 2,   2, 3, 3, 0, 3, 1, 3, 7,  3, 2, 3, 3, 3, 2,
      6, 1, 3, 4,               7, 3, 11, 0, 3, 9, 0,  14, 3, 11, 1, 3, 8, 0,   8, 2, 12, 1, 11, 2,
      10, 2, 11, 3, 8,          11, 2, 11, 2, 3, 9,    5, 2, 12, 0, 12, 0,
  };
  // Library work inside one C call: 12 table.sort and 13 table.concat of the
  // table of 64 KiB strings (tables 5), 15 loadstring of the longest chain
  // the chunk limit lets through (strings 29), 18 math.max of two 64 KiB
  // numbers (strings 30) and 17 string.format of "" (strings 8) with one.
  // The driver's strings stay this short: its top level runs under the
  // target's budget, which charges what it allocates.
  const std::vector<std::uint8_t> libraryWork = {
      12, 1, 11, 5, 13, 1, 11, 5, 15, 1, 3, 29, 18, 2, 3, 30, 3, 30, 17, 2, 3, 8, 3, 30,
  };
  // Ranges, positions and counts at the ends of an int's and a double's
  // whole numbers: values of kind 1 (the numbers: 1 infinity, 3 zero, 4 -1,
  // 5 one, 10 2^31, 12 2^53, 15 seven, 16 -2^31, 17 2^31 - 1, 18 -2^53, 20
  // -1e8), 8 (an empty table), 11 6 (the table whose length is 2^29), 3 31
  // (a 64 KiB string) and 12 (0 a function that never returns, 2 tostring).
  // The calls a budget stops end their input: each has a seed of its own.
  const std::vector<std::uint8_t> ranges = {
      19, 3, 8, 1, 3, 1, 17,     19, 3, 8, 1, 16, 1, 4,     19, 1, 11, 6,     19, 3, 8, 1, 5, 1, 1,
      24, 1, 11, 6,              13, 1, 11, 6,              13, 4, 8, 3, 8, 1, 16, 1, 17,
      20, 2, 1, 16, 1, 5,        21, 3, 3, 31, 1, 5, 1, 4,  22, 3, 3, 31, 1, 18, 1, 12,
      23, 1, 1, 10,              27, 2, 1, 16, 1, 17,       27, 2, 1, 3, 1, 17,  28, 2, 1, 5, 1, 10,
      25, 1, 11, 6,              29, 2, 1, 15, 1, 10,
  };
  const std::vector<std::uint8_t> stopped[] = {
      {11, 3, 8, 1, 10, 1, 15},    {11, 3, 8, 1, 20, 1, 5}, {11, 3, 11, 6, 1, 5, 1, 5}, {24, 2, 11, 6, 1, 5},
      {4, 2, 3, 9, 1, 10},         {26, 2, 11, 6, 12, 2},   {31, 1, 12, 0},             {32, 2, 12, 0, 1, 17},
  };
  Fuzz::Seeds seeds = {
      Calls("sweep", sweep),
      Calls("attacks", attacks),
      Calls("library_work", libraryWork),
      Calls("ranges", ranges),
      Calls("nan", {1, 3, 3, 1, 0, 1, 0, 2, 5, 4, 1, 1, 0, 1, 2}),
      Calls("objects", {9, 1, 4, 9, 3, 9, 5, 10, 7, 10, 0, 0, 2, 9, 8, 9, 1}),
      Calls("tables", {2, 7, 2, 4, 3, 4, 5, 6, 1, 6, 9, 1, 2, 5, 2, 4}),
  };
  int count = 0;
  for (const auto& call : stopped) seeds.push_back(Calls("stopped_" + std::to_string(++count), call));
  return seeds;
}

const Fuzz::SharedScriptState* shared = nullptr;


// Inputs one world serves; see the top of the file.
constexpr int InputsPerWorld = 256;

// The level, its pool and the driver script the inputs share.
struct World {
  LuaScript* script = nullptr;
  std::vector<Core::SmartPtr<Core::Object>> kept;
  int inputs = 0;
  bool fresh = false;  // every input gets a world of its own
};

World& TheWorld() {
  static World world;
  return world;
}

// The driver still defines Drive in its own globals (read raw: an input may
// have put a table of its own in their place).
bool DriverIntact(LuaScript& script) {
  lua_State* thread = script.GetThread();
  lua_pushvalue(thread, LUA_GLOBALSINDEX);
  lua_pushliteral(thread, "Drive");
  lua_rawget(thread, -2);
  const bool intact = lua_isfunction(thread, -1);
  lua_pop(thread, 2);
  return intact;
}

// The game runs two steps with what the world's inputs left, and both
// engines must be whole after them. Nothing when no world is running.
void EndWorld(Harness::GameHarness& harness) {
  World& world = TheWorld();
  if (!world.script) return;
  DestroyScript(world.script);
  world.script = nullptr;
  Vantrel::Game& game = harness.GetGame();
  RunPasses(harness, 2);
  if (!game.GetCurrentLevel()) Fuzz::Fail("no level runs after the calls");
  CheckEngines(game);
  // Memory nothing reaches any longer, looked for once a world.
  if (__lsan_do_recoverable_leak_check() != 0) Fuzz::Fail("the world's inputs leaked memory");
}

// A restarted level, its pool, and the driver with the pool as its global.
void StartWorld(Harness::GameHarness& harness) {
  World& world = TheWorld();
  Vantrel::Game& game = harness.GetGame();
  game.RestartLevel();
  RunPasses(harness, 2);
  harness.ClearReports();
  world.kept.clear();
  Pool pool = Gather(game, world.kept);
  // The text is made with no owner; pushed once, it goes, and the script
  // holds only an emptied userdata.
  Core::Object* gone = pool.objects.back();
  world.script = CreateScript();
  if (!world.script) Fuzz::Fail("no script from the game's state");
  world.script->SetGlobal("pool", &PushPool, &pool);
  { Core::SmartPtr<Core::Object> drop(gone); }
  if (Lua::IsPushed(gone)) Fuzz::Fail("an object that went is still held by a userdata");
  world.script->SetGlobal("MethodsOf", &PushMethodsOf, nullptr);
  world.script->Run((Fuzz::Scratch() / "driver.lua").string().c_str());
  world.inputs = 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  Fuzz::Start(argc, argv, &MakeSeeds);
  // What an input allocates the world may free inputs later: libFuzzer would
  // take nearly every input for a leak, run it a second time and scan the
  // whole heap, most of an input's cost. The world's end looks instead.
  Fuzz::DefaultFlag(argc, argv, "-detect_leaks=0");
  Running();
  shared = new Fuzz::SharedScriptState(Lua::GetState());
  Fuzz::WriteScratch("driver.lua", reinterpret_cast<const std::uint8_t*>(Driver), std::char_traits<char>::length(Driver));
  const char* fresh = std::getenv("ZEPT_FUZZ_FRESH");
  TheWorld().fresh = fresh && std::string(fresh) == "1";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Harness::GameHarness& harness = Running();
  Vantrel::Game& game = harness.GetGame();
  World& world = TheWorld();
  if (!world.script || world.inputs >= InputsPerWorld) {
    EndWorld(harness);
    StartWorld(harness);
  }
  ++world.inputs;
  CallBytes input{data, size};
  world.script->SetGlobal("input", &PushInput, &input);
  // An input that broke the driver's globals or filled the memory with what
  // they hold leaves the next one a fresh world.
  if (!world.script->CallHook("Drive") && !DriverIntact(*world.script)) world.inputs = InputsPerWorld;
  if (Lua::GetMemoryInUse() > MemoryLimit / 2) world.inputs = InputsPerWorld;
  CheckEngines(game);
  if (const std::string changes = shared->Changes(); !changes.empty()) {
    Fuzz::Fail(("a script changed what every script shares:" + changes).c_str());
  }
  if (world.fresh) EndWorld(harness);
  return 0;
}
