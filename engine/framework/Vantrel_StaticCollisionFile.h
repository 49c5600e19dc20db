#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Collision_CollisionId.h"
#include "Core_String.h"
#include "Math_Point2D.h"

namespace Collision2D {
class CollisionEngine;
}

namespace Vantrel {

// A layer's walls and floors: static line segments and circles entered into
// one collision layer of the engine. Coordinates are absolute (the shape is
// placed at (0, 0)). A shape the layer refuses is deleted here and the id is 0.
Collision2D::CollisionId AddStaticLineSegment(Collision2D::CollisionEngine& engine, std::uint8_t layer,
                                              const Math::Point2D& a, const Math::Point2D& b, std::uint8_t z,
                                              std::uint32_t userId);
Collision2D::CollisionId AddStaticCircle(Collision2D::CollisionEngine& engine, std::uint8_t layer,
                                         const Math::Point2D& centre, float radius, std::uint8_t z,
                                         std::uint32_t userId);

// A file's depth value to the collision depth: truncated toward zero, low 8
// bits kept, so -1 becomes 255, the depth nothing collides with.
std::uint8_t StaticCollisionDepth(float z);

struct StaticCollisionReadResult {
  std::int32_t segmentsAdded = 0;
  std::int32_t circlesAdded = 0;
  // Empty when the whole file was read; else one line naming the file (the
  // path the system was asked for) and why it was not read, or the record
  // where reading stopped.
  std::string failure;
};

// The static-collision text: a label word, a segment count, that many records
// x1,y1,x2,y2,Z,userId; a label word, a circle count, that many records
// x,y,radius,Z,userId. White space (carriage returns too) may stand before any
// token; each separator is one character that is not white space. Numbers are
// read as the "C" locale writes them, whatever the process locale. Reading
// stops at the first token that is missing or malformed and at the first
// shape the collision layer refuses; the shapes added before stay.
StaticCollisionReadResult ReadStaticCollisionText(std::string_view text, const std::string& fileName,
                                                  Collision2D::CollisionEngine& engine, std::uint8_t layer);
// The same for an engine path ("\Resources\Layers Collisions\level3_layer1.txt");
// a file that cannot be opened adds nothing.
StaticCollisionReadResult ReadStaticCollisionFile(const Core::String& path, Collision2D::CollisionEngine& engine,
                                                  std::uint8_t layer);

}  // namespace Vantrel
