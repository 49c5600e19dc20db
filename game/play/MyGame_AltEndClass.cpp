#include "MyGame_AltEndClass.h"

CORE_REGISTER_CLASS(AltEndClass, "AltEndClass")
