#pragma once

#include <cstdint>
#include <vector>

#include "Core_Object.h"
#include "Renderer_Pass.h"
#include "Renderer_State.h"

namespace Renderer {

// A way of drawing: its passes, and a restore list holding one state of every
// class the passes use. Around a draw the restore list saves the renderer's
// values, the pass is applied, and the saved values go back, so no draw
// leaves state behind.
class Technique : public Core::Object {
 public:
  Technique* Clone() const override;

  void AddPass(const Core::SmartPtr<Pass>& pass);
  Core::SmartPtr<Pass> GetPass(std::int32_t index) const;
  std::int32_t GetPassCount() const { return static_cast<std::int32_t>(passes.size()); }

  // Call once the passes are complete: a class first added to a pass later is
  // not restored. Repeated calls keep one state per class.
  void BuildRestoreStates();
  // Fetches the renderer's current values into the restore list.
  void SaveStates();
  // Applies the restore list to the renderer.
  void RestoreStates() const;

  std::int32_t GetRestoreStateCount() const { return static_cast<std::int32_t>(restoreStates.size()); }
  Core::SmartPtr<State> GetRestoreState(std::int32_t index) const;

 private:
  void AddRestoreState(const State& state);

  // Declared in this order so that the restore states are released before the passes.
  std::vector<Core::SmartPtr<Pass>> passes;
  // Grouped by class in StateTypeLess order; the clones are made once, so
  // saving and restoring allocate nothing.
  std::vector<Core::SmartPtr<State>> restoreStates;
};

}  // namespace Renderer
