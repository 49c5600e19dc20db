#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Core_File.h"
#include "Core_Object.h"
#include "Core_String.h"

// Timed state machines whose callbacks are member functions of an owner class.
// A machine is itself a state, so machines nest. Every callback runs on the
// owner the machine was built (or rebound) with; the owner is not counted.
namespace Vantrel {

template <typename T>
using StateCallback = void (T::*)(float dt);
template <typename T>
using StateCondition = bool (T::*)(float dt);

// One timed way out of a state. The condition must hold for holdTime seconds
// without a break; elapsedTime is how long it has held so far.
template <typename T>
struct StateTransition {
  std::int32_t targetState = 0;
  StateCondition<T> condition = nullptr;
  float holdTime = 0.0f;
  float elapsedTime = 0.0f;
};

template <typename T>
class StateMachine;

// What Load reads for one state before anything is changed: a machine takes
// over the stored values only when every index in them names a state.
struct StateRecordImage {
  struct Transition {
    std::int32_t targetState;
    float holdTime;
    float elapsedTime;
  };
  std::vector<Transition> transitions;
  Core::String name;
  float minTimeInState = 0.0f;
  bool isMachine = false;
  float timeInState = 0.0f;
  std::int32_t currentState = 0;
  std::int32_t pendingState = -1;
  std::int32_t initialState = 0;
  std::uint8_t firstUpdate = 1;
};

template <typename T>
class StateBase : public Core::Object {
 public:
  StateBase() = default;
  explicit StateBase(float minTimeInState) : minTimeInState(minTimeInState) {}
  StateBase(const StateBase& other) = default;
  ~StateBase() override = default;

  // Record: per transition int32 target, f32 hold, f32 elapsed (no count);
  // the name; f32 minimum time.
  void Save(Core::File& file) override { SaveStateFields(file); }
  // Into a state built by the same builder: list lengths come from the built
  // state. A target that names no state of the machine holding this state
  // cannot be checked here (a state does not know its machine), so a lone
  // state accepts any; machines check their states' targets.
  void Load(Core::File& file) override {
    std::vector<StateRecordImage> images;
    if (!ReadImages(file, -1, images)) return;
    std::size_t next = 0;
    ApplyImages(images, next);
  }

  virtual void SetOnEnter(StateCallback<T> callback) { onEnter = callback; }
  virtual void SetOnExit(StateCallback<T> callback) { onExit = callback; }
  virtual StateBase* CloneState() const = 0;
  virtual void Reset(T* /*owner*/, float /*dt*/) {
    for (StateTransition<T>& transition : transitions) transition.elapsedTime = 0.0f;
  }
  virtual void Update(T* owner, float dt) = 0;
  virtual void OnEnter(T* owner, float dt) { Call(owner, onEnter, dt); }
  virtual void OnExit(T* owner, float dt) { Call(owner, onExit, dt); }

  // The target of the first transition whose condition has held for its hold
  // time, or -1. Conditions after the one that fires are not asked, so their
  // timers do not advance in that step.
  virtual std::int32_t CheckTransitions(T* owner, float dt) {
    for (StateTransition<T>& transition : transitions) {
      if (!Holds(owner, transition.condition, dt)) {
        transition.elapsedTime = 0.0f;
        continue;
      }
      transition.elapsedTime += dt;
      if (transition.elapsedTime >= transition.holdTime) {
        transition.elapsedTime = 0.0f;
        const std::int32_t target = transition.targetState;
        Reset(owner, dt);
        return target;
      }
    }
    return -1;
  }

