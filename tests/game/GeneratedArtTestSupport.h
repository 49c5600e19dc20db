#pragma once

#include "MyGame_ActorFrameShapes.h"
#include "MyGame_CollisionShapeLibrary.h"

// What the tests of the generated pictures read of the collision actors.
namespace ArtTest {

using Outline = CollisionShapes::Box;

// The box around the segments and circles frame `frame` of animation
// `animation` of actor `actor` carries; false where it carries none.
inline bool ActorOutline(int actor, int animation, int frame, Outline& outline) {
  return CollisionShapes::FrameShapesOutline(CollisionShapes::GetActorTable(actor), animation, frame, outline);
}

// The usable rectangle of a frame (well formed, around the sprite's position).
inline bool ActorFrameRectangle(int actor, int animation, int frame, Outline& box) {
  return CollisionShapes::UsableFrameBox(CollisionShapes::GetActorTable(actor), animation, frame, box);
}

}  // namespace ArtTest
