#include "MyGame_IntroClass.h"

CORE_REGISTER_CLASS(IntroClass, "IntroClass")
