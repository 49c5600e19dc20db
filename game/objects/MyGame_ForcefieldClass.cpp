/*
 * Registers the hook-free particle system so that it can be created by name.
 */
#include "MyGame_ForcefieldClass.h"

CORE_REGISTER_CLASS(ForcefieldClass, "ForcefieldClass")
