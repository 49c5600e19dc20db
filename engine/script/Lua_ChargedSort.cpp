#include "Lua_ChargedSort.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <lua.hpp>

#include "Lua_Budget.h"

namespace Lua {
namespace {

// Bytes two strings' comparison reads per instruction: strcoll in the C
// locale compares some thirty bytes a nanosecond, an instruction takes a
// few nanoseconds.
constexpr std::int64_t ComparedBytesPerInstruction = 128;
// A zero byte ends strcoll's piece: Lua calls strcoll and strlen again past
// it, some six nanoseconds a piece.
constexpr std::int64_t InstructionsPerPiece = 2;
// The block in which a difference is looked for.
constexpr std::size_t Block = 64;

// The bytes two strings share before their first difference, to within a
// block: the bytes Lua's comparison reads.
std::size_t SharedBytes(const char* a, const char* b, std::size_t most) {
  std::size_t shared = 0;
  while (shared + Block <= most && std::memcmp(a + shared, b + shared, Block) == 0) shared += Block;
  return shared;
}

// Instructions one comparison of the values at `a` and `b` costs. Strings
// are interned: the same string compared with itself is read whole.
std::int64_t ComparisonCost(lua_State* L, int a, int b) {
  if (lua_type(L, a) != LUA_TSTRING || lua_type(L, b) != LUA_TSTRING) return 1;
  std::size_t lengthA = 0;
  std::size_t lengthB = 0;
  const char* textA = lua_tolstring(L, a, &lengthA);
  const char* textB = lua_tolstring(L, b, &lengthB);
  std::size_t shared = std::min(lengthA, lengthB);
  if (textA != textB) shared = SharedBytes(textA, textB, shared);
  // Counting stops at a whole budget's worth: the charge ends the entry then.
  const std::int64_t mostPieces = GetWorkCeiling() / InstructionsPerPiece + 1;
  std::int64_t pieces = 0;
  const char* const end = textA + shared;
  for (const char* at = textA; at < end && pieces < mostPieces; ++at) {
    at = static_cast<const char*>(std::memchr(at, 0, static_cast<std::size_t>(end - at)));
    if (!at) break;
    ++pieces;
  }
  return 1 + static_cast<std::int64_t>(shared) / ComparedBytesPerInstruction + pieces * InstructionsPerPiece;
}

// a < b, for the values at stack indices `a` and `b` (negative), by the
// order function at index 2 or by Lua's own order.
bool Less(lua_State* L, int a, int b) {
  if (lua_isnil(L, 2)) {
    ChargeWork(L, ComparisonCost(L, a, b));
    return lua_lessthan(L, a, b) != 0;
  }
  ChargeWork(L, 1);
  lua_pushvalue(L, 2);
  lua_pushvalue(L, a - 1);
  lua_pushvalue(L, b - 2);
  lua_call(L, 2, 1);
  const bool less = lua_toboolean(L, -1) != 0;
  lua_pop(L, 1);
  return less;
}

// Stores the top value at t[i] and the one below at t[j].
void SetTwo(lua_State* L, int i, int j) {
  lua_rawseti(L, 1, i);
  lua_rawseti(L, 1, j);
}

// Lua 5.1's quicksort of t[low..high], step for step: an order function
// that is not a strict order meets the same comparisons and the same error
// as it does in Lua.
void Sort(lua_State* L, int low, int high) {
  while (low < high) {
    // Order t[low], t[middle] and t[high].
    lua_rawgeti(L, 1, low);
    lua_rawgeti(L, 1, high);
    if (Less(L, -1, -2)) {
      SetTwo(L, low, high);
    } else {
      lua_pop(L, 2);
    }
    if (high - low == 1) break;
    int i = (low + high) / 2;
    lua_rawgeti(L, 1, i);
    lua_rawgeti(L, 1, low);
    if (Less(L, -2, -1)) {
      SetTwo(L, i, low);
    } else {
      lua_pop(L, 1);
      lua_rawgeti(L, 1, high);
      if (Less(L, -1, -2)) {
        SetTwo(L, i, high);
      } else {
        lua_pop(L, 2);
      }
    }
    if (high - low == 2) break;
    // The pivot goes to t[high - 1]; t[low] <= pivot <= t[high].
    lua_rawgeti(L, 1, i);
    lua_pushvalue(L, -1);
    lua_rawgeti(L, 1, high - 1);
    SetTwo(L, i, high - 1);
    i = low;
    int j = high - 1;
    for (;;) {
      while (lua_rawgeti(L, 1, ++i), Less(L, -1, -2)) {
        if (i > high) luaL_error(L, "invalid order function for sorting");
        lua_pop(L, 1);
      }
      while (lua_rawgeti(L, 1, --j), Less(L, -3, -1)) {
        if (j < low) luaL_error(L, "invalid order function for sorting");
        lua_pop(L, 1);
      }
      if (j < i) {
        lua_pop(L, 3);
        break;
      }
      SetTwo(L, i, j);
    }
    lua_rawgeti(L, 1, high - 1);
    lua_rawgeti(L, 1, i);
    SetTwo(L, high - 1, i);
    // The smaller part recursively, the larger one by the loop.
    if (i - low < high - i) {
      j = low;
      i = i - 1;
      low = i + 2;
    } else {
      j = i + 1;
      i = high;
      high = j - 2;
    }
    Sort(L, j, i);
  }
}

}  // namespace

int ChargedSort(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  const int n = static_cast<int>(lua_objlen(L, 1));
  luaL_checkstack(L, 40, "");
  if (!lua_isnoneornil(L, 2)) luaL_checktype(L, 2, LUA_TFUNCTION);
  lua_settop(L, 2);
  Sort(L, 1, n);
  return 0;
}

}  // namespace Lua
