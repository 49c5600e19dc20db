/*
 * Registers Level10Class; its behaviour comes from PlayLevel, set up by level10Row.
 */
#include "MyGame_Level10Class.h"

CORE_REGISTER_CLASS(Level10Class, "Level10Class")
