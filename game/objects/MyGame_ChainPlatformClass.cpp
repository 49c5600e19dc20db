#include "MyGame_ChainPlatformClass.h"

CORE_REGISTER_CLASS(ChainPlatformClass, "ChainPlatformClass")
