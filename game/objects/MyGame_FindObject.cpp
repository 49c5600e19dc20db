/*
 * Holds the single lookup count that every Find instantiation increments.
 */
#include "MyGame_FindObject.h"

namespace GameObjects {

std::uint64_t lookupCount = 0;

}  // namespace GameObjects
