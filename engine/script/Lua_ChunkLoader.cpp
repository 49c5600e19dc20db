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
// one piece after another.
struct Pieces {
  const char* next = nullptr;  // text not yet handed to the compiler
  std::size_t left = 0;
  std::size_t given = 0;  // bytes handed to the compiler so far
  int reader = 0;         // stack index of load's reader, 0 for a string
  int slot = 0;           // where the reader's last piece stays alive
  bool started = false;
};

// The next piece of load's reader, as Lua's own load takes it: nil or an
// empty string ends the chunk, and anything but a string or number fails.
void TakeFromReader(lua_State* L, Pieces& pieces) {
  luaL_checkstack(L, 2, "too many nested functions");
  lua_pushvalue(L, pieces.reader);
  lua_call(L, 0, 1);
  if (lua_isnil(L, -1)) {
    lua_pop(L, 1);
    return;
  }
  if (!lua_isstring(L, -1)) luaL_error(L, "reader function must return a string");
  lua_replace(L, pieces.slot);
  pieces.next = lua_tolstring(L, pieces.slot, &pieces.left);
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

int LoadFunction(lua_State* L) {
  const char* name = luaL_optstring(L, 2, "=(load)");
  luaL_checktype(L, 1, LUA_TFUNCTION);
  // The reader, the name and a slot that keeps the reader's last piece.
  lua_settop(L, 3);
  Pieces pieces;
  pieces.reader = 1;
  pieces.slot = 3;
  return LoadResults(L, lua_load(L, &NextPiece, &pieces, name));
}

}  // namespace

int LoadSource(lua_State* L, const char* bytes, std::size_t size, const char* name) {
  Pieces pieces;
  pieces.next = bytes;
  pieces.left = size;
  return lua_load(L, &NextPiece, &pieces, name);
}

void InstallChunkLoaders(lua_State* L, int globals) {
  if (globals < 0 && globals > LUA_REGISTRYINDEX) globals = lua_gettop(L) + globals + 1;
  lua_pushcfunction(L, &LoadStringFunction);
  lua_setfield(L, globals, "loadstring");
  lua_pushcfunction(L, &LoadFunction);
  lua_setfield(L, globals, "load");
}

}  // namespace Lua