  // Read into `images` in save order, checking targets against the number of
  // states of the machine that holds this state (-1: unknown). False, with
  // the stream failed, on a short stream or an index naming no state.
  virtual bool ReadImages(Core::File& file, std::int32_t holderStates, std::vector<StateRecordImage>& images) {
    StateRecordImage image;
    image.transitions.resize(transitions.size());
    for (StateRecordImage::Transition& transition : image.transitions) {
      file.ReadValue(transition.targetState);
      file.ReadValue(transition.holdTime);
      file.ReadValue(transition.elapsedTime);
      if (holderStates >= 0 && !IsIndex(transition.targetState, holderStates)) file.MarkFailed();
    }
    file >> image.name;
    file.ReadValue(image.minTimeInState);
    if (file.HasFailed()) return false;
    images.push_back(std::move(image));
    return true;
  }
  virtual void ApplyImages(const std::vector<StateRecordImage>& images, std::size_t& next) {
    const StateRecordImage& image = images[next++];
    for (std::size_t i = 0; i < transitions.size(); ++i) {
      transitions[i].targetState = image.transitions[i].targetState;
      transitions[i].holdTime = image.transitions[i].holdTime;
      transitions[i].elapsedTime = image.transitions[i].elapsedTime;
    }
    name = image.name;
    minTimeInState = image.minTimeInState;
  }

  std::vector<StateTransition<T>> transitions;
  Core::String name;
  StateCallback<T> onEnter = nullptr;
  StateCallback<T> onExit = nullptr;
  float minTimeInState = 0.0f;

 protected:
  static bool IsIndex(std::int32_t index, std::int32_t count) { return index >= 0 && index < count; }
  static void Call(T* owner, StateCallback<T> callback, float dt) {
    if (owner && callback) (owner->*callback)(dt);
  }
  static bool Holds(T* owner, StateCondition<T> condition, float dt) {
    return owner && condition && (owner->*condition)(dt);
  }
  void SaveStateFields(Core::File& file) {
    for (const StateTransition<T>& transition : transitions) {
      file.WriteValue(transition.targetState);
      file.WriteValue(transition.holdTime);
      file.WriteValue(transition.elapsedTime);
    }
    file << name;
    file.WriteValue(minTimeInState);
  }
};

// A leaf state: its update callback runs every step the machine spends in it.
template <typename T>
class State : public StateBase<T> {
 public:
  explicit State(float minTimeInState = 0.0f) : StateBase<T>(minTimeInState) {}
  State(const State& other) = default;

  virtual void SetUpdate(StateCallback<T> callback) { update = callback; }
  StateBase<T>* CloneState() const override { return ENGINE_NEW State(*this); }
  void Update(T* owner, float dt) override { StateBase<T>::Call(owner, update, dt); }

  StateCallback<T> update = nullptr;
};

template <typename T>
class StateMachine : public StateBase<T> {
 public:
  using StateList = std::vector<Core::SmartPtr<StateBase<T>>>;

  StateMachine(const StateList& states, std::int32_t initialState, float minTimeInState, T* owner)
      : StateBase<T>(minTimeInState),
        states(states),
        owner(owner),
        currentState(initialState),
        initialState(initialState) {}

  // States are copied deeply (nested machines too); the copy still calls the
  // source's owner until SetOwner rebinds it.
  StateMachine(const StateMachine& other)
      : StateBase<T>(other),
        owner(other.owner),
        timeInState(other.timeInState),
        currentState(other.currentState),
        pendingState(other.pendingState),
        initialState(other.initialState),
        firstUpdate(other.firstUpdate) {
    states.reserve(other.states.size());
    for (const Core::SmartPtr<StateBase<T>>& state : other.states) {
      states.emplace_back(state ? state->CloneState() : nullptr);
    }
  }

  // Record: each state's record in order (a nested machine writes its machine
  // record), then f32 time in state, int32 current, pending and initial
  // indices, u8 first update. The machine's own transitions, name and minimum
  // time are not written.
  void Save(Core::File& file) override {
    for (const Core::SmartPtr<StateBase<T>>& state : states) {
      if (state) state->Save(file);
    }
    file.WriteValue(timeInState);
    file.WriteValue(currentState);
    file.WriteValue(pendingState);
    file.WriteValue(initialState);
    file.WriteValue(firstUpdate);
  }
  // Into a machine built by the same builder. Every stored index must name a
  // state, else the stream fails and the machine stays as built: a bad index
  // would have the next step call through a state that is not there.
  void Load(Core::File& file) override {
    std::vector<StateRecordImage> images;
    if (!ReadImages(file, -1, images)) return;
    std::size_t next = 0;
    ApplyImages(images, next);
  }

  StateBase<T>* CloneState() const override { return ENGINE_NEW StateMachine(*this); }

