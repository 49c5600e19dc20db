#include "Lua_ScriptEngine.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <lua.hpp>
#include <vector>

#include "Lua_Budget.h"
#include "Lua_ChunkLoader.h"
#include "Lua_Dispatch.h"
#include "Lua_ScopeAccount.h"
#include "Lua_ScopeBudget.h"
#include "Lua_ScriptCall.h"
#include "Lua_ScriptSurface.h"
#include "OS_CpuDeadline.h"
#include "OS_FileSystem.h"
#include "PAL_MessageBox.h"
#include "PAL_Window.h"

namespace {

// How many instructions run between two looks at the budget.
constexpr int InstructionStep = 1000;
// The hook of a stopped entry, as lua.c stops a script on an interrupt: at
// the next instruction, and at the next call or return when the thread is in
// a C function.
constexpr int StopMask = LUA_MASKCALL | LUA_MASKRET | LUA_MASKCOUNT;
// Allocation that counts as one instruction of the budget.
constexpr std::size_t BytesPerInstruction = 16;
// Room past the memory limit for a collection's own calls: the protected
// call that runs it needs a closure, and a finaliser's call may grow the
// stack it runs on.
constexpr std::size_t CollectionCallRoom = 64u * 1024u;

// The shared globals every state starts with. The file loaders are gone:
// scripts reach files only through the engine.
constexpr const char* Prelude = R"lua(
function CreatePoint() return { className = "Point2D", X = 0, Y = 0 } end
function CreateVector() return { className = "Vector2D", X = 0, Y = 0 } end
function CreateColor() return { className = "Color", R = 0, G = 0, B = 0, A = 1 } end
function CreateSize() return { className = "Size", Width = 0, Height = 0 } end
function CreateMatrix() return { className = "Matrix3x3" } end
function CreateBRECT_C() return { className = "BRECT_C" } end
function CreateCIR_C() return { className = "CIR_C" } end
function CreateLNS_C() return { className = "LNS_C" } end
function CreateDGEO_C() return { className = "DGEO_C" } end
function CreateTMAP_C() return { className = "TMAP_C" } end
function CreateTMAP_DATA_BASE() return { className = "TMAP_DATA_BASE" } end
function CreateTMAP_DATA() return { className = "TMAP_DATA" } end
function CreateArrayTable(t, ...)
  for i = 1, select("#", ...) do t[i] = (select(i, ...)) end
end
CreateArrayTableVar = CreateArrayTable
dofile, loadfile = nil, nil
)lua";

struct Engine {
  lua_State* state = nullptr;
  Lua::Limits limits;
  std::size_t memoryInUse = 0;
  std::vector<LuaScript*> scripts;
  std::vector<char> dumpBuffer;
  // The entry the engine is in: its budget, the script and the hook it
  // names when it stops one.
  std::int64_t instructions = 0;
  int depth = 0;
  bool collecting = false;
  // A script went while the heap was over half the memory limit, and the
  // engine has not collected since.
  bool collectBeforeNextScript = false;
  // The engine's last full collection freed little, in the scope under way
  // (outside a scope, in the outermost entry under way): a script that meets
  // the memory limit again is not worth another walk of the heap.
  bool collectionFreedLittle = false;
  bool reported = false;
  const LuaScript* entryScript = nullptr;
  const char* entryWhat = "";
  // The innermost entry under way, which a refused nesting names, and
  // whether the outermost one has had its line about it.
  const LuaScript* innerScript = nullptr;
  const char* innerWhat = "";
  bool nestingReported = false;
  bool refusalReported = false;
  // Written by the CPU deadline's signal handler, which may land anywhere in
  // the engine or the VM: the entry ran out of CPU time, and the thread whose
  // hook then stops it (the script's own or a coroutine it resumed).
  std::atomic<int> outOfTime{0};
  std::atomic<lua_State*> running{nullptr};
  Lua::LineReporter reporter = nullptr;
  // Counts the states opened: a script hold names the state its script lives in.
  std::uint64_t stateSerial = 0;
  // This state has shown a script error's box and posted the quit; the
  // script errors since, which showed none.
  bool errorBoxShown = false;
  std::uint64_t unboxedErrors = 0;
};

Engine engine;

void Report(const std::string& line) {
  if (engine.reporter) {
    engine.reporter(line);
    return;
  }
  std::fprintf(stderr, "%s\n", line.c_str());
}

// "file (hook)": made only for a report, so an entry costs no string. A
// copy's script, which has no file of its own, is named by its chunk's.
std::string NameOf(const LuaScript& script, const char* what) {
  const Core::String& own = script.GetFileName();
  const Core::String& file = own.empty() ? script.GetChunkFileName() : own;
  return std::string(file.empty() ? "loaded_chunk" : file.c_str()) + " (" + what + ")";
}

