#pragma once

#include <cstddef>
#include <vector>

#include "Core_Allocator.h"

namespace Collision2D {

// A vector over the engine pools; like every pooled container it belongs to
// the main thread.
template <typename T>
using PoolVector = std::vector<T, Core::Allocator<T>>;

// The bytes the vector's storage takes, used or not; not what its elements
// hold in turn.
template <typename T>
std::size_t StorageBytes(const PoolVector<T>& vector) {
  return vector.capacity() * sizeof(T);
}

}  // namespace Collision2D
