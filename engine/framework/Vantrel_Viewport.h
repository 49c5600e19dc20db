#pragma once

#include <cstdint>

#include "Core_Object.h"
#include "Core_String.h"
#include "Engine_Viewport.h"
#include "Math_Color.h"
#include "Math_Point2D.h"
#include "Vantrel_Camera.h"

namespace Vantrel {

// A rectangle of the window (pixels, y up from the bottom row) through which
// the level is drawn, seen through one camera. A plain counted object: no
// place in the world, no update, no id. Width and height are never negative:
// every setter takes a negative size as 0.
//
// The viewport holds its camera by counted reference and draws nothing
// through a camera that has left the world, so destroying the camera of a
// viewport can neither leave a dangling pointer nor show a dead view.
class Viewport : public Core::Object {
  CORE_DECLARE_CLASS(Viewport)

 public:
  Viewport(int x = 0, int y = 0, int width = 800, int height = 600);
  Viewport(const Viewport&) = delete;
  Viewport& operator=(const Viewport&) = delete;

  int VovoToLua(lua_State* L) override;
  // Name, camera reference, x, y, width, height (int32), clear colour (four
  // f32), the current level's name, the background's file name.
  void Save(Core::File& file) override;
  // The background is looked for under the level's own folder of viewport
  // backgrounds beside the executable.
  void Load(Core::File& file) override;

  int GetX() const { return engineViewport->GetX(); }
  int GetY() const { return engineViewport->GetY(); }
  int GetWidth() const { return engineViewport->GetWidth(); }
  int GetHeight() const { return engineViewport->GetHeight(); }
  Math::Point2D GetPosition() const {
    return Math::Point2D(static_cast<float>(GetX()), static_cast<float>(GetY()));
  }
  void Set(int x, int y, int width, int height);
  void SetPosition(int x, int y);
  void SetWidth(int width);
  void SetHeight(int height);

  void SetClearColor(const Math::Color& color) { engineViewport->SetClearColor(color); }
  const Math::Color& GetClearColor() const { return engineViewport->GetClearColor(); }
  void SetName(const Core::String& text) { name = text; }
  const Core::String& GetName() const { return name; }
  // Keeps the path and has the engine viewport load the picture.
  void SetBackground(const Core::String& path);
  const Core::String& GetBackground() const { return background; }
  // A camera that holds the viewport already (a script's camera managing
  // it) is refused: the two would keep each other for ever.
  void SetCamera(Camera* newCamera);
  Camera* GetCamera() const { return camera.Get(); }
  Engine::Viewport* GetEngineViewport() const { return engineViewport.Get(); }

  // The game's scene graph draws the scene through the camera into the
  // rectangle; nothing without a camera in the world or without a game.
  // What it draws is the state the last step left, so it takes no time.
  void Render();

 private:
  Core::SmartPtr<Engine::Viewport> engineViewport;
  Core::String name;
  Core::String background;
  Core::SmartPtr<Camera> camera;
};

}  // namespace Vantrel
