#include "MyGame_Menu.h"

CORE_REGISTER_CLASS(Menu, "Menu")
