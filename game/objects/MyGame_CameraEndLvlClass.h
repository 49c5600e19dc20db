#pragma once

#include "MyGame_EndingCamera.h"

// The camera of "End": placed at (-238, 0), it pans left to right by itself
// after its first second.
class CameraEndLvlClass : public EndingCamera {
  CORE_DECLARE_CLASS(CameraEndLvlClass)

 public:
  static const Design EndDesign;

  explicit CameraEndLvlClass(float fieldOfView = FieldOfView) : EndingCamera(EndDesign, fieldOfView) {}
  CameraEndLvlClass(const CameraEndLvlClass& source) : EndingCamera(source) {}

  CameraEndLvlClass* Clone() const override { return ENGINE_NEW CameraEndLvlClass(*this); }
};
