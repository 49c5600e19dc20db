#pragma once

#include "MyGame_EndingCamera.h"

// The camera of "AltEnd": placed at (238, 0), it pans right to left once the
// level's script has set panAllowed, when its opening shake has settled.
class CameraAltEndLvlClass : public EndingCamera {
  CORE_DECLARE_CLASS(CameraAltEndLvlClass)

 public:
  static const Design AltEndDesign;

  explicit CameraAltEndLvlClass(float fieldOfView = FieldOfView) : EndingCamera(AltEndDesign, fieldOfView) {}
  CameraAltEndLvlClass(const CameraAltEndLvlClass& source) : EndingCamera(source) {}

  CameraAltEndLvlClass* Clone() const override { return ENGINE_NEW CameraAltEndLvlClass(*this); }
  // The base record, then the own fields (MyGame_SavedFields.h).
  void Save(Core::File& file) override;
  void Load(Core::File& file) override;
  void OnStart() override {
    EndingCamera::OnStart();
    panAllowed = false;
  }

  bool panAllowed = false;

 protected:
  bool MayPan() const override { return panAllowed; }

 private:
  // The fields its record carries after the ending camera's.
  auto OwnFields();
};
