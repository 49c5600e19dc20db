#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Core_Object.h"
#include "Core_String.h"
#include "Engine_Sprite.h"
#include "Math_Color.h"
#include "Vantrel_Circle.h"
#include "Vantrel_GameObject.h"
#include "Vantrel_Line.h"
#include "Vantrel_SpriteAnimation.h"

namespace Collision2D {
class DynamicObject;
}

namespace Vantrel {

class Level;
class Viewport;

// The animated game object. Its engine sprite, a child of the object's scene
// node, draws the current frame and advances it in the scene graph's update,
// after physics and collision; the sprite hands the current animation, frame
// and flips to its collision object at the start of its own Update. The
// collision shape therefore shows the frame the picture showed one step
// before: after any change both agree one step late.
//
// With a collision actor index set, the sprite can show its collision
// geometry and bounding rectangle as lines and circles of its layer; they
// appear at the next Update after being switched on, follow the pose, and go
// when switched off or when the sprite leaves the world.
class Sprite : public GameObject {
  CORE_DECLARE_CLASS(Sprite)

 public:
  using AnimationList = std::vector<Core::SmartPtr<SpriteAnimation>>;

  // For the class registry and the game classes' loading constructors: no
  // engine sprite until Load. Until then the playback operations do nothing
  // and the getters answer 0 or false.
  Sprite();
  // From the animations, in order: the engine sprite keeps their engine
  // animations and stands stopped on frame 0 of animation 0, looping.
  explicit Sprite(const AnimationList& animations);
  // A clone of the source's engine sprite (shared animations, copied playback
  // state); the actor index, display switches and colours of the source, but
  // no display objects: the copy makes its own at its first Update.
  Sprite(const Sprite& source);
  Sprite& operator=(const Sprite&) = delete;
  ~Sprite() override;

  int VovoToLua(lua_State* L) override;
  Sprite* Clone() const override;
  // The game-object record, then the animations, the playback state, the
  // actor index and the collision-data display (not the rectangle's); last
  // the time spent on the current frame and the end flag, without which a
  // loaded game's animations, and the collision frames they pick, would
  // turn later than the saved game's.
  void Save(Core::File& file) override;
  // Animations are found again under the executable's "\Resources\Animations"
  // folder. A reference that is not an engine animation fails the stream.
  void Load(Core::File& file) override;
  // After the game object's sync record: animation name, animation and frame
  // indexes (i32), both flips and the HUD flag (u8). A received sync stops
  // the animation: a copy shows only the frames its host sends.
  void NetworkSyncSend(Core::File& file) override;
  void NetworkSyncReceive(Core::File& file) override;

  // Collision frame, debug display, then the game object's update.
  void Update(float dt) override;
  void OnUpdate(float dt) override { GameObject::OnUpdate(dt); }
  void ClassUpdate(float dt) override;
  // The display objects go with the sprite.
  void RemoveFromWorld() override;

  // --- Playback ---------------------------------------------------------------
  // True plays (from frame 0 after a finished non-looping run), false stops on frame 0.
  void SetPlaying(bool play);
  bool IsPlaying() const;
  void Pause();
  bool IsPaused() const;
  void SetLoop(bool loop);
  bool GetLoop() const;
  // A negative speed is stored as 0, which holds the frame.
  void SetAnimationSpeed(float speed);
  float GetAnimationSpeed() const;
  // Nothing when `index` is already current, forced or not; an index naming
  // no animation is ignored.
  void SetCurrentAnimationIndex(std::int32_t index, bool force);
  std::int32_t GetCurrentAnimationIndex() const;
  // The first animation of that name (animation 0 when none has it), when it
  // differs from the current animation's name.
  void SetCurrentAnimationName(const Core::String& animationName, bool force);
  Core::String GetCurrentAnimationName() const;
  // Nothing when `frame` is already current; a frame out of range is ignored.
  void SetCurrentFrameIndex(std::int32_t frame, bool force);
  std::int32_t GetCurrentFrameIndex() const;
  void GoToFirstFrame(bool force);
  void GoToLastFrame(bool force);
  bool IsEndOfAnimation() const;
  // Applied only when different from the current flag.
  void SetFlipHorizontal(bool flip);
  void SetFlipVertical(bool flip);
  bool GetFlipHorizontal() const;
  bool GetFlipVertical() const;
  void SetHUDObject(bool hud);
  bool IsHUDObject() const;

