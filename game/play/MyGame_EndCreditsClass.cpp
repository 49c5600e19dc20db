#include "MyGame_EndCreditsClass.h"

CORE_REGISTER_CLASS(EndCreditsClass, "EndCreditsClass")
