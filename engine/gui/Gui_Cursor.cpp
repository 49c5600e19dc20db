#include "Gui_Cursor.h"

#include <limits>

#include "Core_File.h"
#include "Core_StoredPath.h"
#include "Gui_Graphics.h"
#include "Renderer_TextureManager.h"

namespace GUI {
namespace {

CursorManager* managerInstance = nullptr;

}  // namespace

CORE_REGISTER_CLASS(Cursor, "GUI::Cursor")
CORE_REGISTER_CLASS(CursorManager, "GUI::CursorManager")

Cursor::Cursor(const Core::String& path) : imagePath(path) { LoadImage(imagePath); }

void Cursor::LoadImage(const Core::String& openedPath) {
  texture = imagePath.empty() ? nullptr : Renderer::TextureManager::CreateTexture(openedPath, true).Get();
  renderContext = ENGINE_NEW Engine::TextRenderContext();
}

void Cursor::Draw(const Math::Point2D& mousePosition, float /*dt*/) {
  Graphics* graphics = Graphics::GetInstance();
  if (!graphics || !texture) return;
  graphics->Reset();
  // After every other screen object: the queue draws by ascending depth.
  graphics->SetDepth(std::numeric_limits<float>::max());
  const TRectangle rectangle(mousePosition.x - hotSpot.x, mousePosition.y - hotSpot.y, Size, Size);
  graphics->DrawImage(renderContext, rectangle, texture);
  graphics->Submit(renderContext);
}

void Cursor::Save(Core::File& file) {
  file << hotSpot << imagePath;
}

void Cursor::Load(Core::File& file) {
  file >> hotSpot >> imagePath;
  // The record's path is kept for the next save, but opened only inside the
  // game's resources: anything else is a missing image.
  LoadImage(Core::PathIfInsideResources(imagePath));
}

CursorManager::CursorManager() { managerInstance = this; }

CursorManager::~CursorManager() {
  // A manager made and dropped on its own (by the registry, say) must not
  // leave the global pointing at freed memory.
  if (managerInstance == this) managerInstance = nullptr;
}

CursorManager* CursorManager::GetInstance() { return managerInstance; }

void CursorManager::Update(float dt) {
  if (currentCursor) currentCursor->Draw(GetMousePosition(), dt);
}

void CursorManager::Save(Core::File& file) { file.WriteObject(currentCursor.Get()); }

void CursorManager::Load(Core::File& file) { Core::ReadSmartPtr(file, currentCursor); }

}  // namespace GUI
