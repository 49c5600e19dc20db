#include "Lua_ScriptSurface.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <lua.hpp>

#include "Lua_Budget.h"
#include "Lua_ChargedSort.h"
#include "Lua_ChunkLoader.h"
#include "Lua_RangedCalls.h"
#include "Lua_ScriptEngine.h"
#include "Lua_StringPatterns.h"

namespace Lua {
namespace {

// Bytes of string.rep's result that count as one instruction: its copying
// is cheaper per byte than an allocation, which it may also make.
constexpr lua_Number BytesPerRepInstruction = 64;

// The libraries' tables the shared globals hold, each seen through a view.
constexpr const char* LibraryNames[] = {"string", "table", "math", "coroutine"};

// The registry's key of the metatable every private globals table has.
char privateGlobalsKey;

// Calls the library's own function (upvalue 1 of the running closure)
// within the running call, so that its argument errors name the function
// as Lua's do ("bad argument #1 to 'upper'"): a call through lua_call would
// give them no name. Only functions without upvalues of their own are
// called so. Returns its result count; the results are on top.
int CallLibraryFunction(lua_State* L) { return lua_tocfunction(L, lua_upvalueindex(1))(L); }

// Bytes of the string values from `first` to `last`.
std::int64_t StringBytes(lua_State* L, int first, int last) {
  std::int64_t bytes = 0;
  for (int i = first; i <= last; ++i) {
    if (lua_type(L, i) == LUA_TSTRING) bytes += static_cast<std::int64_t>(lua_objlen(L, i));
  }
  return bytes;
}

// Bytes string.rep copies between two looks at the budget: a tenth of a
// millisecond's copying or so, so that a spent entry stops within it.
constexpr std::size_t RepPieceBytes = std::size_t{1} << 20;

// The result as it is made, outside the state's heap (its pages are first
// touched by the copies, between looks at the budget): `size` bytes that
// start with `length` of `text`.
struct RepBlock {
  RepBlock(const char* text, std::size_t length, std::size_t size) : bytes(new char[size]), size(size) {
    std::memcpy(bytes.get(), text, length);
  }
  const std::unique_ptr<char[]> bytes;
  const std::size_t size;
};

// The string `block` holds, pushed. Lua 5.1 refuses an allocation without
// first collecting: a long result the memory limit refuses is pushed once
// more after a full collection (what the script let go since its last
// collection may be most of the heap), and a refusal after that is the
// script's memory error.
int PushBlock(lua_State* L) {
  const auto& block = *static_cast<const RepBlock*>(lua_touserdata(L, 1));
  lua_pushlstring(L, block.bytes.get(), block.size);
  return 1;
}

void PushRepResult(lua_State* L, const RepBlock& block) {
  if (block.size >= RepPieceBytes) {
    lua_pushcfunction(L, &PushBlock);
    lua_pushlightuserdata(L, const_cast<RepBlock*>(&block));
    const int status = lua_pcall(L, 1, 1, 0);
    if (status == 0) return;
    if (status != LUA_ERRMEM) lua_error(L);
    lua_pop(L, 1);
    CollectRefusedGarbage(L);
  }
  lua_pushlstring(L, block.bytes.get(), block.size);
}

// string.rep as the library has it, its length charged before any work and
// a count given as text charged for its conversion. The library's own adds
// the string once for each repeat, a character at a time, and joins its
// buffer's pieces again and again: one call runs a tenth of a second and
// more for a result the memory limit allows, and no stop reaches it. This
// one copies what it has made so far, a piece at a time, and looks at the
// budget between pieces; a result the memory limit cannot hold is refused
// before it is made.
int ChargedRep(lua_State* L) {
  std::size_t length = 0;
  const char* text = luaL_checklstring(L, 1, &length);
  const lua_Number count = lua_isnumber(L, 2) ? lua_tonumber(L, 2) : 0;
  std::int64_t instructions = StringBytes(L, 2, 2) / ConvertedBytesPerInstruction;
  if (count > 0) {
    const lua_Number bytes = static_cast<lua_Number>(length > 0 ? length : 1) * count;
    constexpr lua_Number Ceiling = 1e18;
    instructions += static_cast<std::int64_t>(std::min(bytes, Ceiling) / BytesPerRepInstruction);
  }
  ChargeWork(L, instructions);
  const int repeats = luaL_checkint(L, 2);
  if (repeats <= 0 || length == 0) {
    lua_pushliteral(L, "");
    return 1;
  }
  const std::size_t times = static_cast<std::size_t>(repeats);
  // Past the limit, the allocator refuses it with the memory error.
  if (length > GetMemoryLimit() / times) lua_newuserdata(L, GetMemoryLimit() + 1);
  const RepBlock block(text, length, length * times);
  for (std::size_t made = length; made < block.size;) {
    const std::size_t piece = std::min({made, block.size - made, RepPieceBytes});
    std::memcpy(block.bytes.get() + made, block.bytes.get(), piece);
    made += piece;
    if (piece == RepPieceBytes) ChargeWork(L, 1);
  }
  PushRepResult(L, block);
  return 1;
}

// What a library function's work grows with, charged by Charged below.
enum class Measure {
  ResultBytes,         // its string results (lower, upper, reverse, sub)
  ResultCount,         // its results, each pushed (byte)
  ArgumentBytes,       // its string arguments (tonumber, print)
  LaterArgumentBytes,  // its string arguments after the first, converted to numbers (sub, byte)
};

// A measure and its weight: instructions per 64 units of it, so that one
// unit may cost a fraction of an instruction. The weights are measured: the
// function's work charged this way takes about as long as the instructions
// it is charged for.
struct Cost {
  Measure measure;
  std::int64_t weight;
};

constexpr std::int64_t WeightUnits = 64;
// Bytes copied by a per-character loop or converted: eight per instruction.
constexpr std::int64_t CopiedByteWeight = WeightUnits / ConvertedBytesPerInstruction;
// A value pushed onto the stack: half an instruction.
constexpr std::int64_t PushedValueWeight = WeightUnits / 2;
// A digit a conversion of a number to a decimal writes: some 30 ns, eight
// instructions.
constexpr std::int64_t FormattedDigitWeight = 8 * WeightUnits;
// An entry table.maxn passes: sixteen instructions.
constexpr std::int64_t EntryWeight = 16 * WeightUnits;
// A call table.foreach or table.foreachi makes, besides what the called
// function costs itself: four instructions.
constexpr std::int64_t InstructionsPerCall = 4;

bool IsFlag(char c) { return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsDecimalConversion(char c) { return c == 'e' || c == 'E' || c == 'f' || c == 'g' || c == 'G'; }

// The digits string.format's conversions of numbers to decimals (%e, %f,
// %g and their capitals) write: the C library makes them one by one with
// arithmetic on the whole number, so that a %f of 1e308 writes 309 digits
// before its point. The format (`length` bytes at `format`) is read as the
// library reads it (flags, a width, a precision; a precision of more than
// two digits is refused), from one % to the next, and every digit before
// the point counts, whatever the conversion.
std::int64_t FormattedDigits(lua_State* L, const char* format, std::size_t length, int arguments) {
  const char* const end = format + length;
  std::int64_t digits = 0;
  int argument = 1;
  for (const char* at = format; (at = static_cast<const char*>(std::memchr(at, '%', end - at))) != nullptr;) {
    if (++at == end) break;
    if (*at == '%') {
      ++at;
      continue;
    }
    ++argument;
    while (at < end && IsFlag(*at)) ++at;
    while (at < end && IsDigit(*at)) ++at;
    int precision = 6;
    if (at < end && *at == '.') {
      precision = 0;
      while (++at < end && IsDigit(*at)) precision = std::min(precision * 10 + (*at - '0'), 100);
    }
    if (at == end) break;
    if (!IsDecimalConversion(*at++) || argument > arguments || !lua_isnumber(L, argument)) continue;
    const lua_Number magnitude = std::fabs(lua_tonumber(L, argument));
    if (!std::isfinite(magnitude)) continue;
    digits += precision + 1 + (magnitude >= 10 ? static_cast<std::int64_t>(std::log10(magnitude)) : 0);
  }
  return digits;
}

bool IsResultMeasure(Measure measure) { return measure == Measure::ResultBytes || measure == Measure::ResultCount; }

// The units of `measure` in the call's arguments (1 to `arguments`), or in
// its results (`first` to the top) once it returned.
std::int64_t Units(lua_State* L, Measure measure, int arguments, int first) {
  switch (measure) {
    case Measure::ResultBytes:
      return StringBytes(L, first, lua_gettop(L));
    case Measure::ResultCount:
      return lua_gettop(L) - first + 1;
    case Measure::ArgumentBytes:
      return StringBytes(L, 1, arguments);
    case Measure::LaterArgumentBytes:
      return StringBytes(L, 2, arguments);
  }
  return 0;
}

// The library's function (upvalue 1), charged for its work by the costs in
// the upvalues after it (measure, weight, ...). Work known from the
// arguments is charged before the call, the results' after it.
int Charged(lua_State* L) {
  const int arguments = lua_gettop(L);
  const int costs = static_cast<int>(lua_tointeger(L, lua_upvalueindex(2)));
  std::int64_t before = 0;
  for (int i = 0; i < costs; ++i) {
    const auto measure = static_cast<Measure>(lua_tointeger(L, lua_upvalueindex(3 + 2 * i)));
    if (IsResultMeasure(measure)) continue;
    before += Units(L, measure, arguments, 0) * lua_tointeger(L, lua_upvalueindex(4 + 2 * i));
  }
  ChargeWork(L, before / WeightUnits);
  const int results = CallLibraryFunction(L);
  const int first = lua_gettop(L) - results + 1;
  std::int64_t after = 0;
  for (int i = 0; i < costs; ++i) {
    const auto measure = static_cast<Measure>(lua_tointeger(L, lua_upvalueindex(3 + 2 * i)));
    if (IsResultMeasure(measure)) after += Units(L, measure, 0, first) * lua_tointeger(L, lua_upvalueindex(4 + 2 * i));
  }
  ChargeWork(L, after / WeightUnits);
  return results;
}

// Puts a charged closure over the function `name` of the table at `table`.
void Charge(lua_State* L, int table, const char* name, std::initializer_list<Cost> costs) {
  if (table < 0 && table > LUA_REGISTRYINDEX) table = lua_gettop(L) + table + 1;
  lua_getfield(L, table, name);
  if (!lua_iscfunction(L, -1)) {
    lua_pop(L, 1);
    return;
  }
  lua_pushinteger(L, static_cast<lua_Integer>(costs.size()));
  for (const Cost& cost : costs) {
    lua_pushinteger(L, static_cast<lua_Integer>(cost.measure));
    lua_pushinteger(L, static_cast<lua_Integer>(cost.weight));
  }
  lua_pushcclosure(L, &Charged, 2 + 2 * static_cast<int>(costs.size()));
  lua_setfield(L, table, name);
}

// string.format as the library's (upvalue 1), charged before it runs for
// its string arguments' bytes, the format's among them, and for the digits
// its decimals will write, and after it for its result's bytes.
int ChargedFormat(lua_State* L) {
  const int arguments = lua_gettop(L);
  std::int64_t before = StringBytes(L, 1, arguments) * CopiedByteWeight;
  if (lua_type(L, 1) == LUA_TSTRING) {
    std::size_t length = 0;
    const char* format = lua_tolstring(L, 1, &length);
    before += FormattedDigits(L, format, length, arguments) * FormattedDigitWeight;
  }
  ChargeWork(L, before / WeightUnits);
  const int results = CallLibraryFunction(L);
  const int top = lua_gettop(L);
  ChargeWork(L, StringBytes(L, top - results + 1, top) * CopiedByteWeight / WeightUnits);
  return results;
}

// A function of numbers (math's, string.char): a string argument is
// converted, which reads all of it (blanks around a number are allowed).
// Upvalue 1: the library's function.
int ChargedConversions(lua_State* L) {
  ChargeConvertedStrings(L, 1, lua_gettop(L));
  return CallLibraryFunction(L);
}

// The C functions of the table at `table` (or the one named `only`)
// charged for the strings they convert.
void ChargeConversions(lua_State* L, int table, const char* only = nullptr) {
  if (table < 0 && table > LUA_REGISTRYINDEX) table = lua_gettop(L) + table + 1;
  lua_pushnil(L);
  while (lua_next(L, table)) {
    if (lua_iscfunction(L, -1) && (!only || std::strcmp(lua_tostring(L, -2), only) == 0)) {
      lua_pushcclosure(L, &ChargedConversions, 1);
      lua_pushvalue(L, -2);
      lua_insert(L, -2);
      // A new value for a field the traversal has reached keeps it valid.
      lua_rawset(L, table);
    } else {
      lua_pop(L, 1);
    }
  }
}

// table.maxn walks the whole table, hash part and all: charged for every
// entry it passes.
int ChargedMaxn(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  lua_Number most = 0;
  std::int64_t entries = 0;
  lua_pushnil(L);
  while (lua_next(L, 1)) {
    lua_pop(L, 1);
    ++entries;
    if (lua_type(L, -1) == LUA_TNUMBER) most = std::max(most, lua_tonumber(L, -1));
  }
  ChargeWork(L, entries * EntryWeight / WeightUnits);
  lua_pushnumber(L, most);
  return 1;
}

// table.foreach and table.foreachi as Lua 5.1's: a call for each entry
// (each element) until one returns a value other than nil, which is the
// result. A C function so called runs without a counted instruction: each
// call is charged.
int ChargedForeach(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  luaL_checktype(L, 2, LUA_TFUNCTION);
  lua_pushnil(L);
  while (lua_next(L, 1)) {
    ChargeWork(L, InstructionsPerCall);
    lua_pushvalue(L, 2);
    lua_pushvalue(L, -3);
    lua_pushvalue(L, -3);
    lua_call(L, 2, 1);
    if (!lua_isnil(L, -1)) return 1;
    lua_pop(L, 2);
  }
  return 0;
}

int ChargedForeachi(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  const int n = static_cast<int>(lua_objlen(L, 1));
  luaL_checktype(L, 2, LUA_TFUNCTION);
  for (int i = 1; i <= n; ++i) {
    ChargeWork(L, InstructionsPerCall);
    lua_pushvalue(L, 2);
    lua_pushinteger(L, i);
    lua_rawgeti(L, 1, i);
    lua_call(L, 2, 1);
    if (!lua_isnil(L, -1)) return 1;
    lua_pop(L, 1);
  }
  return 0;
}

// xpcall(f, handler). Lua calls the handler where the error is raised, and
// an error the count hook raises is raised with hooks off: a handler that
// loops would never be stopped. Here the handler runs once the failed call
// has unwound, under the hook like any other call; a script sees no
// difference without the debug library. A failing handler's error is the
// second result. Memory errors skip the handler, as Lua's do.
int BoundedXpcall(lua_State* L) {
  luaL_checkany(L, 2);
  lua_settop(L, 2);
  lua_pushvalue(L, 1);
  const int status = lua_pcall(L, 0, LUA_MULTRET, 0);
  if (status != 0 && status != LUA_ERRMEM) {
    lua_pushvalue(L, 2);
    lua_insert(L, -2);
    lua_pcall(L, 1, 1, 0);
  }
  lua_pushboolean(L, status == 0);
  lua_replace(L, 1);
  lua_remove(L, 2);
  return lua_gettop(L);
}

// coroutine.resume: the library's (upvalue 1), with the coroutine as the
// running thread while it runs, so that an entry stopped meanwhile stops the
// coroutine rather than the thread waiting for it.
int TrackedResume(lua_State* L) {
  lua_State* coroutine = lua_tothread(L, 1);
  luaL_argcheck(L, coroutine, 1, "coroutine expected");
  const int arguments = lua_gettop(L);
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  const RunningThread running(coroutine);
  lua_call(L, arguments, LUA_MULTRET);
  return lua_gettop(L);
}

// A function coroutine.wrap made: upvalue 1 its coroutine, 2 the tracked
// resume. An error passes on as the library's does, with the caller's place.
int WrappedCoroutine(lua_State* L) {
  const int arguments = lua_gettop(L);
  lua_pushvalue(L, lua_upvalueindex(2));
  lua_insert(L, 1);
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 2);
  lua_call(L, arguments + 1, LUA_MULTRET);
  if (!lua_toboolean(L, 1)) {
    lua_settop(L, 2);
    if (lua_isstring(L, 2)) {
      luaL_where(L, 1);
      lua_insert(L, 2);
      lua_concat(L, 2);
    }
    return lua_error(L);
  }
  lua_remove(L, 1);
  return lua_gettop(L);
}

// coroutine.wrap as the library's, over the tracked resume (upvalue 1).
int TrackedWrap(lua_State* L) {
  lua_State* coroutine = lua_newthread(L);
  luaL_argcheck(L, lua_isfunction(L, 1) && !lua_iscfunction(L, 1), 1, "Lua function expected");
  lua_pushvalue(L, 1);
  lua_xmove(L, coroutine, 1);
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_pushcclosure(L, &WrappedCoroutine, 2);
  return 1;
}

// collectgarbage: "count", and "collect" and "step" charged for the heap a
// full cycle walks. Stopping the collector or changing its pace would change
// it for every script.
int LimitedCollectGarbage(lua_State* L) {
  constexpr const char* Options[] = {"collect", "count", "step", "stop", "restart", "setpause", "setstepmul", nullptr};
  const int option = luaL_checkoption(L, 1, "collect", Options);
  switch (option) {
    case 0:
    case 2: {
      ChargeWork(L, static_cast<std::int64_t>(GetMemoryInUse() / CollectedBytesPerInstruction));
      if (option == 0) {
        lua_pushnumber(L, lua_gc(L, LUA_GCCOLLECT, 0));
      } else {
        lua_pushboolean(L, lua_gc(L, LUA_GCSTEP, luaL_optint(L, 2, 0)));
      }
      return 1;
    }
    case 1:
      lua_pushnumber(L, lua_gc(L, LUA_GCCOUNT, 0) + lua_gc(L, LUA_GCCOUNTB, 0) / 1024.0);
      return 1;
    default:
      return luaL_error(L, "collectgarbage('%s') is not allowed: every script shares the collector", Options[option]);
  }
}

// --- Read-only views ---------------------------------------------------------
// A view is an empty table whose metatable reads through to the library's
// table and refuses every write. The views table (upvalue 1 of the functions
// below) maps each view to its library table.

int RefuseWrite(lua_State* L) {
  const char* library = lua_tostring(L, lua_upvalueindex(1));
  if (lua_type(L, 2) == LUA_TSTRING) {
    return luaL_error(L, "cannot change %s.%s: the library tables are shared and read-only", library,
                      lua_tostring(L, 2));
  }
  return luaL_error(L, "cannot change %s: the library tables are shared and read-only", library);
}

bool IsView(lua_State* L, int index) {
  lua_pushvalue(L, index);
  lua_rawget(L, lua_upvalueindex(1));
  const bool view = !lua_isnil(L, -1);
  lua_pop(L, 1);
  return view;
}

// The library table in place of a view at `index`; anything else stays.
void SeeThroughView(lua_State* L, int index) {
  lua_pushvalue(L, index);
  lua_rawget(L, lua_upvalueindex(1));
  if (lua_isnil(L, -1)) {
    lua_pop(L, 1);
  } else {
    lua_replace(L, index);
  }
}

void RefuseView(lua_State* L, const char* function) {
  if (IsView(L, 1)) luaL_error(L, "%s cannot change a library table: they are shared and read-only", function);
}

// The raw readers read a view as its library table, so pairs and next walk
// a library; the table itself is never handed out.
int ViewNext(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  lua_settop(L, 2);
  SeeThroughView(L, 1);
  if (lua_next(L, 1)) return 2;
  lua_pushnil(L);
  return 1;
}

// Upvalue 1: ViewNext.
int ViewPairs(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_pushvalue(L, 1);
  lua_pushnil(L);
  return 3;
}

int ViewRawget(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  luaL_checkany(L, 2);
  lua_settop(L, 2);
  SeeThroughView(L, 1);
  lua_rawget(L, 1);
  return 1;
}

int GuardedRawset(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  luaL_checkany(L, 2);
  luaL_checkany(L, 3);
  RefuseView(L, "rawset");
  lua_settop(L, 3);
  lua_rawset(L, 1);
  return 1;
}

// table.insert writes raw: the library's own (upvalue 2) runs on anything
// but a view, charged for the moves its position asks for.
int GuardedInsert(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  RefuseView(L, "table.insert");
  ChargeInsertMoves(L);
  return lua_tocfunction(L, lua_upvalueindex(2))(L);
}

// --- Environments ------------------------------------------------------------
// Upvalue 1 of both: the shared globals, the environment of the prelude's
// functions.

// The function getfenv and setfenv act on: argument 1 itself, or the
// function running at that level; left on the stack.
void PushFunctionOf(lua_State* L, bool levelOptional) {
  if (lua_isfunction(L, 1)) {
    lua_pushvalue(L, 1);
    return;
  }
  const int level = levelOptional ? luaL_optint(L, 1, 1) : luaL_checkint(L, 1);
  luaL_argcheck(L, level >= 0, 1, "level must be non-negative");
  lua_Debug record;
  if (lua_getstack(L, level, &record) == 0) luaL_argerror(L, 1, "invalid level");
  lua_getinfo(L, "f", &record);
  if (lua_isnil(L, -1)) luaL_error(L, "no function environment for tail call at level %d", level);
}

// A C function's environment reads as the thread's globals (as Lua's own
// getfenv has it), and so does a shared function's.
int GetEnvironment(lua_State* L) {
  PushFunctionOf(L, true);
  if (!lua_iscfunction(L, -1)) {
    lua_getfenv(L, -1);
    if (!lua_rawequal(L, -1, lua_upvalueindex(1))) return 1;
  }
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  return 1;
}

int SetEnvironment(lua_State* L) {
  luaL_checktype(L, 2, LUA_TTABLE);
  PushFunctionOf(L, false);
  if (lua_isnumber(L, 1) && lua_tonumber(L, 1) == 0) {
    // Level 0: the running thread's globals, which are the script's own.
    lua_pushthread(L);
    lua_pushvalue(L, 2);
    lua_setfenv(L, -2);
    return 0;
  }
  if (lua_iscfunction(L, -1)) luaL_error(L, "'setfenv' cannot change environment of given object");
  lua_getfenv(L, -1);
  if (lua_rawequal(L, -1, lua_upvalueindex(1))) {
    luaL_error(L, "'setfenv' cannot change the environment of a shared function");
  }
  lua_pop(L, 1);
  lua_pushvalue(L, 2);
  lua_setfenv(L, -2);
  return 1;
}

// Sets field `name` of the table at `table` to a closure of `function` over
// the value on top (popped).
void SetClosure(lua_State* L, int table, const char* name, lua_CFunction function, int upvalues = 1) {
  lua_pushcclosure(L, function, upvalues);
  lua_setfield(L, table, name);
}

}  // namespace

void BoundLibraries(lua_State* L) {
  lua_getfield(L, LUA_GLOBALSINDEX, "string");
  const int strings = lua_gettop(L);
  InstallBoundedPatterns(L, strings);
  lua_pushcfunction(L, &ChargedRep);
  lua_setfield(L, strings, "rep");
  for (const char* name : {"lower", "upper", "reverse"}) {
    Charge(L, strings, name, {{Measure::ResultBytes, CopiedByteWeight}});
  }
  Charge(L, strings, "sub", {{Measure::LaterArgumentBytes, CopiedByteWeight}, {Measure::ResultBytes, CopiedByteWeight}});
  Charge(L, strings, "byte", {{Measure::LaterArgumentBytes, CopiedByteWeight}, {Measure::ResultCount, PushedValueWeight}});
  lua_getfield(L, strings, "format");
  SetClosure(L, strings, "format", &ChargedFormat);
  ChargeConversions(L, strings, "char");
  lua_pop(L, 1);
  lua_getfield(L, LUA_GLOBALSINDEX, "table");
  lua_pushcfunction(L, &ChargedSort);
  lua_setfield(L, -2, "sort");
  lua_pushcfunction(L, &ChargedMaxn);
  lua_setfield(L, -2, "maxn");
  lua_pushcfunction(L, &ChargedForeach);
  lua_setfield(L, -2, "foreach");
  lua_pushcfunction(L, &ChargedForeachi);
  lua_setfield(L, -2, "foreachi");
  lua_pop(L, 1);
  lua_getfield(L, LUA_GLOBALSINDEX, "math");
  ChargeConversions(L, -1);
  lua_pop(L, 1);
  BoundRangedCalls(L);
  Charge(L, LUA_GLOBALSINDEX, "tonumber", {{Measure::ArgumentBytes, CopiedByteWeight}});
  Charge(L, LUA_GLOBALSINDEX, "print", {{Measure::ArgumentBytes, CopiedByteWeight}});
  InstallChunkLoaders(L, LUA_GLOBALSINDEX);

  lua_getfield(L, LUA_GLOBALSINDEX, "coroutine");
  lua_getfield(L, -1, "resume");
  SetClosure(L, -2, "resume", &TrackedResume);
  lua_getfield(L, -1, "resume");
  SetClosure(L, -2, "wrap", &TrackedWrap);
  lua_pop(L, 1);

  lua_pushcfunction(L, &BoundedXpcall);
  lua_setfield(L, LUA_GLOBALSINDEX, "xpcall");
  lua_pushcfunction(L, &LimitedCollectGarbage);
  lua_setfield(L, LUA_GLOBALSINDEX, "collectgarbage");
  lua_pushnil(L);
  lua_setfield(L, LUA_GLOBALSINDEX, "newproxy");
}

void SealSharedGlobals(lua_State* L) {
  lua_newtable(L);
  const int views = lua_gettop(L);
  lua_getfield(L, LUA_GLOBALSINDEX, "table");
  lua_pushvalue(L, views);
  lua_getfield(L, -2, "insert");
  SetClosure(L, -2, "insert", &GuardedInsert, 2);
  lua_pop(L, 1);
  for (const char* name : LibraryNames) {
    lua_getfield(L, LUA_GLOBALSINDEX, name);
    if (!lua_istable(L, -1)) {
      lua_pop(L, 1);
      continue;
    }
    const int library = lua_gettop(L);
    lua_newtable(L);
    lua_createtable(L, 0, 3);
    lua_pushvalue(L, library);
    lua_setfield(L, -2, "__index");
    lua_pushstring(L, name);
    SetClosure(L, -2, "__newindex", &RefuseWrite);
    lua_pushboolean(L, 0);
    lua_setfield(L, -2, "__metatable");
    lua_setmetatable(L, -2);
    lua_pushvalue(L, -1);
    lua_pushvalue(L, library);
    lua_rawset(L, views);
    lua_setfield(L, LUA_GLOBALSINDEX, name);
    lua_pop(L, 1);
  }

  lua_pushvalue(L, views);
  SetClosure(L, LUA_GLOBALSINDEX, "next", &ViewNext);
  lua_getfield(L, LUA_GLOBALSINDEX, "next");
  SetClosure(L, LUA_GLOBALSINDEX, "pairs", &ViewPairs);
  lua_pushvalue(L, views);
  SetClosure(L, LUA_GLOBALSINDEX, "rawget", &ViewRawget);
  lua_pushvalue(L, views);
  SetClosure(L, LUA_GLOBALSINDEX, "rawset", &GuardedRawset);

  lua_pushvalue(L, LUA_GLOBALSINDEX);
  SetClosure(L, LUA_GLOBALSINDEX, "getfenv", &GetEnvironment);
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  SetClosure(L, LUA_GLOBALSINDEX, "setfenv", &SetEnvironment);

  // Strings keep their methods; the metatable that gives them is hidden.
  lua_pushliteral(L, "");
  if (lua_getmetatable(L, -1)) {
    lua_pushboolean(L, 0);
    lua_setfield(L, -2, "__metatable");
    lua_pop(L, 1);
  }
  lua_pop(L, 1);

  // Each private table is its own "_G".
  lua_pushnil(L);
  lua_setfield(L, LUA_GLOBALSINDEX, "_G");
  lua_pushlightuserdata(L, &privateGlobalsKey);
  lua_createtable(L, 0, 2);
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  lua_setfield(L, -2, "__index");
  lua_pushboolean(L, 0);
  lua_setfield(L, -2, "__metatable");
  lua_rawset(L, LUA_REGISTRYINDEX);
  lua_settop(L, views - 1);
}

void PushPrivateGlobals(lua_State* L) {
  lua_createtable(L, 0, 1);
  lua_pushvalue(L, -1);
  lua_setfield(L, -2, "_G");
  lua_pushlightuserdata(L, &privateGlobalsKey);
  lua_rawget(L, LUA_REGISTRYINDEX);
  lua_setmetatable(L, -2);
}

}  // namespace Lua
