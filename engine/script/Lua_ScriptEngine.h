#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Core_Bounds.h"
#include "Core_Object.h"
#include "Core_String.h"

struct lua_State;

// A level's, game object's or particle emitter's script: one thread of the
// one global state, whose globals are a private table that falls back to the
// shared globals. The thread runs the file's compiled chunk once; the engine
// then calls its functions by name (hooks) on the owner's events.
class LuaScript : public Core::Object {
 public:
  LuaScript(const LuaScript&) = delete;
  LuaScript& operator=(const LuaScript&) = delete;
  ~LuaScript() override;

  // Reads and compiles `path` (an engine path), keeps the chunk and runs its
  // top-level code. Nothing for a null path.
  int Run(const char* path, bool reportFailure = true);
  // Compiles `path` onto the thread and keeps the chunk; a file that cannot be
  // read or compiled (one over the chunk limit, or whose compile runs past the
  // limits of an entry, is not) is reported ("Script Error") and the quit is
  // requested, unless `reportFailure` is false (a script a peer named: the
  // peer does not get to end this game).
  void Load(const char* path, bool reportFailure = true);
  // The object record's Load stays reachable beside the file-name one.
  using Core::Object::Load;
  // Runs `source`'s kept chunk: the file is not read again.
  int RunLoaded(const LuaScript& source);
  bool IsStarted() const { return started == 1; }

  lua_State* GetThread() const { return thread; }
  // Values on the thread's stack: constant between the engine's calls.
  int GetStackHeight() const;
  const Core::String& GetFileName() const { return fileName; }
  // The file the kept chunk was compiled from, a copy's as its source's:
  // what a report names a script by when it has no file of its own.
  const Core::String& GetChunkFileName() const { return chunkFileName; }
  std::size_t GetChunkSize() const { return chunkSize; }

  // Calls the hook `name` when the script defines it: the values pushed by
  // `pushArguments` (called on the thread; may be null) are its arguments.
  // Hooks other than "OnClone" need a started script. Errors are swallowed;
  // the thread's stack is as it was. True when the hook ran without error.
  using ArgumentPusher = int (*)(lua_State* thread, void* data);
  bool CallHook(const char* name, ArgumentPusher pushArguments = nullptr, void* data = nullptr);
  bool CallHook(const char* name, float dt);
  // "OnClone" and the like: the object (pushed with its VovoToLua) is the one
  // argument.
  bool CallHook(const char* name, Core::Object* argument);
  // A function the engine wants answers from: called with `argument`, its
  // `results` values (missing ones nil) are handed to `readResults` on the
  // thread, from stack position `first`, while the call is still protected,
  // so a Lua error the reader raises fails the call. True when the function
  // is defined and neither it nor the reader failed.
  using ResultReader = void (*)(lua_State* thread, int first, void* data);
  bool CallHook(const char* name, float argument, int results, ResultReader readResults, void* data);

  // Stores the object as the script's global "self".
  void SetSelf(Core::Object* object);
  // Stores the one value `push` leaves (called on the thread) as the
  // script's own global `name`.
  void SetGlobal(const char* name, ArgumentPusher push, void* data);
  // The object (pushed with its VovoToLua; nil for null) as the global `name`.
  void SetGlobal(const char* name, Core::Object* object);

 private:
  friend LuaScript* CreateScript(const char* file);
  friend void DestroyScript(LuaScript* script);
  friend class ScriptCall;
  LuaScript() = default;
  // Makes the thread; false, with what failed in `failure`, when none is made.
  bool Initialize(std::string& failure);
  int Start(const char* what);
  bool Call(const char* name, ArgumentPusher pushArguments, void* data, int results, ResultReader readResults,
            void* resultData);

  // Anchored in the registry under the script's address, and undone by the
  // destructor with stores that cannot fail.
  lua_State* thread = nullptr;
  std::int32_t started = 0;
  // Calls of this script under way, and a destruction asked for during one:
  // the thread and the object must outlive the call that destroys them.
  int calls = 0;
  bool destroyed = false;
  std::uint8_t* chunk = nullptr;
  std::size_t chunkSize = 0;
  Core::String fileName;
  Core::String chunkFileName;
};

