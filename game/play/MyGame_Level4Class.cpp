#include "MyGame_Level4Class.h"

CORE_REGISTER_CLASS(Level4Class, "Level4Class")
