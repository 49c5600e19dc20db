#pragma once

#include <algorithm>
#include <cstdint>

#include "MyGame_CollisionActorTable.h"

// What one frame of an actor's table says about the picture drawn for it,
// read straight from the table: the sprite sheets are sized and drawn by it,
// and their tests check them against it.
namespace CollisionShapes {

// The rectangle frame `frame` of animation `animation` has (the last change
// at or before it); false where it is not usable: not well formed (top below
// bottom, right left of left) or not around the sprite's position, as the
// cursor's click frames are.
inline bool UsableFrameBox(const ActorTable& table, int animation, int frame, Box& box) {
  const Box* found = nullptr;
  for (const BoxChange& change : table.boxes) {
    if (change.animation > animation || (change.animation == animation && change.frame > frame)) break;
    found = &change.box;
  }
  if (!found || found->top < found->bottom || found->right < found->left) return false;
  if (found->left > 0.0f || found->right < 0.0f || found->bottom > 0.0f || found->top < 0.0f) return false;
  box = *found;
  return true;
}

// Calls `visit` with every row that names frame `frame` of animation
// `animation`: the rows whose shapes the frame carries.
template <typename Visit>
void ForEachFrameRow(const ActorTable& table, int animation, int frame, Visit visit) {
  for (const ShapeRow& row : table.shapes) {
    const bool named = std::any_of(row.frames.begin(), row.frames.end(), [&](const FrameRange& range) {
      return range.animation == animation && frame >= range.first && frame <= range.last;
    });
    if (named) visit(row);
  }
}

// The box around the segments and circles the frame carries; false where it
// carries none.
inline bool FrameShapesOutline(const ActorTable& table, int animation, int frame, Box& outline) {
  bool any = false;
  const auto add = [&](float x, float y, float r) {
    if (!any) outline = Box{y + r, x - r, x + r, y - r};
    outline.top = std::max(outline.top, y + r);
    outline.left = std::min(outline.left, x - r);
    outline.right = std::max(outline.right, x + r);
    outline.bottom = std::min(outline.bottom, y - r);
    any = true;
  };
  ForEachFrameRow(table, animation, frame, [&](const ShapeRow& row) {
    for (const Segment& segment : row.segments) {
      add(segment.a.x, segment.a.y, 0.0f);
      add(segment.b.x, segment.b.y, 0.0f);
    }
    for (const Circle& circle : row.circles) add(circle.centre.x, circle.centre.y, circle.radius);
  });
  return any;
}

// An outline runs clockwise with the solid on its right, so a segment that
// runs to the right (a.x < b.x) has the solid below it: a top face.
inline bool IsTopFace(const Segment& segment) { return segment.a.x < segment.b.x; }
inline bool IsBottomFace(const Segment& segment) { return segment.a.x > segment.b.x; }
inline bool IsGround(const Segment& segment) { return segment.userId == GroundUserId && IsTopFace(segment); }

// Where the segment's line stands at x, for an x between its ends.
inline float SegmentHeightAt(const Segment& segment, float x) {
  return segment.a.y + (segment.b.y - segment.a.y) * (x - segment.a.x) / (segment.b.x - segment.a.x);
}

// The height at x of the highest ground the frame carries; false where no
// ground spans x.
inline bool FrameGroundAt(const ActorTable& table, int animation, int frame, float x, float& height) {
  bool found = false;
  ForEachFrameRow(table, animation, frame, [&](const ShapeRow& row) {
    for (const Segment& segment : row.segments) {
      if (!IsGround(segment) || x < segment.a.x || x > segment.b.x) continue;
      const float y = SegmentHeightAt(segment, x);
      height = found ? std::max(height, y) : y;
      found = true;
    }
  });
  return found;
}

// Whether the frame carries a ground at all.
inline bool FrameHasGround(const ActorTable& table, int animation, int frame) {
  bool found = false;
  ForEachFrameRow(table, animation, frame, [&](const ShapeRow& row) {
    found = found || std::any_of(row.segments.begin(), row.segments.end(), IsGround);
  });
  return found;
}

}  // namespace CollisionShapes
