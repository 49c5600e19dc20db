/*
 * Registers Level6Class; PlayLevel does the work, guided by level6Row.
 */
#include "MyGame_Level6Class.h"

CORE_REGISTER_CLASS(Level6Class, "Level6Class")
