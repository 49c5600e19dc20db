#pragma once

#include <cstddef>

#include "Core_Object.h"

// What the script tables count each object scripts make for against the
// object limit (defined with them, beside the copies they make), for the
// framework's own files, which see no Lua: a load enters the objects it
// makes again, that scripts had made, as the copies were entered.
namespace FrameworkLua {

std::size_t MadeObjectBytes(const Core::Object& object);

}  // namespace FrameworkLua
