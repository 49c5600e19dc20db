#pragma once

#include <cstddef>
#include <vector>

#include "Collision_CollisionActor.h"
#include "Core_Allocator.h"
#include "MyGame_CollisionActorTable.h"

namespace CollisionShapeTest {

// The builder allocations of actors 0 to k - 1: each actor, its animations
// and its frames, one block each.
inline long long AllocationsBefore(int k) {
  long long count = 0;
  for (int j = 0; j < k; ++j) {
    const CollisionShapes::ActorTable& table = CollisionShapes::GetActorTable(j);
    count += 1 + static_cast<long long>(table.animations.size());
    for (const CollisionShapes::Animation& animation : table.animations) count += animation.frames;
  }
  return count;
}

// The pool chunks behind every kind of part a build makes. A part lost per
// build shows as more chunks once a build has run more times than a chunk
// has blocks.
inline std::vector<int> PartChunks() {
  const std::size_t sizes[] = {sizeof(Collision2D::CollisionActor), sizeof(Collision2D::CollisionAnimation),
                               sizeof(Collision2D::CollisionFrame), sizeof(Collision2D::DynamicCollisionLineSegment),
                               sizeof(Collision2D::DynamicCollisionCircle)};
  std::vector<int> chunks;
  for (const std::size_t size : sizes) chunks.push_back(Core::MemoryPool::GetChunkCount(size));
  return chunks;
}

// Runs often enough that one part lost per run would need a new chunk.
constexpr int RunsToShowALoss = 2 * Core::ElementsPerChunk;

}  // namespace CollisionShapeTest