std::string EntryName() { return NameOf(*engine.entryScript, engine.entryWhat); }

// Whether an entry of `script` for `what` would nest past the depth limit:
// then one line names it, once in an outermost entry, and it does not begin.
bool IsTooDeep(const LuaScript& script, const char* what) {
  if (engine.depth < Lua::EntryDepthLimit) return false;
  if (!engine.nestingReported) {
    engine.nestingReported = true;
    Report("Script entry refused: " + NameOf(script, what) + " would nest script entries deeper than " +
           std::to_string(Lua::EntryDepthLimit));
  }
  return true;
}

bool Spent() { return engine.instructions > engine.limits.instructionBudget || engine.outOfTime.load() != 0; }

void CountHook(lua_State* L, lua_Debug*);

// Counts `step` instructions of L between looks at the budget, or, once the
// entry is out of CPU time, stops L at once. The second look catches a
// deadline that passed while the first setting was being written.
void SetCountHook(lua_State* L, int step) {
  lua_sethook(L, &CountHook, LUA_MASKCOUNT, step);
  if (engine.outOfTime.load()) lua_sethook(L, &CountHook, StopMask, 1);
}

// The CPU deadline's handler, in a signal handler: lua_sethook is the one
// Lua call made for this (lua.c stops a script on an interrupt so).
void OnCpuDeadline(void*) {
  engine.outOfTime.store(1);
  if (lua_State* L = engine.running.load()) lua_sethook(L, &CountHook, StopMask, 1);
}

// Charges work the count does not see, where raising the budget's error
// could fail the wrong call or reach no protected call: the running thread
// stops at its next instruction instead.
void ChargeAtNextInstruction(std::int64_t instructions) {
  if (engine.depth == 0) return;
  const bool spent = Spent();
  engine.instructions += instructions;
  lua_State* running = engine.running.load();
  if (!spent && running && Spent()) SetCountHook(running, 1);
}

// All the engine's own collections may allocate past the limit: half the
// limit for a shrinking string table, and the room for the collection's own
// calls. A collection that finds the string table mostly empty shrinks it
// into a new array of half its size before it frees the old one; a table
// that short strings once filled wants far more for that than the calls'
// room. Were the shrink refused, the collection would end at it before its
// own sweep (a full collection first finishes the cycle under way, and the
// shrink comes at that cycle's end), and every later collection would stop
// at the same step: nothing the scripts let go would be freed again. The
// table lies within the limit, so half the limit always holds the new array.
std::size_t RoomPastLimitForCollections() { return engine.limits.memoryLimit / 2 + CollectionCallRoom; }

// Every allocation of the state passes here; growth past the limit is
// refused, which Lua raises as its memory error in the call that asked.
void* Allocate(void*, void* block, std::size_t oldSize, std::size_t newSize) {
  if (newSize == 0) {
    std::free(block);
    engine.memoryInUse -= oldSize;
    return nullptr;
  }
  if (newSize > oldSize) {
    const std::size_t limit = engine.limits.memoryLimit + (engine.collecting ? RoomPastLimitForCollections() : 0);
    if (engine.memoryInUse - oldSize + newSize > limit) return nullptr;
    // The library's C functions and the VM's own instructions on long
    // strings (a concatenation, a conversion) do work the count does not
    // see; what they allocate is charged to the budget instead. An
    // allocation cannot fail the entry itself.
    ChargeAtNextInstruction(static_cast<std::int64_t>((newSize - oldSize) / BytesPerInstruction));
  }
  void* grown = std::realloc(block, newSize);
  if (!grown) return nullptr;
  engine.memoryInUse = engine.memoryInUse - oldSize + newSize;
  return grown;
}

// Charges `instructions` to the entry under way; past its budget or its CPU
// time the call ends with an error.
void Charge(lua_State* L, std::int64_t instructions) {
  engine.instructions += instructions;
  if (!Spent()) return;
  // An entry the scope's budget stopped is named in the scope's line; one
  // that its own limits stopped is counted for that line in a scope that
  // counts them.
  if (!engine.reported && !Lua::IsScopeSpent() && Lua::CountsOwnLimitStops()) {
    engine.reported = true;
    Lua::CountOwnLimitStop();
  }
  if (!engine.reported && !Lua::IsScopeSpent()) {
    engine.reported = true;
    const bool late = engine.outOfTime.load() != 0 && engine.instructions <= engine.limits.instructionBudget;
    Report("Script stopped: " + EntryName() +
           (late ? " ran past its CPU time limit" : " ran past its instruction budget"));
  }
  // From now every instruction fails, so a script that catches the error
  // with pcall cannot run on.
  SetCountHook(L, 1);
  luaL_error(L, "instruction budget exceeded");
}

