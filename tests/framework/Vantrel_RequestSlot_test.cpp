// The request slot alone, driven as the game drives it: sequences of
// requests, steps whose replacement of the game reads whole, is refused
// unread, proves damaged and is put back, or proves damaged and has its
// level built again, requests asked from the hooks each part of a step runs,
// and the exit. None reaches a pair of requests the table marks as never
// waiting together, and after every act the slot's two words agree with
// what waits.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Vantrel_Report.h"
#include "Vantrel_RequestSlot.h"

namespace FrameworkTest {
namespace RequestSlotRuns {

using Vantrel::RequestSlot;
using Kind = RequestSlot::Kind;
using Phase = RequestSlot::Phase;
using State = RequestSlot::ReplayState;

std::vector<std::string>& Lines() {
  static std::vector<std::string> lines;
  return lines;
}

void Keep(const Core::String& line) { Lines().push_back(line.ToStdString()); }

enum class Ask { Save, Load, Level, RecordingStart, RecordingStop, PlaybackStart, PlaybackStop };
constexpr Ask Asks[] = {Ask::Save,          Ask::Load,          Ask::Level,       Ask::RecordingStart,
                        Ask::RecordingStop, Ask::PlaybackStart, Ask::PlaybackStop};
constexpr int AskCount = sizeof Asks / sizeof Asks[0];

// How the step's replacement of the game ends, where it has one: its file
// read whole; refused before anything is read (a recording's start
// snapshot not saved); damaged once read, and the leaving game put back;
// damaged, and the level built again.
enum class Outcome { Whole, Unread, PutBack, Restarted };
constexpr Outcome Outcomes[] = {Outcome::Whole, Outcome::Unread, Outcome::PutBack, Outcome::Restarted};
constexpr int OutcomeCount = sizeof Outcomes / sizeof Outcomes[0];

// Where in the next step a hook asks: the leaving game's hooks (its saves'
// and its OnEnd, a recording's start snapshot's; the exit's hooks), the
// incoming game's Load hooks, the put-back's Load hooks or its level's
// build, and the new level's build (the hooks of the exit's last save).
enum class Hook { Leaving, Incoming, PutBack, Build };
constexpr Hook Hooks[] = {Hook::Leaving, Hook::Incoming, Hook::PutBack, Hook::Build};
constexpr int HookCount = sizeof Hooks / sizeof Hooks[0];

// One act of a sequence: an ask, a step, or an ask armed for a hook of the
// next step (or the exit).
struct Act {
  enum class Type { Ask, Step, Armed } type;
  Ask ask;
  Outcome outcome;
  Hook hook;
};

std::vector<Act> AllActs() {
  std::vector<Act> acts;
  for (const Ask ask : Asks) acts.push_back({Act::Type::Ask, ask, Outcome::Whole, Hook::Leaving});
  for (const Outcome outcome : Outcomes) acts.push_back({Act::Type::Step, Ask::Save, outcome, Hook::Leaving});
  for (const Hook hook : Hooks) {
    for (const Ask ask : Asks) acts.push_back({Act::Type::Armed, ask, Outcome::Whole, hook});
  }
  return acts;
}

// The slot, and the asks armed for the next step's hooks.
struct Driven {
  RequestSlot slot;
  std::vector<Act> armed;

  void Do(Ask ask) {
    switch (ask) {
      case Ask::Save:
        return slot.AskSave("s", false);
      case Ask::Load:
        return slot.AskLoad("l", false);
      case Ask::Level:
        return slot.AskLevel(1);
      case Ask::RecordingStart:
        slot.AskRecordingStart("n", false);
        return;
      case Ask::RecordingStop:
        slot.AskRecordingStop(false);
        return;
      case Ask::PlaybackStart:
        slot.AskPlaybackStart("r", false);
        return;
      case Ask::PlaybackStop:
        slot.AskPlaybackStop();
        return;
    }
  }

  void HookRuns(Hook hook) {
    for (const Act& act : armed) {
      if (act.hook == hook) Do(act.ask);
    }
  }

