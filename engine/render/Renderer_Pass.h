#pragma once

#include <cstdint>
#include <vector>

#include "Core_Object.h"
#include "Renderer_State.h"

namespace Renderer {

// The render states applied together before a drawable is drawn, at most one
// state of each class, applied in list order.
class Pass : public Core::Object {
 public:
  Pass* Clone() const override;

  // A state of a class the pass already holds takes that state's place and
  // index; any other state is appended. Returns the state's index.
  std::int32_t AddState(const Core::SmartPtr<State>& state);
  Core::SmartPtr<State> GetState(std::int32_t index) const;
  std::int32_t GetStateCount() const { return static_cast<std::int32_t>(states.size()); }

  // Applies every state, in list order, to the current renderer.
  void Apply() const;

 private:
  std::vector<Core::SmartPtr<State>> states;
};

}  // namespace Renderer