void CountHook(lua_State* L, lua_Debug*) {
  // Stopping at every instruction outlives its entry on a thread the entry
  // left suspended (a coroutine): the next entry's budget is whole again.
  if ((lua_gethookmask(L) != LUA_MASKCOUNT || lua_gethookcount(L) != InstructionStep) && !Spent()) {
    SetCountHook(L, InstructionStep);
    return;
  }
  Charge(L, InstructionStep);
}

int Panic(lua_State* L) {
  Report(std::string("Script engine: unprotected error: ") + luaL_optstring(L, -1, "?"));
  std::abort();
}

// One entry of the engine into a script: the budget and the CPU deadline
// start afresh unless a script is already running (a method of one script
// calling another's hook), and the entry's thread is the running one. A
// script that runs inside one of the engine's collections (an object a
// finaliser lets go calls its script) gets none of the collector's room.
// An outermost entry other than a compile counts against the open scope's
// budget.
class Entry {
 public:
  enum Kind { Counted, Compile };

  Entry(lua_State* thread, const LuaScript& script, const char* what, Kind kind = Counted)
      : outermost(Begin(script, what)),
        stretch(outermost && kind == Counted && Lua::IsScopeOpen()),
        collecting(engine.collecting),
        outerScript(engine.innerScript),
        outerWhat(engine.innerWhat),
        running(thread) {
    engine.collecting = false;
    engine.innerScript = &script;
    engine.innerWhat = what;
    if (!outermost) return;
    if (stretch) {
      BeginStretch();
    } else {
      OS::ArmCpuDeadline(engine.limits.cpuTimeLimit, &OnCpuDeadline, nullptr);
    }
    SetCountHook(thread, InstructionStep);
  }
  ~Entry() {
    engine.collecting = collecting;
    engine.innerScript = outerScript;
    engine.innerWhat = outerWhat;
    if (--engine.depth > 0) return;
    if (stretch) EndStretch();
    OS::DisarmCpuDeadline();
    engine.outOfTime.store(0, std::memory_order_relaxed);
  }
  Entry(const Entry&) = delete;
  Entry& operator=(const Entry&) = delete;

 private:
  static bool Begin(const LuaScript& script, const char* what) {
    if (engine.depth++ > 0) return false;
    engine.instructions = 0;
    engine.reported = false;
    engine.nestingReported = false;
    engine.refusalReported = false;
    engine.outOfTime.store(0, std::memory_order_relaxed);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    engine.entryScript = &script;
    engine.entryWhat = what;
    if (!Lua::IsScopeOpen()) engine.collectionFreedLittle = false;
    return true;
  }

  static void BeginStretch() {
    Lua::OpenScopeAllowance();
    OS::ArmCpuDeadline(engine.limits.cpuTimeLimit, &OnCpuDeadline, nullptr);
    Lua::EnterScopeStretch();
  }

  static void EndStretch() { Lua::LeaveScopeStretch(&EntryName); }

  const bool outermost;
  const bool stretch;
  const bool collecting;
  const LuaScript* const outerScript;
  const char* const outerWhat;
  const Lua::RunningThread running;
};

// Whether an outermost entry would begin in a scope that has spent its
// budget: then it is skipped, and counted for the scope's line. Only an
// open scope is ever spent.
bool IsSkippedInScope() {
  if (!Lua::IsScopeSpent() || engine.depth > 0) return false;
  Lua::CountSkippedEntry();
  return true;
}

int FullCollection(lua_State* L) {
  lua_gc(L, LUA_GCCOLLECT, 0);
  return 0;
}

// What a full collection must free to be worth making again for a script
// that meets the memory limit: each walks the whole heap, so one that frees
// a sixteenth of the limit has cost at most sixteen bytes walked for each
// byte the scripts may take before the next.
std::size_t FruitfulCollection() { return engine.limits.memoryLimit / 16; }

// A collection runs finalisers and may shrink the string table, which takes
// a new allocation the memory limit can refuse: either can raise an error,
// which outside a protected call would end the process. It runs on the
// thread L, the state's main thread unless a call of a script's thread asks.
void CollectGarbage(lua_State* L = engine.state) {
  const int top = lua_gettop(L);
  const std::size_t before = engine.memoryInUse;
  engine.collectBeforeNextScript = false;
  engine.collecting = true;
  lua_cpcall(L, &FullCollection, nullptr);
  engine.collecting = false;
  lua_settop(L, top);
  Lua::CountScopeCollection();
  // A collection that let a script go leaves that script's memory to the
  // next one, however little it freed itself.
  const std::size_t freed = before > engine.memoryInUse ? before - engine.memoryInUse : 0;
  engine.collectionFreedLittle = freed < FruitfulCollection() && !engine.collectBeforeNextScript;
}

