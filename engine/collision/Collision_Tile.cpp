/*
 * Runs a frame animation held in three parallel arrays of images, durations and ids, and puts it
 * on file. SetInformation or Load fills the arrays to the length of the frame count, Update moves
 * the current frame, and the getters index the arrays with it, so count, arrays and current frame
 * must change together.
 */
#include "Collision_Tile.h"

#include <utility>

#include "Core_File.h"
#include "Math_Geometry2D.h"

namespace Collision2D {

LuaScript* Tile::GetScript() { return nullptr; }

int Tile::VovoToLua(lua_State* L) {
  Math::PushGeometryToLua(L, this, "Tile");
  return 1;
}

void Tile::SetInformation(std::int32_t count, const std::int32_t* newImages, const float* newDurations,
                          const std::uint8_t* newIds) {
  // A zero or negative count becomes 0 frames, which empties the arrays; otherwise each source
  // must hold at least count elements.
  const std::size_t frames = count > 0 ? static_cast<std::size_t>(count) : 0;
  images.assign(newImages, newImages + frames);
  durations.assign(newDurations, newDurations + frames);
  ids.assign(newIds, newIds + frames);
  frameCount = static_cast<std::int32_t>(frames);
  currentFrame = 0;
  elapsed = 0.0f;
  activated = 1;
}

void Tile::Update(float dt) {
  if (!activated || frameCount <= 1) return;
  elapsed += dt;
  // With a duration of 0.1 and a dt of 0.25 the tile moves one frame on and the remaining 0.15 is
  // lost. After the last frame of three, (2 + 1) % 3 returns to frame 0.
  if (durations[static_cast<std::size_t>(currentFrame)] <= elapsed) {
    elapsed = 0.0f;
    currentFrame = (currentFrame + 1) % frameCount;
  }
}

std::uint8_t Tile::GetCurrentId() const {
  return frameCount > 0 ? ids[static_cast<std::size_t>(currentFrame)] : NoId;
}

std::int32_t Tile::GetCurrentImage() const {
  return frameCount > 0 ? images[static_cast<std::size_t>(currentFrame)] : 0;
}

void Tile::Save(Core::File& file) const {
  file.WriteValue(frameCount);
  for (std::size_t k = 0; k < static_cast<std::size_t>(frameCount); ++k) {
    file.WriteValue(images[k]);
    file.WriteValue(durations[k]);
    file.WriteValue(ids[k]);
  }
  file.WriteValue(currentFrame);
  file.WriteValue(elapsed);
  file.WriteValue(activated);
}

bool Tile::Load(Core::File& file, std::int32_t maximumFrames) {
  Tile loaded;
  if (!file.ReadCount(loaded.frameCount, FrameFileBytes)) return false;
  if (loaded.frameCount > maximumFrames) {
    file.MarkFailed();
    return false;
  }
  const auto frames = static_cast<std::size_t>(loaded.frameCount);
  loaded.images.resize(frames);
  loaded.durations.resize(frames);
  loaded.ids.resize(frames);
  for (std::size_t k = 0; k < frames; ++k) {
    file.ReadValue(loaded.images[k]);
    file.ReadValue(loaded.durations[k]);
    file.ReadValue(loaded.ids[k]);
  }
  file.ReadValue(loaded.currentFrame);
  file.ReadValue(loaded.elapsed);
  file.ReadValue(loaded.activated);
  if (file.HasFailed()) return false;
  // Without frames the only index accepted is 0, the value a fresh tile has.
  const std::int32_t lastFrame = loaded.frameCount > 0 ? loaded.frameCount - 1 : 0;
  if (loaded.currentFrame < 0 || loaded.currentFrame > lastFrame) {
    file.MarkFailed();
    return false;
  }
  *this = std::move(loaded);
  return true;
}

}  // namespace Collision2D
