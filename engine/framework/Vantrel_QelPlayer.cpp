#include "Vantrel_QelPlayer.h"

namespace Vantrel {

int QelPlayer::VovoToLua(lua_State* L) { return PushToLua(L, "QelPlayer"); }

}  // namespace Vantrel
