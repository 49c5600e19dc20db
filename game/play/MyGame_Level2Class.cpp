#include "MyGame_Level2Class.h"

CORE_REGISTER_CLASS(Level2Class, "Level2Class")
