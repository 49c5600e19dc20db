/*
 * Registers Level3Class, which runs entirely on PlayLevel and level3Row.
 */
#include "MyGame_Level3Class.h"

CORE_REGISTER_CLASS(Level3Class, "Level3Class")
