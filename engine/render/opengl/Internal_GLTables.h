/*
 * Translates the engine's integer state codes into OpenGL enums with constant tables. Each table
 * has a small function that passes it to Look with a fallback, which for some kinds is a further
 * mode of its own, such as GL_FILL or GL_EXP2. Primitives fall back to a marker instead, and
 * VertexCount gives 0 for the same codes, so the two must be changed together.
 */
#pragma once

#include <GL/gl.h>

#include <cstddef>
#include <cstdint>

// The engine's state codes in OpenGL's terms. Each table is indexed by the
// engine code; a code outside a table takes the table's fallback.
namespace Renderer::GLTables {

// Count is deduced from the array, so the bound follows the table when it grows. With the eight
// CompareFunctions, code 7 gives GL_ALWAYS, while 8 and -1 give the fallback.
template <std::size_t Count>
constexpr GLenum Look(const GLenum (&table)[Count], std::int32_t code, GLenum fallback) {
  return code >= 0 && static_cast<std::size_t>(code) < Count ? table[code] : fallback;
}

constexpr GLenum CompareFunctions[] = {GL_NEVER,   GL_LESS,   GL_EQUAL,    GL_LEQUAL,
                                       GL_GREATER, GL_GEQUAL, GL_NOTEQUAL, GL_ALWAYS};
// The position is the engine code, so reordering changes what existing codes mean: code 6 is
// GL_SRC_ALPHA.
constexpr GLenum BlendFactors[] = {GL_ZERO,          GL_ONE,       GL_SRC_COLOR,           GL_ONE_MINUS_SRC_COLOR,
                                   GL_DST_COLOR,     GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
                                   GL_DST_ALPHA,     GL_ONE_MINUS_DST_ALPHA, GL_SRC_ALPHA_SATURATE};
constexpr GLenum StencilOperations[] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT};
constexpr GLenum TextureEnvironments[] = {GL_REPLACE, GL_DECAL, GL_MODULATE};
constexpr GLenum TextureWraps[] = {GL_REPEAT, GL_CLAMP, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_BORDER};
constexpr GLenum MagnificationFilters[] = {GL_NEAREST, GL_LINEAR};
constexpr GLenum MinificationFilters[] = {GL_NEAREST, GL_LINEAR};
constexpr GLenum MipmappedMinificationFilters[] = {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR};
constexpr GLenum FogModes[] = {GL_LINEAR, GL_EXP};
constexpr GLenum PolygonModes[] = {GL_POINT, GL_LINE};
// Not an OpenGL primitive (GL_POINTS is 0, so 0 cannot mark a gap).
constexpr GLenum NoPrimitive = 0xFFFFFFFFu;
// Code 3 has no primitive.
constexpr GLenum Primitives[] = {GL_POINTS,    GL_LINES,          GL_LINE_STRIP,    NoPrimitive,
                                 GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN};

constexpr GLenum CompareFunction(std::int32_t code) { return Look(CompareFunctions, code, GL_NEVER); }
constexpr GLenum BlendFactor(std::int32_t code) { return Look(BlendFactors, code, GL_ZERO); }
constexpr GLenum StencilOperation(std::int32_t code) { return Look(StencilOperations, code, GL_KEEP); }
constexpr GLenum TextureEnvironment(std::int32_t code) { return Look(TextureEnvironments, code, GL_BLEND); }
constexpr GLenum TextureWrap(std::int32_t code) { return Look(TextureWraps, code, GL_CLAMP); }
constexpr GLenum MagnificationFilter(std::int32_t code) { return Look(MagnificationFilters, code, GL_NEAREST); }
constexpr GLenum MinificationFilter(std::int32_t code, bool mipmaps) {
  // Both tables must keep the same length, or the conditional has no common array type from which
  // Look can deduce Count. Code 1 gives GL_LINEAR_MIPMAP_LINEAR with mipmaps and GL_LINEAR
  // without; code 2 gives GL_NEAREST either way.
  return Look(mipmaps ? MipmappedMinificationFilters : MinificationFilters, code, GL_NEAREST);
}
constexpr GLenum FogMode(std::int32_t code) { return Look(FogModes, code, GL_EXP2); }
constexpr GLenum PolygonMode(std::int32_t code) { return Look(PolygonModes, code, GL_FILL); }
constexpr GLenum ShadeModel(std::int32_t code) { return code == 1 ? GL_SMOOTH : GL_FLAT; }
// Only code 0 culls back faces; any other value culls front faces.
constexpr GLenum CullFace(std::int32_t code) { return code == 0 ? GL_BACK : GL_FRONT; }
// NoPrimitive for the codes that draw nothing.
constexpr GLenum Primitive(std::int32_t code) { return Look(Primitives, code, NoPrimitive); }

// Vertices needed for `count` primitives of the given code; 0 for codes that
// draw nothing.
constexpr std::int32_t VertexCount(std::int32_t code, std::int32_t count) {
  // Lists need separate vertices for each primitive, while strips and fans share them: 4 triangles
  // take 12 vertices as code 4 but 6 as code 5 or 6.
  switch (code) {
    case 0:
      return count;
    case 1:
      return 2 * count;
    case 2:
      return count + 1;
    case 4:
      return 3 * count;
    case 5:
    case 6:
      return count + 2;
    default:
      return 0;
  }
}

}  // namespace Renderer::GLTables
