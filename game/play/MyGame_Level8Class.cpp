/*
 * Registers Level8Class, a PlayLevel that differs by its level8Row.
 */
#include "MyGame_Level8Class.h"

CORE_REGISTER_CLASS(Level8Class, "Level8Class")
