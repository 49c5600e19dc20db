/*
 * Builds one pillar's machine as a closed loop from IDLE to UP to DOWN and back, with the owner
 * passed in as the pillar its callbacks work on.
 */
#include "MyGame_PillarClass.h"

// "PillarSM": 0 "UP", 1 "DOWN", 2 "IDLE", starting idle, each state leaving
// for the next at once once its minimum time has passed.
Core::SmartPtr<Vantrel::StateMachine<PillarClass>> BuildPillarSM(PillarClass* owner) {
  using State = Vantrel::State<PillarClass>;
  using Transition = Vantrel::StateTransition<PillarClass>;
  // Transitions name their target by its place in the state list below, so these numbers and that
  // list's order must change together.
  constexpr std::int32_t Up = 0;
  constexpr std::int32_t Down = 1;
  constexpr std::int32_t Idle = 2;

  Core::SmartPtr<State> up(ENGINE_NEW State(1.5f));
  up->name = "UP";
  up->SetUpdate(&PillarClass::UpUpdate);
  up->transitions.push_back(Transition{Down, &PillarClass::Always, 0.0f, 0.0f});

  Core::SmartPtr<State> down(ENGINE_NEW State(1.5f));
  down->name = "DOWN";
  down->SetUpdate(&PillarClass::DownUpdate);
  down->transitions.push_back(Transition{Idle, &PillarClass::Always, 0.0f, 0.0f});

  // No update is set, so this state leaves the pillar where it is.
  Core::SmartPtr<State> idle(ENGINE_NEW State(0.0f));
  idle->name = "IDLE";
  idle->transitions.push_back(Transition{Up, &PillarClass::Always, 0.0f, 0.0f});

  const Vantrel::StateMachine<PillarClass>::StateList states{up.Get(), down.Get(), idle.Get()};
  Core::SmartPtr<Vantrel::StateMachine<PillarClass>> machine(
      ENGINE_NEW Vantrel::StateMachine<PillarClass>(states, Idle, 0.0f, owner));
  machine->name = "PillarSM";
  return machine;
}
