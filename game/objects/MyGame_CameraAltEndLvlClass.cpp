#include "MyGame_CameraAltEndLvlClass.h"

#include "MyGame_SavedFields.h"

CORE_REGISTER_CLASS(CameraAltEndLvlClass, "CameraAltEndLvlClass")

// Tabs and spaces are part of the line's layout on screen.
const EndingCamera::Design CameraAltEndLvlClass::AltEndDesign{
    -1.0f, -238.0f, "\t\t\t\t\t\t\tIt's about time. \t\t\t\t\t\t\t\t\n     \tLet's see where this toy can take me."};

auto CameraAltEndLvlClass::OwnFields() { return std::tie(panAllowed); }

MYGAME_SAVED_FIELDS(CameraAltEndLvlClass, EndingCamera)
