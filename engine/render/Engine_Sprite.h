#pragma once

#include <cstdint>
#include <vector>

#include "Core_Object.h"
#include "Core_String.h"
#include "Engine_Node.h"
#include "Engine_SpriteAnimation.h"
#include "Math_Color.h"
#include "Math_Frustum.h"
#include "Math_Matrix4x4.h"

namespace Engine {

// A textured quad the size of one frame of one of its animations, drawn at
// its parent's world transform. It advances its frame with time, loops or
// stops at the end, flips either way and is tinted by a colour (whose alpha
// is not drawn) and an opacity. A sprite without animations, or whose
// current animation has no frames, neither advances nor draws.
class Sprite : public Node {
  CORE_DECLARE_CLASS(Sprite)

 public:
  using AnimationList = std::vector<Core::SmartPtr<SpriteAnimation>>;

  // Stopped, looping, on frame 0 of animation 0, white.
  explicit Sprite(const AnimationList& animations);
  // For reading sprites back: no animations, black.
  Sprite();
  ~Sprite() override;

  // Shares the animation objects; copies the playing state.
  Sprite* Clone() const override;
  void Save(Core::File& file) override;
  // Appends the animations read; a count larger than the bytes left fails the stream.
  void Load(Core::File& file) override;

  // Only the callback and the frame advance: the sprite draws from its
  // parent's world transform and merges nothing.
  void Update(float dt) override;
  void Render(const Math::ViewFrustum&) override { Draw(); }
  void Draw() override;
  void DrawSubtree() override { Draw(); }

  std::int32_t GetAnimationsCount() const { return static_cast<std::int32_t>(animations.size()); }
  // The index must be valid.
  Core::SmartPtr<SpriteAnimation> GetAnimation(std::int32_t index) const {
    return animations[static_cast<std::size_t>(index)];
  }
  std::int32_t GetCurrentAnimationIndex() const { return currentAnimation; }
  std::int32_t GetCurrentFrameIndex() const { return currentFrame; }
  // Empty without a current animation.
  Core::String GetCurrentAnimationName() const;
  // Null without a current animation or frame.
  const AnimationFrame* GetCurrentFrame() const;

  // Indexes are compared unsigned, so a negative one is out of range and
  // ignored like any other.
  void SetCurrentAnimationIndex(std::int32_t index, bool force);
  // The first animation of that exact name; animation 0 when none has it.
  void SetCurrentAnimationByName(const Core::String& name, bool force);
  void SetCurrentFrameIndex(std::int32_t index, bool force);
  void GoToFirstFrame(bool force);
  void GoToLastFrame(bool force);

  // Starting again after a stop at the end goes back to frame 0; stopping
  // goes to frame 0 but keeps the time spent on the frame.
  void SetPlaying(bool play);
  void Pause();
  bool IsPlaying() const { return playing; }
  bool IsPaused() const { return paused; }
  bool IsEndOfAnimation() const { return endOfAnimation; }

  void SetLoop(bool value) { loop = value; }
  bool GetLoop() const { return loop; }
  // A negative speed is stored as 0.
  void SetAnimationSpeed(float speed) { animationSpeed = speed < 0.0f ? 0.0f : speed; }
  float GetAnimationSpeed() const { return animationSpeed; }
  void SetFlipHorizontal(bool flip) { flipHorizontal = flip; }
  bool GetFlipHorizontal() const { return flipHorizontal; }
  void SetFlipVertical(bool flip) { flipVertical = flip; }
  bool GetFlipVertical() const { return flipVertical; }
  void SetOpacity(float value) { opacity = value; }
  float GetOpacity() const { return opacity; }
  void SetColor(const Math::Color& value) { color = value; }
  const Math::Color& GetColor() const { return color; }
  float GetFrameTimer() const { return frameTimer; }
  // The time spent on the current frame and the end flag as a saved game
  // left them, so that a loaded sprite turns its frames when it would have.
  void RestoreFrameClock(float timer, bool ended) {
    frameTimer = timer;
    endOfAnimation = ended;
  }

  // The sprite's box in the world, from its parent's transform computed
  // afresh; visibility and the head-up-display flag play no part.
  void GetWorldBoundingVolume(Math::Frustum& out);

  // Maps the unit quad's texture coordinates onto the current frame's cell.
  Math::Matrix4x4 GetFrameTextureTransform() const;

 protected:
  Sprite(const Sprite& other);

 private:
  const SpriteAnimation* CurrentAnimation() const;
  // The frame-sized quad at `parentWorld`, flipped as asked.
  Math::Matrix4x4 QuadTransform(const Math::Matrix4x4& parentWorld) const;
  void Advance(float dt);

  AnimationList animations;
  Math::Color color = Math::Color(1.0f, 1.0f, 1.0f, 1.0f);
  float opacity = 1.0f;
  float frameTimer = 0.0f;
  float animationSpeed = 1.0f;
  std::int32_t currentFrame = 0;
  std::int32_t currentAnimation = 0;
  bool endOfAnimation = false;
  bool loop = true;
  bool playing = false;
  bool paused = false;
  bool flipHorizontal = false;
  bool flipVertical = false;
};

}  // namespace Engine
