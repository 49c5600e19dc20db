/*
 * Builds the plate's two-state machine, which calls back into the switch for its tests and
 * handlers.
 */
#include "MyGame_SwitchClass.h"

Core::SmartPtr<Vantrel::StateMachine<SwitchClass>> BuildSwitchSM(SwitchClass* owner) {
  using State = Vantrel::State<SwitchClass>;
  using Transition = Vantrel::StateTransition<SwitchClass>;

  Core::SmartPtr<State> down(ENGINE_NEW State(0.0f));
  down->name = "DOWN";
  down->SetOnEnter(&SwitchClass::DownEnter);
  down->SetUpdate(&SwitchClass::DownUpdate);
  down->transitions.push_back(
      Transition{SwitchClass::Up, &SwitchClass::IsReleased, SwitchClass::ReleaseSeconds, 0.0f});

  Core::SmartPtr<State> up(ENGINE_NEW State(0.0f));
  up->name = "UP";
  up->SetOnEnter(&SwitchClass::UpEnter);
  up->transitions.push_back(Transition{SwitchClass::Down, &SwitchClass::IsPressed, 0.0f, 0.0f});

  // Transitions name their target by its place in this list, so down must stay at 0 and up at 1,
  // as SwitchClass::Down and SwitchClass::Up say.
  const Vantrel::StateMachine<SwitchClass>::StateList states{down.Get(), up.Get()};
  Core::SmartPtr<Vantrel::StateMachine<SwitchClass>> machine(
      ENGINE_NEW Vantrel::StateMachine<SwitchClass>(states, SwitchClass::Up, 0.0f, owner));
  machine->name = "switchSM";
  return machine;
}
