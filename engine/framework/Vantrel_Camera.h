#pragma once

#include <cstdint>

#include "Core_Object.h"
#include "Engine_Camera.h"
#include "Math_ViewFrustum.h"
#include "Vantrel_GameObject.h"

namespace Vantrel {

// The game object viewports look through. Its engine camera hangs under the
// object's scene node, so moving or turning the object moves the view.
//
// One camera of the process is the sound listener: the first one built while
// there is none (a copy never takes the role by itself). The role holds no
// reference; it is given up only when that camera leaves the world or dies,
// and handed over by MakeActiveListener or LoadActiveListener.
class Camera : public GameObject {
  CORE_DECLARE_CLASS(Camera)

 public:
  // Field of view in degrees; near 0.1 and far 10000.
  explicit Camera(float fieldOfView = 45.0f);
  // A clone of the source's engine camera, its field of view and removed
  // flag; never the listener because of the copy.
  Camera(const Camera& source);
  Camera& operator=(const Camera&) = delete;
  ~Camera() override;

  int VovoToLua(lua_State* L) override;
  Camera* Clone() const override;
  // Game-object record, then the removed flag (u8) and the field of view (f32).
  void Save(Core::File& file) override;
  void Load(Core::File& file) override;
  // Releases the listener role when this camera holds it; runs once.
  void RemoveFromWorld() override;

  static Camera* GetActiveListener() { return activeListener; }
  // One object reference (byte 0 without a listener).
  static void SaveActiveListener(Core::File& file);
  // A reference to anything but a camera fails the stream and leaves no listener.
  static void LoadActiveListener(Core::File& file);
  void MakeActiveListener() { activeListener = this; }
  bool IsActiveListener() const { return activeListener == this; }
  // Whether the camera has left the world; a viewport draws nothing through it then.
  bool IsRemoved() const { return removedFromWorld != 0; }

  float GetFOV() const { return fieldOfView; }
  void SetFOV(float degrees);
  Engine::Camera* GetEngineCamera() const { return engineCamera.Get(); }
  // The view volume through a viewport of that size.
  void ComputeFrustum(Math::ViewFrustum& out, int width, int height) const;

  // The free-fly control: one move per call, not scaled by the step's dt.
  // The pose is shared by every camera for the life of the process. Moves
  // show at once; a turn shows from the next call, because the node takes the
  // rotation as it was at the start of the call.
  void UpdateFromKeyboard();
  // Back to the origin, looking down -z (what a fresh process has).
  static void ResetFreeFlyPose();

 private:
  inline static Camera* activeListener = nullptr;

  Core::SmartPtr<Engine::Camera> engineCamera;
  float fieldOfView;
  std::uint8_t removedFromWorld = 0;
};

}  // namespace Vantrel
