/*
 * Pushes an announcement to Lua under its class name.
 */
#include "Vantrel_QelBroadcast.h"

namespace Vantrel {

int QelBroadcast::VovoToLua(lua_State* L) { return PushToLua(L, "QelBroadcast"); }

}  // namespace Vantrel
