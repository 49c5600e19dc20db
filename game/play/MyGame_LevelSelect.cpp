#include "MyGame_LevelSelect.h"

CORE_REGISTER_CLASS(LevelSelect, "LevelSelect")