  // The read of an incoming game, as the game's load runs it once the
  // leaving game's record is made and its level ended. A return the read
  // leaves waiting runs at the next step.
  void Read(Outcome outcome) {
    slot.Replaced();
    HookRuns(Hook::Incoming);
    if (outcome == Outcome::Whole) {
      slot.ReadEnded(RequestSlot::ReadOutcome::Whole);
      return;
    }
    const std::int32_t requested = slot.GetRequestedLevelIndex();
    slot.ReadFailed();
    slot.SetLevelChange(false, requested);
    if (outcome == Outcome::Restarted) slot.ClearLevelChange();
    HookRuns(Hook::PutBack);
    slot.ReadEnded(outcome == Outcome::PutBack ? RequestSlot::ReadOutcome::PutBack
                                               : RequestSlot::ReadOutcome::Restarted);
  }

  // One step: its file work, whose replacement of the game ends as
  // `outcome` says, then its level change.
  void Step(Outcome outcome) {
    bool build = slot.IsLevelChangePending();
    if (slot.HasFileRequests()) {
      const RequestSlot::Plan step = slot.Take();
      const bool reads = step.Loads() && outcome != Outcome::Unread;
      if (reads) slot.EndRunningRecording(false);
      HookRuns(Hook::Leaving);
      if (step.replay == Kind::RecordingStart && outcome == Outcome::Unread) slot.EndRecording();
      if (reads) Read(outcome);
      build = slot.FinishStep();
    }
    if (build) {
      slot.TakeLevelChange();
      HookRuns(Hook::Build);
      slot.LevelBuilt();
    }
    armed.clear();
  }

  // The exit, a return to the player's game first where a playback runs
  // or its return waits, which ends as `returned` says; the fault found,
  // or empty. Where another game stands in for the player's after it, the
  // exit saves none of the player's files.
  std::string Exit(Outcome returned) {
    if (slot.TakeReturnAtExit().Loads()) {
      if (returned != Outcome::Unread) Read(returned);
      slot.FinishStep();
    }
    const RequestSlot::Plan step = slot.TakeAtExit();
    const bool standsIn = slot.GetReplayState() == State::StandIn;
    bool saves = !step.save.empty();
    HookRuns(Hook::Leaving);
    saves = saves || !slot.TakeAtExit().save.empty();
    HookRuns(Hook::Build);
    slot.TakeLastAtExit();
    armed.clear();
    if (standsIn && saves) return "the exit saves the game that stands in as the player's";
    if (slot.IsPlayerGameKept() != standsIn) return "the exit ends with a game of no one's";
    return {};
  }

