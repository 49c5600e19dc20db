/*
 * Gives a game object an animated picture by keeping an engine sprite under the object's scene
 * node and forwarding playback, frame and flip calls to it. Update passes the engine sprite's
 * current frame to the collision object and, when asked, outlines that object's shapes with lines
 * and circles placed in the sprite's own layer. AttachEngineSprite is where the engine sprite is
 * put in place or replaced; it may be missing, so the methods check for it. Save and Load share
 * one field order, as do NetworkSyncSend and NetworkSyncReceive, and a change to one side of a
 * pair needs the same change to the other.
 */
#include "Vantrel_Sprite.h"

#include <algorithm>

#include "Collision_DynamicObject.h"
#include "Collision_QelRect.h"
#include "Core_Bounds.h"
#include "Core_File.h"
#include "Engine_RenderingApplication.h"
#include "Math_Frustum.h"
#include "Math_ViewFrustum.h"
#include "Vantrel_Camera.h"
#include "Vantrel_Layer.h"
#include "Vantrel_NetworkFile.h"
#include "Vantrel_RunningGame.h"
#include "Vantrel_Viewport.h"

namespace Vantrel {

CORE_REGISTER_CLASS(Sprite, "Vantrel::Sprite")

namespace {

// Display objects lie just above the sprite they explain.
constexpr float DisplayDepth = 0.1f;

// The cast folds both bounds into one comparison: -1 becomes 4294967295, which is beyond a count
// taken from a 32-bit signed number, so negative indexes fail together with those that are too
// large.
bool InRange(std::int32_t index, std::size_t count) { return static_cast<std::uint32_t>(index) < count; }

// The actor at `index` of the running game's collision-asset list.
const Collision2D::CollisionActor* CollisionAsset(std::int32_t index) {
  // Answers null without a running game, for a negative index (-1 marks a sprite with no collision
  // actor) and for an index at or past the end: with 3 assets, 2 is the last one found. Callers
  // must test the result.
  const RunningGame* game = GetRunningGame();
  if (!game || index < 0) return nullptr;
  const RunningGame::CollisionAssetList assets = game->GetCollisionAssets();
  if (static_cast<std::size_t>(index) >= assets.size()) return nullptr;
  return *std::next(assets.begin(), index);
}

}  // namespace

Sprite::Sprite() = default;

// Null entries are skipped, not kept as gaps, so later animations move down: from {A, null, B}, B
// ends up at index 1. An empty list still attaches an engine sprite, one with no animations.
Sprite::Sprite(const AnimationList& animations) {
  Engine::Sprite::AnimationList engineAnimations;
  engineAnimations.reserve(animations.size());
  for (const auto& animation : animations) {
    if (animation) engineAnimations.emplace_back(animation->GetEngineAnimation());
  }
  AttachEngineSprite(ENGINE_NEW Engine::Sprite(engineAnimations));
}

// The copy gets an engine sprite of its own, cloned from the source's, so the two animate apart.
// The display flags and colors are copied but the lines and circles are not: those stay with the
// source, and the copy's own Update makes new ones. The cloned script is started last, when the
// picture and the settings are in place.
Sprite::Sprite(const Sprite& source)
    : GameObject(source),
      collisionActorIndex(source.collisionActorIndex),
      collisionDataVisible(source.collisionDataVisible),
      boundingRectangleVisible(source.boundingRectangleVisible),
      collisionDataColor(source.collisionDataColor),
      boundingRectangleColor(source.boundingRectangleColor) {
  if (source.engineSprite) AttachEngineSprite(source.engineSprite->Clone());
  StartClonedScript(source);
}

// The display objects belong to the layer: only the sprite's hold on them goes.
Sprite::~Sprite() = default;

int Sprite::VovoToLua(lua_State* L) { return PushToLua(L, "Sprite"); }

Sprite* Sprite::Clone() const { return ENGINE_NEW Sprite(*this); }

// Takes over a newly made engine sprite, or null to leave the object without one. The smart
// pointer holds the new sprite before anything else happens, and the old node leaves the scene
// node before the member is overwritten; otherwise the old picture would stay in the scene graph
// beside the new one.
void Sprite::AttachEngineSprite(Engine::Sprite* sprite) {
  const Core::SmartPtr<Engine::Sprite> fresh(sprite);
  if (engineSprite) GetSceneNode()->RemoveChild(Core::SmartPtr<Engine::Node>(engineSprite.Get()));
  engineSprite = fresh;
  if (engineSprite) GetSceneNode()->AddChild(Core::SmartPtr<Engine::Node>(engineSprite.Get()));
}

// --- Update ------------------------------------------------------------------------

// The collision object takes the frame the engine sprite reached in the last
// scene-graph update; what OnUpdate changes below reaches it next step.
void Sprite::Update(float dt) {
  // An id of 0 means no collision object, which spares the lookup. An id can also lead to no
  // object, so the pointer is tested as well.
  if (GetCollisionId() != 0) {
    if (Collision2D::DynamicObject* collisionObject = GetCollisionObject()) {
      if (engineSprite) {
        collisionObject->SetCurrentCollisionFrame(engineSprite->GetCurrentAnimationIndex(),
                                                  engineSprite->GetCurrentFrameIndex(),
                                                  engineSprite->GetFlipHorizontal(), engineSprite->GetFlipVertical());
      }
      // Comes after the frame is handed over, so that the outlines are asked for with the frame
      // just set, and runs even when there is no engine sprite.
      UpdateDisplay(*collisionObject);
    }
  }
  GameObject::Update(dt);
}

// Copies the game object's opacity and modulation color into the engine sprite. A value set
// directly on the engine sprite is therefore overwritten at the next call; change the game
// object's instead.
void Sprite::ClassUpdate(float) {
  if (!engineSprite) return;
  engineSprite->SetOpacity(GetOpacity());
  engineSprite->SetColor(GetModulationColor());
}

// The lines and circles are game objects of their own in the layer, and the destructor merely
// drops its references to them, so they must be destroyed here or they would stay on screen after
// the sprite has gone.
void Sprite::RemoveFromWorld() {
  DestroyCollisionDisplay();
  DestroyBoundingRectangleDisplay();
  GameObject::RemoveFromWorld();
}

// --- Playback ----------------------------------------------------------------------

void Sprite::SetPlaying(bool play) {
  // Without an engine sprite the setters of this group do nothing and the getters answer false, 0
  // or an empty name, so a sprite made by the default constructor can be used before Load attaches
  // a picture.
  if (engineSprite) engineSprite->SetPlaying(play);
}

bool Sprite::IsPlaying() const { return engineSprite && engineSprite->IsPlaying(); }

void Sprite::Pause() {
  if (engineSprite) engineSprite->Pause();
}

bool Sprite::IsPaused() const { return engineSprite && engineSprite->IsPaused(); }

void Sprite::SetLoop(bool loop) {
  if (engineSprite) engineSprite->SetLoop(loop);
}

bool Sprite::GetLoop() const { return engineSprite && engineSprite->GetLoop(); }

void Sprite::SetAnimationSpeed(float speed) {
  if (engineSprite) engineSprite->SetAnimationSpeed(speed);
}

float Sprite::GetAnimationSpeed() const { return engineSprite ? engineSprite->GetAnimationSpeed() : 0.0f; }

// Asking for the animation already current returns before force is looked at, so this cannot
// restart it; GoToFirstFrame has no such guard. Scripts or updates that set the same index every
// step therefore leave the animation running undisturbed.
void Sprite::SetCurrentAnimationIndex(std::int32_t index, bool force) {
  if (!engineSprite || index == engineSprite->GetCurrentAnimationIndex()) return;
  engineSprite->SetCurrentAnimationIndex(index, force);
}

std::int32_t Sprite::GetCurrentAnimationIndex() const {
  return engineSprite ? engineSprite->GetCurrentAnimationIndex() : 0;
}

// Has the same guard as the index setter, by name: the current animation's own name changes
// nothing, even with force.
void Sprite::SetCurrentAnimationName(const Core::String& animationName, bool force) {
  if (!engineSprite || animationName == engineSprite->GetCurrentAnimationName()) return;
  engineSprite->SetCurrentAnimationByName(animationName, force);
}

Core::String Sprite::GetCurrentAnimationName() const {
  return engineSprite ? engineSprite->GetCurrentAnimationName() : Core::String();
}

// The frame counts within the current animation, so a caller changing both sets the animation
// first. The current frame is ignored here too, forced or not.
void Sprite::SetCurrentFrameIndex(std::int32_t frame, bool force) {
  if (!engineSprite || frame == engineSprite->GetCurrentFrameIndex()) return;
  engineSprite->SetCurrentFrameIndex(frame, force);
}

std::int32_t Sprite::GetCurrentFrameIndex() const { return engineSprite ? engineSprite->GetCurrentFrameIndex() : 0; }

void Sprite::GoToFirstFrame(bool force) {
  if (engineSprite) engineSprite->GoToFirstFrame(force);
}

void Sprite::GoToLastFrame(bool force) {
  if (engineSprite) engineSprite->GoToLastFrame(force);
}

bool Sprite::IsEndOfAnimation() const { return engineSprite && engineSprite->IsEndOfAnimation(); }

void Sprite::SetFlipHorizontal(bool flip) {
  if (engineSprite && flip != engineSprite->GetFlipHorizontal()) engineSprite->SetFlipHorizontal(flip);
}

void Sprite::SetFlipVertical(bool flip) {
  if (engineSprite && flip != engineSprite->GetFlipVertical()) engineSprite->SetFlipVertical(flip);
}

bool Sprite::GetFlipHorizontal() const { return engineSprite && engineSprite->GetFlipHorizontal(); }

bool Sprite::GetFlipVertical() const { return engineSprite && engineSprite->GetFlipVertical(); }

void Sprite::SetHUDObject(bool hud) {
  if (engineSprite) engineSprite->SetHudObject(hud);
}

bool Sprite::IsHUDObject() const { return engineSprite && engineSprite->IsHudObject(); }

std::int32_t Sprite::GetAnimationsCount() const { return engineSprite ? engineSprite->GetAnimationsCount() : 0; }

// The range check shared by the size, count and delay getters below: null for a missing engine
// sprite or an index outside its animations, which they turn into 0. The raw pointer holds no
// reference, so use it at once and do not keep it past a change of engine sprite.
const Engine::SpriteAnimation* Sprite::EngineAnimation(std::int32_t animation) const {
  if (!engineSprite || !InRange(animation, static_cast<std::size_t>(engineSprite->GetAnimationsCount()))) {
    return nullptr;
  }
  return engineSprite->GetAnimation(animation).Get();
}

std::int32_t Sprite::GetFramesCount(std::int32_t animation) const {
  const Engine::SpriteAnimation* found = EngineAnimation(animation);
  return found ? found->GetFramesCount() : 0;
}

std::int32_t Sprite::GetFrameWidth(std::int32_t animation) const {
  const Engine::SpriteAnimation* found = EngineAnimation(animation);
  return found ? found->GetFrameWidth() : 0;
}

std::int32_t Sprite::GetFrameHeight(std::int32_t animation) const {
  const Engine::SpriteAnimation* found = EngineAnimation(animation);
  return found ? found->GetFrameHeight() : 0;
}

// Both indexes are checked before the frame is touched. For an animation of 4 frames, 0 to 3 give
// a duration, while -1 and 4 give 0.
float Sprite::GetFrameDelay(std::int32_t animation, std::int32_t frame) const {
  const Engine::SpriteAnimation* found = EngineAnimation(animation);
  if (!found || !InRange(frame, static_cast<std::size_t>(found->GetFramesCount()))) return 0.0f;
  return found->GetFrame(frame)->duration;
}

float Sprite::GetCurrentFrameDelay() const {
  return GetFrameDelay(GetCurrentAnimationIndex(), GetCurrentFrameIndex());
}

// Tests the engine sprite's world bounding box against the frustum that the viewport's camera has
// at the viewport's own size, so the same camera can give different answers for two viewports.
// Without a viewport, a camera or a current frame the answer is false. Visibility and opacity are
// not asked here.
bool Sprite::IsInViewport(const Viewport* viewport) const {
  const Camera* camera = viewport ? viewport->GetCamera() : nullptr;
  if (!camera || !engineSprite || !engineSprite->GetCurrentFrame()) return false;
  Math::ViewFrustum view;
  camera->ComputeFrustum(view, viewport->GetWidth(), viewport->GetHeight());
  Math::Frustum box;
  engineSprite->GetWorldBoundingVolume(box);
  return !view.IsOutside(box);
}

// --- Debug display -------------------------------------------------------------------

void Sprite::SetVisibleCollisionData(bool visible) {
  // Switching on just raises the flag: the shapes appear with the next Update that finds a
  // collision object and an actor index other than -1. Switching off takes them away at once.
  if (visible) {
    collisionDataVisible = 1;
    return;
  }
  collisionDataVisible = 0;
  DestroyCollisionDisplay();
}

void Sprite::SetVisibleBoundingRectangle(bool visible) {
  if (visible) {
    boundingRectangleVisible = 1;
    return;
  }
  boundingRectangleVisible = 0;
  DestroyBoundingRectangleDisplay();
}

// Destroy has to come before the lists are cleared, since clearing alone gives up the sprite's
// references and leaves the objects to the layer. The entries need no null test because the code
// that fills these lists adds no null. The two counts go back to 0 with them, as Save writes them.
void Sprite::DestroyCollisionDisplay() {
  for (const auto& line : segmentLines) line->Destroy();
  for (const auto& circle : displayCircles) circle->Destroy();
  segmentLines.clear();
  displayCircles.clear();
  segmentsShown = 0;
  circlesShown = 0;
}

// Unlike the lists, the four sides are fixed slots that stay null until the rectangle is first
// shown. Setting a slot back to null is what makes ShowBoundingRectangle create its line again.
void Sprite::DestroyBoundingRectangleDisplay() {
  for (auto& line : rectangleLines) {
    if (!line) continue;
    line->Destroy();
    line = nullptr;
  }
}

void Sprite::UpdateDisplay(const Collision2D::DynamicObject& collisionObject) {
  // With no collision actor there is no geometry to outline, whatever the flags say.
  if (collisionActorIndex == -1) return;
  if (collisionDataVisible) {
    ShowSegments(collisionObject);
    ShowCircles(collisionObject);
  }
  if (boundingRectangleVisible) ShowBoundingRectangle(collisionObject);
}

// Sets up a newly made display object and puts it in the sprite's layer: a sprite at z-order 5
// gets its lines at 5.1. The depth is given here alone; when the Show methods reuse an object they
// renew its place, visibility and color.
void Sprite::AddDisplayObject(GameObject& object, const Math::Color& color) {
  object.SetZOrder(GetZOrder() + DisplayDepth);
  object.SetVisible(true);
  object.SetModulationColor(color);
  if (Layer* own = GetLayer()) own->AddGameObject(&object);
}

// The world lists are sized for the actor's largest frame; only the current
// frame's own count of entries is its geometry.
void Sprite::ShowSegments(const Collision2D::DynamicObject& collisionObject) {
  // Lines are pooled by position: entry i of the world list is drawn by line i, which is moved if
  // it exists and created if not. With 4 lines held and 6 segments, four are moved and two are
  // made. A frame holding 3 segments in a world list sized for 8 gives a count of 3, and a null
  // frame list counts as 0.
  const auto* frameSegments = collisionObject.GetLineSegments();
  const auto& world = collisionObject.GetCurrentLineSegments();
  const std::size_t count = std::min(frameSegments ? frameSegments->size() : 0, world.size());
  if (count == 0) return;
  for (std::size_t i = 0; i < count; ++i) {
    const Math::LineSegment2D& segment = world[i];
    if (i < segmentLines.size()) {
      Line& line = *segmentLines[i];
      line.SetStartPoint(segment.pointA);
      line.SetEndPoint(segment.pointB);
      line.SetVisible(true);
      line.SetModulationColor(collisionDataColor);
      continue;
    }
    Core::SmartPtr<Line> line(ENGINE_NEW Line(segment.pointA, segment.pointB));
    AddDisplayObject(*line, collisionDataColor);
    segmentLines.push_back(line);
  }
  segmentsShown = static_cast<std::int32_t>(count);
}

void Sprite::ShowCircles(const Collision2D::DynamicObject& collisionObject) {
  // Works as ShowSegments does, with circles: shape i moves and resizes circle i, or makes it when
  // the pool is still too short.
  const auto* frameCircles = collisionObject.GetCircles();
  const auto& world = collisionObject.GetCurrentCircles();
  const std::size_t count = std::min(frameCircles ? frameCircles->size() : 0, world.size());
  if (count == 0) return;
  for (std::size_t i = 0; i < count; ++i) {
    const Math::Circle2D& shape = world[i];
    if (i < displayCircles.size()) {
      Circle& circle = *displayCircles[i];
      circle.SetRadius(shape.radius);
      circle.SetPosition(shape.center);
      circle.SetVisible(true);
      circle.SetModulationColor(collisionDataColor);
      continue;
    }
    Core::SmartPtr<Circle> circle(ENGINE_NEW Circle(shape.radius));
    circle->SetPosition(shape.center);
    AddDisplayObject(*circle, collisionDataColor);
    displayCircles.push_back(circle);
  }
  circlesShown = static_cast<std::int32_t>(count);
}

void Sprite::ShowBoundingRectangle(const Collision2D::DynamicObject& collisionObject) {
  const Collision2D::QelRect r = collisionObject.GetCurrentBoundingRectangle();
  const Math::Point2D topLeft(r.left, r.top);
  const Math::Point2D topRight(r.right, r.top);
  const Math::Point2D bottomRight(r.right, r.bottom);
  const Math::Point2D bottomLeft(r.left, r.bottom);
  // The sides run around the rectangle as top, right, bottom, left, each ending where the next
  // begins. With left 10, top 20, right 50 and bottom 60, side 1 goes from (50, 20) to (50, 60).
  // The table needs a row for every slot of rectangleLines, because the loop below takes its limit
  // from that array.
  const Math::Point2D edges[4][2] = {
      {topLeft, topRight}, {topRight, bottomRight}, {bottomRight, bottomLeft}, {bottomLeft, topLeft}};
  for (std::size_t side = 0; side < rectangleLines.size(); ++side) {
    Core::SmartPtr<Line>& line = rectangleLines[side];
    if (!line) {
      line = ENGINE_NEW Line(edges[side][0], edges[side][1]);
      AddDisplayObject(*line, boundingRectangleColor);
      continue;
    }
    line->SetStartPoint(edges[side][0]);
    line->SetEndPoint(edges[side][1]);
    line->SetVisible(true);
    line->SetModulationColor(boundingRectangleColor);
  }
}

// --- Records -----------------------------------------------------------------------

void Sprite::Save(Core::File& file) {
  GameObject::Save(file);
  // The count is 0 without an engine sprite, which keeps the loop below from following a null
  // pointer; the getters then supply neutral values, so the record has the same layout either way.
  const std::int32_t count = GetAnimationsCount();
  file.WriteValue(static_cast<std::uint32_t>(count));
  for (std::int32_t i = 0; i < count; ++i) file.WriteObject(engineSprite->GetAnimation(i).Get());
  file.WriteBool(GetFlipHorizontal());
  file.WriteBool(GetFlipVertical());
  file.WriteBool(GetLoop());
  file.WriteValue(GetAnimationSpeed());
  file.WriteBool(IsPaused());
  file.WriteBool(IsPlaying());
  file.WriteValue(GetCurrentAnimationIndex());
  file.WriteValue(GetCurrentFrameIndex());
  file.WriteBool(IsHUDObject());
  file.WriteValue(collisionActorIndex);
  file.WriteValue(collisionDataVisible);
  // The flag stands for the rectangle in the record. Its four lines are not written, as Update
  // makes them again while the flag is set; the circles and segment lines are written further
  // down.
  file.WriteValue(boundingRectangleVisible);
  file.WriteValue(segmentsShown);
  file.WriteValue(circlesShown);
  file << collisionDataColor;
  file.WriteValue(static_cast<std::int32_t>(displayCircles.size()));
  for (const auto& circle : displayCircles) file.WriteObject(circle.Get());
  file.WriteValue(static_cast<std::int32_t>(segmentLines.size()));
  for (const auto& line : segmentLines) file.WriteObject(line.Get());
  file.WriteValue(engineSprite ? engineSprite->GetFrameTimer() : 0.0f);
  file.WriteBool(IsEndOfAnimation());
}

namespace {

// A count, then that many references to T; a reference to anything else fails the stream.
template <typename T>
void ReadDisplayObjects(Core::File& file, std::vector<Core::SmartPtr<T>>& out) {
  // The old list is kept if the count cannot be read, and cleared once it can. The loop stops at
  // the first failed read.
  std::int32_t count = 0;
  if (!file.ReadCount(count, 1)) return;
  out.clear();
  for (std::int32_t i = 0; i < count && !file.HasFailed(); ++i) {
    Core::SmartPtr<T> object;
    Core::ReadSmartPtr(file, object);
    // Null references are dropped, because the Show methods and DestroyCollisionDisplay follow
    // every entry without a test.
    if (object) out.push_back(object);
  }
}

}  // namespace

// Reads the picture's state into locals and checks the stream before touching the engine sprite,
// so a record that breaks off in this first part leaves the present picture in place. The display
// state and the frame clock follow in a second part, read after the new sprite is attached.
void Sprite::Load(Core::File& file) {
  GameObject::Load(file);
  std::int32_t count = 0;
  // Each animation takes at least its one-byte reference flag.
  if (!file.ReadCount(count, 1)) return;
  // Saved sheets are named by file alone: they are found in the animations folder.
  if (auto* application = Engine::RenderingApplication::GetInstance()) {
    application->SetTexturePathBase(RunningGame::GetDirectory() + "\\Resources\\Animations");
  }
  Engine::Sprite::AnimationList animations;
  for (std::int32_t i = 0; i < count && !file.HasFailed(); ++i) {
    Core::SmartPtr<Engine::SpriteAnimation> animation;
    Core::ReadSmartPtr(file, animation);
    if (animation) animations.push_back(animation);
  }
  bool flipHorizontal = false;
  bool flipVertical = false;
  bool loop = true;
  float speed = 1.0f;
  bool paused = false;
  bool playing = false;
  std::int32_t animationIndex = 0;
  std::int32_t frameIndex = 0;
  bool hud = false;
  file.ReadBool(flipHorizontal);
  file.ReadBool(flipVertical);
  file.ReadBool(loop);
  file.ReadValue(speed);
  file.ReadBool(paused);
  file.ReadBool(playing);
  file.ReadValue(animationIndex);
  file.ReadValue(frameIndex);
  file.ReadBool(hud);
  file.ReadValue(collisionActorIndex);
  if (file.HasFailed()) return;

  // Must precede the setters below: they forward to the engine sprite, so their values would
  // otherwise go to the old one or be lost.
  AttachEngineSprite(ENGINE_NEW Engine::Sprite(animations));
  // The new node hangs under the scene node only now: it takes the object's visibility here.
  SetVisible(GetVisible());
  SetFlipHorizontal(flipHorizontal);
  SetFlipVertical(flipVertical);
  SetLoop(loop);
  SetAnimationSpeed(speed);
  // Playing is looked at first, so a record with both flags set resumes playing. Paused and
  // stopped are kept apart: the one goes through Pause, the other through SetPlaying(false).
  if (playing) {
    SetPlaying(true);
  } else if (paused) {
    Pause();
  } else {
    SetPlaying(false);
  }
  // Animation before frame, since the frame index counts within the chosen animation.
  SetCurrentAnimationIndex(animationIndex, true);
  SetCurrentFrameIndex(frameIndex, true);
  SetHUDObject(hud);
  // Comes after the indexes are set, because the collision data is added for the animation and
  // frame current at this point. An actor index that finds no asset leaves the object with its
  // owner set and no data added.
  if (Collision2D::DynamicObject* collisionObject = GetCollisionObject()) {
    collisionObject->SetOwner(this);
    if (const Collision2D::CollisionActor* actor = CollisionAsset(collisionActorIndex)) {
      collisionObject->AddCollisionData(actor, GetCurrentAnimationIndex(), GetCurrentFrameIndex());
    }
  }

  file.ReadValue(collisionDataVisible);
  file.ReadValue(boundingRectangleVisible);
  file.ReadValue(segmentsShown);
  file.ReadValue(circlesShown);
  file >> collisionDataColor;
  ReadDisplayObjects(file, displayCircles);
  ReadDisplayObjects(file, segmentLines);
  float timer = 0.0f;
  bool ended = false;
  file.ReadValue(timer);
  file.ReadBool(ended);
  // Done last, once the animation and frame are chosen, so that the saved timer and end flag apply
  // to that frame. If the display part of the record fails, the clock is left as the setters put
  // it.
  if (!file.HasFailed() && engineSprite) engineSprite->RestoreFrameClock(timer, ended);
}

// --- Network sync --------------------------------------------------------------

void Sprite::NetworkSyncSend(Core::File& file) {
  // The base record goes first, then the animation by name and by index, the frame and the flags
  // as single bytes. Speed, loop and play state are not sent: the receiving side does not animate
  // by itself but follows the frames it is sent.
  GameObject::NetworkSyncSend(file);
  NetworkFile::WriteString(file, GetCurrentAnimationName());
  file.WriteValue(GetCurrentAnimationIndex());
  file.WriteValue(GetCurrentFrameIndex());
  file.WriteValue<std::uint8_t>(GetFlipHorizontal() ? 1 : 0);
  file.WriteValue<std::uint8_t>(GetFlipVertical() ? 1 : 0);
  file.WriteValue<std::uint8_t>(IsHUDObject() ? 1 : 0);
}

void Sprite::NetworkSyncReceive(Core::File& file) {
  // Stops the copy's own playback, so that its frames come from the records and do not run ahead
  // between them.
  SetPlaying(false);
  // Starts from the current name, so that a name left unread asks for the animation already shown,
  // which the setter ignores.
  Core::String animationName = GetCurrentAnimationName();
  std::int32_t animationIndex = 0;
  std::int32_t frameIndex = 0;
  std::uint8_t flipHorizontal = 0;
  std::uint8_t flipVertical = 0;
  std::uint8_t hud = 0;
  // Reads in the order NetworkSyncSend writes after the base record. Values land in locals first
  // and reach the sprite through the second function.
  const auto read = [&](Core::File& in) {
    ReadString(in, animationName, Core::MaxNameLength, "animation name");
    in.ReadValue(animationIndex);
    in.ReadValue(frameIndex);
    in.ReadValue(flipHorizontal);
    in.ReadValue(flipVertical);
    in.ReadValue(hud);
  };
  ReceiveNetworkSync(file, read, [&] {
    // Indexes that name nothing here are ignored by the setters.
    SetCurrentAnimationName(animationName, false);
    // The index follows the name and so decides if the two disagree. Normally the name has already
    // selected that animation, and the setter's guard makes this call do nothing.
    SetCurrentAnimationIndex(animationIndex, false);
    SetCurrentFrameIndex(frameIndex, false);
    SetFlipHorizontal(flipHorizontal != 0);
    SetFlipVertical(flipVertical != 0);
    SetHUDObject(hud != 0);
  });
}

}  // namespace Vantrel
