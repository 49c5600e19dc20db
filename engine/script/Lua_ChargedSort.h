#pragma once

struct lua_State;

// table.sort with Lua 5.1's algorithm, results and error texts, charged to
// the entry under way comparison by comparison. Lua compares two strings
// (strcoll on each piece up to a zero byte) without a counted instruction,
// however long they are: each comparison is charged for the bytes it reads
// and the pieces it passes, so the budget and the CPU time limit stop a sort
// of long strings between two comparisons.
namespace Lua {

int ChargedSort(lua_State* L);

}  // namespace Lua
