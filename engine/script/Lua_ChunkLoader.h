#pragma once

#include <cstddef>

struct lua_State;

// Source text compiled under the script limits. The compiler's work grows
// faster than the text (a chain of `or` terms or `elseif` branches appends
// each jump by walking the chain's list), and it runs without a counted
// instruction, so the text is handed to it a piece at a time: each piece is
// charged to the entry under way, and the entry's budget and CPU time limit
// stop a compile between two pieces as they stop a loop. A chunk longer
// than the state's chunk limit is refused before it is compiled. A compile
// the memory limit refuses is made once more after a full collection, and
// so is the table load keeps its reader's pieces in.
namespace Lua {

// Lua's message for a chunk over the limit, as loadstring and load return it.
constexpr const char* ChunkTooLarge = "chunk too large: the most a chunk may have is %d bytes";
// Lua's message for a precompiled chunk: Lua 5.1 runs bytecode unverified.
constexpr const char* PrecompiledRefused = "precompiled chunks are refused";

// Compiles `size` bytes of source onto L as lua_load does (the function, or
// the error message, on top). Text only: a chunk that starts as bytecode
// does (byte 27) is refused with PrecompiledRefused.
int LoadSource(lua_State* L, const char* bytes, std::size_t size, const char* name);

// loadstring and load of the globals at `globals`, with Lua 5.1's arguments,
// results and error texts, refusing bytecode and chunks over the limit.
void InstallChunkLoaders(lua_State* L, int globals);

}  // namespace Lua
