#pragma once

#include "Collision_QelRect.h"

struct lua_State;

namespace Collision2D {

// Hands a script its own copy of `rectangle`: a userdata laid out as every
// "QelRect" userdata is (the rectangle's address first), whose address names
// a copy held inside the same userdata. The copy lives as long as the script
// keeps the value, however soon the source goes. Returns 1, the values pushed.
int PushRectangleCopy(lua_State* L, const QelRect& rectangle);

}  // namespace Collision2D
