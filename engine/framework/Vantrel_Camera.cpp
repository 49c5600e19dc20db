/*
 * Builds the engine camera that hangs under a game object's scene node, and keeps two pieces of
 * process-wide state: which camera is the sound listener, and the free-fly pose. The field of view
 * is held twice, here and in the engine camera, so changes go through SetFOV, as Load does. The
 * free-fly pose lives outside any camera: UpdateFromKeyboard reads the keys, changes the pose and
 * writes it to its own node.
 */
#include "Vantrel_Camera.h"

#include "Core_File.h"
#include "Input_KeyTable.h"
#include "Input_Keyboard.h"
#include "Math_Matrix4x4.h"
#include "Math_Quaternion.h"
#include "Math_Vector3.h"

namespace Vantrel {

CORE_REGISTER_CLASS(Camera, "Vantrel::Camera")

namespace {

constexpr float NearDistance = 0.1f;
constexpr float FarDistance = 10000.0f;
// Units and degrees per call of the free-fly control.
constexpr float FreeFlyStep = 4.0f;

namespace Key = Input::KeyCode;

// An angle of zero makes this the unrotated pose whatever the axis; it looks down -z because
// UpdateFromKeyboard takes (0, 0, -1) as forward.
Math::Quaternion LookingDownZ() {
  Math::Quaternion q;
  Math::Vector3 axis(0.0f, 0.0f, -1.0f);
  Math::Quaternion::FromAxisAngle(q, axis, 0.0f);
  q.Normalize();
  return q;
}

Math::Vector3 freeFlyPosition;
Math::Quaternion freeFlyRotation = LookingDownZ();

// Subtracting the transformed origin cancels any translation in the matrix, so only the turned
// direction is left, at length one.
Math::Vector3 Direction(const Math::Matrix4x4& r, const Math::Vector3& towards) {
  Math::Vector3 d = r * towards - r * Math::Vector3(0.0f, 0.0f, 0.0f);
  d.Normalize();
  return d;
}

// Normalizing after each product keeps rounding errors from building up over many calls, so the
// quaternion stays a pure rotation.
void Turn(Math::Vector3 axis, float degrees) {
  Math::Quaternion step;
  Math::Quaternion::FromAxisAngle(step, axis, degrees);
  freeFlyRotation *= step;
  freeFlyRotation.Normalize();
}

}  // namespace

Camera::Camera(float fov)
    : engineCamera(ENGINE_NEW Engine::Camera(fov, NearDistance, FarDistance)), fieldOfView(fov) {
  GetSceneNode()->AddChild(Core::SmartPtr<Engine::Node>(engineCamera.Get()));
  if (!activeListener) activeListener = this;
}

Camera::Camera(const Camera& source)
    : GameObject(source),
      engineCamera(source.engineCamera->Clone()),
      fieldOfView(source.fieldOfView),
      removedFromWorld(source.removedFromWorld) {
  GetSceneNode()->AddChild(Core::SmartPtr<Engine::Node>(engineCamera.Get()));
  StartClonedScript(source);
}

// The listener must never outlive its camera.
Camera::~Camera() {
  // Does nothing if the camera has already left the world.
  Camera::RemoveFromWorld();
  // Still needed after the call above, which returns early for a removed camera:
  // MakeActiveListener or LoadActiveListener may have given it the role since.
  if (activeListener == this) activeListener = nullptr;
}

int Camera::VovoToLua(lua_State* L) { return PushToLua(L, "Camera"); }

Camera* Camera::Clone() const { return ENGINE_NEW Camera(*this); }

void Camera::RemoveFromWorld() {
  if (removedFromWorld) return;
  if (activeListener == this) activeListener = nullptr;
  // Set before the base class runs, so a nested call returns at once.
  removedFromWorld = 1;
  GameObject::RemoveFromWorld();
}

void Camera::Save(Core::File& file) {
  GameObject::Save(file);
  file.WriteValue(removedFromWorld);
  file.WriteValue(fieldOfView);
}

void Camera::Load(Core::File& file) {
  GameObject::Load(file);
  file.ReadValue(removedFromWorld);
  // Read into a local so that a failed stream leaves both copies of the field of view unchanged.
  float fov = fieldOfView;
  file.ReadValue(fov);
  if (!file.HasFailed()) SetFOV(fov);
}

void Camera::SaveActiveListener(Core::File& file) { file.WriteObject(activeListener); }

void Camera::LoadActiveListener(Core::File& file) {
  Core::Object* object = file.ReadObject();
  auto* camera = dynamic_cast<Camera*>(object);
  // A null reference is a valid record meaning no listener; an object of another class is an
  // error. Both end with a null role below.
  if (object && !camera) {
    file.RejectObject(object);
    file.MarkFailed();
  }
  activeListener = camera;
}

void Camera::SetFOV(float degrees) {
  fieldOfView = degrees;
  engineCamera->SetFOV(degrees);
}

void Camera::ComputeFrustum(Math::ViewFrustum& out, int width, int height) const {
  engineCamera->ComputeFrustum(out, width, height);
}

void Camera::ResetFreeFlyPose() {
  freeFlyPosition = Math::Vector3();
  freeFlyRotation = LookingDownZ();
}

void Camera::UpdateFromKeyboard() {
  Input::Keyboard* keyboard = Input::Keyboard::GetInstance();
  freeFlyRotation.Normalize();
  Math::Matrix4x4 r;
  Math::Quaternion::ToMatrix(freeFlyRotation, r);
  const Math::Vector3 forward = Direction(r, Math::Vector3(0.0f, 0.0f, -1.0f));
  const Math::Vector3 right = Direction(r, Math::Vector3(1.0f, 0.0f, 0.0f));
  const Math::Vector3 up = Direction(r, Math::Vector3(0.0f, 1.0f, 0.0f));
  auto pressed = [keyboard](int code) { return keyboard && keyboard->IsPressed(code); };

  const struct {
    int key;
    const Math::Vector3& along;
    float amount;
  } moves[] = {{Key::Up, forward, FreeFlyStep},           {Key::Down, forward, -FreeFlyStep},
               {Key::Letter('Q'), up, FreeFlyStep},      {Key::Letter('A'), up, -FreeFlyStep},
               {Key::Letter('X'), right, FreeFlyStep},   {Key::Letter('Z'), right, -FreeFlyStep}};
  // Held keys add up and opposite keys cancel. From the origin with no rotation, Up and Q together
  // give (0, 4, -4).
  for (const auto& move : moves) {
    if (pressed(move.key)) freeFlyPosition += move.along * move.amount;
  }
  // The order of the turns matters: quaternion products do not commute.
  const struct {
    int key;
    const Math::Vector3& axis;
    float degrees;
  } turns[] = {{Key::Letter('W'), right, -FreeFlyStep},  {Key::Letter('S'), right, FreeFlyStep},
               {Key::Right, up, FreeFlyStep},            {Key::Left, up, -FreeFlyStep},
               {Key::Letter('V'), forward, FreeFlyStep}, {Key::Letter('C'), forward, -FreeFlyStep}};
  for (const auto& turn : turns) {
    if (pressed(turn.key)) Turn(turn.axis, turn.degrees);
  }
  // Comes after the moves and turns so that it overrides them.
  if (pressed(Key::Letter('R'))) ResetFreeFlyPose();

  // The rotation applies first and the translation second, so the position is not itself rotated.
  GetSceneNode()->SetLocalTransform(
      Math::Matrix4x4::Translation(freeFlyPosition.x, freeFlyPosition.y, freeFlyPosition.z) * r);
}

}  // namespace Vantrel
