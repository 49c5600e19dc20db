/*
 * Supplies the ending whose camera moves rightward to x 238, and registers its class by name.
 */
#include "MyGame_CameraEndLvlClass.h"

CORE_REGISTER_CLASS(CameraEndLvlClass, "CameraEndLvlClass")

const EndingCamera::Design CameraEndLvlClass::EndDesign{
    1.0f, 238.0f,
    "These childish tests need to end. I have to get out of here.\n\t  Tip: Retrace your steps and see what you've "
    "missed."};
