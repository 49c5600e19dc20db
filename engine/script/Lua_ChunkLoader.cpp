#include "Lua_ChunkLoader.h"

#include <algorithm>
#include <cstdint>
#include <lua.hpp>

#include "Lua_Budget.h"

namespace Lua {
namespace {

// Bytes the compiler gets at a time. The costliest text known, a chain of
// `or` terms, compiles a piece of this size in some tens of milliseconds at
// the default chunk limit, so a compile stops that soon after its entry is
// spent.
constexpr std::size_t PieceBytes = 4096;

// The text lua_load reads: a string, or what load's reader function returns
// one piece after another. The reader's pieces are kept as they come, so that
// a second compile of the same chunk reads them again without calling the
// reader again.
struct Pieces {
  const char* text = nullptr;  // a string's whole text
  std::size_t size = 0;
  const char* next = nullptr;  // text not yet handed to the compiler
  std::size_t left = 0;
  std::size_t given = 0;  // bytes handed to the compiler so far
  int reader = 0;         // stack index of load's reader, 0 for a string
  int kept = 0;           // stack index of the table of the reader's pieces
  int taken = 0;          // pieces the reader has given
  int handed = 0;         // pieces of `kept` handed to this compile
  bool ended = false;     // the reader ended the chunk with nil
  bool unkept = false;    // the reader is running, or its piece is not kept yet
  bool started = false;

  // Back to the chunk's start, for a second compile.
  void Rewind() {
    next = text;
    left = size;
    given = 0;
    handed = 0;
    started = false;
  }
};

// The next piece of load's reader, as Lua's own load takes it: nil or an
// empty string ends the chunk, and anything but a string or number fails.
// A piece kept from an earlier compile of the chunk comes first.
void TakeFromReader(lua_State* L, Pieces& pieces) {
  luaL_checkstack(L, 2, "too many nested functions");
  if (pieces.handed == pieces.taken) {
    if (pieces.ended) return;
    // The piece's entry exists before the reader runs: storing the piece
    // then allocates nothing, so that no piece is lost once given.
    lua_pushboolean(L, 0);
    lua_rawseti(L, pieces.kept, pieces.taken + 1);
    pieces.unkept = true;
    lua_pushvalue(L, pieces.reader);
    lua_call(L, 0, 1);
    if (lua_isnil(L, -1)) {
      lua_pop(L, 1);
      pieces.ended = true;
      pieces.unkept = false;
      return;
    }
    if (!lua_isstring(L, -1)) luaL_error(L, "reader function must return a string");
    lua_tolstring(L, -1, nullptr);  // a number is read as its text
    lua_rawseti(L, pieces.kept, ++pieces.taken);
    pieces.unkept = false;
  }
  lua_rawgeti(L, pieces.kept, ++pieces.handed);
  // The kept table holds the string while the compiler reads it.
  pieces.next = lua_tolstring(L, -1, &pieces.left);
  lua_pop(L, 1);
}

const char* NextPiece(lua_State* L, void* data, std::size_t* size) {
  auto& pieces = *static_cast<Pieces*>(data);
  if (pieces.left == 0 && pieces.reader != 0) TakeFromReader(L, pieces);
  *size = 0;
  if (pieces.left == 0) return nullptr;
  if (!pieces.started) {
    pieces.started = true;
    if (pieces.next[0] == LUA_SIGNATURE[0]) {
      lua_pushstring(L, PrecompiledRefused);
      lua_error(L);
      return nullptr;
    }
  }
  const std::size_t piece = std::min(pieces.left, PieceBytes);
  const std::size_t limit = GetChunkLimit();
  if (piece > limit - pieces.given) {
    lua_pushfstring(L, ChunkTooLarge, static_cast<int>(std::min<std::size_t>(limit, INT32_MAX)));
    lua_error(L);
    return nullptr;
  }
  // The lexer reads each byte without a counted instruction: one each.
  ChargeWork(L, static_cast<std::int64_t>(piece));
  const char* text = pieces.next;
  pieces.given += piece;
  pieces.next += piece;
  pieces.left -= piece;
  *size = piece;
  return text;
}

// Compiles the chunk onto L as lua_load does. Lua 5.1 refuses an allocation
// without first collecting, so a compile the memory limit refuses is made
// once more after a full collection: it ran none of the script's code, and
// the reader's pieces are read again from where they are kept. A refusal
// while the reader ran, or before its piece was kept, ends the load: the
// reader's code never runs twice.
int Compile(lua_State* L, Pieces& pieces, const char* name) {
  const int status = lua_load(L, &NextPiece, &pieces, name);
  if (status != LUA_ERRMEM || pieces.unkept) return status;
  lua_pop(L, 1);
  CollectRefusedGarbage(L);
  pieces.Rewind();
  return lua_load(L, &NextPiece, &pieces, name);
}

// Lua 5.1's results of a load: the function, or nil and the message.
int LoadResults(lua_State* L, int status) {
  if (status == 0) return 1;
  lua_pushnil(L);
  lua_insert(L, -2);
  return 2;
}

int LoadStringFunction(lua_State* L) {
  std::size_t size = 0;
  const char* text = luaL_checklstring(L, 1, &size);
  const char* name = luaL_optstring(L, 2, text);
  return LoadResults(L, LoadSource(L, text, size, name));
}

int NewTable(lua_State* L) {
  lua_newtable(L);
  return 1;
}

// Pushes a new table (upvalue 1 makes one). Lua 5.1 refuses an allocation
// without first collecting, so a table the memory limit refuses is made once
// more after a full collection.
void PushNewTable(lua_State* L) {
  for (int tries = 0;; ++tries) {
    lua_pushvalue(L, lua_upvalueindex(1));
    const int status = lua_pcall(L, 0, 1, 0);
    if (status == 0) return;
    if (status != LUA_ERRMEM || tries > 0) lua_error(L);
    lua_pop(L, 1);
    CollectRefusedGarbage(L);
  }
}

int LoadFunction(lua_State* L) {
  const char* name = luaL_optstring(L, 2, "=(load)");
  luaL_checktype(L, 1, LUA_TFUNCTION);
  // The reader, the name and the table that keeps the reader's pieces.
  lua_settop(L, 2);
  PushNewTable(L);
  Pieces pieces;
  pieces.reader = 1;
  pieces.kept = 3;
  return LoadResults(L, Compile(L, pieces, name));
}

}  // namespace

int LoadSource(lua_State* L, const char* bytes, std::size_t size, const char* name) {
  Pieces pieces;
  pieces.text = bytes;
  pieces.size = size;
  pieces.Rewind();
  return Compile(L, pieces, name);
}

void InstallChunkLoaders(lua_State* L, int globals) {
  if (globals < 0 && globals > LUA_REGISTRYINDEX) globals = lua_gettop(L) + globals + 1;
  lua_pushcfunction(L, &LoadStringFunction);
  lua_setfield(L, globals, "loadstring");
  lua_pushcfunction(L, &NewTable);
  lua_pushcclosure(L, &LoadFunction, 1);
  lua_setfield(L, globals, "load");
}

}  // namespace Lua
