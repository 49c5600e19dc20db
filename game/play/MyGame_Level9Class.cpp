/*
 * Registers Level9Class; PlayLevel runs the chamber according to level9Row.
 */
#include "MyGame_Level9Class.h"

CORE_REGISTER_CLASS(Level9Class, "Level9Class")
