#include "Renderer_IRenderer.h"

namespace Renderer {
namespace {

IRenderer* instance = nullptr;

}  // namespace

Core::SmartPtr<IRenderer> IRenderer::GetInstance() { return Core::SmartPtr<IRenderer>(instance); }

void IRenderer::SetInstance(IRenderer* renderer) { instance = renderer; }

IRenderer::~IRenderer() {
  if (instance == this) instance = nullptr;
}

}  // namespace Renderer
