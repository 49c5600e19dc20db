#pragma once

#include <cstdint>
#include <vector>

#include "Core_Object.h"
#include "Core_String.h"
#include "Engine_SpriteAnimation.h"

namespace Vantrel {

// One animation cut from a sprite sheet: the sheet's texture (shared through
// the texture cache with every animation of the same path), a grid of equal
// cells and a showing time per frame. Frames run along a row from left to
// right, then down to the next row; cells past the last duration stay unused.
// Builders make one per animation, name it and hand a list of them to a
// sprite, which keeps only the engine animations: this object is a building
// block, never saved or registered.
class SpriteAnimation : public Core::Object {
 public:
  // `texturePath` is the sheet's full path (the executable's folder +
  // "\Resources\Animations\" + file name). Fewer than one column or row counts
  // as one. Frame sizes are the texture's size divided by the grid, the
  // remainder pixels dropped.
  SpriteAnimation(const Core::String& texturePath, std::int32_t columns, std::int32_t rows,
                  const std::vector<float>& frameDurations);
  SpriteAnimation(const SpriteAnimation&) = delete;
  SpriteAnimation& operator=(const SpriteAnimation&) = delete;
  ~SpriteAnimation() override = default;

  int VovoToLua(lua_State* L) override;

  // Sprites pick animations by this name.
  void SetName(const Core::String& newName);
  const Core::String& GetName() const { return engineAnimation->GetName(); }
  // Kept here and in the engine animation; the engine animation's are the
  // ones sprites play by (a fresh one loops over all its frames).
  void SetLoopStartingFrame(std::int32_t frame);
  std::int32_t GetLoopStartingFrame() const { return engineAnimation->GetLoopStartingFrame(); }
  void SetLoopEndingFrame(std::int32_t frame);
  std::int32_t GetLoopEndingFrame() const { return engineAnimation->GetLoopEndingFrame(); }
  std::int32_t GetFramesCount() const { return engineAnimation->GetFramesCount(); }
  // Seconds at speed 1; 0 for an index naming no frame.
  float GetFrameDelay(std::int32_t frame) const;
  std::int32_t GetFrameWidth() const { return frameWidth; }
  std::int32_t GetFrameHeight() const { return frameHeight; }
  const Core::String& GetTextureName() const { return textureName; }
  const std::vector<Engine::AnimationFrame>& GetFrames() const { return frames; }
  Engine::SpriteAnimation* GetEngineAnimation() const { return engineAnimation.Get(); }

 private:
  Core::SmartPtr<Engine::SpriteAnimation> engineAnimation;
  std::vector<Engine::AnimationFrame> frames;
  Core::String textureName;
  Core::String name;
  std::int32_t frameWidth = 0;
  std::int32_t frameHeight = 0;
  std::int32_t loopStartingFrame = 0;
  std::int32_t loopEndingFrame = 0;
};

}  // namespace Vantrel
