#include "Renderer_Pass.h"

#include "Renderer_IRenderer.h"

namespace Renderer {

Pass* Pass::Clone() const {
  Pass* copy = ENGINE_NEW Pass();
  copy->states.reserve(states.size());
  for (const auto& state : states) copy->states.emplace_back(state->Clone());
  return copy;
}

std::int32_t Pass::AddState(const Core::SmartPtr<State>& state) {
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (!StateTypeEqual(*states[i], *state)) continue;
    states[i] = state;
    return static_cast<std::int32_t>(i);
  }
  states.push_back(state);
  return static_cast<std::int32_t>(states.size() - 1);
}

Core::SmartPtr<State> Pass::GetState(std::int32_t index) const { return states[static_cast<std::size_t>(index)]; }

void Pass::Apply() const {
  const Core::SmartPtr<IRenderer> renderer = IRenderer::GetInstance();
  if (!renderer) return;
  for (const auto& state : states) state->Apply(renderer.Get());
}

}  // namespace Renderer
