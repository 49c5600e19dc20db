#pragma once

#include "Core_Object.h"
#include "Core_String.h"
#include "Engine_TextRenderContext.h"
#include "Math_Point2D.h"
#include "Renderer_ITexture.h"

namespace GUI {

// One pointer image with a hot spot, drawn by the GUI itself at the mouse
// position, on top of every other screen object.
class Cursor : public Core::Object {
  CORE_DECLARE_CLASS(Cursor)

 public:
  // The pointer is always drawn this size, whatever the image's.
  static constexpr float Size = 32.0f;

  // An empty path loads nothing: the registry's cursor waits for Load.
  explicit Cursor(const Core::String& path = Core::String());

  // Offset from the image's bottom-left corner to the pointing point, y up.
  void SetHotSpot(const Math::Point2D& value) { hotSpot = value; }
  const Math::Point2D& GetHotSpot() const { return hotSpot; }
  const Core::String& GetImagePath() const { return imagePath; }
  const Core::SmartPtr<Renderer::ITexture>& GetTexture() const { return texture; }
  const Core::SmartPtr<Engine::TextRenderContext>& GetRenderContext() const { return renderContext; }

  // Queues the pointer with its hot spot on `mousePosition`, clipped at the
  // screen's edge (never moved inside). `dt` is not used. Nothing without a
  // published drawing object or an image.
  void Draw(const Math::Point2D& mousePosition, float dt);

  // The hot spot and the image path; Load fetches the image again.
  void Save(Core::File& file) override;
  void Load(Core::File& file) override;

 private:
  // The image of imagePath, read from openedPath: a record's path may be
  // refused, and the empty name reads as a missing file.
  void LoadImage(const Core::String& openedPath);

  Math::Point2D hotSpot;
  Core::String imagePath;
  Core::SmartPtr<Renderer::ITexture> texture;
  Core::SmartPtr<Engine::TextRenderContext> renderContext;
};

// Holds the one cursor that is shown and draws it every step. The newest
// manager is the global one until it is destroyed.
class CursorManager : public Core::Object {
  CORE_DECLARE_CLASS(CursorManager)

 public:
  CursorManager();
  ~CursorManager() override;

  // The global manager, or null.
  static CursorManager* GetInstance();

  // None draws no pointer.
  void SetCursor(Cursor* cursor) { currentCursor = cursor; }
  const Core::SmartPtr<Cursor>& GetCursor() const { return currentCursor; }
  // Draws the current cursor at the mouse position.
  void Update(float dt);

  // The current cursor as an object reference: a cursor shared with other
  // owners is written once per file.
  void Save(Core::File& file) override;
  void Load(Core::File& file) override;

 private:
  Core::SmartPtr<Cursor> currentCursor;
};

}  // namespace GUI
