#pragma once

#include <cstddef>
#include <cstdint>

#include "Core_Object.h"
#include "Vantrel_StateMachine.h"

// "levelSM", the two-state machine of the play levels, the intro and the end
// credits: one row per machine, one builder for all of them. A row names the
// callbacks by hook; the owner class turns a hook into its own member
// function (LevelSMAction, LevelSMCondition), so the rows stay plain data
// whatever class owns the machine. State names are labels only: nothing looks
// a state up by name, and they are written into saved games as spelt here.
namespace LevelSM {

enum class Hook : std::uint8_t {
  None,
  // Conditions.
  IsPusherAtExit,
  IsEnterTriggered,
  // Callbacks.
  OnEnterLevelComplete,
  UpdateLevelComplete,
  OnEnterReturnToMenu,
  UpdateReturnToMenu,
  StartLevel1,
};

struct StateRow {
  const char* name;
  Hook onEnter;
  Hook update;
  // The state's one way out, taken the step its condition first holds;
  // None for a state without one.
  Hook condition;
  std::int32_t target;
};

struct Row {
  const char* owner;
  StateRow states[2];
  std::int32_t initialState;
};

enum class Kind : std::uint8_t {
  Level1,
  Level2,
  Level3,
  Level4,
  Level5,
  Level6,
  Level7,
  Level8,
  Level9,
  Level10,
  EndCredits,
  Intro,
};
constexpr std::size_t KindCount = 12;

namespace Detail {
constexpr StateRow Waiting(const char* name) { return {name, Hook::None, Hook::None, Hook::IsPusherAtExit, 1}; }
constexpr StateRow Completing(const char* name) {
  return {name, Hook::OnEnterLevelComplete, Hook::UpdateLevelComplete, Hook::None, -1};
}
constexpr Row PlayLevel(const char* owner, const char* waiting, const char* completing) {
  return {owner, {Waiting(waiting), Completing(completing)}, 0};
}
}  // namespace Detail

// By Kind. The intro starts in its second state, whose Enter key leads back
// to the first; its own update never runs the machine.
inline constexpr Row rows[KindCount] = {
    Detail::PlayLevel("Level1Class", "Level1", "Level2"),
    Detail::PlayLevel("Level2Class", "Level2", "Level3"),
    Detail::PlayLevel("Level3Class", "Level3", "Level4"),
    Detail::PlayLevel("Level4Class", "Level4", "Level5"),
    Detail::PlayLevel("Level5Class", "Level5", "Level6"),
    Detail::PlayLevel("Level6Class", "Level6", "Level7"),
    Detail::PlayLevel("Level7Class", "Level7", "Level8"),
    Detail::PlayLevel("Level8Class", "Level8", "Leve9"),
    Detail::PlayLevel("Level9Class", "Level9", "Leve10"),
    Detail::PlayLevel("Level10Class", "Level10", "LevelSelect"),
    {"EndCreditsClass",
     {Detail::Waiting("EndCredits"), {"Menu", Hook::OnEnterReturnToMenu, Hook::UpdateReturnToMenu, Hook::None, -1}},
     0},
    {"IntroClass",
     {{"Level1", Hook::None, Hook::StartLevel1, Hook::None, -1}, {"Intro", Hook::None, Hook::None, Hook::IsEnterTriggered, 0}},
     1},
};

constexpr const Row& RowOf(Kind kind) { return rows[static_cast<std::size_t>(kind)]; }

// The machine of `kind`, named "levelSM", owned (not counted) by `owner`.
// Minimum times and hold times are 0: a condition that holds switches the
// state in the same step, whose new state's Update then runs. T provides
//   static Vantrel::StateCallback<T> LevelSMAction(LevelSM::Hook);
//   static Vantrel::StateCondition<T> LevelSMCondition(LevelSM::Hook);
// answering null for a hook it has not.
template <typename T>
Core::SmartPtr<Vantrel::StateMachine<T>> CreateLevelSM(T* owner, Kind kind) {
  const Row& row = RowOf(kind);
  typename Vantrel::StateMachine<T>::StateList states;
  for (const StateRow& spec : row.states) {
    Core::SmartPtr<Vantrel::State<T>> state(ENGINE_NEW Vantrel::State<T>(0.0f));
    state->name = spec.name;
    state->SetOnEnter(T::LevelSMAction(spec.onEnter));
    state->SetUpdate(T::LevelSMAction(spec.update));
    if (spec.condition != Hook::None) {
      state->transitions.push_back(
          Vantrel::StateTransition<T>{spec.target, T::LevelSMCondition(spec.condition), 0.0f, 0.0f});
    }
    states.emplace_back(state.Get());
  }
  Core::SmartPtr<Vantrel::StateMachine<T>> machine(
      ENGINE_NEW Vantrel::StateMachine<T>(states, row.initialState, 0.0f, owner));
  machine->name = "levelSM";
  return machine;
}

}  // namespace LevelSM
