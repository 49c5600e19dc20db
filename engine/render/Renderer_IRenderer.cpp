/*
 * Keeps the current renderer as a plain pointer.
 */
#include "Renderer_IRenderer.h"

namespace Renderer {
namespace {

IRenderer* currentRenderer = nullptr;

}  // namespace

Core::SmartPtr<IRenderer> IRenderer::GetInstance() { return Core::SmartPtr<IRenderer>(currentRenderer); }

void IRenderer::SetInstance(IRenderer* renderer) { currentRenderer = renderer; }

IRenderer::~IRenderer() {
  // A renderer that has already been replaced must leave its successor registered.
  if (currentRenderer == this) currentRenderer = nullptr;
}

}  // namespace Renderer