  std::int32_t GetAnimationsCount() const;
  // 0 for an animation or frame index that names nothing.
  std::int32_t GetFramesCount(std::int32_t animation) const;
  std::int32_t GetFrameWidth(std::int32_t animation) const;
  std::int32_t GetFrameHeight(std::int32_t animation) const;
  float GetFrameDelay(std::int32_t animation, std::int32_t frame) const;
  float GetCurrentFrameDelay() const;
  Engine::Sprite* GetEngineSprite() const { return engineSprite.Get(); }

  // False without a viewport or camera, and when the sprite's box lies wholly
  // outside the camera's view of the viewport.
  bool IsInViewport(const Viewport* viewport) const;

  // --- Collision actor and debug display -------------------------------------
  // The position of the collision object's actor in the game's collision-asset
  // list; -1 for none, which also keeps the debug display off.
  void SetCollisionActorIndex(std::int32_t index) { collisionActorIndex = index; }
  std::int32_t GetCollisionActorIndex() const { return collisionActorIndex; }
  // Switching on takes effect at the next Update; switching off destroys
  // every display object made for it at once.
  void SetVisibleCollisionData(bool visible);
  bool GetVisibleCollisionData() const { return collisionDataVisible != 0; }
  void SetVisibleBoundingRectangle(bool visible);
  bool GetVisibleBoundingRectangle() const { return boundingRectangleVisible != 0; }
  // Taken by the display at its next update.
  void SetCollisionDataColor(const Math::Color& color) { collisionDataColor = color; }
  const Math::Color& GetCollisionDataColor() const { return collisionDataColor; }
  void SetBoundingRectangleColor(const Math::Color& color) { boundingRectangleColor = color; }
  const Math::Color& GetBoundingRectangleColor() const { return boundingRectangleColor; }
  std::int32_t GetSegmentsShown() const { return segmentsShown; }
  std::int32_t GetCirclesShown() const { return circlesShown; }
  const std::vector<Core::SmartPtr<Line>>& GetSegmentDisplayLines() const { return segmentLines; }
  const std::vector<Core::SmartPtr<Circle>>& GetCircleDisplayObjects() const { return displayCircles; }
  // Top, right, bottom, left; null until made.
  Line* GetBoundingRectangleLine(int side) const { return rectangleLines[static_cast<std::size_t>(side)].Get(); }

  // --- Collided objects in saved games ------------------------------------
  // One u32 per bounding-rectangle result of the last collision step, then
  // one per geometry result: the other object's id, or GoneObjectId when it
  // has left the world. No count: the results restored with the collision
  // engine give it back. Both are part of the level's record and live with it
  // (Vantrel_Level.cpp).
  static constexpr std::uint32_t GoneObjectId = 0xFFFFFFFFu;
  void SaveCollidedSpriteIds(Core::File& file) const;
  // Points each result at the sprite of the id read: bounding-rectangle
  // results look in every layer of `level` in order, geometry results only
  // in this sprite's own layer. Anything else (a gone object, another kind)
  // gives null.
  void LoadCollidedSpriteIds(Core::File& file, const Level* level);

 private:
  // Hangs `sprite` under the scene node in place of the current engine sprite.
  void AttachEngineSprite(Engine::Sprite* sprite);
  void UpdateDisplay(const Collision2D::DynamicObject& collisionObject);
  void ShowSegments(const Collision2D::DynamicObject& collisionObject);
  void ShowCircles(const Collision2D::DynamicObject& collisionObject);
  void ShowBoundingRectangle(const Collision2D::DynamicObject& collisionObject);
  // A display object just made: above the sprite, visible, in `color`, in the sprite's layer.
  void AddDisplayObject(GameObject& object, const Math::Color& color);
  void DestroyCollisionDisplay();
  void DestroyBoundingRectangleDisplay();
  const Engine::SpriteAnimation* EngineAnimation(std::int32_t animation) const;

  Core::SmartPtr<Engine::Sprite> engineSprite;
  std::int32_t collisionActorIndex = -1;
  // Counted: the layer holds them too, but a display object destroyed by
  // someone else must not leave the sprite pointing at freed memory.
  std::vector<Core::SmartPtr<Line>> segmentLines;
  std::vector<Core::SmartPtr<Circle>> displayCircles;
  std::int32_t segmentsShown = 0;
  std::int32_t circlesShown = 0;
  std::uint8_t collisionDataVisible = 0;
  std::array<Core::SmartPtr<Line>, 4> rectangleLines;
  std::uint8_t boundingRectangleVisible = 0;
  Math::Color collisionDataColor{0.0f, 0.0f, 0.0f, 1.0f};
  Math::Color boundingRectangleColor{0.0f, 0.0f, 0.0f, 1.0f};
};

}  // namespace Vantrel