  void SetOwner(T* newOwner) {
    owner = newOwner;
    for (const Core::SmartPtr<StateBase<T>>& state : states) {
      if (auto* machine = dynamic_cast<StateMachine*>(state.Get())) machine->SetOwner(newOwner);
    }
  }
  T* GetOwner() const { return owner; }

  // Back to the initial state, entered afresh at the next step. Every state's
  // timers are cleared; the machine's own transitions keep theirs, since they
  // belong to the machine that holds this one.
  void Reset(T* stepOwner, float dt) override {
    if (!Names(initialState)) return;
    timeInState = 0.0f;
    currentState = initialState;
    firstUpdate = 1;
    pendingState = -1;
    for (const Core::SmartPtr<StateBase<T>>& state : states) {
      if (state) state->Reset(stepOwner, dt);
    }
  }

  // One step. The first step after construction or a reset only enters the
  // current state; its dt does not count towards the minimum time.
  void Update(T* stepOwner, float dt) override {
    if (!Names(currentState)) return;
    if (firstUpdate) {
      timeInState = 0.0f;
      firstUpdate = 0;
      states[currentState]->OnEnter(stepOwner, dt);
      states[currentState]->Update(stepOwner, dt);
      return;
    }
    if (pendingState != -1) {
      if (!Names(pendingState)) return;
      SwitchTo(pendingState, stepOwner, dt);
      states[currentState]->Update(stepOwner, dt);
      pendingState = -1;
      return;
    }
    timeInState += dt;
    if (timeInState >= states[currentState]->minTimeInState) {
      const std::int32_t target = states[currentState]->CheckTransitions(stepOwner, dt);
      if (Names(target)) SwitchTo(target, stepOwner, dt);
    }
    states[currentState]->Update(stepOwner, dt);
  }

  // Leaving a nested machine restarts it; its own exit callback is not run.
  void OnExit(T* stepOwner, float dt) override { Reset(stepOwner, dt); }

  void Update(float dt) {
    if (owner) Update(owner, dt);
  }
  void Reset(float dt) {
    if (owner) Reset(owner, dt);
  }

  bool ReadImages(Core::File& file, std::int32_t /*holderStates*/, std::vector<StateRecordImage>& images) override {
    const std::int32_t count = static_cast<std::int32_t>(states.size());
    for (const Core::SmartPtr<StateBase<T>>& state : states) {
      if (state && !state->ReadImages(file, count, images)) return false;
    }
    StateRecordImage image;
    image.isMachine = true;
    file.ReadValue(image.timeInState);
    file.ReadValue(image.currentState);
    file.ReadValue(image.pendingState);
    file.ReadValue(image.initialState);
    file.ReadValue(image.firstUpdate);
    const bool pendingNames = image.pendingState == -1 || IsIndex(image.pendingState, count);
    if (!IsIndex(image.currentState, count) || !IsIndex(image.initialState, count) || !pendingNames) {
      file.MarkFailed();
    }
    if (file.HasFailed()) return false;
    images.push_back(std::move(image));
    return true;
  }
  void ApplyImages(const std::vector<StateRecordImage>& images, std::size_t& next) override {
    for (const Core::SmartPtr<StateBase<T>>& state : states) {
      if (state) state->ApplyImages(images, next);
    }
    const StateRecordImage& image = images[next++];
    timeInState = image.timeInState;
    currentState = image.currentState;
    pendingState = image.pendingState;
    initialState = image.initialState;
    firstUpdate = image.firstUpdate;
  }

  StateList states;
  T* owner = nullptr;
  float timeInState = 0.0f;
  std::int32_t currentState = 0;
  std::int32_t pendingState = -1;
  std::int32_t initialState = 0;
  std::uint8_t firstUpdate = 1;

 private:
  using StateBase<T>::IsIndex;

  bool Names(std::int32_t index) const {
    return IsIndex(index, static_cast<std::int32_t>(states.size())) && states[static_cast<std::size_t>(index)];
  }
  void SwitchTo(std::int32_t target, T* stepOwner, float dt) {
    timeInState = 0.0f;
    states[currentState]->OnExit(stepOwner, dt);
    currentState = target;
    states[currentState]->OnEnter(stepOwner, dt);
  }
};

}  // namespace Vantrel
