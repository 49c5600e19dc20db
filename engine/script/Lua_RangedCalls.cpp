#include "Lua_RangedCalls.h"

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <lua.hpp>

#include "Core_Bounds.h"
#include "Core_Random.h"
#include "Lua_Budget.h"

namespace Lua {
namespace {

// A slot table.insert or table.remove moves, a read and a write of the
// table: 15 to 25 ns, measured, some four instructions of counted work.
constexpr std::int64_t InstructionsPerMove = 4;
// Values unpack pushes per instruction.
constexpr std::int64_t PushedValuesPerInstruction = 2;
// Bytes table.concat copies per instruction: its buffer takes a separator a
// character at a time. Its work is counted in these bytes.
constexpr std::int64_t CopiedBytesPerInstruction = 8;
// An element table.concat fetches and adds to its buffer: eight
// instructions, in copied bytes.
constexpr std::int64_t ElementBytes = 8 * CopiedBytesPerInstruction;
// The work table.concat does between two charges, in copied bytes: a
// thousand instructions, as the count hook charges a script's own.
constexpr std::int64_t ConcatChargeBytes = 1000 * CopiedBytesPerInstruction;

static_assert(Core::MostUnpackedValues <= LUAI_MAXCSTACK, "unpack returns no more than a C call may");

// A bound of unpack's range, argument `argument` (`otherwise` when it is
// absent), cut to a whole number as the library cuts it, but kept whole
// rather than wrapped into an int. NaN bounds no range.
lua_Number RangeBound(lua_State* L, int argument, lua_Number otherwise) {
  const lua_Number bound = luaL_optnumber(L, argument, otherwise);
  luaL_argcheck(L, !std::isnan(bound), argument, "not a number");
  return std::trunc(bound);
}

// Pushes the value of the whole number `key` in the table at index 1.
void PushElement(lua_State* L, lua_Number key) {
  if (key >= INT_MIN && key <= INT_MAX) {
    lua_rawgeti(L, 1, static_cast<int>(key));
    return;
  }
  lua_pushnumber(L, key);
  lua_rawget(L, 1);
}

// unpack(t [, i [, j]]): t[i] to t[j], j by default the table's length. A
// range longer than a call may return (Core_Bounds.h) is refused with the
// library's error; an infinite one too.
int BoundedUnpack(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  ChargeConvertedStrings(L, 2, 3);
  const lua_Number first = RangeBound(L, 2, 1);
  const lua_Number last =
      lua_isnoneornil(L, 3) ? static_cast<lua_Number>(lua_objlen(L, 1)) : RangeBound(L, 3, 0);
  if (first > last) return 0;
  const lua_Number count = last - first + 1;
  // Infinite bounds make a count of infinity or NaN: neither passes.
  if (!(count <= Core::MostUnpackedValues) || !lua_checkstack(L, static_cast<int>(count))) {
    return luaL_error(L, "too many results to unpack");
  }
  const int results = static_cast<int>(count);
  ChargeWork(L, results / PushedValuesPerInstruction);
  for (int i = 0; i < results; ++i) PushElement(L, first + i);
  return results;
}

// luaL_addvalue for the string on top of the stack, `length` bytes at
// `text`, read already: one that fits the buffer's room is copied there
// (the buffer's fields are the ones luaL_addchar writes), a longer one
// goes to luaL_addvalue.
void AddValue(luaL_Buffer& buffer, const char* text, std::size_t length) {
  const std::size_t room = LUAL_BUFFERSIZE - static_cast<std::size_t>(buffer.p - buffer.buffer);
  if (length > room) {
    luaL_addvalue(&buffer);
    return;
  }
  std::memcpy(buffer.p, text, length);
  buffer.p += length;
  lua_pop(buffer.L, 1);
}

// table.concat(t [, separator [, i [, j]]]) as the library's, its elements
// and the bytes it copies charged as it adds them, a thousand instructions'
// worth at a time and before the element that reaches them, so that a stop
// that comes meanwhile ends it there; what is still owed when the range
// ends is charged then. Its work is bounded by the elements the table
// holds: a missing one ends the range with the library's error.
int BoundedConcat(lua_State* L) {
  std::size_t separatorLength = 0;
  const char* separator = luaL_optlstring(L, 2, "", &separatorLength);
  luaL_checktype(L, 1, LUA_TTABLE);
  ChargeConvertedStrings(L, 3, 4);
  const std::int64_t first = luaL_optint(L, 3, 1);
  const std::int64_t last = luaL_opt(L, luaL_checkint, 4, static_cast<int>(lua_objlen(L, 1)));
  const std::int64_t bytesPerElement = ElementBytes + static_cast<std::int64_t>(separatorLength);
  luaL_Buffer buffer;
  luaL_buffinit(L, &buffer);
  std::int64_t owed = 0;
  for (std::int64_t i = first; i <= last; ++i) {
    lua_rawgeti(L, 1, static_cast<int>(i));
    std::size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    if (!text) {
      return luaL_error(L, "invalid value (%s) at index %d in table for " LUA_QL("concat"), luaL_typename(L, -1),
                        static_cast<int>(i));
    }
    owed += static_cast<std::int64_t>(length) + bytesPerElement;
    if (owed >= ConcatChargeBytes) {
      ChargeWork(L, owed / CopiedBytesPerInstruction);
      owed %= CopiedBytesPerInstruction;
    }
    AddValue(buffer, text, length);
    if (separatorLength > 0 && i < last) luaL_addlstring(&buffer, separator, separatorLength);
  }
  ChargeWork(L, owed / CopiedBytesPerInstruction);
  luaL_pushresult(&buffer);
  return 1;
}

// table.remove as the library's (upvalue 1), charged for the moves its
// position asks for: from the position up to the table's end.
int ChargedRemove(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  ChargeConvertedStrings(L, 2, 2);
  const int end = static_cast<int>(lua_objlen(L, 1));
  const int position = luaL_optint(L, 2, end);
  if (1 <= position && position <= end) ChargeWork(L, (std::int64_t{end} - position) * InstructionsPerMove);
  return lua_tocfunction(L, lua_upvalueindex(1))(L);
}

// math.random as the library's, with the interval's width counted in
// numbers: the library's own counts n - m + 1 in an int, which wraps for an
// interval of 2^31 or more and puts its result outside the interval. The
// fraction in [0, 1) is drawn as the library draws it from a runtime whose
// generator is 15 bits wide, from the engine's generator, which
// math.randomseed seeds and a saved game keeps: a seeded script draws the
// same numbers in every run, a playback's among them. It is drawn before the
// arguments are read, as the library does, so that a refused call takes its
// draw all the same.
int BoundedRandom(lua_State* L) {
  const int arguments = lua_gettop(L);
  ChargeConvertedStrings(L, 1, arguments);
  const lua_Number fraction = static_cast<lua_Number>(Core::Rand() % Core::Random::MaxValue) /
                              static_cast<lua_Number>(Core::Random::MaxValue);
  switch (arguments) {
    case 0:
      lua_pushnumber(L, fraction);
      return 1;
    case 1: {
      const int upper = luaL_checkint(L, 1);
      luaL_argcheck(L, 1 <= upper, 1, "interval is empty");
      lua_pushnumber(L, std::floor(fraction * upper) + 1);
      return 1;
    }
    case 2: {
      const int lower = luaL_checkint(L, 1);
      const int upper = luaL_checkint(L, 2);
      luaL_argcheck(L, lower <= upper, 2, "interval is empty");
      const lua_Number width = static_cast<lua_Number>(upper) - lower + 1;
      lua_pushnumber(L, std::floor(fraction * width) + lower);
      return 1;
    }
    default:
      return luaL_error(L, "wrong number of arguments");
  }
}

// math.randomseed as the library's, seeding the engine's generator that
// math.random draws from.
int SeedRandom(lua_State* L) {
  ChargeConvertedStrings(L, 1, 1);
  Core::SeedRand(static_cast<std::uint32_t>(luaL_checkint(L, 1)));
  return 0;
}

}  // namespace

void BoundRangedCalls(lua_State* L) {
  lua_pushcfunction(L, &BoundedUnpack);
  lua_setfield(L, LUA_GLOBALSINDEX, "unpack");
  lua_getfield(L, LUA_GLOBALSINDEX, "table");
  lua_pushcfunction(L, &BoundedConcat);
  lua_setfield(L, -2, "concat");
  lua_getfield(L, -1, "remove");
  lua_pushcclosure(L, &ChargedRemove, 1);
  lua_setfield(L, -2, "remove");
  lua_pop(L, 1);
  lua_getfield(L, LUA_GLOBALSINDEX, "math");
  lua_pushcfunction(L, &BoundedRandom);
  lua_setfield(L, -2, "random");
  lua_pushcfunction(L, &SeedRandom);
  lua_setfield(L, -2, "randomseed");
  lua_pop(L, 1);
}

void ChargeInsertMoves(lua_State* L) {
  // Two arguments append, and other counts the library refuses: neither moves.
  if (lua_gettop(L) != 3) return;
  ChargeConvertedStrings(L, 2, 2);
  const std::int64_t end = static_cast<std::int64_t>(lua_objlen(L, 1)) + 1;
  const std::int64_t position = luaL_checkint(L, 2);
  if (position < end) ChargeWork(L, (end - position) * InstructionsPerMove);
}

}  // namespace Lua