  void Run(const Act& act) {
    switch (act.type) {
      case Act::Type::Ask:
        return Do(act.ask);
      case Act::Type::Step:
        return Step(act.outcome);
      case Act::Type::Armed:
        armed.push_back(act);
        return;
    }
  }
};

// What the slot's two words say of what waits, between steps: a first
// playback waits for its step, a return waits where a playback has stopped
// and may wait where another game stands in for the player's, a
// recording's start needs its recording, and a save is the replay's exactly
// while the player's game is kept. Empty when they agree.
std::string Disagreement(const RequestSlot& slot) {
  if (slot.GetPhase() != Phase::Step) return "the phase is not a step's";
  const RequestSlot::Plan next = slot.Peek();
  const State state = slot.GetReplayState();
  if ((state == State::PlaybackAsked) != (next.replay == Kind::PlaybackStart && !slot.IsPlayerGameKept())) {
    return "a first playback and its start disagree";
  }
  if (state == State::Return && next.replay != Kind::Return) return "a return waits without its request";
  if (next.replay == Kind::Return && state != State::Return && state != State::StandIn) {
    return "a return's request where the player's game is not kept";
  }
  if (slot.IsPlayingBack() && !slot.IsPlayerGameKept()) return "a playback plays where the player's game is not kept";
  if (next.replay == Kind::RecordingStart && state != State::Recording && state != State::None) {
    return "a recording's start beside a playback";
  }
  if (!next.save.empty() && next.replaysSave != slot.IsPlayerGameKept()) return "a save of the wrong game";
  return {};
}

// Runs `acts` after `start`, then a step whose replacement reads whole, or
// the exit, whose return ends as `returned` says; the first fault found, or
// empty.
std::string Fault(const std::vector<Act>& start, const std::vector<Act>& acts, bool exits, Outcome returned) {
  Driven driven;
  for (const Act& act : start) driven.Run(act);
  Lines().clear();
  for (const Act& act : acts) {
    driven.Run(act);
    if (act.type != Act::Type::Step) continue;
    const std::string disagreement = Disagreement(driven.slot);
    if (!disagreement.empty()) return disagreement;
  }
  if (exits) {
    const std::string fault = driven.Exit(returned);
    if (!fault.empty()) return fault;
    if (driven.slot.HasFileRequests()) return "a request waits after the exit";
  } else {
    driven.Step(Outcome::Whole);
    const std::string disagreement = Disagreement(driven.slot);
    if (!disagreement.empty()) return disagreement;
  }
  for (const std::string& line : Lines()) {
    if (line.find("never meets") != std::string::npos) return line;
  }
  return {};
}

std::string Named(const std::vector<Act>& acts, bool exits, Outcome returned) {
  static const char* const asks[] = {"save", "load", "level", "recording", "recording stop", "playback",
                                     "playback stop"};
  static const char* const outcomes[] = {"step", "step refused unread", "step put back", "step restarted"};
  static const char* const hooks[] = {"leaving", "incoming", "put-back", "build"};
  std::string said;
  for (const Act& act : acts) {
    if (act.type == Act::Type::Step) {
      said += outcomes[static_cast<int>(act.outcome)];
    } else if (act.type == Act::Type::Armed) {
      said += std::string(hooks[static_cast<int>(act.hook)]) + " hook asks " + asks[static_cast<int>(act.ask)];
    } else {
      said += asks[static_cast<int>(act.ask)];
    }
    said += ", ";
  }
  return said + (exits ? std::string("exit, its return ") + outcomes[static_cast<int>(returned)] : "step");
}

TEST(RequestSlotTest, NoSequenceOfRequestsStepsHooksAndTheExitMeetsAPairMarkedNeverOrUnsettlesTheState) {
  const Vantrel::ReportSink before = Vantrel::SetReportSink(&Keep);
  const std::vector<Act> all = AllActs();
  const std::vector<Act> plain(all.begin(), all.begin() + AskCount + OutcomeCount);
  ASSERT_EQ(all.size(), static_cast<std::size_t>(AskCount + OutcomeCount + HookCount * AskCount));
  // Where each sequence starts: the player's game, a recording that runs,
  // a playback that runs.
  const Act step{Act::Type::Step, Ask::Save, Outcome::Whole, Hook::Leaving};
  const std::vector<std::vector<Act>> starts = {
      {},
      {{Act::Type::Ask, Ask::RecordingStart, Outcome::Whole, Hook::Leaving}, step},
      {{Act::Type::Ask, Ask::PlaybackStart, Outcome::Whole, Hook::Leaving}, step}};
  // Every sequence of up to four plain acts, and of up to three of every
  // kind, hooks' asks included.
  const std::vector<std::pair<const std::vector<Act>*, int>> alphabets = {{&plain, 4}, {&all, 3}};
  std::string fault;
  int sequences = 0;
  for (const auto& [alphabet, longest] : alphabets) {
    const int count = static_cast<int>(alphabet->size());
    for (int length = 1; length <= longest && fault.empty(); ++length) {
      int total = 1;
      for (int k = 0; k < length; ++k) total *= count;
      for (const std::vector<Act>& start : starts) {
        for (int code = 0; code < total && fault.empty(); ++code) {
          std::vector<Act> acts;
          for (int k = 0, rest = code; k < length; ++k, rest /= count) acts.push_back((*alphabet)[rest % count]);
          // An ask armed for the next step's hooks and one asked after it
          // come to the same as the two the other way round.
          const auto askAfterArmed = [](const Act& first, const Act& second) {
            return first.type == Act::Type::Armed && second.type == Act::Type::Ask;
          };
          if (std::adjacent_find(acts.begin(), acts.end(), askAfterArmed) != acts.end()) continue;
          // The step after them, or the exit, whose return (where there
          // is one) reads whole, or not at all, or puts back the game it
          // replaces, or builds its level again.
          const std::pair<bool, Outcome> ends[] = {{false, Outcome::Whole},    {true, Outcome::Whole},
                                                   {true, Outcome::Unread},    {true, Outcome::PutBack},
                                                   {true, Outcome::Restarted}};
          for (const auto& [exits, returned] : ends) {
            const std::string found = Fault(start, acts, exits, returned);
            ++sequences;
            if (!found.empty()) {
              fault = "from start " + std::to_string(start.size()) + ", " + Named(acts, exits, returned) + ": " + found;
              break;
            }
          }
        }
      }
    }
  }
  Vantrel::SetReportSink(before);
  ASSERT_EQ(fault, "");
  EXPECT_GT(sequences, 3 * 5 * 4096);
}

}  // namespace RequestSlotRuns
}  // namespace FrameworkTest