// Whether a full collection for a script that met the memory limit is
// worth making: not when one made in this scope (outside a scope, in this
// outermost entry) freed little and let no script go. Outside both, the
// caller is the engine's own, and it always is.
bool IsCollectionWorthMaking() {
  return !engine.collectionFreedLittle || (!Lua::IsScopeOpen() && engine.depth == 0);
}

void CollectForRefusedScript(lua_State* L = engine.state) {
  if (IsCollectionWorthMaking()) CollectGarbage(L);
}

// Errors of a script are its own and pass silently; running out of memory
// is the limit's doing and is said once. Lua 5.1 refuses an allocation
// without first collecting, so the garbage of the failed entry is collected
// now rather than counted against the next script.
void ReportFailure(int status) {
  if (status != LUA_ERRMEM) return;
  if (Lua::IsSaidInScope(Lua::ScopeLine::OutOfMemory)) Report("Script stopped: " + EntryName() + " ran out of memory");
  CollectForRefusedScript();
}

// The registration of a new thread on the global state, run protected: the
// thread gets its private globals, the shared globals an entry of the
// script under the thread, and the registry the thread under the script's
// address, which anchors it. What is made is recorded as it is made, so
// that a registration the limit ends halfway is undone.
struct NewThread {
  LuaScript* script;
  lua_State* thread = nullptr;  // once the globals' entry is made
  bool anchored = false;
};

int CreateThread(lua_State* G) {
  auto& request = *static_cast<NewThread*>(lua_touserdata(G, 1));
  lua_State* thread = lua_newthread(G);
  Lua::PushPrivateGlobals(G);
  lua_xmove(G, thread, 1);
  lua_replace(thread, LUA_GLOBALSINDEX);
  lua_pushlightuserdata(G, thread);
  lua_pushlightuserdata(G, request.script);
  lua_rawset(G, LUA_GLOBALSINDEX);
  request.thread = thread;
  lua_pushlightuserdata(G, request.script);
  lua_pushvalue(G, -2);
  lua_rawset(G, LUA_REGISTRYINDEX);
  request.anchored = true;
  return 0;
}

// Undoes what CreateThread made, with no call that can fail: each store is
// of nil under a key its table holds already, which finds the key's slot and
// allocates nothing, so a destroyed script is released however full it left
// the state, and needs no protected call (whose closure the limit could
// refuse). Its two values fit the LUA_MINSTACK slots Lua keeps free on G's
// stack, idle and at every C function's entry, and only the engine pushes
// on G.
void ReleaseThread(lua_State* G, const NewThread& made) {
  if (made.anchored) {
    lua_pushlightuserdata(G, made.script);
    lua_pushnil(G);
    lua_rawset(G, LUA_REGISTRYINDEX);
  }
  if (made.thread) {
    lua_pushlightuserdata(G, made.thread);
    lua_pushnil(G);
    lua_rawset(G, LUA_GLOBALSINDEX);
  }
}

int DumpWriter(lua_State*, const void* bytes, std::size_t size, void*) {
  const char* first = static_cast<const char*>(bytes);
  engine.dumpBuffer.insert(engine.dumpBuffer.end(), first, first + size);
  return 0;
}

struct ChunkReader {
  const char* bytes;
  std::size_t size;
};

const char* ReadWhole(lua_State*, void* data, std::size_t* size) {
  auto& reader = *static_cast<ChunkReader*>(data);
  *size = reader.size;
  reader.size = 0;
  return *size ? reader.bytes : nullptr;
}

// Says how many script errors showed no box, when more than the one line of
// the first said, and starts the count again.
void ReportUnboxedErrors() {
  if (engine.unboxedErrors > 1) {
    Report("Script Errors with no box before the game ended: " + std::to_string(engine.unboxedErrors) +
           ", the first named above");
  }
  engine.unboxedErrors = 0;
}

// A box the player must dismiss is shown once for the game's ending. The box
// posts the quit, which the main loop takes only after the pass, so every
// script error until then (a script failing to run thousands of times in one
// Update) belongs to the same ending: it gets no box and no quit of its own,
// and neither does one of the game's exit that follows, whose hooks may fail
// as they failed in play. The first of them gets a line with its text, the
// rest are counted and their count said once, when the state closes or a
// later box begins. The ending is over when a pump takes the quit and the
// game plays on (a harness) or the state closes (the game torn down; the
// next one opens its own). An exit's first error has its box and posts no
// quit: the game ends already, and a quit left pending would end the next
// game's first pass.
void ShowScriptError(const std::string& text) {
  const bool exiting = Lua::IsExitUnderWay();
  if (engine.errorBoxShown && (exiting || PAL::IsQuitPending())) {
    if (engine.unboxedErrors++ == 0) Report("Script Error, no box (the game ends after the one shown): " + text);
    return;
  }
  ReportUnboxedErrors();
  engine.errorBoxShown = true;
  PAL::ShowMessageBox(Core::String("Script Error"), Core::String(text), PAL::IconError, PAL::ButtonOk);
  if (!exiting) PAL::PostQuit();
}

