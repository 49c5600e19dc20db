#pragma once

#include <cstdint>

#include "Core_Object.h"
#include "Math_Color.h"
#include "Math_Matrix4x4.h"
#include "Renderer_Effect.h"
#include "Renderer_ITexture.h"

namespace Engine {

// Anything drawn in window pixels by the render queue's screen-object pass,
// after every viewport: a few vertices with 16-bit indices, a colour, its
// matrices, an effect and a texture. The depth orders the objects.
class ScreenObject : public Core::Object {
 public:
  // What GetKind answers: a plain quad, a string of glyph quads, or lines that
  // may ask for stippling (LineScreenObject).
  enum Kind : std::int32_t { KindQuad = 0, KindString = 1, KindLines = 2 };

  virtual std::int32_t GetKind() const = 0;
  virtual Core::SmartPtr<Renderer::Effect> GetEffect() const = 0;
  virtual Core::SmartPtr<Renderer::ITexture> GetTexture() const = 0;
  virtual const Math::Matrix4x4& GetWorldMatrix() const = 0;
  virtual const Math::Matrix4x4& GetTextureMatrix() const = 0;
  // xyz triples.
  virtual const float* GetVertices() const = 0;
  // uv pairs, one per vertex.
  virtual const float* GetTexCoords() const = 0;
  virtual void GetColor(Math::Color& color) const = 0;
  virtual const std::uint16_t* GetIndices() const = 0;
  virtual std::int32_t GetIndexCount() const = 0;
  virtual float GetDepth() const = 0;
  virtual void Reset() = 0;
  virtual bool IsVisible() const = 0;
  // The queue takes only objects that can be drawn.
  virtual bool HasEffect() const = 0;
  // Called by the screen-object pass after it has taken the object's effect and
  // before it applies it: the place to write per-object values into a shared effect.
  virtual void PrepareEffect() = 0;
  // Whether this object's PrepareEffect leaves a shared effect as `other`'s
  // does; the queue joins two objects into one draw only where each says so
  // of the other. No by default. A class that overrides PrepareEffect below
  // one that says yes must override this too.
  virtual bool PreparesEffectLike(const ScreenObject&) const { return false; }
  virtual std::int32_t GetPrimitiveType() const = 0;
};

}  // namespace Engine
