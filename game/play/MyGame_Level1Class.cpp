#include "MyGame_Level1Class.h"

CORE_REGISTER_CLASS(Level1Class, "Level1Class")
