#pragma once

#include <cstdint>

#include "Core_Object.h"
#include "Core_String.h"
#include "Math_Color.h"
#include "Renderer_IRenderer.h"
#include "Renderer_ITexture.h"
#include "Renderer_ScissorState.h"
#include "Renderer_ViewportSettings.h"

namespace Engine {

// A rectangle of the window, in pixels with y counted from the bottom, with a
// clear colour and an optional background picture. Between Apply and Restore
// the renderer's viewport and scissor are confined to the rectangle, so a
// clear touches only its pixels. Apply and Restore do not nest.
class Viewport : public Core::Object {
 public:
  // `flags` is kept for the framework, which passes it; drawing does not read it.
  Viewport(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, std::int32_t flags = 0);

  std::int32_t GetX() const { return x; }
  std::int32_t GetY() const { return y; }
  std::int32_t GetWidth() const { return width; }
  std::int32_t GetHeight() const { return height; }
  std::int32_t GetFlags() const { return flags; }
  // The framework owns the rectangle and writes it field by field; the
  // values are taken as given.
  void SetX(std::int32_t value) { x = value; }
  void SetY(std::int32_t value) { y = value; }
  void SetWidth(std::int32_t value) { width = value; }
  void SetHeight(std::int32_t value) { height = value; }

  void SetClearColor(const Math::Color& color) { clearColor = color; }
  const Math::Color& GetClearColor() const { return clearColor; }

  // The picture from the texture cache, loaded without mipmaps when it is not
  // cached yet; an unreadable file gives the cache's checkerboard.
  void SetBackgroundTexture(const Core::String& fileName);
  void SetBackgroundTexture(const Core::SmartPtr<Renderer::ITexture>& texture) { backgroundTexture = texture; }
  const Core::SmartPtr<Renderer::ITexture>& GetBackgroundTexture() const { return backgroundTexture; }

  void Apply(Renderer::IRenderer* renderer);
  void Restore(Renderer::IRenderer* renderer) const;
  // Colour to the clear colour, depth to 1, stencil to 0.
  void Clear(Renderer::IRenderer* renderer) const;
  void ClearColorBuffer(Renderer::IRenderer* renderer) const;
  // Hands the render queue a quad that fills the rectangle with the
  // background picture; nothing without one.
  void QueueBackground() const;

 private:
  std::int32_t x;
  std::int32_t y;
  std::int32_t width;
  std::int32_t height;
  std::int32_t flags;
  Math::Color clearColor = Math::Color(0.0f, 0.0f, 0.0f, 1.0f);
  Renderer::ViewportSettings savedViewport;
  Renderer::ScissorState savedScissor;
  Core::SmartPtr<Renderer::ITexture> backgroundTexture;
};

}  // namespace Engine
