#pragma once

#include <vector>

#include "Core_Allocator.h"

namespace Collision2D {

// A vector over the engine pools; like every pooled container it belongs to
// the main thread.
template <typename T>
using PoolVector = std::vector<T, Core::Allocator<T>>;

}  // namespace Collision2D
