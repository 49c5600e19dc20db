#pragma once

#include <cstdint>
#include <vector>

#include "Core_Object.h"
#include "Core_String.h"
#include "Renderer_ITexture.h"

namespace Engine {

// One cell of a sprite sheet and how long it shows, in seconds at speed 1.
// 12 bytes on file: column, row, duration.
struct AnimationFrame {
  std::int32_t column = 0;
  std::int32_t row = 0;
  float duration = 0.0f;
};

// A sprite sheet cut into equal frames, the frames in showing order, a name
// and a loop range. Animations are shared: every sprite made from one holds
// the same object.
class SpriteAnimation : public Core::Object {
  CORE_DECLARE_CLASS(SpriteAnimation)

 public:
  // Frame sizes in pixels; the loop covers every frame.
  SpriteAnimation(const Core::SmartPtr<Renderer::ITexture>& texture, std::int32_t frameWidth,
                  std::int32_t frameHeight, const std::vector<AnimationFrame>& frames);
  SpriteAnimation();
  ~SpriteAnimation() override;

  // The sheet is written as its file name without the folder.
  void Save(Core::File& file) override;
  // Appends the frames read and takes the sheet from the texture cache under
  // the rendering application's texture folder. Frame counts larger than the
  // bytes left fail the stream.
  void Load(Core::File& file) override;

  // The texture folder that Load finds sheets under. The rendering
  // application, which sits above the renderer, points this at its own folder
  // while it runs; null (no application) means the bare name.
  static void SetTexturePathBase(const Core::String* base);

  void SetName(const Core::String& newName) { name = newName; }
  const Core::String& GetName() const { return name; }
  std::int32_t GetFramesCount() const { return static_cast<std::int32_t>(frames.size()); }
  // The index must be valid.
  const AnimationFrame* GetFrame(std::int32_t index) const { return &frames[static_cast<std::size_t>(index)]; }
  AnimationFrame* GetFrame(std::int32_t index) { return &frames[static_cast<std::size_t>(index)]; }
  std::int32_t GetFrameWidth() const { return frameWidth; }
  std::int32_t GetFrameHeight() const { return frameHeight; }
  Core::SmartPtr<Renderer::ITexture> GetTexture() const { return texture; }

  void SetLoopStartingFrame(std::int32_t frame) { loopStartingFrame = frame; }
  std::int32_t GetLoopStartingFrame() const { return loopStartingFrame; }
  void SetLoopEndingFrame(std::int32_t frame) { loopEndingFrame = frame; }
  std::int32_t GetLoopEndingFrame() const { return loopEndingFrame; }

 private:
  // Tells a sheet of more than one frame's cell its cells, so that its
  // transparent fill keeps them apart (ITexture::FillCellsApart). The other
  // half, holding each frame's samples inside its cell, is the draw's
  // (Sprite::Draw names the cell's inner sides, the render queue holds them).
  void FillCellsApart() const;

  std::vector<AnimationFrame> frames;
  Core::String name;
  Core::SmartPtr<Renderer::ITexture> texture;
  std::int32_t loopStartingFrame = 0;
  std::int32_t loopEndingFrame = 0;
  std::int32_t frameWidth = 0;
  std::int32_t frameHeight = 0;
};

}  // namespace Engine
