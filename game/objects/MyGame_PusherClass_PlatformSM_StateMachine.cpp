#include "MyGame_PusherClass.h"

// "PlatformSM": 0 "INTHEAIR", 1 "ONTHEGROUND", starting on the ground.
// Minimum times are 0, so transitions are asked every update; ground counts
// as lost only after it has been missing for 0.05 s of summed dt (three
// steps), while a jump leaves at once.
Core::SmartPtr<Vantrel::StateMachine<PusherClass>> BuildPlatformSM(PusherClass* owner) {
  using State = Vantrel::State<PusherClass>;
  using Transition = Vantrel::StateTransition<PusherClass>;
  constexpr std::int32_t InTheAir = 0;
  constexpr std::int32_t OnTheGround = 1;

  Core::SmartPtr<State> air(ENGINE_NEW State(0.0f));
  air->name = "INTHEAIR";
  air->SetOnEnter(&PusherClass::InTheAirEnter);
  air->SetUpdate(&PusherClass::InTheAirUpdate);
  air->transitions.push_back(Transition{OnTheGround, &PusherClass::IsOnGround, 0.0f, 0.0f});

  Core::SmartPtr<State> ground(ENGINE_NEW State(0.0f));
  ground->name = "ONTHEGROUND";
  ground->SetOnEnter(&PusherClass::OnTheGroundEnter);
  ground->SetUpdate(&PusherClass::OnTheGroundUpdate);
  ground->transitions.push_back(Transition{InTheAir, &PusherClass::IsJumpRequested, 0.0f, 0.0f});
  ground->transitions.push_back(Transition{InTheAir, &PusherClass::IsGroundLost, 0.05f, 0.0f});

  const Vantrel::StateMachine<PusherClass>::StateList states{air.Get(), ground.Get()};
  Core::SmartPtr<Vantrel::StateMachine<PusherClass>> machine(
      ENGINE_NEW Vantrel::StateMachine<PusherClass>(states, OnTheGround, 0.0f, owner));
  machine->name = "PlatformSM";
  return machine;
}
