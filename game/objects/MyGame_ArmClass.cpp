#include "MyGame_ArmClass.h"

CORE_REGISTER_CLASS(ArmClass, "ArmClass")
