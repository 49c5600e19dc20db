/*
 * Draws the level through one camera into a rectangle of the window. Rectangle and clear colour
 * live in the engine viewport, while the name, the background's path and the camera are kept here.
 * Save and Load handle the fields in one order, and Load applies the rectangle through Set, so
 * stored sizes are clamped like others.
 */
#include "Vantrel_Viewport.h"

#include <algorithm>

#include "Core_File.h"
#include "Core_StoredPath.h"
#include "Engine_SceneGraph.h"
#include "Vantrel_ManagedObjects.h"
#include "Vantrel_RunningGame.h"

namespace Vantrel {

CORE_REGISTER_CLASS(Viewport, "Vantrel::Viewport")

namespace {

int NotNegative(int size) { return std::max(size, 0); }

}  // namespace

Viewport::Viewport(int x, int y, int width, int height)
    : engineViewport(ENGINE_NEW Engine::Viewport(x, y, NotNegative(width), NotNegative(height), 0)) {}

int Viewport::VovoToLua(lua_State* L) { return PushToLua(L, "Viewport"); }

// Goes through the setters for their clamping: Set(10, 20, -5, 100) leaves a rectangle 0 wide and
// 100 high at (10, 20).
void Viewport::Set(int x, int y, int width, int height) {
  SetPosition(x, y);
  SetWidth(width);
  SetHeight(height);
}

void Viewport::SetPosition(int x, int y) {
  engineViewport->SetX(x);
  engineViewport->SetY(y);
}

void Viewport::SetWidth(int width) { engineViewport->SetWidth(NotNegative(width)); }
void Viewport::SetHeight(int height) { engineViewport->SetHeight(NotNegative(height)); }

void Viewport::SetBackground(const Core::String& path) {
  background = path;
  engineViewport->SetBackgroundTexture(path);
}

void Viewport::Render() {
  // The reference keeps a removed camera in memory, so a pointer that is not null does not prove
  // the camera is still in the world.
  if (!camera || camera->IsRemoved()) return;
  const RunningGame* game = GetRunningGame();
  Engine::SceneGraph* scene = game ? game->GetSceneGraph() : nullptr;
  if (!scene) return;
  scene->RenderView(Core::SmartPtr<Engine::Camera>(camera->GetEngineCamera()), engineViewport);
}

void Viewport::SetCamera(Camera* newCamera) {
  // A refused camera leaves the present one in place; null skips the check and clears the camera.
  if (newCamera && CheckHoldingLink(*this, *newCamera).refusal) return;
  camera = newCamera;
}

void Viewport::Save(Core::File& file) {
  file << name;
  file.WriteObject(camera.Get());
  for (const std::int32_t v : {GetX(), GetY(), GetWidth(), GetHeight()}) file.WriteValue(v);
  file << GetClearColor();
  // The level's name is stored because only the background's file name follows, and Load needs
  // both to build the path again.
  file << GetCurrentLevelName();
  file << Core::GetFileName(background);
}

void Viewport::Load(Core::File& file) {
  file >> name;
  Core::ReadSmartPtr(file, camera);
  std::int32_t rectangle[4] = {0, 0, 0, 0};
  for (std::int32_t& v : rectangle) file.ReadValue(v);
  Math::Color color(0.0f, 0.0f, 0.0f, 1.0f);
  file >> color;
  Core::String levelName;
  Core::String backgroundName;
  file >> levelName;
  file >> backgroundName;
  // Name and camera are already replaced here; rectangle, colour and background change only after
  // a complete read.
  if (file.HasFailed()) return;
  Set(rectangle[0], rectangle[1], rectangle[2], rectangle[3]);
  SetClearColor(color);
  if (backgroundName.empty()) return;
  // Both names come from the record: only the background's last component
  // is looked for, and a level name that would lead out of the backgrounds
  // folder is not opened; the background is then a missing image.
  const Core::String backgroundFile = Core::StoredFileName(backgroundName);
  if (!Core::IsStoredFileName(levelName) || backgroundFile.empty()) {
    // Keeping the stored name lets a later Save write its file name again, although no picture was
    // loaded.
    background = backgroundName;
    engineViewport->SetBackgroundTexture(Core::String());
    return;
  }
  // Level "level3" with "sky.png" gives "\Resources\Viewports Backgrounds\level3\sky.png" under
  // the game's directory.
  SetBackground(RunningGame::GetDirectory() + "\\Resources\\Viewports Backgrounds\\" + levelName + "\\" +
                backgroundFile);
}

}  // namespace Vantrel
