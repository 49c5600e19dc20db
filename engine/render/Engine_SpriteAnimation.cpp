#include "Engine_SpriteAnimation.h"

#include "Core_File.h"
#include "Core_StoredPath.h"
#include "Renderer_TextureManager.h"

namespace Engine {
namespace {

constexpr int FrameFileBytes = 12;

const Core::String* texturePathBase = nullptr;

// Sheets are found again under the application's texture folder, whatever
// folder they were first loaded from.
Core::String SheetPath(const Core::String& fileName) {
  const Core::String base = texturePathBase ? *texturePathBase : Core::String();
  return base + "\\" + fileName;
}

}  // namespace

CORE_REGISTER_CLASS(SpriteAnimation, "Engine::SpriteAnimation")

SpriteAnimation::SpriteAnimation() = default;

SpriteAnimation::SpriteAnimation(const Core::SmartPtr<Renderer::ITexture>& texture, std::int32_t frameWidth,
                                 std::int32_t frameHeight, const std::vector<AnimationFrame>& frames)
    : frames(frames),
      texture(texture),
      loopEndingFrame(frames.empty() ? 0 : static_cast<std::int32_t>(frames.size()) - 1),
      frameWidth(frameWidth),
      frameHeight(frameHeight) {
  FillCellsApart();
}

SpriteAnimation::~SpriteAnimation() = default;

void SpriteAnimation::SetTexturePathBase(const Core::String* base) { texturePathBase = base; }

void SpriteAnimation::Save(Core::File& file) {
  file.WriteValue(static_cast<std::int32_t>(frames.size()));
  for (const AnimationFrame& frame : frames) {
    file.WriteValue(frame.column);
    file.WriteValue(frame.row);
    file.WriteValue(frame.duration);
  }
  file << name;
  file << (texture ? Core::GetFileName(texture->GetFileName()) : Core::String());
  file.WriteValue(loopStartingFrame);
  file.WriteValue(loopEndingFrame);
  file.WriteValue(frameWidth);
  file.WriteValue(frameHeight);
}

void SpriteAnimation::Load(Core::File& file) {
  std::int32_t count = 0;
  if (!file.ReadCount(count, FrameFileBytes)) return;
  frames.reserve(frames.size() + static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    AnimationFrame frame;
    file.ReadValue(frame.column);
    file.ReadValue(frame.row);
    file.ReadValue(frame.duration);
    frames.push_back(frame);
  }
  file >> name;
  Core::String sheet;
  file >> sheet;
  // An animation saved without a sheet comes back without one rather than
  // with the cache's placeholder for a missing file. Only the name's last
  // component is looked for in the texture folder; a name with none that
  // could be opened is missing too, and the cache's name for no file gives
  // the placeholder without a look at the file system.
  if (!sheet.empty() && !file.HasFailed()) {
    const Core::String sheetFile = Core::StoredFileName(sheet);
    const Core::String path = sheetFile.empty() ? Core::String() : SheetPath(sheetFile);
    texture = Renderer::TextureManager::CreateTexture(path, true);
  }
  file.ReadValue(loopStartingFrame);
  file.ReadValue(loopEndingFrame);
  file.ReadValue(frameWidth);
  file.ReadValue(frameHeight);
  if (!file.HasFailed()) FillCellsApart();
}

void SpriteAnimation::FillCellsApart() const {
  if (!texture || frameWidth <= 0 || frameHeight <= 0) return;
  if (frameWidth >= texture->GetWidth() && frameHeight >= texture->GetHeight()) return;
  texture->FillCellsApart(frameWidth, frameHeight);
}

}  // namespace Engine
