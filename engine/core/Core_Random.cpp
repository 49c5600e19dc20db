/*
 * Builds the one shared generator at first use, seeded with 1.
 */
#include "Core_Random.h"

namespace Core {

Random& Random::Engine() {
  static Random generator;
  return generator;
}

}  // namespace Core
