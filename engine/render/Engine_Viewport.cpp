/*
 * Confines the renderer to a rectangle of the window, clears it and queues its background picture.
 * Apply stores the renderer's current viewport and scissor in the object before replacing them,
 * and Restore puts them back, so the two belong in pairs around the drawing. Clearing uses
 * whatever scissor is set at that moment.
 */
#include "Engine_Viewport.h"

#include "Engine_TextRenderContext.h"
#include "Internal_RenderQueue.h"
#include "Renderer_TextureManager.h"

namespace Engine {

Viewport::Viewport(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, std::int32_t flags)
    : x(x), y(y), width(width), height(height), flags(flags) {
  // Until the first Apply, Restore would set this rectangle itself.
  savedViewport.x = x;
  savedViewport.y = y;
  savedViewport.width = width;
  savedViewport.height = height;
}

void Viewport::SetBackgroundTexture(const Core::String& fileName) {
  backgroundTexture = Renderer::TextureManager::CreateTexture(fileName, false);
}

void Viewport::Apply(Renderer::IRenderer* renderer) {
  // Must come before the setters below, or Restore would bring back this rectangle instead of the
  // earlier state.
  savedViewport = renderer->GetViewport();
  renderer->GetScissorState(savedScissor);
  renderer->SetViewport(Renderer::ViewportSettings{x, y, width, height, 0.0f, 1.0f});
  Renderer::ScissorState scissor;
  scissor.x = x;
  scissor.y = y;
  scissor.width = width;
  scissor.height = height;
  scissor.enabled = true;
  renderer->SetScissorState(scissor);
}

void Viewport::Restore(Renderer::IRenderer* renderer) const {
  renderer->SetViewport(savedViewport);
  renderer->SetScissorState(savedScissor);
}

void Viewport::Clear(Renderer::IRenderer* renderer) const { renderer->ClearBuffers(clearColor, 1.0f, 0); }

void Viewport::ClearColorBuffer(Renderer::IRenderer* renderer) const { renderer->ClearColorBuffer(clearColor); }

void Viewport::QueueBackground() const {
  RenderQueue* queue = RenderQueue::GetInstance();
  if (!backgroundTexture || !queue) return;
  const float left = static_cast<float>(x);
  const float bottom = static_cast<float>(y);
  const float right = static_cast<float>(x + width);
  const float top = static_cast<float>(y + height);
  TextRenderContext context;
  // Right and top are outer edges: x 10 and width 100 span 10 to 110.
  context.corners = {{{left, bottom, 0.0f}, {right, bottom, 0.0f}, {right, top, 0.0f}, {left, top, 0.0f}}};
  // Same corner order as above; the whole picture is stretched once over the rectangle, whatever
  // its proportions.
  context.texCoords = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f};
  context.color = Math::Color(1.0f, 1.0f, 1.0f, 1.0f);
  context.texture = backgroundTexture;
  queue->AddBackground(context);
}

}  // namespace Engine
