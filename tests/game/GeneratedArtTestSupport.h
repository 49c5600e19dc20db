#pragma once

#include <algorithm>

#include "MyGame_CollisionShapeLibrary.h"

// What the tests of the generated pictures read of the collision actors.
namespace ArtTest {

struct Outline {
  float top;
  float left;
  float right;
  float bottom;
};

// The box around the segments and circles frame `frame` of animation
// `animation` of actor `actor` carries; false where it carries none.
inline bool ActorOutline(int actor, int animation, int frame, Outline& outline) {
  bool any = false;
  const auto add = [&](float x, float y, float r) {
    if (!any) outline = Outline{y + r, x - r, x + r, y - r};
    outline.top = std::max(outline.top, y + r);
    outline.left = std::min(outline.left, x - r);
    outline.right = std::max(outline.right, x + r);
    outline.bottom = std::min(outline.bottom, y - r);
    any = true;
  };
  for (const CollisionShapes::ShapeRow& row : CollisionShapes::GetActorTable(actor).shapes) {
    const bool named = std::any_of(row.frames.begin(), row.frames.end(), [&](const CollisionShapes::FrameRange& r) {
      return r.animation == animation && frame >= r.first && frame <= r.last;
    });
    if (!named) continue;
    for (const CollisionShapes::Segment& s : row.segments) {
      add(s.a.x, s.a.y, 0.0f);
      add(s.b.x, s.b.y, 0.0f);
    }
    for (const CollisionShapes::Circle& c : row.circles) add(c.centre.x, c.centre.y, c.radius);
  }
  return any;
}

// The rectangle of a frame as the actor's rectangle changes give it (the
// last change at or before the frame); false where it is not well formed or
// does not hold the sprite's position (the cursor's click frames).
inline bool ActorFrameRectangle(int actor, int animation, int frame, Outline& box) {
  const CollisionShapes::Box* found = nullptr;
  for (const CollisionShapes::BoxChange& change : CollisionShapes::GetActorTable(actor).boxes) {
    if (change.animation > animation || (change.animation == animation && change.frame > frame)) break;
    found = &change.box;
  }
  if (!found || found->top < found->bottom || found->right < found->left) return false;
  if (found->left > 0.0f || found->right < 0.0f || found->bottom > 0.0f || found->top < 0.0f) return false;
  box = Outline{found->top, found->left, found->right, found->bottom};
  return true;
}

}  // namespace ArtTest
