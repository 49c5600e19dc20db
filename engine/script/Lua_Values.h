#pragma once

#include <cstdint>

#include "Math_Color.h"
#include "Math_Point2D.h"
#include "Math_Vector2D.h"

struct lua_State;

// The engine's points, vectors and colours as script tables ("X", "Y" or "R",
// "G", "B", "A", made by the shared "CreatePoint", "CreateVector" and
// "CreateColor"), and the values that travel between two script stacks.
namespace Lua {

// A table's fields read as numbers (a missing or non-number field raises
// Lua's argument error in L); anything else is (0, 0), or opaque black.
Math::Point2D ToPoint2D(lua_State* L, int index);
Math::Vector2D ToVector2D(lua_State* L, int index);
Math::Color ToColor(lua_State* L, int index);
// A size: the fields "Width" and "Height" of a table, read as a point's are;
// anything else is 0 x 0.
struct Size {
  float width = 0.0f;
  float height = 0.0f;
};
Size ToSize(lua_State* L, int index);

// A new table from the script function `creator` (called with no argument),
// left on L's stack; its position. A creator that is missing, fails or makes
// no table must not leave its error where the fields go: a plain table
// stands in.
int NewValueTable(lua_State* L, const char* creator);

// Leave a new value table on L's stack and answer its position.
int VovoPoint2D(lua_State* L, const Math::Point2D& point);
int VovoVector2D(lua_State* L, float x, float y);
int VovoColor(lua_State* L, float r, float g, float b, float a);
// From the shared "CreateSize".
int VovoSize(lua_State* L, float width, float height);

// Copies values of `from`'s stack onto `to` and answers how many were pushed:
// with `skip`, positions skip + 2 to the top; else the last `count` values,
// or positions 1 to `count` when `count` reaches the top. Value tables are
// rebuilt on `to`, engine objects pushed again; functions, threads, other
// tables and value tables with a field that is no number are left out. A
// table's own fields are read, never through its metatable: no code of
// `from` runs and no error is raised on it, since the copy runs inside a
// protected call of `to`'s. `from`'s stack is as it was.
int CopyValues(lua_State* from, lua_State* to, int skip, int count);
// Raises Lua's argument error in L, naming `function`, for the first value
// at positions `first` to the top that CopyValues would leave out for what
// it holds rather than for its kind: a point, vector or colour table whose
// field is no number. A caller checks its own values with it before another
// script's call copies them, so that the error is the caller's own.
void CheckCopyable(lua_State* L, int first, const char* function);
// Values moved onto L's stack from another script's (positions `first` to
// the top, in place) made what CopyValues would have copied: value tables
// made afresh on L, engine objects pushed again, what it leaves out
// removed. Answers how many are left. Its errors (the memory limit's) are
// L's own.
int KeepCopyable(lua_State* L, int first);

// The number at `index` truncated toward zero (Lua's own conversion rounds),
// held within 64 bits; NaN is 0. Lua's argument error for a non-number.
std::int64_t CheckTruncated(lua_State* L, int index);
// The same taken modulo 256, as the engine's byte-sized settings take it.
inline std::uint8_t CheckByte(lua_State* L, int index) {
  return static_cast<std::uint8_t>(static_cast<std::uint64_t>(CheckTruncated(L, index)) & 0xFFu);
}

// Property accessors: a getter pushes the member and answers 1; a setter
// reads position 3 (the value of `object.name = value`) and answers 0.
int GetFloatProperty(lua_State* L, void* member);
int SetFloatProperty(lua_State* L, void* member);
int GetBoolProperty(lua_State* L, void* member);
int SetBoolProperty(lua_State* L, void* member);
int GetIntProperty(lua_State* L, void* member);
int SetIntProperty(lua_State* L, void* member);

}  // namespace Lua