// Script management: the script list owns every script in creation order.
// Null when no global state is open, or when the state has no room for the
// script's thread even after a full collection: then one line names `file`
// (the script file it is made for) and what failed, and the game goes on.
LuaScript* CreateScript(const char* file = nullptr);
LuaScript* FindScriptByFile(const char* path);
void DestroyScript(LuaScript* script);
std::size_t GetScriptCount();

// An owner's hold on its script. Closing the state destroys every script in
// it, and an owner may outlive the state (a game object kept past its game):
// a hold made before the close answers null from then on, so no owner reaches
// a freed script, nor one that a later state happens to make at its address.
class ScriptHold {
 public:
  ScriptHold() = default;
  // One owner per script: a copied hold would destroy it twice.
  ScriptHold(const ScriptHold&) = delete;
  ScriptHold& operator=(const ScriptHold&) = delete;
  LuaScript* Get() const;
  LuaScript* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  // A script made in the state now open.
  void Reset(LuaScript* made);
  // Destroys the script while its state is open; the hold is empty after.
  void Destroy();

 private:
  LuaScript* script = nullptr;
  std::uint64_t state = 0;
};

namespace Lua {

// The bounds every entry into a script runs under, the game's from
// Core_Bounds.h unless a test sets its own: a call that executes more
// instructions than the budget is ended with an error, and the state refuses
// allocations beyond its memory limit (Lua's memory error in that call). Only
// the engine's own collections pass it, by what the collector needs for a
// moment: half the limit, for the new array of a shrinking string table, and
// 64 KB for the collection's own calls.
//
// The CPU time limit is the backstop for the work the budget cannot count:
// one VM instruction on a long string (a comparison, a concatenation whose
// result exists already, a conversion to a number) takes time in proportion
// to it. An entry that spends more than the limit of its thread's CPU time
// ends with the budget's error, at most an eighth of the limit past it
// (2.25 s at the default), and the game stands still meanwhile (in a game
// step, whose budget is shorter, until the step's budget ends it). The default
// is more than ten times what a whole budget of the costliest counted work
// takes (0.05 to 0.15 s), so a script that meets it is one the budget cannot
// weigh; a larger budget wants a larger limit. 0 turns it off. A script
// stopped by it stops where the machine's speed puts it: its run is no
// longer repeatable.
//
// Source text longer than the chunk limit is refused before it is compiled
// (a script file, loadstring, load): the compiler's work grows with the
// square of a chain of `or` terms or `elseif` branches, and at this limit
// the worst such chain compiles in about a tenth of a second, a small part
// of the CPU time limit even under the sanitizers. Scripts the engine runs
// are a few kilobytes.
//
// The step budget bounds the CPU time of all the script entries of one game
// step together (Lua_ScopeBudget.h), where each entry's own limits bound one
// entry alone. A quarter of a second is fifteen steps' time: a pass runs at
// most four steps, so scripts that run amok in every step hold the game a
// second a pass at most, and it still draws and reads the keys that pause and
// quit it. The game's own levels run no script; a script whose steps each take
// a whole step's time (1/60 s) already slows the game, fifteen times below the
// budget, and one entry's whole instruction budget (0.05 to 0.15 s) fits in
// it. 0 turns it off.
//
// The pass budget bounds what one pass of the main loop runs at scripts'
// asking (Lua_ScopeBudget.h): the script entries of its steps, and the saves,
// loads and level builds it runs, their scripts and their own work, so that no
// pass runs past about a second of it however the scripts spread their work:
// four steps' budgets, or one save whose hooks each run to their own limits. A
// save's, a load's or a level build's scripts get what the pass has left;
// outside a pass, the whole budget. It is below the CPU time limit, so that
// this budget, not one entry's own limit, ends a save whose one hook runs
// amok. The game's own saves and level builds take milliseconds of it. 0 turns
// it off, with the budgets of the saves, the loads and the level builds.
//
// Collection rounds bound the full collections made before a new script once
// a script went while the heap was over half the memory limit: each round can
// destroy scripts that only a finalised userdata held, whose memory the next
// round frees, so a chain of copies each held by the one before gives up one
// link a round. Four walks of a full heap take about a tenth of a second;
// what is left is found by later collections, and by the new script's retry
// when it needs the room.
//
// The object limit bounds the engine objects that scripts made and that are
// alive (Lua_MadeObjects.h), by the bytes counted for each: copies live in
// layers and owners, outside the script heap, and nothing else ends them.
// It is a count of bytes rather than of objects because a particle system's
// copy takes its whole pool of particles. 128 MB is 32,768 copies of a
// plain sprite, about 110 MB of the process's memory, each of which every
// step updates and every pass draws: a layer that full steps in a few
// hundredths of a second. The game's own levels make their objects in C++;
// a script that spawns the odd shot or spark keeps a few hundred at once.
// 0 refuses every copy.
struct Limits {
  std::int64_t instructionBudget = Core::ScriptInstructionBudget;
  std::size_t memoryLimit = Core::ScriptMemoryLimit;
  double cpuTimeLimit = Core::ScriptCpuTimeLimit;  // seconds
  std::size_t chunkLimit = Core::MaxScriptChunkBytes;  // bytes
  double stepCpuBudget = Core::StepCpuBudget;  // seconds
  int collectionRounds = Core::ScriptCollectionRounds;
  std::size_t objectMemoryLimit = Core::ObjectMemoryLimit;  // bytes
  double passCpuBudget = Core::PassCpuBudget;  // seconds
};

// The one global state: base, table, string and math libraries, the shared
// prelude ("CreatePoint", "CreateVector", "CreateColor", "CreateSize", the
// record builders and the array functions) and every registered script
// class. False when a state is open already or cannot be made. Closing
// destroys every script still in the list. A state shows one script error's
// box until a pump takes the quit it posts: the errors before that, and those
// of the game's exit after it (Scope::Exit), are lines.
bool OpenState(const Limits& limits = Limits());
void CloseState();
lua_State* GetState();
std::size_t GetMemoryInUse();

// How deep the engine's entries into scripts nest: a hook, a function one
// script calls in another, a copy's script run by the method that makes it,
// each inside the call that began it. An entry that would nest deeper is
// refused, in one line naming it; a method that would begin one (a copy, a
// call of another script's function) fails with a script error before it
// makes anything. Each level holds its own C stack: about 1 KB for a plain
// chain of copies (2 KB under the sanitizers), and up to 100 KB for a level
// whose script first nests its own C calls (pcall, metamethods, sort
// comparisons) to Lua's limit of 200, in both builds, since the Lua library
// itself is not instrumented. 32 levels of that are 3.3 MB of the main
// thread's 8 MB. A script's own work nests three or four deep (a level's
// hook calls an object's function, which copies an emitter whose script
// places its particles); 32 leaves chains of copies eight times that.
constexpr int EntryDepthLimit = Core::EntryDepthLimit;

// For a method that would begin an entry inside the running one: past the
// depth limit, the running script is named in one line and L gets the
// script error "script entries nested too deep".
void CheckRoomForNestedEntry(lua_State* L);

// For a method that refuses what the running script asks of it: the script
// error "<method> refused: <refusal>" in L, and one line naming the running
// script and the refusal, once in an outermost entry.
void RefuseCall(lua_State* L, const char* method, const char* refusal);

// Where the reports of stopped scripts go (one line each); null restores
// standard error.
using LineReporter = void (*)(const std::string& line);
LineReporter SetLineReporter(LineReporter reporter);

// `directory` + "\Resources\Scripts\" + `name`, or empty when the name would
// leave that folder (an absolute name, a drive, a ".." step, an empty name).
std::string ScriptPath(const std::string& directory, const std::string& name);

}  // namespace Lua