// A text chunk starts with text; Lua takes a first byte of 27 as bytecode,
// after an optional "#" line as luaL_loadfile skips it.
bool IsPrecompiled(const std::vector<std::uint8_t>& bytes) {
  std::size_t start = 0;
  if (!bytes.empty() && bytes[0] == '#') {
    while (start < bytes.size() && bytes[start] != '\n') ++start;
    if (start < bytes.size()) ++start;
  }
  return start < bytes.size() && bytes[start] == 27;
}

std::string ChunkTooLargeText() {
  char text[128];
  std::snprintf(text, sizeof text, Lua::ChunkTooLarge, static_cast<int>(engine.limits.chunkLimit));
  return text;
}

// Compiles a script file's text onto its thread; answers lua_load's status,
// and on a failure the error to show. Outside an entry the compile is an
// entry of its own ("compile"), with a whole budget and CPU time limit; a
// script made by another script's call compiles within that call's entry.
// The text is checked for bytecode already.
int CompileFile(const LuaScript& script, const char* path, const std::vector<std::uint8_t>& bytes,
                std::string& error) {
  lua_State* thread = script.GetThread();
  const std::string chunkName = std::string("@") + path;
  const Entry entry(thread, script, "compile", Entry::Compile);
  const int status =
      Lua::LoadSource(thread, reinterpret_cast<const char*>(bytes.data()), bytes.size(), chunkName.c_str());
  if (status == 0) return 0;
  // A syntax error names the file and line already; a stop or a memory
  // error does not.
  const std::string message = luaL_optstring(thread, -1, "cannot compile the script");
  error = status == LUA_ERRSYNTAX ? message : std::string(path) + ": " + message;
  lua_pop(thread, 1);
  ReportFailure(status);
  return status;
}

// A hook's call, run protected on the script's thread.
struct HookCall {
  const char* name;
  LuaScript::ArgumentPusher pushArguments;
  void* data;
  int results = 0;
  LuaScript::ResultReader readResults = nullptr;
  void* resultData = nullptr;
  bool defined = false;
};

int CallHookProtected(lua_State* thread) {
  auto& call = *static_cast<HookCall*>(lua_touserdata(thread, 1));
  lua_getfield(thread, LUA_GLOBALSINDEX, call.name);
  if (!lua_isfunction(thread, -1)) return 0;
  call.defined = true;
  const int arguments = call.pushArguments ? call.pushArguments(thread, call.data) : 0;
  lua_call(thread, arguments, call.results);
  if (call.readResults) call.readResults(thread, lua_gettop(thread) - call.results + 1, call.resultData);
  return 0;
}

int PushNumber(lua_State* thread, void* data) {
  lua_pushnumber(thread, *static_cast<float*>(data));
  return 1;
}

int PushObject(lua_State* thread, void* data) {
  auto* object = static_cast<Core::Object*>(data);
  if (!object) {
    lua_pushnil(thread);
    return 1;
  }
  object->VovoToLua(thread);
  return 1;
}

struct GlobalValue {
  const char* name;
  LuaScript::ArgumentPusher push;
  void* data;
};

int SetGlobalProtected(lua_State* thread) {
  const auto& value = *static_cast<const GlobalValue*>(lua_touserdata(thread, 1));
  if (value.push(thread, value.data) != 1) return 0;
  lua_setfield(thread, LUA_GLOBALSINDEX, value.name);
  return 0;
}

}  // namespace

LuaScript::~LuaScript() {
  delete[] chunk;
  lua_State* G = engine.state;
  if (!G || !thread) return;
  ReleaseThread(G, NewThread{this, thread, true});
  // Lua 5.1 starts a collection cycle when the heap has doubled since the
  // last one ended, and refuses an allocation at the limit without
  // collecting: over half the limit, what this script held (all the memory,
  // if it filled it and caught the error) could still be there when the next
  // script compiles and runs, and refuse it. The next script starts after a
  // full collection instead.
  if (engine.memoryInUse > engine.limits.memoryLimit / 2) engine.collectBeforeNextScript = true;
}

namespace {

// Registers the thread; on a failure, undoes what was made of it and
// answers what failed. The error is read only as the string it is: a
// conversion would allocate outside any protected call.
int Register(NewThread& request, std::string& failure) {
  lua_State* G = engine.state;
  const int top = lua_gettop(G);
  const int status = lua_cpcall(G, &CreateThread, &request);
  if (status != 0) {
    const bool said = lua_type(G, -1) == LUA_TSTRING;
    failure = status == LUA_ERRMEM ? "the memory limit refused its thread"
                                   : said ? lua_tostring(G, -1) : "its registration failed";
    ReleaseThread(G, request);
    request = NewThread{request.script};
  }
  lua_settop(G, top);
  return status;
}

}  // namespace

