/*
 * Drives a booted two-level game through its requests to save, load, record and play back, and
 * checks both halves of each one: what the request leaves in the pending step at once, and what
 * the next pass makes of it. The evidence comes from the pending step, the report lines, the call
 * log and the listing of the save folder. Reports and the call log accumulate, so a test clears
 * them right before the part it asserts on. Files are really written, so a playback needs its
 * recording stopped and one more pass run before it can find its data.
 */
#include <algorithm>
#include <filesystem>
#include <list>
#include <string>
#include <vector>

#include "FrameworkTestGame.h"
#include "Input_KeyTable.h"
#include "LoopbackSocket.h"
#include "OS_Path.h"
#include "OS_Socket.h"
#include "PAL_FileSystem.h"

namespace FrameworkTest {
namespace {

// Sorted, so that two listings of the same files compare equal whatever order the directory is
// read in.
std::list<std::string> SaveFolder() {
  std::list<std::string> names;
  PAL::ListDirectory(PAL::GetExecutableDirectory() + "\\Saves", names);
  names.sort();
  return names;
}

// Gives the backslash form that the pending step holds. Report lines show the same path after
// OS::NativePath, so tests on reports convert it first.
Core::String InSaves(const char* name) { return Vantrel::Game::GetDirectory() + "\\Saves\\" + name; }

class RequestTest : public FrameworkTest {
 protected:
  // Reports are cleared after the boot, so a test that expects an exact list of lines sees only
  // those its own requests cause.
  LoggingGame& Booted() {
    LoggingGame& game = StartLogging(LoggingFactory(2));
    harness->Boot();
    harness->ClearReports();
    return game;
  }
};

TEST_F(RequestTest, ASaveIsRecordedThenWrittenAtTheNextStepWithTheLevelRunningOn) {
  LoggingGame& game = Booted();
  const auto before = SaveFolder();
  Vantrel::Level* level = game.GetCurrentLevel();
  game.RequestSave("slot1");
  // The request only records the full path; the file appears in the folder after the pass below.
  EXPECT_EQ(game.GetPendingStep().save, InSaves("slot1"));
  EXPECT_FALSE(game.GetPendingStep().replaysSave);

  harness->RunPass();
  EXPECT_TRUE(harness->GetReports().empty());
  EXPECT_TRUE(game.GetPendingStep().IsEmpty());
  // The listing must be the old one plus exactly one name, so "slot1" must not be in the folder
  // beforehand: it would then be expected twice.
  auto expected = before;
  expected.push_back("slot1");
  expected.sort();
  EXPECT_EQ(SaveFolder(), expected);
  EXPECT_EQ(game.GetCurrentLevel(), level);
  // An equal pointer alone could also be a new level at a reused address. The missing "OnEnd 0"
  // shows that level 0 was not ended in between.
  EXPECT_EQ(std::count(CallLog().begin(), CallLog().end(), "OnEnd 0"), 0);
}

// The save it replaces is named in a line.
TEST_F(RequestTest, ASaveThenALoadInOneStepLeavesOnlyTheLoad) {
  LoggingGame& game = Booted();
  game.RequestSave("a");
  game.RequestLoad("b");
  // The later request wins: the load's path is set and the save's path is emptied, so only one of
  // the two is left for the step.
  EXPECT_EQ(game.GetPendingStep().load, InSaves("b"));
  EXPECT_EQ(game.GetPendingStep().save, "");
  EXPECT_EQ(harness->GetReports(),
            std::vector<std::string>{"Save dropped, a save or a load asked after it for the same step takes its "
                                     "place: " +
                                     OS::NativePath(InSaves("a").ToStdString())});
  harness->ClearReports();
  const auto before = SaveFolder();
  Vantrel::Level* level = game.GetCurrentLevel();
  harness->RunPass();
  // "b" does not exist: nothing is written, read or torn down.
  EXPECT_TRUE(harness->GetReports().empty());
  EXPECT_TRUE(game.GetPendingStep().IsEmpty());
  EXPECT_EQ(SaveFolder(), before);
  EXPECT_EQ(game.GetCurrentLevel(), level);
}

// Each request a name of no file in the save folder asks for is refused at
// once, in its line, which names the path it would have reached (a zero
// byte shown as '?').
TEST_F(RequestTest, NamesThatAreNotPlainFileNamesAreRefusedAtOnceInALine) {
  LoggingGame& game = Booted();
  struct Name {
    Core::String name;
    // The name as the report spells it: a backslash turns into '/' and a zero byte into '?'.
    const char* shown;
  };
  // The last name is given its length of 3, since a plain C string would end at the zero byte and
  // leave "a", a valid name.
  const Name names[] = {{"", ""},       {"a/b", "a/b"},   {"./x", "./x"}, {"../x", "../x"},
                        {"a\\b", "a/b"}, {"..", ".."},     {".", "."},     {"\\", "/"},
                        {"/", "/"},     {Core::String("a\0b", 3), "a?b"}};
  struct Request {
    const char* what;
    // A pointer to member lets the four requests, which share one signature, run through the same
    // loop.
    void (Vantrel::Game::*ask)(const Core::String&);
    // What the report adds after the name: both replay requests are refused with the path of their
    // frame data, not that of their saved game.
    const char* suffix;
  };
  const Request requests[] = {{"Save", &Vantrel::Game::RequestSave, ""},
                              {"Load", &Vantrel::Game::RequestLoad, ""},
                              {"Replay recording", &Vantrel::Game::ReplayRecordingStart, "_replayData"},
                              {"Replay playback", &Vantrel::Game::ReplayStart, "_replayData"}};
  for (const Name& name : names) {
    for (const Request& request : requests) {
      SCOPED_TRACE(std::string(request.what) + " of '" + name.shown + "'");
      // Cleared for each pair, so that the comparison below demands exactly one line from this
      // request.
      harness->ClearReports();
      (game.*request.ask)(name.name);
      EXPECT_TRUE(game.GetPendingStep().IsEmpty());
      EXPECT_FALSE(game.IsRecording());
      EXPECT_FALSE(game.IsPlayingBack());
      // The shown name is appended after the conversion. For "a\b" and a recording, the expected
      // path ends in "a/b_replayData".
      const std::string path = OS::NativePath(InSaves("").ToStdString()) + name.shown + request.suffix;
      EXPECT_EQ(harness->GetReports(),
                std::vector<std::string>{std::string(request.what) +
                                         " refused, the name is not a plain file name of the save folder: " + path});
    }
  }
  harness->ClearReports();
  // A pass after all the refusals must stay silent too, which shows that nothing was left behind
  // for the step.
  harness->RunPass();
  EXPECT_TRUE(harness->GetReports().empty());
}

TEST_F(RequestTest, ARecordingSavesItsStartAndWritesItsFramesAtTheStepAfterItsStop) {
  LoggingGame& game = Booted();
  game.ReplayRecordingStart("run");
  EXPECT_TRUE(game.IsRecording());
  // A recording starts with a snapshot of the game, "run_gameSaved", which a playback of "run"
  // later loads as its starting point.
  EXPECT_EQ(game.GetPendingStep().snapshot, InSaves("run_gameSaved"));
  // Three passes are recorded: one with no key, one with the key pressed and one with it released.
  // They become frames 0, 1 and 2.
  harness->RunPass();
  harness->PressKey(Input::KeyCode::LetterA);
  harness->RunPass();
  harness->ReleaseKey(Input::KeyCode::LetterA);
  harness->RunPass();
  game.ReplayRecordingStop();
  // Stopping ends the recording at once but only marks the frames for writing, and the name stays
  // set for that. The passes that follow add no frames, so the count below is still 3.
  EXPECT_FALSE(game.IsRecording());
  EXPECT_TRUE(game.GetPendingStep().writeFrames);
  EXPECT_EQ(game.GetReplayName(), "run");
  harness->RunPasses(2);

  EXPECT_TRUE(harness->GetReports().empty());
  const auto saved = SaveFolder();
  EXPECT_NE(std::find(saved.begin(), saved.end(), "run_gameSaved"), saved.end());
  EXPECT_NE(std::find(saved.begin(), saved.end(), "run_replayData"), saved.end());
  const auto& frames = game.GetReplayFrames();
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_FALSE(frames[0].hasKeyboard);
  ASSERT_TRUE(frames[1].hasKeyboard);
  // A frame stores the key's entry in Input::KeyTable, not the KeyCode value itself.
  EXPECT_EQ(frames[1].keyboard->codes, std::vector<std::uint8_t>{Input::KeyTable[Input::KeyCode::LetterA]});
  EXPECT_EQ(frames[1].keyboard->states[0].pressed, 1);
  // The comparison is exact, so the expected value is computed in float: 1.0 / 60.0 in double
  // would differ from the stored float.
  for (const auto& frame : frames) EXPECT_EQ(frame.frameTime, 1.0f / 60.0f);
}

TEST_F(RequestTest, APlaybackIsRequestedWithItsSnapshotsAndEndsWhenItsDataIsMissing) {
  LoggingGame& game = Booted();
  game.ReplayStart("never_recorded");
  // Asked for and playing are two states: playback begins in the step, not in the call.
  EXPECT_TRUE(game.IsPlaybackAsked());
  EXPECT_FALSE(game.IsPlayingBack());
  EXPECT_EQ(game.GetPendingStep().replay, Vantrel::RequestSlot::Kind::PlaybackStart);
  EXPECT_EQ(game.GetReplayName(), "never_recorded");
  // Two files are involved: the current game is to be saved for the way back, and the recording's
  // start is to be loaded.
  EXPECT_EQ(game.GetPendingStep().snapshot, InSaves("gameSaved_OnReplayStart"));
  EXPECT_EQ(game.GetPendingStep().load, InSaves("never_recorded_gameSaved"));
  // With no data under that name, the step drops the whole request without a report and leaves the
  // pending step empty.
  harness->RunPass();
  EXPECT_TRUE(harness->GetReports().empty());
  EXPECT_FALSE(game.IsPlayingBack());
  EXPECT_TRUE(game.GetPendingStep().IsEmpty());
}

TEST_F(RequestTest, StoppingAPlaybackAsksForThePrePlaybackSnapshot) {
  LoggingGame& game = Booted();
  // With no playback running, a stop leaves nothing pending.
  game.ReplayStop();
  EXPECT_TRUE(game.GetPendingStep().IsEmpty());
  game.ReplayRecordingStart("run");
  harness->RunPasses(3);
  game.ReplayRecordingStop();
  // This pass writes the frames; the playback below needs them on disk.
  harness->RunPass();
  game.ReplayStart("run");
  // The start snapshot's load and the first frame, then the pass after the
  // load, which measures no time.
  harness->RunPasses(2);
  ASSERT_TRUE(game.IsPlayingBack());
  game.ReplayStop();
  EXPECT_FALSE(game.IsPlayingBack());
  // Playback ends at once, while the way back is only a pending load of the snapshot taken at its
  // start.
  EXPECT_EQ(game.GetPendingStep().replay, Vantrel::RequestSlot::Kind::Return);
  EXPECT_EQ(game.GetPendingStep().load, InSaves("gameSaved_OnReplayStart"));
  EXPECT_TRUE(harness->GetReports().empty());
}

// A playback stopped in the step it was asked for never began: the game
// stays where it is, and does not go back to a pre-playback snapshot an
// earlier playback left, which a load of it would.
TEST_F(RequestTest, APlaybackStoppedInTheStepItIsAskedForNeverBegins) {
  LoggingGame& game = Booted();
  game.ReplayRecordingStart("run");
  harness->RunPasses(3);
  game.ReplayRecordingStop();
  // Asked in the same step as the frame writing. The empty reports below show that neither request
  // pushed the other out.
  game.RequestSave("earlier");
  harness->RunPasses(2);
  ASSERT_TRUE(harness->GetReports().empty());
  // Puts a real saved game where the pre-playback snapshot belongs, so that a wrong load would
  // succeed and show as "OnEnd 0" in the log.
  std::filesystem::copy_file(OS::NativePath(InSaves("earlier").ToStdString()),
                             OS::NativePath(InSaves("gameSaved_OnReplayStart").ToStdString()),
                             std::filesystem::copy_options::overwrite_existing);
  CallLog().clear();

  // No pass runs between the two calls, so the stop meets a playback that is still only asked for
  // and withdraws the whole request.
  game.ReplayStart("run");
  game.ReplayStop();
  EXPECT_FALSE(game.IsPlayingBack());
  EXPECT_TRUE(game.GetPendingStep().IsEmpty());
  harness->RunPasses(2);
  EXPECT_EQ(std::count(CallLog().begin(), CallLog().end(), "OnEnd 0"), 0);
  EXPECT_FALSE(game.IsPlayingBack());
  EXPECT_EQ(harness->GetReports(),
            std::vector<std::string>{"Replay playback stopped in the step it was asked for, before it began: " +
                                     OS::NativePath(InSaves("run_replayData").ToStdString())});
}

// A network game's saved game would hold this machine's side of it alone:
// a script's save and load are refused at once, each in its line, and once
// the network game has ended a save is written again.
TEST_F(RequestTest, ASaveOrALoadAskedInANetworkGameIsRefusedInALine) {
  LoggingGame& game = Booted();
  game.RequestSave("before");
  harness->RunPass();
  // A scoped object, so its destructor also runs when an ASSERT below returns early from the test.
  struct LoopbackHost {
    LoopbackHost() { OS::SetLocalAddressOverride("127.0.0.1"); }
    ~LoopbackHost() { OS::SetLocalAddressOverride(""); }
  } loopback;
  game.SetNetworkBroadcastPort(Testing::FreeDatagramPort());
  ASSERT_TRUE(game.NetworkStart("ZEPT"));
  ASSERT_TRUE(game.HostNetworkGame("Lobby", "Host", "", 4));
  ASSERT_TRUE(game.IsNetworkGame());
  harness->ClearReports();
  const auto before = SaveFolder();
  CallLog().clear();

  game.RequestSave("during");
  // "before" was written above, so this load has a file to read. A missing one would be dropped
  // without changing the level and prove nothing.
  game.RequestLoad("before");
  EXPECT_TRUE(game.GetPendingStep().IsEmpty());
  const std::string why = " refused, a network game runs, and a saved game holds and loads this machine's side of it "
                          "alone, none of its peers': ";
  // Two lines in the order asked: each request is refused by itself, so the load does not report
  // the save as dropped.
  EXPECT_EQ(harness->GetReports(),
            (std::vector<std::string>{"Save" + why + OS::NativePath(InSaves("during").ToStdString()),
                                      "Load" + why + OS::NativePath(InSaves("before").ToStdString())}));
  harness->RunPass();
  EXPECT_EQ(SaveFolder(), before);
  EXPECT_EQ(std::count(CallLog().begin(), CallLog().end(), "OnEnd 0"), 0) << "nothing loaded";

  ASSERT_TRUE(game.NetworkShutdown());
  // Drops whatever the shutdown reported, so the check below covers only the save.
  harness->ClearReports();
  game.RequestSave("after");
  harness->RunPass();
  EXPECT_TRUE(harness->GetReports().empty()) << ::testing::PrintToString(harness->GetReports());
  const auto after = SaveFolder();
  EXPECT_NE(std::find(after.begin(), after.end(), "after"), after.end());
}

}  // namespace
}  // namespace FrameworkTest
