/*
 * Gives the level-built hook an empty default, so overriding it stays optional.
 */
#include "Vantrel_LevelFactory.h"

namespace Vantrel {

void LevelFactory::LevelBuilt(int) {}

}  // namespace Vantrel
