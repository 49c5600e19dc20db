#include "MyGame_PillarClass.h"

CORE_REGISTER_CLASS(PillarClass, "PillarClass")
