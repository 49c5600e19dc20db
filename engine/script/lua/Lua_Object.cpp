#include "Lua_Dispatch.h"

// A plain object offers scripts no method; it is still an object that the
// values copied between scripts recognise.
namespace {

const Lua::ClassRegistrar objectClass({"Object", Lua::Holds::Object, nullptr, 0, nullptr, 0});

}  // namespace
