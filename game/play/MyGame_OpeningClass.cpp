#include "MyGame_OpeningClass.h"

CORE_REGISTER_CLASS(OpeningClass, "OpeningClass")
