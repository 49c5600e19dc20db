// Replay data from outside input: the bytes are put in the save folder of a
// headless game running the saved-game pile, beside a start snapshot of that
// game, and played through the game's steps, as a player's request would play
// them. A file the game refuses must leave it running unchanged with one
// report; a file it takes plays its frames (a bounded number of them here)
// and the game comes back from its pre-playback snapshot.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sanitizer/lsan_interface.h>

#include "FuzzSupport.h"
#include "GameHarness.h"
#include "OS_Headless.h"
#include "PileGame.h"
#include "SavedGamePile.h"

using Fuzz::Bytes;
using Fuzz::PileLevelFactory;
using Fuzz::ReadFile;
using Fuzz::SaveFolder;

namespace {

// Frames played of one input before the playback is stopped from outside.
constexpr int MostFramesPlayed = 40;

// A played replay's frames stay with the game until the next replay takes
// their place, so most inputs end holding more blocks than they found:
// libFuzzer would take each for a leak, run it a second time and scan the
// whole heap. The heap is scanned instead after every LeakCheckInputs
// inputs, with the game back from its playback; a leak found there names
// the input it ended at, and the inputs before it are in the corpus.
constexpr int LeakCheckInputs = 10;

void CheckLeaksNowAndThen() {
  static int inputs = 0;
  if (++inputs % LeakCheckInputs != 0) return;
  if (__lsan_do_recoverable_leak_check() != 0) Fuzz::Fail("the replays leaked memory");
}

// One game for the whole run, booted, with a recording "seed" made of keys
// and mouse moves: its start snapshot is the one every input plays from.
Harness::GameHarness& Running() {
  static Harness::GameHarness* harness = [] {
    Scenes::SavedGamePile::WriteFloor(Fuzz::Scratch().string());
    auto* made = new Harness::GameHarness();
    Vantrel::Game& game =
        made->Start<Vantrel::Game>(new PileLevelFactory(), Harness::GameHarness::DefaultSettings(), 0);
    made->Boot();
    game.ReplayRecordingStart("seed");
    for (int k = 0; k < 12; ++k) {
      if (k % 3 == 0) made->PressKey(53 + k);
      if (k % 4 == 0) made->PressMouseButton(k % 3);
      made->MoveMouse(20 * k, 300 - 10 * k);
      if (k % 2) made->AdvanceTime(Harness::GameHarness::PassMs);
      made->RunPass();
      made->ReleaseAllKeys();
      for (int b = 0; b < 3; ++b) made->ReleaseMouseButton(b);
    }
    game.ReplayRecordingStop();
    made->RunPasses(2);
    return made;
  }();
  return *harness;
}

// Passes until the game has carried out the file request `request`. The pass
// after a load measures no time and runs nothing, so a request made just
// after one (a playback that ended in the step it started, say) waits a
// pass longer; the step that takes it may make the next one.
void StepUntilTaken(Harness::GameHarness& harness, Vantrel::RequestSlot::Kind request) {
  const auto waits = [&harness, request] { return harness.GetGame().GetPendingStep().replay == request; };
  for (int k = 0; k < 3 && waits(); ++k) harness.RunPass();
  if (waits()) Fuzz::Fail("a file request was never taken");
}

Fuzz::Seeds MakeSeeds() {
  Running();
  const Bytes recorded = ReadFile(SaveFolder() / "seed_replayData");
  if (recorded.size() <= 4) Fuzz::Fail("the recording wrote no frames");
  return Fuzz::WholeAndHalf("recorded", recorded);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  Fuzz::Start(argc, argv, &MakeSeeds);
  Fuzz::DefaultFlag(argc, argv, "-detect_leaks=0");
  Running();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Harness::GameHarness& harness = Running();
  Vantrel::Game& game = harness.GetGame();
  struct LeakCheckAtTheEnd {
    ~LeakCheckAtTheEnd() { CheckLeaksNowAndThen(); }
  } leakCheck;
  Fuzz::WriteSaveFile("input_replayData", data, size);
  // Written through a stream, not copied by the kernel: libFuzzer's timer
  // signal can interrupt a kernel copy, which copy_file does not retry. The
  // recording's start snapshot never changes, so it is read once.
  static const Bytes start = ReadFile(SaveFolder() / "seed_gameSaved");
  Fuzz::WriteSaveFile("input_gameSaved", start.data(), start.size());
  harness.ClearReports();
  game.ReplayStart("input");
  StepUntilTaken(harness, Vantrel::RequestSlot::Kind::PlaybackStart);
  if (harness.GetReports().size() > 1) Fuzz::Fail("a replay read made more than one report");
  if (!harness.GetReports().empty()) {
    if (game.IsPlayingBack() || !game.GetReplayFrames().empty()) Fuzz::Fail("a refused replay left a playback");
    return 0;
  }
  for (int k = 0; k < MostFramesPlayed && game.IsPlayingBack(); ++k) harness.RunPass();
  game.ReplayStop();
  StepUntilTaken(harness, Vantrel::RequestSlot::Kind::Return);
  if (!harness.GetReports().empty()) Fuzz::Fail("the game did not come back from its playback");
  if (!game.GetCurrentLevel()) Fuzz::Fail("no level runs after a playback");
  return 0;
}
