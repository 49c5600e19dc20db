/*
 * Registers Level7Class, which adds nothing to PlayLevel beyond level7Row.
 */
#include "MyGame_Level7Class.h"

CORE_REGISTER_CLASS(Level7Class, "Level7Class")
