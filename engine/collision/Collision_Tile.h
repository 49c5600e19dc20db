#pragma once

#include <cstdint>

#include "Collision_PoolVector.h"
#include "Core_Base.h"

struct lua_State;
class LuaScript;

namespace Core {
class File;
}

namespace Collision2D {

// An animated entry of a tile map: a cell that points at it reports the id of
// its current frame. Frames advance by their durations (seconds) while the
// tile is activated and has more than one frame.
class Tile final : public Core::Base {
 public:
  // Frame count, current frame, elapsed time, activated flag.
  static constexpr int MinimumFileBytes = 4 + 4 + 4 + 1;
  // Image, duration, id of one frame.
  static constexpr int FrameFileBytes = 4 + 4 + 1;
  // The id of a tile without frames, as of a cell without a tile.
  static constexpr std::uint8_t NoId = 255;

  Tile() = default;
  Tile(const Tile&) = default;
  Tile& operator=(const Tile&) = default;

  virtual LuaScript* GetScript();
  virtual int VovoToLua(lua_State* L);

  // Copies `count` frames from the three arrays and starts the animation
  // afresh: frame 0, nothing elapsed, activated.
  void SetInformation(std::int32_t count, const std::int32_t* images, const float* durations,
                      const std::uint8_t* ids);

  // At most one frame per update; the time beyond the frame's duration is
  // dropped, so the next frame counts from 0.
  void Update(float dt);

  std::int32_t GetFrameCount() const { return frameCount; }
  std::int32_t GetCurrentFrame() const { return currentFrame; }
  float GetElapsed() const { return elapsed; }
  bool IsActivated() const { return activated != 0; }
  void SetActivated(bool value) { activated = value ? 1 : 0; }
  // NoId and image 0 for a tile without frames.
  std::uint8_t GetCurrentId() const;
  std::int32_t GetCurrentImage() const;
  const PoolVector<std::int32_t>& GetImages() const { return images; }
  const PoolVector<float>& GetDurations() const { return durations; }
  const PoolVector<std::uint8_t>& GetIds() const { return ids; }

  // int32 frame count; per frame int32 image, float duration, u8 id; int32
  // current frame; float elapsed; u8 activated.
  void Save(Core::File& file) const;
  // Frames are bounded by the bytes left and by `maximumFrames`, the current
  // frame must name one of them (0 without frames); anything else, or a short
  // record, fails the stream and leaves the tile as it was.
  bool Load(Core::File& file, std::int32_t maximumFrames);

 private:
  PoolVector<std::int32_t> images;
  PoolVector<float> durations;
  PoolVector<std::uint8_t> ids;
  std::int32_t frameCount = 0;
  std::int32_t currentFrame = 0;
  float elapsed = 0.0f;
  std::uint8_t activated = 0;
};

}  // namespace Collision2D
