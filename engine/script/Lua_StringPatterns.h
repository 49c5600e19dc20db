#pragma once

struct lua_State;

namespace Lua {

// Puts the engine's own pattern functions in the string library's table at
// `stringTable` in place of the library's: "find", "match", "gmatch" (and its
// old name "gfind") and "gsub", with Lua 5.1's patterns, arguments, results
// and error texts. They differ where the library's cannot be bounded: the
// matcher's recursion is capped ("pattern too complex"), and its work, like
// the text gsub builds, is charged to the entry's instruction budget as it
// goes, since the count hook never runs inside a C function.
void InstallBoundedPatterns(lua_State* L, int stringTable);

}  // namespace Lua
