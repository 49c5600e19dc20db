/*
 * Drives a state machine, templated on its owner, through entry, timed transitions, nesting,
 * copying and saving, and reads the outcome from the owner's log and the machine's public fields.
 * Owner's member functions serve as the states' callbacks and conditions: a test sets go or go2,
 * calls Update with a step length, then checks the text that Note collected. The first Update
 * after a build or a successful Reset enters and updates the initial state without asking a
 * condition, so tests spend one call on it before timing counts. The record tests compare a saved
 * machine with an exact byte image, then damage or shorten it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ByteImage.h"
#include "Core_File.h"
#include "Vantrel_StateMachine.h"

namespace {

// An owner whose callbacks write what ran into a log, one "|" per step, and
// whose conditions answer what the test set for the step.
struct Owner {
  // Prefix for each logged event, so that a log shows which of two owners was called.
  std::string tag;
  std::string log;
  bool go = false;
  bool go2 = false;
  // Counts how often the condition was asked, not how often it held, so a test can prove that it
  // was not asked at all.
  int goCalls = 0;

  void Note(const char* event) {
    // Separates the events of one step by a space, with none after a bar: two steps read "enterA
    // A|exitA enterB B|".
    if (!log.empty() && log.back() != '|') log += ' ';
    log += tag + event;
  }
  void EnterA(float) { Note("enterA"); }
  void ExitA(float) { Note("exitA"); }
  void UpdateA(float) { Note("A"); }
  void EnterB(float) { Note("enterB"); }
  void ExitB(float) { Note("exitB"); }
  void UpdateB(float) { Note("B"); }
  void EnterSub(float) { Note("enterSub"); }
  void ExitSub(float) { Note("exitSub"); }
  bool Go(float) {
    ++goCalls;
    return go;
  }
  bool Go2(float) { return go2; }
};

using Machine = Vantrel::StateMachine<Owner>;
using Leaf = Vantrel::State<Owner>;
using Base = Vantrel::StateBase<Owner>;
using Transition = Vantrel::StateTransition<Owner>;

// Any of the three callbacks may be null, for states whose calls a test does not look at. Until
// minTime has passed in the state, its transitions are not asked.
Core::SmartPtr<Leaf> MakeLeaf(const char* name, void (Owner::*enter)(float), void (Owner::*exit)(float),
                              void (Owner::*update)(float), float minTime = 0.0f) {
  Core::SmartPtr<Leaf> leaf(ENGINE_NEW Leaf(minTime));
  leaf->name = name;
  leaf->SetOnEnter(enter);
  leaf->SetOnExit(exit);
  leaf->SetUpdate(update);
  return leaf;
}

// "A" (0) goes to "B" (1) when Go holds for `hold`; B has no way out.
Core::SmartPtr<Machine> MakeAB(Owner* owner, float hold, float minTimeA = 0.0f) {
  auto a = MakeLeaf("A", &Owner::EnterA, &Owner::ExitA, &Owner::UpdateA, minTimeA);
  // The values are the target's index, the condition, the time it must hold and the time it has
  // held so far.
  a->transitions.push_back(Transition{1, &Owner::Go, hold, 0.0f});
  auto b = MakeLeaf("B", &Owner::EnterB, &Owner::ExitB, &Owner::UpdateB);
  return Core::SmartPtr<Machine>(ENGINE_NEW Machine({a, b}, 0, 0.0f, owner));
}

struct Step {
  float dt;
  bool go;
};

struct TimingCase {
  const char* name;
  float hold;
  float minTimeA;
  std::vector<Step> steps;
  std::int32_t expectedState;
  const char* expectedLog;
  int expectedGoCalls;
};

class StateMachineTiming : public testing::TestWithParam<TimingCase> {};

// The bar goes in after each Update, so the expected log also fixes the step in which an event
// ran. A switch runs exit, enter and the new state's update within one step.
TEST_P(StateMachineTiming, StepsAsTabled) {
  const TimingCase& c = GetParam();
  Owner owner;
  auto machine = MakeAB(&owner, c.hold, c.minTimeA);
  for (const Step& step : c.steps) {
    owner.go = step.go;
    machine->Update(step.dt);
    owner.log += '|';
  }
  EXPECT_EQ(machine->currentState, c.expectedState);
  EXPECT_EQ(owner.log, c.expectedLog);
  EXPECT_EQ(owner.goCalls, c.expectedGoCalls);
}

// Worked through for OneFalseEvaluationRestartsTheHold: the first step only enters, then the timer
// goes 0.3, back to 0 on the false answer, 0.3 and 0.6, which passes the hold of 0.5 in the fifth
// step after four calls of Go. In BelowMinimumTimeNoConditionIsAsked the time in A is 0.5 after
// the second step, below the minimum of 1, so Go is first asked in the third.
const TimingCase timingCases[] = {
    {"HoldZeroFiresWithDtZero", 0.0f, 0.0f, {{0.0f, true}, {0.0f, true}}, 1,
     "enterA A|exitA enterB B|", 1},
    {"FirstStepEntersWithoutEvaluating", 0.0f, 0.0f, {{1.0f, true}}, 0, "enterA A|", 0},
    {"HoldMustLastItsTime", 0.5f, 0.0f, {{0.0f, true}, {0.25f, true}, {0.25f, true}, {0.25f, true}}, 1,
     "enterA A|A|exitA enterB B|B|", 2},
    {"OneFalseEvaluationRestartsTheHold",
     0.5f,
     0.0f,
     {{0.0f, false}, {0.3f, true}, {0.3f, false}, {0.3f, true}, {0.3f, true}},
     1,
     "enterA A|A|A|A|exitA enterB B|",
     4},
    {"BelowMinimumTimeNoConditionIsAsked", 0.0f, 1.0f, {{0.0f, true}, {0.5f, true}, {0.5f, true}}, 1,
     "enterA A|A|exitA enterB B|", 1},
    {"FirstStepDtDoesNotCountTowardsMinimum", 0.0f, 0.5f, {{10.0f, true}, {0.25f, true}}, 0, "enterA A|A|", 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, StateMachineTiming, testing::ValuesIn(timingCases),
                         [](const testing::TestParamInfo<TimingCase>& info) { return info.param.name; });

// Transitions are tried in list order. The hold of 5 s keeps Go2 from firing in these steps, so
// only its timer can change, and leaving the state must set that timer back to zero.
TEST(StateMachine, EarlierTrueTransitionWinsAndLaterTimerIsCleared) {
  Owner owner;
  auto a = MakeLeaf("A", nullptr, nullptr, nullptr);
  a->transitions.push_back(Transition{1, &Owner::Go, 0.0f, 0.0f});
  a->transitions.push_back(Transition{2, &Owner::Go2, 5.0f, 0.0f});
  auto b = MakeLeaf("B", nullptr, nullptr, nullptr);
  auto c = MakeLeaf("C", nullptr, nullptr, nullptr);
  Machine machine({a, b, c}, 0, 0.0f, &owner);
  machine.Update(0.0f);
  owner.go2 = true;
  machine.Update(1.0f);  // only Go2 holds: its timer runs
  EXPECT_FLOAT_EQ(a->transitions[1].elapsedTime, 1.0f);
  owner.go = true;
  machine.Update(1.0f);  // both hold: the first wins, the second is not advanced, then cleared
  EXPECT_EQ(machine.currentState, 1);
  EXPECT_EQ(a->transitions[1].elapsedTime, 0.0f);
}

// The hold and minimum of 100 s rule out a switch by condition, so only pendingState can cause
// one. Asking for the state that is already current still runs its exit and enter, and the request
// is set back to -1 once served. The 0.5 s of the switching step does not count towards the new
// state's time.
TEST(StateMachine, PendingSwitchBypassesTimingAndReentersTheCurrentState) {
  Owner owner;
  auto machine = MakeAB(&owner, 100.0f, 100.0f);
  machine->Update(0.0f);
  machine->pendingState = 0;
  owner.log.clear();
  machine->Update(0.5f);
  EXPECT_EQ(owner.log, "exitA enterA A");
  EXPECT_EQ(machine->pendingState, -1);
  EXPECT_EQ(machine->timeInState, 0.0f);
  machine->pendingState = 1;
  machine->Update(0.5f);
  EXPECT_EQ(machine->currentState, 1);
}

TEST(StateMachine, IndicesNamingNoStateDoNothing) {
  Owner owner;
  auto machine = MakeAB(&owner, 0.0f);
  machine->Update(0.0f);
  // A pending index outside the two states makes the whole step do nothing: not even A's update
  // runs, hence the empty log.
  machine->pendingState = 7;
  owner.log.clear();
  machine->Update(0.5f);
  EXPECT_EQ(owner.log, "");
  EXPECT_EQ(machine->currentState, 0);

  machine->pendingState = -1;
  Leaf& a = static_cast<Leaf&>(*machine->states[0]);
  // With a hold of zero this transition fires on the next step, but index 9 names no state. Unlike
  // the bad pending index, it does not cost the current state its update.
  a.transitions[0].targetState = 9;
  owner.go = true;
  machine->Update(0.5f);  // the transition fires at no state: the machine stays and updates
  EXPECT_EQ(machine->currentState, 0);
  EXPECT_EQ(owner.log, "A");

  // With an initial state out of range, Reset changes nothing: firstUpdate stays 0, so the next
  // step would not enter a state again.
  machine->initialState = -3;
  machine->Reset(0.0f);
  EXPECT_EQ(machine->currentState, 0);
  EXPECT_EQ(machine->firstUpdate, 0);
}

TEST(StateMachine, ResetReentersTheInitialStateAndClearsStateTimersButNotItsOwn) {
  Owner owner;
  auto machine = MakeAB(&owner, 10.0f);
  // The machine's own transitions belong to it as a state inside another machine. Nothing encloses
  // it here, so neither Update nor Reset touches this timer, and the 0.75 it starts with must
  // survive.
  machine->transitions.push_back(Transition{0, &Owner::Go, 1.0f, 0.75f});
  machine->Update(0.0f);
  owner.go = true;
  machine->Update(0.5f);
  Leaf& a = static_cast<Leaf&>(*machine->states[0]);
  EXPECT_FLOAT_EQ(a.transitions[0].elapsedTime, 0.5f);
  machine->Reset(0.0f);
  EXPECT_EQ(a.transitions[0].elapsedTime, 0.0f);
  EXPECT_EQ(machine->transitions[0].elapsedTime, 0.75f);
  EXPECT_EQ(machine->firstUpdate, 1);
  owner.log.clear();
  machine->Update(0.0f);
  EXPECT_EQ(owner.log, "enterA A");
}

// Outer: "sub" (0, a nested A/B machine) to "B" (1) and back to "sub" on Go2.
TEST(StateMachine, NestedMachineRestartsAtItsInitialSubState) {
  Owner owner;
  auto inner = MakeAB(&owner, 0.0f);
  inner->SetOnEnter(&Owner::EnterSub);
  inner->SetOnExit(&Owner::ExitSub);
  // Added to the nested machine itself, so the outer machine asks it while "sub" is current. It is
  // tried before the inner machine is updated, which is why the step that leaves "sub" logs
  // nothing from the inner states.
  inner->transitions.push_back(Transition{1, &Owner::Go2, 0.0f, 0.0f});
  auto outerB = MakeLeaf("B", nullptr, nullptr, nullptr);
  outerB->transitions.push_back(Transition{0, &Owner::Go2, 0.0f, 0.0f});
  Machine outer({inner, outerB}, 0, 0.0f, &owner);

  outer.Update(0.0f);  // enters sub (its callback), then sub's first step enters A
  EXPECT_EQ(owner.log, "enterSub enterA A");
  owner.go = true;
  outer.Update(0.1f);  // inner moves to B
  EXPECT_EQ(inner->currentState, 1);
  owner.go = false;
  owner.go2 = true;
  owner.log.clear();
  outer.Update(0.1f);  // outer leaves sub: reset, not the exit callback
  EXPECT_EQ(outer.currentState, 1);
  EXPECT_EQ(owner.log, "");
  EXPECT_EQ(inner->currentState, 0);
  EXPECT_EQ(inner->firstUpdate, 1);
  outer.Update(0.1f);  // back into sub, which starts again at A
  EXPECT_EQ(owner.log, "enterSub enterA A");
}

// Without an owner there is nothing to call the callbacks on, so Update does not use up the
// first-step flag and Reset does not go back to state 0.
TEST(StateMachine, NullOwnerDoesNothing) {
  auto machine = MakeAB(nullptr, 0.0f);
  machine->Update(1.0f);
  EXPECT_EQ(machine->firstUpdate, 1);
  machine->firstUpdate = 0;
  machine->currentState = 1;
  machine->Reset(1.0f);
  EXPECT_EQ(machine->currentState, 1);
}

// Copies a machine in the middle of a hold, with another machine nested in it, to show that the
// clone has its own states and timers but shares the owner pointer until SetOwner replaces it.
TEST(StateMachine, CopyKeepsStateTimersAndFlagAndCallsTheSourceOwnerUntilRebound) {
  Owner first;
  first.tag = "1:";
  Owner second;
  second.tag = "2:";
  auto inner = MakeAB(&first, 5.0f);
  auto b = MakeLeaf("B", nullptr, nullptr, &Owner::UpdateB);
  Machine source({inner, b}, 0, 0.0f, &first);
  source.Update(0.0f);
  first.go = true;
  source.Update(0.0f);
  source.Update(1.0f);  // A's transition has held for 1 s of its 5
  first.log.clear();

  // copyBase holds the clone for the rest of the test; copy and innerCopy are plain pointers into
  // it.
  Core::SmartPtr<Base> copyBase(source.CloneState());
  auto* copy = dynamic_cast<Machine*>(copyBase.Get());
  ASSERT_NE(copy, nullptr);
  auto* innerCopy = dynamic_cast<Machine*>(copy->states[0].Get());
  ASSERT_NE(innerCopy, nullptr);
  EXPECT_NE(innerCopy, inner.Get());
  EXPECT_EQ(copy->currentState, source.currentState);
  EXPECT_EQ(copy->firstUpdate, source.firstUpdate);
  EXPECT_EQ(innerCopy->firstUpdate, inner->firstUpdate);
  EXPECT_EQ(copy->timeInState, source.timeInState);
  EXPECT_FLOAT_EQ(static_cast<Leaf&>(*innerCopy->states[0]).transitions[0].elapsedTime, 1.0f);
  EXPECT_EQ(std::string(copy->GetClassName()), "Object");

  copy->Update(0.5f);
  EXPECT_EQ(first.log, "1:A");
  EXPECT_EQ(second.log, "");
  // Rebinding reaches nested machines too. Were innerCopy left with the first owner, the next
  // update would log "1:A" again.
  copy->SetOwner(&second);
  EXPECT_EQ(innerCopy->GetOwner(), &second);
  copy->Update(0.5f);
  EXPECT_EQ(first.log, "1:A");
  EXPECT_EQ(second.log, "2:A");
}

// Two states "IDLE" and "DOWN" with one transition each.
Core::SmartPtr<Machine> MakeIdleDown(Owner* owner) {
  auto idle = MakeLeaf("IDLE", nullptr, nullptr, &Owner::UpdateA);
  idle->transitions.push_back(Transition{1, &Owner::Go, 0.5f, 0.0f});
  auto down = MakeLeaf("DOWN", nullptr, nullptr, &Owner::UpdateB);
  down->transitions.push_back(Transition{0, &Owner::Go2, 2.0f, 0.0f});
  return Core::SmartPtr<Machine>(ENGINE_NEW Machine({idle, down}, 0, 0.0f, owner));
}

// Saves after 0.75 s of a 2 s hold, then loads into a second build with another owner. Callbacks
// and owner come from that build, and the record supplies state and timers: 0.75 + 1.25 reaches 2,
// so one step returns to "IDLE". The step lengths are exact in binary, which keeps the sums exact.
TEST(StateMachineRecord, ByteImageAndResumeInAFreshBuild) {
  Owner owner;
  auto machine = MakeIdleDown(&owner);
  machine->Update(0.0f);
  owner.go = true;
  machine->Update(0.25f);
  machine->Update(0.25f);  // to DOWN
  owner.go2 = true;
  machine->Update(0.75f);

  Core::MemoryFile file;
  machine->Save(file);
  Testing::ByteImage image;
  // Each state takes 24 bytes: 12 for its transition, 8 for the name and 4 for a closing float. No
  // counts of states or transitions are stored, so the loading machine must already have the same
  // shape.
  image.I32(1).F32(0.5f).F32(0.0f) << "IDLE" << 0.0f;
  image.I32(0).F32(2.0f).F32(0.75f) << "DOWN" << 0.0f;
  // These follow the two states from offset 48: the time in the state, then the current, pending
  // and initial indices at 52, 56 and 60, and a flag byte at 64, giving 65 bytes.
  image.F32(0.75f).I32(1).I32(-1).I32(0).U8(0);
  ASSERT_EQ(file.GetBuffer().bytes.size(), 65u);
  EXPECT_EQ(file.GetBuffer().bytes, image.bytes);

  Owner other;
  auto fresh = MakeIdleDown(&other);
  Core::MemoryFile reader(file.GetBuffer().GetData(), file.GetBuffer().GetSize());
  fresh->Load(reader);
  ASSERT_FALSE(reader.HasFailed());
  EXPECT_EQ(fresh->currentState, 1);
  EXPECT_EQ(fresh->firstUpdate, 0);
  other.go2 = true;
  fresh->Update(1.25f);  // resumes the saved 0.75 s of holding: 2 s reached
  EXPECT_EQ(fresh->currentState, 0);
  EXPECT_EQ(other.log, "A");
}

// One int32 to overwrite in an otherwise valid record. With two states, 0 and 1 are the indices in
// range; a pending index may also be -1, so its bad value is -2.
struct BadRecordCase {
  const char* name;
  std::size_t offset;  // of the int32 overwritten
  std::int32_t value;
};

class StateMachineBadRecord : public testing::TestWithParam<BadRecordCase> {};

// Offsets into the 65-byte record above.
const BadRecordCase badRecordCases[] = {
    {"TargetPastTheEnd", 0, 2}, {"NegativeTarget", 24, -1}, {"CurrentPastTheEnd", 52, 2},
    {"PendingNegative", 56, -2}, {"InitialPastTheEnd", 60, 5},
};

// Load must reject the whole record before changing anything. The saved current state of 1 and the
// name "kept" both differ from what the other side holds, so even a partly applied record would
// show.
TEST_P(StateMachineBadRecord, FailsTheStreamAndKeepsTheMachineAsBuilt) {
  Owner owner;
  auto machine = MakeIdleDown(&owner);
  machine->currentState = 1;
  Core::MemoryFile file;
  machine->Save(file);
  auto bytes = file.GetBuffer().bytes;
  std::memcpy(bytes.data() + GetParam().offset, &GetParam().value, 4);

  auto fresh = MakeIdleDown(&owner);
  static_cast<Leaf&>(*fresh->states[0]).name = "kept";
  Core::MemoryFile reader(bytes.data(), static_cast<int>(bytes.size()));
  fresh->Load(reader);
  EXPECT_TRUE(reader.HasFailed());
  EXPECT_EQ(fresh->currentState, 0);
  EXPECT_EQ(fresh->states[0]->name, "kept");
  EXPECT_EQ(fresh->states[0]->transitions[0].targetState, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, StateMachineBadRecord, testing::ValuesIn(badRecordCases),
                         [](const testing::TestParamInfo<BadRecordCase>& info) { return info.param.name; });

// Dropping the last byte leaves every index and timer readable, yet the saved current state of 1
// must not be taken over.
TEST(StateMachineRecord, ShortStreamKeepsTheMachineAsBuilt) {
  Owner owner;
  auto machine = MakeIdleDown(&owner);
  machine->currentState = 1;
  Core::MemoryFile file;
  machine->Save(file);
  Core::MemoryFile reader(file.GetBuffer().GetData(), file.GetBuffer().GetSize() - 1);
  auto fresh = MakeIdleDown(&owner);
  fresh->Load(reader);
  EXPECT_TRUE(reader.HasFailed());
  EXPECT_EQ(fresh->currentState, 0);
  EXPECT_EQ(fresh->firstUpdate, 1);
}

}  // namespace
