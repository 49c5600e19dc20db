/*
 * Builds the two-state machine that runs the ending cameras, where idle types and pan both moves
 * and types. Idle gives way once the pan may start, and pan returns to idle at the track's end.
 */
#include "MyGame_EndingCamera.h"

// One builder for both ending cameras: they differ only in their design.
Core::SmartPtr<Vantrel::StateMachine<EndingCamera>> BuildCameraSM(EndingCamera* owner) {
  using State = Vantrel::State<EndingCamera>;
  using Transition = Vantrel::StateTransition<EndingCamera>;
  constexpr std::int32_t Idle = 0;
  constexpr std::int32_t Pan = 1;

  Core::SmartPtr<State> idle(ENGINE_NEW State(1.0f));
  idle->name = "idle";
  idle->SetUpdate(&EndingCamera::TypeDialogue);
  idle->transitions.push_back(Transition{Pan, &EndingCamera::CanStartPan, 0.0f, 0.0f});

  Core::SmartPtr<State> pan(ENGINE_NEW State(0.0f));
  pan->name = "pan";
  pan->SetUpdate(&EndingCamera::PanUpdate);
  // Back in idle, x has reached panEnd, so CanStartPan stays false and the pan is not repeated.
  pan->transitions.push_back(Transition{Idle, &EndingCamera::IsPanDone, 0.0f, 0.0f});

  const Vantrel::StateMachine<EndingCamera>::StateList states{idle.Get(), pan.Get()};
  Core::SmartPtr<Vantrel::StateMachine<EndingCamera>> machine(
      ENGINE_NEW Vantrel::StateMachine<EndingCamera>(states, Idle, 0.0f, owner));
  machine->name = "CameraSM";
  return machine;
}
