#pragma once

struct lua_State;

// What a script sees of the one global state, and how far it reaches.
//
// Every script's thread has globals of its own: a table that takes the
// script's assignments and falls back, for reads, to the shared globals. The
// shared globals themselves are out of reach (the private table's metatable is
// hidden, "_G" names the private table, getfenv answers the thread's own
// globals for the shared functions), and the library tables they hold are
// read-only views: a write to one, raw or not, fails with an error, so no
// script changes what the next one runs with. The string metatable cannot be
// read or replaced. Nothing a script calls runs its code with the count hook
// off, and no C function a script reaches does unbounded work: newproxy (the
// one way to give a script's value a finaliser) is gone, xpcall runs its
// handler after the failed call has unwound, collectgarbage can only count and
// collect, charged for the heap it walks, the pattern functions are the
// engine's bounded ones, and the library functions whose work grows with a
// string or a table are charged for it: a sort comparison by comparison (a
// string comparison by the bytes it reads), a conversion of a string to a
// number by its length, and those whose work a range or a position asks for
// are charged for it, or refuse it, by that range or position
// (Lua_RangedCalls.h). loadstring and load compile a piece at a time under the
// limits, up to the chunk limit, and refuse bytecode. coroutine.resume and
// coroutine.wrap tell the engine which thread runs, so that a stop reaches a
// coroutine.
namespace Lua {

// On the state's main thread with the libraries open, before the shared
// prelude runs: the functions that would run unbounded or with hooks off are
// replaced.
void BoundLibraries(lua_State* L);

// After the prelude: the shared globals and the library tables are sealed.
void SealSharedGlobals(lua_State* L);

// Pushes a new private globals table for a script's thread.
void PushPrivateGlobals(lua_State* L);

}  // namespace Lua
