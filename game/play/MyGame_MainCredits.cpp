#include "MyGame_MainCredits.h"

CORE_REGISTER_CLASS(MainCredits, "MainCredits")