bool LuaScript::Initialize(std::string& failure) {
  // A collection can destroy scripts of its own (a copy that only a
  // collected userdata held goes with its script), whose memory the next
  // collection frees: collect while one destroys some over half the limit,
  // for a few rounds. A chain of copies, each held by the one before, gives
  // up one link a round: the rest is left to later collections.
  for (int round = 0; engine.collectBeforeNextScript && round < engine.limits.collectionRounds; ++round) {
    CollectGarbage();
  }
  NewThread request{this};
  // Garbage not yet collected can fill the limit while live data would
  // leave room, and a collection step the registration ran can meet a
  // failing finaliser: a new script is refused only when a full collection
  // does not make it, or when one this scope made freed little.
  if (Register(request, failure) != 0) {
    CollectForRefusedScript();
    Register(request, failure);
  }
  if (!request.anchored) return false;
  thread = request.thread;
  return true;
}

void LuaScript::Load(const char* path, bool reportFailure) {
  if (!path) return;
  const auto fail = [reportFailure](const std::string& text) {
    if (reportFailure) ShowScriptError(text);
  };
  engine.dumpBuffer.clear();
  std::vector<std::uint8_t> bytes;
  if (!OS::ReadRegularFile(path, bytes)) {
    fail(std::string("cannot open ") + path);
    return;
  }
  if (IsPrecompiled(bytes)) {
    fail(std::string(path) + ": precompiled chunks are refused");
    return;
  }
  if (bytes.size() > engine.limits.chunkLimit) {
    fail(std::string(path) + ": " + ChunkTooLargeText());
    return;
  }
  std::string error;
  const int status = CompileFile(*this, path, bytes, error);
  // Memory the limit still refuses after a collection is the limit's doing,
  // not the file's: the report's line says so, and the game goes on.
  if (status == LUA_ERRMEM) return;
  if (status != 0) {
    fail(error);
    return;
  }
  lua_dump(thread, &DumpWriter, nullptr);
  chunkFileName = Core::String(std::string(path));
  delete[] chunk;
  chunkSize = engine.dumpBuffer.size();
  chunk = ENGINE_NEW std::uint8_t[chunkSize];
  std::copy(engine.dumpBuffer.begin(), engine.dumpBuffer.end(), chunk);
  engine.dumpBuffer.clear();
}

// Holds the script while the engine is inside it; a script destroyed by its
// own call (its object removed from the world) goes when the call returns.
class ScriptCall {
 public:
  explicit ScriptCall(LuaScript& script) : script(script) { ++script.calls; }
  ~ScriptCall() {
    if (--script.calls == 0 && script.destroyed) delete &script;
  }
  ScriptCall(const ScriptCall&) = delete;
  ScriptCall& operator=(const ScriptCall&) = delete;

  static bool Function(LuaScript& script, const char* name, LuaScript::ArgumentPusher pushArguments, void* data,
                       int results, LuaScript::ResultReader readResults, void* resultData) {
    return script.Call(name, pushArguments, data, results, readResults, resultData);
  }

 private:
  LuaScript& script;
};

// Runs the function Load left on top. A protected call rather than a resume:
// a chunk that yields at top level is an error here, since 5.1 could not
// resume it through the engine's later calls.
int LuaScript::Start(const char* what) {
  started = 1;
  const int top = lua_gettop(thread);
  if (top == 0 || !lua_isfunction(thread, -1)) {
    lua_settop(thread, 0);
    return LUA_ERRRUN;
  }
  if (IsTooDeep(*this, what) || IsSkippedInScope()) {
    lua_settop(thread, top - 1);
    return LUA_ERRRUN;
  }
  ScriptCall call(*this);
  Entry entry(thread, *this, what);
  const int status = lua_pcall(thread, 0, 0, 0);
  ReportFailure(status);
  lua_settop(thread, top - 1);
  return status;
}

int LuaScript::Run(const char* path, bool reportFailure) {
  if (!path) return 0;
  fileName = Core::String(std::string(path));
  const int top = lua_gettop(thread);
  Load(path, reportFailure);
  if (lua_gettop(thread) == top) {
    started = 1;
    return LUA_ERRFILE;
  }
  return Start("top level");
}

