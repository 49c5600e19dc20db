#include "MyGame_LevelSM_StateMachine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core_File.h"
#include "MyGame_PlayLevel.h"

namespace {

using LevelSM::Hook;
using LevelSM::Kind;

// An owner with every hook of the table, noting each call; its conditions
// hold when the test says so.
class StandIn {
 public:
  static Vantrel::StateCallback<StandIn> LevelSMAction(Hook hook) {
    switch (hook) {
      case Hook::OnEnterLevelComplete:
        return &StandIn::OnEnterLevelComplete;
      case Hook::UpdateLevelComplete:
        return &StandIn::UpdateLevelComplete;
      case Hook::OnEnterReturnToMenu:
        return &StandIn::OnEnterReturnToMenu;
      case Hook::UpdateReturnToMenu:
        return &StandIn::UpdateReturnToMenu;
      case Hook::StartLevel1:
        return &StandIn::StartLevel1;
      default:
        return nullptr;
    }
  }
  static Vantrel::StateCondition<StandIn> LevelSMCondition(Hook hook) {
    switch (hook) {
      case Hook::IsPusherAtExit:
        return &StandIn::IsPusherAtExit;
      case Hook::IsEnterTriggered:
        return &StandIn::IsEnterTriggered;
      default:
        return nullptr;
    }
  }

  bool IsPusherAtExit(float) { return conditionHolds; }
  bool IsEnterTriggered(float) { return conditionHolds; }
  void OnEnterLevelComplete(float) { calls.push_back("OnEnterLevelComplete"); }
  void UpdateLevelComplete(float) { calls.push_back("UpdateLevelComplete"); }
  void OnEnterReturnToMenu(float) { calls.push_back("OnEnterReturnToMenu"); }
  void UpdateReturnToMenu(float) { calls.push_back("UpdateReturnToMenu"); }
  void StartLevel1(float) { calls.push_back("StartLevel1"); }

  bool conditionHolds = false;
  std::vector<std::string> calls;
};

struct MachineCase {
  Kind kind;
  const char* owner;
  const char* first;
  const char* second;
  std::int32_t initial;
  std::size_t recordBytes;
  // The calls of the step in which the condition first holds.
  std::vector<std::string> callsOnSwitch;
};

const std::vector<std::string> CompletionCalls{"OnEnterLevelComplete", "UpdateLevelComplete"};

const MachineCase Machines[] = {
    {Kind::Level1, "Level1Class", "Level1", "Level2", 0, 57, CompletionCalls},
    {Kind::Level2, "Level2Class", "Level2", "Level3", 0, 57, CompletionCalls},
    {Kind::Level3, "Level3Class", "Level3", "Level4", 0, 57, CompletionCalls},
    {Kind::Level4, "Level4Class", "Level4", "Level5", 0, 57, CompletionCalls},
    {Kind::Level5, "Level5Class", "Level5", "Level6", 0, 57, CompletionCalls},
    {Kind::Level6, "Level6Class", "Level6", "Level7", 0, 57, CompletionCalls},
    {Kind::Level7, "Level7Class", "Level7", "Level8", 0, 57, CompletionCalls},
    {Kind::Level8, "Level8Class", "Level8", "Leve9", 0, 56, CompletionCalls},
    {Kind::Level9, "Level9Class", "Level9", "Leve10", 0, 57, CompletionCalls},
    {Kind::Level10, "Level10Class", "Level10", "LevelSelect", 0, 63, CompletionCalls},
    {Kind::EndCredits, "EndCreditsClass", "EndCredits", "Menu", 0, 59, {"OnEnterReturnToMenu", "UpdateReturnToMenu"}},
    {Kind::Intro, "IntroClass", "Level1", "Intro", 1, 56, {"StartLevel1"}},
};

// Every machine from the one builder: its names, its start, the size of its
// record, and the step in which its one condition first holds switches the
// state and runs the new state's callbacks; there is no way back.
TEST(LevelStateMachines, TheTwelveMachinesFromOneBuilder) {
  for (const MachineCase& c : Machines) {
    SCOPED_TRACE(c.owner);
    EXPECT_STREQ(LevelSM::RowOf(c.kind).owner, c.owner);
    StandIn owner;
    const auto machine = LevelSM::CreateLevelSM(&owner, c.kind);
    EXPECT_EQ(machine->name, "levelSM");
    ASSERT_EQ(machine->states.size(), 2u);
    EXPECT_EQ(machine->states[0]->name, c.first);
    EXPECT_EQ(machine->states[1]->name, c.second);
    EXPECT_EQ(machine->initialState, c.initial);
    EXPECT_EQ(machine->currentState, c.initial);
    Core::MemoryFile record;
    machine->Save(record);
    EXPECT_EQ(record.GetBuffer().bytes.size(), c.recordBytes);

    machine->Update(1.0f / 60.0f);
    machine->Update(1.0f / 60.0f);
    EXPECT_TRUE(owner.calls.empty());
    EXPECT_EQ(machine->currentState, c.initial);
    owner.conditionHolds = true;
    machine->Update(1.0f / 60.0f);
    EXPECT_EQ(machine->currentState, 1 - c.initial);
    EXPECT_EQ(owner.calls, c.callsOnSwitch);
    machine->Update(1.0f / 60.0f);
    EXPECT_EQ(machine->currentState, 1 - c.initial);
  }
}

// The ten play-level classes carry their own machine, made by the registry
// as by the level builders; a level's record follows the level's with it,
// and then with the level class's own fields.
TEST(LevelStateMachines, EachPlayLevelClassSavesItsMachineAfterTheLevel) {
  for (const MachineCase& c : Machines) {
    if (c.kind == Kind::EndCredits || c.kind == Kind::Intro) continue;
    SCOPED_TRACE(c.owner);
    const Core::SmartPtr<Core::Object> made(Core::CreateObjectByName(c.owner));
    auto* level = dynamic_cast<PlayLevel*>(made.Get());
    ASSERT_NE(level, nullptr);
    EXPECT_STREQ(level->GetClassName(), c.owner);
    EXPECT_EQ(level->GetLevelSM()->states[1]->name, c.second);
    EXPECT_EQ(level->GetLevelSM()->GetOwner(), level);
    Core::MemoryFile plain;
    level->Vantrel::Level::Save(plain);
    Core::MemoryFile whole;
    level->Save(whole);
    Core::MemoryFile machine;
    level->GetLevelSM()->Save(machine);
    const std::vector<std::uint8_t>& bytes = whole.GetBuffer().bytes;
    const std::size_t at = plain.GetBuffer().bytes.size();
    ASSERT_EQ(machine.GetBuffer().bytes.size(), c.recordBytes);
    ASSERT_GT(bytes.size(), at + c.recordBytes);
    EXPECT_TRUE(std::equal(machine.GetBuffer().bytes.begin(), machine.GetBuffer().bytes.end(),
                           bytes.begin() + static_cast<std::ptrdiff_t>(at)));
  }
}

}  // namespace
