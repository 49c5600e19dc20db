#pragma once

struct lua_State;

// The library functions whose work a range or a position among their
// arguments asks for: unpack, table.concat, table.insert, table.remove and
// math.random's interval. Lua 5.1's own count a range in an int, which a
// range of 2^31 or more wraps past their checks (unpack's pushes then run
// off the stack, math.random's result leaves its interval), and make the
// moves a position asks for one by one inside one C call, where the count
// hook never runs. These count a range in numbers, refuse one longer than a
// call may return with the library's own error, and charge the moves and
// elements a call asks for before or while they are made: by its range or
// its position, never by the length of the table it is handed. Everything
// else they answer as the library does.
namespace Lua {

// On the state's main thread, once math's functions are charged for the
// strings they convert: unpack, table.concat, table.remove, math.random and
// math.randomseed, which draw from and seed the engine's generator, are put
// in place.
void BoundRangedCalls(lua_State* L);

// Charges the moves that the arguments of table.insert on L's stack ask
// for, from the table's end down to the position, before the library's own
// makes them.
void ChargeInsertMoves(lua_State* L);

}  // namespace Lua