int LuaScript::RunLoaded(const LuaScript& source) {
  if (!source.chunk) return LUA_ERRFILE;
  ChunkReader reader{reinterpret_cast<const char*>(source.chunk), source.chunkSize};
  const int top = lua_gettop(thread);
  if (lua_load(thread, &ReadWhole, &reader, "loaded_chunk") != 0) {
    lua_settop(thread, top);
    started = 1;
    return LUA_ERRSYNTAX;
  }
  if (&source != this) {
    delete[] chunk;
    chunk = ENGINE_NEW std::uint8_t[source.chunkSize];
    std::copy(source.chunk, source.chunk + source.chunkSize, chunk);
    chunkSize = source.chunkSize;
    chunkFileName = source.chunkFileName;
  }
  return Start("top level");
}

bool LuaScript::CallHook(const char* name, ArgumentPusher pushArguments, void* data) {
  return Call(name, pushArguments, data, 0, nullptr, nullptr);
}

bool LuaScript::CallHook(const char* name, float argument, int results, ResultReader readResults, void* data) {
  return Call(name, &PushNumber, &argument, results, readResults, data);
}

bool LuaScript::Call(const char* name, ArgumentPusher pushArguments, void* data, int results,
                     ResultReader readResults, void* resultData) {
  if (!thread || !name) return false;
  if (!IsStarted() && std::string_view(name) != "OnClone") return false;
  if (IsTooDeep(*this, name) || IsSkippedInScope()) return false;
  HookCall call{name, pushArguments, data, results < 0 ? 0 : results, readResults, resultData};
  const int top = lua_gettop(thread);
  ScriptCall running(*this);
  Entry entry(thread, *this, name);
  const int status = lua_cpcall(thread, &CallHookProtected, &call);
  ReportFailure(status);
  lua_settop(thread, top);
  return status == 0 && call.defined;
}

int LuaScript::GetStackHeight() const { return thread ? lua_gettop(thread) : 0; }

bool LuaScript::CallHook(const char* name, float dt) { return CallHook(name, &PushNumber, &dt); }

bool LuaScript::CallHook(const char* name, Core::Object* argument) { return CallHook(name, &PushObject, argument); }

void LuaScript::SetSelf(Core::Object* object) { SetGlobal("self", object); }

void LuaScript::SetGlobal(const char* name, Core::Object* object) { SetGlobal(name, &PushObject, object); }

void LuaScript::SetGlobal(const char* name, ArgumentPusher push, void* data) {
  const int top = lua_gettop(thread);
  GlobalValue value{name, push, data};
  lua_cpcall(thread, &SetGlobalProtected, &value);
  lua_settop(thread, top);
}

LuaScript* CreateScript(const char* file) {
  if (!engine.state) return nullptr;
  auto* script = ENGINE_NEW LuaScript();
  std::string failure;
  if (!script->Initialize(failure)) {
    delete script;
    if (Lua::IsSaidInScope(Lua::ScopeLine::NotMade)) {
      Report("Script not made: " + std::string(file && *file ? file : "(no file)") + ": " + failure);
    }
    return nullptr;
  }
  engine.scripts.push_back(script);
  return script;
}

LuaScript* FindScriptByFile(const char* path) {
  if (!path) return nullptr;
  for (LuaScript* script : engine.scripts) {
    if (script->GetFileName() == path) return script;
  }
  return nullptr;
}

void DestroyScript(LuaScript* script) {
  const auto found = std::find(engine.scripts.begin(), engine.scripts.end(), script);
  if (found == engine.scripts.end()) return;
  engine.scripts.erase(found);
  if (script->calls > 0) {
    script->destroyed = true;
    return;
  }
  delete script;
}

std::size_t GetScriptCount() { return engine.scripts.size(); }

LuaScript* ScriptHold::Get() const {
  return script && engine.state && state == engine.stateSerial ? script : nullptr;
}

void ScriptHold::Reset(LuaScript* made) {
  script = made;
  state = engine.stateSerial;
}

void ScriptHold::Destroy() {
  if (LuaScript* live = Get()) DestroyScript(live);
  script = nullptr;
}

