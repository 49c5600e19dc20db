#include "Renderer_Pass.h"

#include "Renderer_AlphaTestingState.h"
#include "Renderer_DepthBufferState.h"
#include "Renderer_IRenderer.h"
#include "Renderer_TexturingState.h"

namespace Renderer {

Pass* Pass::Clone() const {
  Pass* copy = ENGINE_NEW Pass();
  copy->states.reserve(states.size());
  for (const auto& state : states) copy->states.emplace_back(state->Clone());
  copy->FindAskedStates();
  return copy;
}

std::int32_t Pass::AddState(const Core::SmartPtr<State>& state) {
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (!StateTypeEqual(*states[i], *state)) continue;
    states[i] = state;
    FindAskedStates();
    return static_cast<std::int32_t>(i);
  }
  states.push_back(state);
  FindAskedStates();
  return static_cast<std::int32_t>(states.size() - 1);
}

Core::SmartPtr<State> Pass::GetState(std::int32_t index) const { return states[static_cast<std::size_t>(index)]; }

// A pass holds at most one state of each class, so the last one found of a
// class is its only one; the texture units are classes of their own.
void Pass::FindAskedStates() {
  depthBuffer = nullptr;
  alphaTesting = nullptr;
  lastTexturing = nullptr;
  for (const auto& held : states) {
    const State* state = held.Get();
    if (const auto* depth = dynamic_cast<const DepthBufferState*>(state)) depthBuffer = depth;
    if (const auto* test = dynamic_cast<const AlphaTestingState*>(state)) alphaTesting = test;
    if (const auto* unit = dynamic_cast<const TexturingState*>(state)) lastTexturing = unit;
  }
}

void Pass::Apply() const {
  const Core::SmartPtr<IRenderer> renderer = IRenderer::GetInstance();
  if (!renderer) return;
  for (const auto& state : states) state->Apply(renderer.Get());
}

}  // namespace Renderer
