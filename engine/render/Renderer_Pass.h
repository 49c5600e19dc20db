#pragma once

#include <cstdint>
#include <vector>

#include "Core_Object.h"
#include "Renderer_State.h"

namespace Renderer {

class AlphaTestingState;
class DepthBufferState;
class TexturingState;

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

  // The states a draw asks about before it is made (whether it may write
  // depth, whether it drops fragments of alpha 0), found among the states
  // as they are added, so no draw searches the list: null where the pass
  // holds none. Their fields are read as they are at the time of asking.
  const DepthBufferState* GetDepthBufferState() const { return depthBuffer; }
  const AlphaTestingState* GetAlphaTestingState() const { return alphaTesting; }
  // Of the texture units' states, the one last in list order.
  const TexturingState* GetLastTexturingState() const { return lastTexturing; }

 private:
  void FindAskedStates();

  std::vector<Core::SmartPtr<State>> states;
  const DepthBufferState* depthBuffer = nullptr;
  const AlphaTestingState* alphaTesting = nullptr;
  const TexturingState* lastTexturing = nullptr;
};

}  // namespace Renderer
