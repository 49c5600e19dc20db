/*
 * Cuts a sheet texture into equal cells, turns a list of durations into frames and builds the
 * engine animation from both. The constructor creates that engine animation on every path, so the
 * setters and GetFrameDelay use it without a null check.
 */
#include "Vantrel_SpriteAnimation.h"

#include <algorithm>

#include "Renderer_TextureManager.h"

namespace Vantrel {

SpriteAnimation::SpriteAnimation(const Core::String& texturePath, std::int32_t columns, std::int32_t rows,
                                 const std::vector<float>& frameDurations) {
  // A grid of no columns or rows would divide by zero: it is one cell wide or high.
  columns = std::max(columns, 1);
  rows = std::max(rows, 1);
  const Core::SmartPtr<Renderer::ITexture> texture = Renderer::TextureManager::CreateTexture(texturePath, true);
  // With no texture the frame size stays 0 and the texture name unset, yet the frames and the
  // engine animation are still built.
  if (texture) {
    frameWidth = texture->GetWidth() / columns;
    frameHeight = texture->GetHeight() / rows;
    textureName = texture->GetFileName();
  }
  frames.reserve(frameDurations.size());
  for (std::size_t i = 0; i < frameDurations.size(); ++i) {
    const auto index = static_cast<std::int32_t>(i);
    // With 4 columns, index 6 lands in column 2 of row 1.
    frames.push_back(Engine::AnimationFrame{index % columns, index / columns, frameDurations[i]});
  }
  engineAnimation = ENGINE_NEW Engine::SpriteAnimation(texture, frameWidth, frameHeight, frames);
}

int SpriteAnimation::VovoToLua(lua_State* L) { return PushToLua(L, "SpriteAnimation"); }

void SpriteAnimation::SetName(const Core::String& newName) {
  name = newName;
  engineAnimation->SetName(newName);
}

void SpriteAnimation::SetLoopStartingFrame(std::int32_t frame) {
  loopStartingFrame = frame;
  engineAnimation->SetLoopStartingFrame(frame);
}

void SpriteAnimation::SetLoopEndingFrame(std::int32_t frame) {
  loopEndingFrame = frame;
  engineAnimation->SetLoopEndingFrame(frame);
}

float SpriteAnimation::GetFrameDelay(std::int32_t frame) const {
  // Seen as unsigned, -1 becomes a huge number, so one comparison turns away negative indexes too.
  if (static_cast<std::uint32_t>(frame) >= static_cast<std::uint32_t>(GetFramesCount())) return 0.0f;
  return engineAnimation->GetFrame(frame)->duration;
}

}  // namespace Vantrel
