/*
 * Registers Level5Class, a PlayLevel whose particulars come from level5Row.
 */
#include "MyGame_Level5Class.h"

CORE_REGISTER_CLASS(Level5Class, "Level5Class")
