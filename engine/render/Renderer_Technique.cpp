/*
 * Keeps passes in the order added and a sorted list of restore states, one per run-time class.
 * BuildRestoreStates gathers the classes from the passes; SaveStates and RestoreStates then
 * bracket a draw. Both work on the same stored objects, so a second save before the restore
 * overwrites the first.
 */
#include "Renderer_Technique.h"

#include <algorithm>

#include "Renderer_IRenderer.h"

namespace Renderer {

Technique* Technique::Clone() const {
  Technique* copy = ENGINE_NEW Technique();
  copy->passes.reserve(passes.size());
  for (const auto& pass : passes) copy->passes.emplace_back(pass->Clone());
  copy->restoreStates.reserve(restoreStates.size());
  // Restore states are cloned with the values they hold, not rebuilt from the passes.
  for (const auto& state : restoreStates) copy->restoreStates.emplace_back(state->Clone());
  return copy;
}

void Technique::AddPass(const Core::SmartPtr<Pass>& pass) { passes.push_back(pass); }

Core::SmartPtr<Pass> Technique::GetPass(std::int32_t index) const { return passes[static_cast<std::size_t>(index)]; }

Core::SmartPtr<State> Technique::GetRestoreState(std::int32_t index) const {
  return restoreStates[static_cast<std::size_t>(index)];
}

void Technique::BuildRestoreStates() {
  for (const auto& pass : passes) {
    for (std::int32_t i = 0; i < pass->GetStateCount(); ++i) AddRestoreState(*pass->GetState(i));
  }
}

void Technique::AddRestoreState(const State& state) {
  // Finds the first held class not ordered before the wanted one: either that class itself or the
  // place where inserting keeps the order.
  const auto position = std::lower_bound(
      restoreStates.begin(), restoreStates.end(), state,
      [](const Core::SmartPtr<State>& held, const State& wanted) { return StateTypeLess(*held, wanted); });
  if (position != restoreStates.end() && StateTypeEqual(**position, state)) return;
  Core::SmartPtr<State> copy(state.Clone());
  // The clone is wanted for its run-time class only; after Reset, a restore without an earlier
  // save applies class defaults, not the pass's values.
  copy->Reset();
  restoreStates.insert(position, copy);
}

void Technique::SaveStates() {
  const Core::SmartPtr<IRenderer> renderer = IRenderer::GetInstance();
  if (!renderer) return;
  for (const auto& state : restoreStates) state->Fetch(renderer.Get());
}

void Technique::RestoreStates() const {
  const Core::SmartPtr<IRenderer> renderer = IRenderer::GetInstance();
  if (!renderer) return;
  for (const auto& state : restoreStates) state->Apply(renderer.Get());
}

}  // namespace Renderer