namespace Lua {
namespace {

// Library openers run protected: each is a C function of the state.
int OpenLibraries(lua_State* L) {
  const lua_CFunction openers[] = {&luaopen_base, &luaopen_table, &luaopen_string, &luaopen_math};
  for (const lua_CFunction opener : openers) {
    lua_pushcfunction(L, opener);
    lua_call(L, 0, 0);
  }
  BoundLibraries(L);
  InstallClasses(L);
  if (luaL_loadbuffer(L, Prelude, std::char_traits<char>::length(Prelude), "=prelude") != 0) lua_error(L);
  lua_call(L, 0, 0);
  SealSharedGlobals(L);
  return 0;
}

}  // namespace

bool OpenState(const Limits& limits) {
  if (engine.state) return false;
  engine.limits = limits;
  engine.memoryInUse = 0;
  // A new state owes nothing of the last one's budget: code run on it
  // outside an entry counts from zero.
  engine.instructions = 0;
  engine.reported = false;
  engine.collectBeforeNextScript = false;
  lua_State* L = lua_newstate(&Allocate, nullptr);
  if (!L) return false;
  lua_atpanic(L, &Panic);
  if (lua_cpcall(L, &OpenLibraries, nullptr) != 0) {
    lua_close(L);
    return false;
  }
  lua_settop(L, 0);
  // Threads inherit their creator's hook: every script thread counts.
  lua_sethook(L, &CountHook, LUA_MASKCOUNT, InstructionStep);
  engine.state = L;
  ++engine.stateSerial;
  return true;
}

void CloseState() {
  if (!engine.state) return;
  while (!engine.scripts.empty()) DestroyScript(engine.scripts.back());
  lua_close(engine.state);
  engine.state = nullptr;
  ReportUnboxedErrors();
  engine.errorBoxShown = false;
  engine.dumpBuffer.clear();
  engine.dumpBuffer.shrink_to_fit();
}

lua_State* GetState() { return engine.state; }

void ChargeWork(lua_State* L, std::int64_t instructions) {
  if (engine.depth > 0 && instructions > 0) Charge(L, instructions);
}

void ChargeConvertedStrings(lua_State* L, int first, int last) {
  std::int64_t bytes = 0;
  for (int i = first; i <= last; ++i) {
    if (lua_type(L, i) == LUA_TSTRING) bytes += static_cast<std::int64_t>(lua_objlen(L, i));
  }
  ChargeWork(L, bytes / ConvertedBytesPerInstruction);
}

// The running thread and the stop are read by the CPU deadline's handler
// on this same thread: plain stores in program order are enough.
RunningThread::RunningThread(lua_State* thread) : previous(engine.running.load(std::memory_order_relaxed)) {
  engine.running.store(thread, std::memory_order_relaxed);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  if (Spent()) SetCountHook(thread, 1);
}

RunningThread::~RunningThread() {
  engine.running.store(previous, std::memory_order_relaxed);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  // A spent entry stops the thread it comes back to at its next
  // instruction, not at its next count.
  if (previous && Spent()) SetCountHook(previous, 1);
}

void CollectRefusedGarbage(lua_State* L) {
  if (!IsCollectionWorthMaking()) return;
  ChargeAtNextInstruction(static_cast<std::int64_t>(engine.memoryInUse / CollectedBytesPerInstruction));
  CollectGarbage(L);
}

void ReportLine(const std::string& line) { Report(line); }
void StopRunningEntry() { OnCpuDeadline(nullptr); }
bool IsInEntry() { return engine.depth > 0; }
bool IsEntrySpent() { return Spent(); }
void ForgetLastCollection() { engine.collectionFreedLittle = false; }

std::int64_t GetWorkCeiling() { return engine.limits.instructionBudget; }
std::size_t GetChunkLimit() { return engine.limits.chunkLimit; }
std::size_t GetMemoryLimit() { return engine.limits.memoryLimit; }
std::size_t GetObjectMemoryLimit() { return engine.limits.objectMemoryLimit; }
double GetStepCpuBudget() { return engine.limits.stepCpuBudget; }
double GetPassCpuBudget() { return engine.limits.passCpuBudget; }
std::size_t GetMemoryInUse() { return engine.memoryInUse; }

LineReporter SetLineReporter(LineReporter reporter) {
  const LineReporter previous = engine.reporter;
  engine.reporter = reporter;
  return previous;
}

void CheckRoomForNestedEntry(lua_State* L) {
  if (engine.innerScript && IsTooDeep(*engine.innerScript, engine.innerWhat)) {
    luaL_error(L, "script entries nested too deep");
  }
}

void RefuseCall(lua_State* L, const char* method, const char* refusal) {
  if (engine.innerScript && !engine.refusalReported) {
    engine.refusalReported = true;
    Report("Script call refused: " + NameOf(*engine.innerScript, engine.innerWhat) + ": " + method + " refused: " +
           refusal);
  }
  luaL_error(L, "%s refused: %s", method, refusal);
}

std::string ScriptPath(const std::string& directory, const std::string& name) {
  if (name.empty() || name[0] == '\\' || name[0] == '/' || name.find(':') != std::string::npos) return {};
  // Both separators count: the engine's and the system's.
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("\\/", start);
    if (end == std::string::npos) end = name.size();
    const std::string step = name.substr(start, end - start);
    if (step.empty() || step == "." || step == "..") return {};
    start = end + 1;
  }
  return directory + "\\Resources\\Scripts\\" + name;
}

}  // namespace Lua

namespace Lua {

bool CallFunction(LuaScript& script, const char* name, LuaScript::ArgumentPusher pushArguments, void* data,
                  int results, LuaScript::ResultReader readResults, void* resultData) {
  return ScriptCall::Function(script, name, pushArguments, data, results, readResults, resultData);
}

}  // namespace Lua
