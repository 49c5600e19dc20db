// The request slot alone, as the game drives it: every sequence of requests
// and steps from the player's game, a recording and a playback never
// reaches a pair of requests its table marks as never waiting together.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Vantrel_Report.h"
#include "Vantrel_RequestSlot.h"

namespace FrameworkTest {
namespace RequestSlotRuns {

using Vantrel::RequestSlot;
using Kind = RequestSlot::Kind;

std::vector<std::string>& Lines() {
  static std::vector<std::string> lines;
  return lines;
}

void Keep(const Core::String& line) { Lines().push_back(line.ToStdString()); }

enum class Act { Save, Load, Level, RecordingStart, RecordingStop, PlaybackStart, PlaybackStop, Step };
constexpr Act Acts[] = {Act::Save,          Act::Load,          Act::Level,        Act::RecordingStart,
                        Act::RecordingStop, Act::PlaybackStart, Act::PlaybackStop, Act::Step};
constexpr int ActCount = sizeof Acts / sizeof Acts[0];

// The slot's own replay name, as the game keeps it beside the slot.
struct Driven {
  RequestSlot slot;
  Core::String replayName;
};

// A step whose work all goes as asked: a playback starts, a return comes
// back, a load loads.
void RunStep(Driven& driven) {
  const RequestSlot::Plan step = driven.slot.Take();
  if (step.replay == Kind::RecordingStart) {
    EXPECT_TRUE(step.load.empty());
  }
  if (step.Loads()) driven.slot.Replaced();
  if (step.replay == Kind::PlaybackEnd) driven.slot.PlayerGameBack();
  driven.slot.FinishStep();
  if (driven.slot.IsLevelChangePending()) driven.slot.TakeLevelChange();
}

void Do(Driven& driven, Act act) {
  RequestSlot& slot = driven.slot;
  switch (act) {
    case Act::Save:
      return slot.AskSave("s", false);
    case Act::Load:
      return slot.AskLoad("l", false);
    case Act::Level:
      return slot.AskLevel(1);
    case Act::RecordingStart:
      if (slot.AskRecordingStart("n", false) != RequestSlot::Start::Refused) driven.replayName = "n";
      return;
    case Act::RecordingStop:
      slot.AskRecordingStop(driven.replayName, false);
      return;
    case Act::PlaybackStart:
      if (slot.AskPlaybackStart("r", false) != RequestSlot::Start::Refused) driven.replayName = "r";
      return;
    case Act::PlaybackStop:
      slot.AskPlaybackStop(driven.replayName, false);
      return;
    case Act::Step:
      return RunStep(driven);
  }
}

TEST(RequestSlotTest, NoSequenceOfRequestsAndStepsMeetsAPairMarkedAsNeverWaitingTogether) {
  const Vantrel::ReportSink before = Vantrel::SetReportSink(&Keep);
  // Where each sequence starts: the player's game, a recording that runs,
  // a playback that runs.
  const std::vector<std::vector<Act>> starts = {
      {}, {Act::RecordingStart, Act::Step}, {Act::PlaybackStart, Act::Step}};
  constexpr int Longest = 4;
  int sequences = 0;
  for (const std::vector<Act>& start : starts) {
    for (int length = 1; length <= Longest; ++length) {
      int count = 1;
      for (int k = 0; k < length; ++k) count *= ActCount;
      for (int code = 0; code < count; ++code) {
        Driven driven;
        for (const Act act : start) Do(driven, act);
        Lines().clear();
        std::vector<Act> acts;
        for (int k = 0, rest = code; k < length; ++k, rest /= ActCount) acts.push_back(Acts[rest % ActCount]);
        for (const Act act : acts) Do(driven, act);
        RunStep(driven);
        ++sequences;
        for (const std::string& line : Lines()) {
          if (line.find("never meets") == std::string::npos) continue;
          std::string said;
          for (const Act act : acts) said += std::to_string(static_cast<int>(act)) + " ";
          ADD_FAILURE() << "from start " << start.size() << ", acts " << said << ": " << line;
        }
      }
    }
  }
  Vantrel::SetReportSink(before);
  EXPECT_GT(sequences, 3 * 4096);
}

}  // namespace RequestSlotRuns
}  // namespace FrameworkTest
