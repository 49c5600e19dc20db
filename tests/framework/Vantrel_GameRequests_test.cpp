#include <algorithm>
#include <filesystem>
#include <list>
#include <string>
#include <vector>

#include "FrameworkTestGame.h"
#include "Input_KeyTable.h"
#include "OS_Path.h"
#include "PAL_FileSystem.h"

namespace FrameworkTest {
namespace {

std::list<std::string> SaveFolder() {
  std::list<std::string> names;
  PAL::ListDirectory(PAL::GetExecutableDirectory() + "\\Saves", names);
  names.sort();
  return names;
}

Core::String InSaves(const char* name) { return Vantrel::Game::GetDirectory() + "\\Saves\\" + name; }

class RequestTest : public FrameworkTest {
 protected:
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
  EXPECT_EQ(game.GetFileRequest(), Vantrel::Game::SaveRequest);
  EXPECT_EQ(game.GetSavePath(), InSaves("slot1"));

  harness->RunPass();
  EXPECT_TRUE(harness->GetReports().empty());
  EXPECT_EQ(game.GetFileRequest(), Vantrel::Game::NoFileRequest);
  EXPECT_EQ(game.GetSavePath(), "");
  auto expected = before;
  expected.push_back("slot1");
  expected.sort();
  EXPECT_EQ(SaveFolder(), expected);
  EXPECT_EQ(game.GetCurrentLevel(), level);
  EXPECT_EQ(std::count(CallLog().begin(), CallLog().end(), "OnEnd 0"), 0);
}

// The save it replaces is named in a line.
TEST_F(RequestTest, ASaveThenALoadInOneStepLeavesOnlyTheLoad) {
  LoggingGame& game = Booted();
  game.RequestSave("a");
  game.RequestLoad("b");
  EXPECT_EQ(game.GetFileRequest(), Vantrel::Game::LoadRequest);
  EXPECT_EQ(game.GetLoadPath(), InSaves("b"));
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
  EXPECT_EQ(game.GetLoadPath(), "");
  EXPECT_EQ(SaveFolder(), before);
  EXPECT_EQ(game.GetCurrentLevel(), level);
}

TEST_F(RequestTest, NamesThatAreNotPlainFileNamesAreRefusedAtOnce) {
  LoggingGame& game = Booted();
  const Core::String refused[] = {"", "../x", "a\\b", "a/b", "..", ".", "\\", "/", Core::String("a\0b", 3)};
  for (const Core::String& name : refused) {
    game.RequestSave(name);
    game.RequestLoad(name);
    game.ReplayRecordingStart(name);
    game.ReplayStart(name);
    EXPECT_EQ(game.GetFileRequest(), Vantrel::Game::NoFileRequest) << name;
    EXPECT_FALSE(game.IsRecording()) << name;
    EXPECT_FALSE(game.IsPlayingBack()) << name;
  }
  harness->RunPass();
  EXPECT_TRUE(harness->GetReports().empty());
}

TEST_F(RequestTest, ARecordingSavesItsStartAndWritesItsFramesAtTheStepAfterItsStop) {
  LoggingGame& game = Booted();
  game.ReplayRecordingStart("run");
  EXPECT_TRUE(game.IsRecording());
  EXPECT_EQ(game.GetSavePath(), InSaves("run_gameSaved"));
  harness->RunPass();
  harness->PressKey(Input::KeyCode::LetterA);
  harness->RunPass();
  harness->ReleaseKey(Input::KeyCode::LetterA);
  harness->RunPass();
  game.ReplayRecordingStop();
  EXPECT_FALSE(game.IsRecording());
  EXPECT_EQ(game.GetFileRequest(), Vantrel::Game::WriteReplayRequest);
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
  EXPECT_EQ(frames[1].keyboard->codes, std::vector<std::uint8_t>{Input::KeyTable[Input::KeyCode::LetterA]});
  EXPECT_EQ(frames[1].keyboard->states[0].pressed, 1);
  for (const auto& frame : frames) EXPECT_EQ(frame.frameTime, 1.0f / 60.0f);
}

TEST_F(RequestTest, APlaybackIsRequestedWithItsSnapshotsAndEndsWhenItsDataIsMissing) {
  LoggingGame& game = Booted();
  game.ReplayStart("never_recorded");
  EXPECT_TRUE(game.IsPlayingBack());
  EXPECT_EQ(game.GetFileRequest(), Vantrel::Game::StartReplayRequest);
  EXPECT_EQ(game.GetReplayName(), "never_recorded");
  EXPECT_EQ(game.GetSavePath(), InSaves("gameSaved_OnReplayStart"));
  EXPECT_EQ(game.GetLoadPath(), InSaves("never_recorded_gameSaved"));
  harness->RunPass();
  EXPECT_TRUE(harness->GetReports().empty());
  EXPECT_FALSE(game.IsPlayingBack());
  EXPECT_EQ(game.GetFileRequest(), Vantrel::Game::NoFileRequest);
  EXPECT_EQ(game.GetSavePath(), "");
  EXPECT_EQ(game.GetLoadPath(), "");
}

TEST_F(RequestTest, StoppingAPlaybackAsksForThePrePlaybackSnapshot) {
  LoggingGame& game = Booted();
  game.ReplayStop();
  EXPECT_EQ(game.GetFileRequest(), Vantrel::Game::NoFileRequest);
  game.ReplayRecordingStart("run");
  harness->RunPasses(3);
  game.ReplayRecordingStop();
  harness->RunPass();
  game.ReplayStart("run");
  // The start snapshot's load and the first frame, then the pass after the
  // load, which measures no time.
  harness->RunPasses(2);
  ASSERT_TRUE(game.IsPlayingBack());
  game.ReplayStop();
  EXPECT_FALSE(game.IsPlayingBack());
  EXPECT_EQ(game.GetFileRequest(), Vantrel::Game::LoadRequest);
  EXPECT_EQ(game.GetLoadPath(), InSaves("gameSaved_OnReplayStart"));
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
  game.RequestSave("earlier");
  harness->RunPasses(2);
  ASSERT_TRUE(harness->GetReports().empty());
  std::filesystem::copy_file(OS::NativePath(InSaves("earlier").ToStdString()),
                             OS::NativePath(InSaves("gameSaved_OnReplayStart").ToStdString()),
                             std::filesystem::copy_options::overwrite_existing);
  CallLog().clear();

  game.ReplayStart("run");
  game.ReplayStop();
  EXPECT_FALSE(game.IsPlayingBack());
  EXPECT_EQ(game.GetFileRequest(), Vantrel::Game::NoFileRequest);
  harness->RunPasses(2);
  EXPECT_EQ(std::count(CallLog().begin(), CallLog().end(), "OnEnd 0"), 0);
  EXPECT_FALSE(game.IsPlayingBack());
  EXPECT_EQ(harness->GetReports(),
            std::vector<std::string>{"Replay playback stopped in the step it was asked for, before it began: " +
                                     OS::NativePath(InSaves("run_replayData").ToStdString())});
}

}  // namespace
}  // namespace FrameworkTest
