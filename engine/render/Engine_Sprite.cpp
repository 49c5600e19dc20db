#include "Engine_Sprite.h"

#include <algorithm>
#include <cmath>

#include "Core_File.h"
#include "Internal_RenderItem.h"

namespace Engine {
namespace {

// The unit quad in the sprite's scaled space, one unit deep behind it.
Math::Frustum SpriteLocalBox() {
  return BoundingVolume::MakeBox(Math::Vector3(-0.5f, -0.5f, -1.0f), Math::Vector3(0.5f, 0.5f, 0.0f));
}

bool InRange(std::int32_t index, std::int32_t count) {
  return static_cast<std::uint32_t>(index) < static_cast<std::uint32_t>(count);
}

// The sides of the frame's cell with more of the picture beyond them: other
// cells, or the rest a sheet not a multiple of its grid keeps. At the
// picture's own edges the texture clamps by itself. The render queue holds
// the draw's samples inside these sides (CellHold); the sheet fills its clear
// texels from their own cell (SpriteAnimation::FillCellsApart).
std::uint8_t InnerSides(const SpriteAnimation& animation, const AnimationFrame& frame,
                        const Renderer::ITexture& picture) {
  const std::int64_t width = animation.GetFrameWidth();
  const std::int64_t height = animation.GetFrameHeight();
  if (width <= 0 || height <= 0) return 0;
  // Addressed by the low byte of column and row, as the texture transform does.
  const std::int64_t column = static_cast<std::uint8_t>(frame.column);
  const std::int64_t row = static_cast<std::uint8_t>(frame.row);
  std::uint8_t sides = 0;
  if (column > 0) sides |= CellLeft;
  if ((column + 1) * width < picture.GetWidth()) sides |= CellRight;
  if (row > 0) sides |= CellTop;
  if ((row + 1) * height < picture.GetHeight()) sides |= CellBottom;
  return sides;
}

// The unit quad's texture coordinates carried onto `frame`'s cell: a scale
// and an offset, the translation times the scaling. The product's sums start
// from 0 and add zeros to at most one term, so each element is that term
// plus 0 (a negative zero comes out positive) and the matrix is made at once;
// a value that is not finite turns its zero products into NaN, and then the
// product is taken as it comes.
Math::Matrix4x4 CellTransform(const SpriteAnimation& animation, const AnimationFrame& frame,
                              const Renderer::ITexture& texture) {
  // A picture kept in a picture sheet is addressed inside the sheet's
  // texture; a texture of its own is its own sheet, at 0, 0, where `left`
  // and `top` come out 0 and 1 exactly.
  const Renderer::ITexture& sheet = texture.GetSheet();
  const double sheetWidth = sheet.GetWidth();
  const double sheetHeight = sheet.GetHeight();
  const auto u = static_cast<float>(animation.GetFrameWidth() / sheetWidth);
  const auto v = static_cast<float>(animation.GetFrameHeight() / sheetHeight);
  const auto left = static_cast<float>(texture.GetSheetX() / sheetWidth);
  const auto top = static_cast<float>(1.0 - texture.GetSheetY() / sheetHeight);
  // Cells are addressed by the low byte of their column and row.
  const auto column = static_cast<float>(static_cast<std::uint8_t>(frame.column));
  const auto row = static_cast<float>(static_cast<std::uint8_t>(frame.row));
  // Rows count down from the top of the picture, texture coordinates up from
  // the sheet's bottom: row r spans [top - v (r + 1), top - v r], and a
  // height that is not a multiple of the rows loses its remainder at the
  // bottom.
  const float x = left + u * column;
  const float y = top - v * (row + 1.0f);
  if (!std::isfinite(u) || !std::isfinite(v) || !std::isfinite(x) || !std::isfinite(y)) {
    return Math::Matrix4x4::Translation(x, y, 0.0f) * Math::Matrix4x4::Scaling(u, v, 1.0f);
  }
  Math::Matrix4x4 transform;
  transform.m[0] = 0.0f + u;
  transform.m[5] = 0.0f + v;
  transform.m[12] = 0.0f + x;
  transform.m[13] = 0.0f + y;
  return transform;
}

}  // namespace

CORE_REGISTER_CLASS(Sprite, "Engine::Sprite")

Sprite::Sprite(const AnimationList& animations) : animations(animations) {
  GetBoundingVolume().SetLocalBox(SpriteLocalBox());
}

Sprite::Sprite() : color(0.0f, 0.0f, 0.0f, 1.0f) { GetBoundingVolume().SetLocalBox(SpriteLocalBox()); }

Sprite::Sprite(const Sprite& other) = default;

Sprite::~Sprite() = default;

Sprite* Sprite::Clone() const { return ENGINE_NEW Sprite(*this); }

void Sprite::Save(Core::File& file) {
  Node::Save(file);
  file.WriteValue(static_cast<std::int32_t>(animations.size()));
  for (const auto& animation : animations) file.WriteObject(animation.Get());
  file << color;
  file.WriteValue(opacity);
  file.WriteValue(frameTimer);
  file.WriteValue(animationSpeed);
  file.WriteValue(currentFrame);
  file.WriteValue(currentAnimation);
  for (const bool flag : {endOfAnimation, loop, playing, paused, flipHorizontal, flipVertical}) file.WriteBool(flag);
}

void Sprite::Load(Core::File& file) {
  Node::Load(file);
  std::int32_t count = 0;
  // Each animation takes at least its one-byte reference flag.
  if (!file.ReadCount(count, 1)) return;
  for (std::int32_t i = 0; i < count && !file.HasFailed(); ++i) {
    Core::SmartPtr<SpriteAnimation> animation;
    Core::ReadSmartPtr(file, animation);
    if (animation) animations.push_back(animation);
  }
  file >> color;
  file.ReadValue(opacity);
  file.ReadValue(frameTimer);
  file.ReadValue(animationSpeed);
  file.ReadValue(currentFrame);
  file.ReadValue(currentAnimation);
  for (bool* flag : {&endOfAnimation, &loop, &playing, &paused, &flipHorizontal, &flipVertical}) file.ReadBool(*flag);
}

void Sprite::Update(float dt) {
  CallUpdateCallback(dt);
  Advance(dt);
}

void Sprite::Advance(float dt) {
  const AnimationFrame* frame = GetCurrentFrame();
  if (!frame || !playing) return;
  endOfAnimation = false;
  frameTimer += animationSpeed * dt;
  // One frame at most per update; the surplus time is dropped.
  if (!(frame->duration < frameTimer)) return;
  frameTimer = 0.0f;
  ++currentFrame;
  const auto count = static_cast<std::uint32_t>(CurrentAnimation()->GetFramesCount());
  std::uint32_t limit = count;
  std::int32_t restart = static_cast<std::int32_t>(count) - 1;
  if (loop) {
    // A loop range reaching past the frames wraps at the last frame, and a
    // starting frame that names no frame restarts at the first: a sprite
    // sent to a frame it does not have would never draw or advance again.
    limit = std::min(static_cast<std::uint32_t>(CurrentAnimation()->GetLoopEndingFrame()) + 1u, count);
    restart = CurrentAnimation()->GetLoopStartingFrame();
    if (static_cast<std::uint32_t>(restart) >= count) restart = 0;
  }
  if (static_cast<std::uint32_t>(currentFrame) < limit) return;
  currentFrame = restart;
  endOfAnimation = true;
  if (!loop) playing = false;
}

void Sprite::Draw() {
  if (!IsVisible()) return;
  const AnimationFrame* frame = GetCurrentFrame();
  if (!frame) return;
  const SpriteAnimation& animation = *CurrentAnimation();
  const Math::Matrix4x4 world = QuadTransform(ParentWorldTransform());
  if (IsCulled(world)) return;
  RenderItem item;
  item.hud = IsHudObject();
  item.spriteQuad = 1;
  item.texture = animation.GetTexture();
  item.color = Math::Color(color.r, color.g, color.b, opacity);
  item.group = 0;
  if (const Renderer::ITexture* texture = item.texture.Get()) {
    item.textureMatrix = CellTransform(animation, *frame, *texture);
    item.innerSides = InnerSides(animation, *frame, *texture);
    if (item.innerSides != 0) {
      item.halfTexelU = 0.5f / static_cast<float>(animation.GetFrameWidth());
      item.halfTexelV = 0.5f / static_cast<float>(animation.GetFrameHeight());
    }
  }
  item.worldMatrix = world;
  item.primitiveType = Renderer::PrimitiveTriangles;
  Queue(item);
}

const SpriteAnimation* Sprite::CurrentAnimation() const {
  if (!InRange(currentAnimation, GetAnimationsCount())) return nullptr;
  return animations[static_cast<std::size_t>(currentAnimation)].Get();
}

Core::String Sprite::GetCurrentAnimationName() const {
  const SpriteAnimation* animation = CurrentAnimation();
  return animation ? animation->GetName() : Core::String();
}

const AnimationFrame* Sprite::GetCurrentFrame() const {
  const SpriteAnimation* animation = CurrentAnimation();
  if (!animation || !InRange(currentFrame, animation->GetFramesCount())) return nullptr;
  return animation->GetFrame(currentFrame);
}

void Sprite::SetCurrentAnimationIndex(std::int32_t index, bool force) {
  if (!InRange(index, GetAnimationsCount())) return;
  if (!force && index == currentAnimation) return;
  currentAnimation = index;
  const SpriteAnimation* animation = CurrentAnimation();
  if (!animation || animation->GetFramesCount() == 0) return;
  endOfAnimation = false;
  frameTimer = 0.0f;
  currentFrame = 0;
}

void Sprite::SetCurrentAnimationByName(const Core::String& name, bool force) {
  const auto found = std::find_if(animations.begin(), animations.end(),
                                  [&](const Core::SmartPtr<SpriteAnimation>& a) { return a && a->GetName() == name; });
  SetCurrentAnimationIndex(found == animations.end() ? 0 : static_cast<std::int32_t>(found - animations.begin()),
                           force);
}

void Sprite::SetCurrentFrameIndex(std::int32_t index, bool force) {
  const SpriteAnimation* animation = CurrentAnimation();
  if (!animation || !InRange(index, animation->GetFramesCount())) return;
  if (force || index != currentFrame) {
    currentFrame = index;
    frameTimer = 0.0f;
  }
  endOfAnimation = false;
}

void Sprite::GoToFirstFrame(bool force) {
  const SpriteAnimation* animation = CurrentAnimation();
  if (!animation || animation->GetFramesCount() == 0) return;
  SetCurrentFrameIndex(0, force);
}

void Sprite::GoToLastFrame(bool force) {
  const SpriteAnimation* animation = CurrentAnimation();
  if (!animation || animation->GetFramesCount() == 0) return;
  SetCurrentFrameIndex(animation->GetFramesCount() - 1, force);
}

void Sprite::SetPlaying(bool play) {
  if (!play) {
    playing = false;
    paused = false;
    currentFrame = 0;
    return;
  }
  if (!playing && !paused && endOfAnimation) currentFrame = 0;
  playing = true;
  paused = false;
}

void Sprite::Pause() {
  playing = false;
  paused = true;
}

Math::Matrix4x4 Sprite::QuadTransform(const Math::Matrix4x4& parentWorld) const {
  const SpriteAnimation* animation = CurrentAnimation();
  float sx = static_cast<float>(animation->GetFrameWidth());
  float sy = static_cast<float>(animation->GetFrameHeight());
  if (flipHorizontal) sx = -sx;
  if (flipVertical) sy = -sy;
  return parentWorld * Math::Matrix4x4::Scaling(sx, sy, 1.0f);
}

void Sprite::GetWorldBoundingVolume(Math::Frustum& out) {
  if (!CurrentAnimation()) return;
  GetBoundingVolume().Transform(QuadTransform(FreshParentWorldTransform()));
  out = GetBoundingVolume().GetWorldBox();
}

Math::Matrix4x4 Sprite::GetFrameTextureTransform() const {
  const AnimationFrame* frame = GetCurrentFrame();
  const Renderer::ITexture* texture = frame ? CurrentAnimation()->GetTexture().Get() : nullptr;
  if (!texture) return Math::Matrix4x4();
  return CellTransform(*CurrentAnimation(), *frame, *texture);
}

}  // namespace Engine
