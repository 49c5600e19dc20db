#include "MyGame_EndClass.h"

CORE_REGISTER_CLASS(EndClass, "EndClass")
