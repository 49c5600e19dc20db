#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "ByteImage.h"
#include "Input_KeyTable.h"
#include "Core_Random.h"
#include "EngineRecordHash.h"
#include "RunHash.h"
#include "SaveFolderTest.h"
#include "Vantrel_FindObjectByName.h"
#include "Vantrel_GameObject.h"
#include "Vantrel_Layer.h"
#include "Vantrel_ParticleSystem.h"

namespace FrameworkTest {
namespace {

using Input::KeyCode::Letter;

constexpr double PassMs = Harness::GameHarness::PassMs;
const float Sixtieth = static_cast<float>(PassMs / 1000.0);
// A step time the game never records itself (it records 1/60 s a step) but
// a replay file may hold: playback feeds each step the time its record holds.
const float Thirtieth = static_cast<float>(2.0 * PassMs / 1000.0);

// Little-endian bytes of a value, appended.
template <typename T>
void Put(Bytes& bytes, T value) {
  std::uint8_t raw[sizeof(T)];
  std::memcpy(raw, &value, sizeof(T));
  bytes.insert(bytes.end(), raw, raw + sizeof(T));
}

void PutFlags(Bytes& bytes, std::uint8_t pressed, std::uint8_t triggered, std::uint8_t held, std::uint8_t down,
              std::uint8_t up) {
  bytes.insert(bytes.end(), {pressed, triggered, held, down, up});
}

// Where two saved games part, for the failure message.
std::string DifferenceAt(const Bytes& expected, const Bytes& actual) {
  const auto apart = std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
  return "sizes " + std::to_string(expected.size()) + " and " + std::to_string(actual.size()) + ", apart at byte " +
         std::to_string(apart.first - expected.begin());
}

class ReplayTest : public SaveFolderTest {
 protected:
  // Records three frames: two keys going down, then (keys released) a mouse
  // move with the left button, then nothing; the data file is written at the
  // step after the stop.
  void RecordThreeFrames(Vantrel::Game& game, const char* name) {
    harness->MoveMouse(100, 100);
    harness->RunPass();
    game.ReplayRecordingStart(name);
    harness->PressKey(Letter('A'));
    harness->PressKey(Letter('D'));
    harness->RunPass();
    harness->ReleaseAllKeys();
    harness->MoveMouse(300, 250);
    harness->PressMouseButton(0);
    harness->RunPass();
    harness->ReleaseMouseButton(0);
    harness->RunPass();
    game.ReplayRecordingStop();
    harness->RunPass();
  }

  // Called after the step that loaded the pre-playback snapshot back, which
  // then ran on for that step: the game saved now equals that snapshot
  // loaded once more and run for one step alike.
  void ExpectThePrePlaybackGameBack(Vantrel::Game& game) {
    fs::copy_file(saves / "gameSaved_OnReplayStart", saves / "pre", fs::copy_options::overwrite_existing);
    // Each load is followed by a pass that measures no time.
    game.RequestSave("after");
    harness->RunPasses(2);
    game.RequestLoad("pre");
    harness->RunPass();
    game.RequestSave("again");
    harness->RunPasses(2);
    EXPECT_TRUE(harness->GetReports().empty());
    Bytes after = ReadAll(saves / "after");
    Bytes again = ReadAll(saves / "again");
    MaskLastPassMs(after);
    MaskLastPassMs(again);
    EXPECT_TRUE(after == again) << DifferenceAt(after, again);
  }

  bool PrePlaybackSnapshotWritten() const { return fs::exists(saves / "gameSaved_OnReplayStart"); }

  // The names of the save folder's files, sorted.
  std::vector<std::string> SavedFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(saves)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(ReplayTest, ThreeRecordedFramesWriteTheFirstTwoFieldByField) {
  LoggingGame& game = StartPile();
  RecordThreeFrames(game, "run");
  EXPECT_TRUE(harness->GetReports().empty());
  ASSERT_TRUE(fs::exists(saves / "run_gameSaved"));
  ASSERT_EQ(game.GetReplayFrames().size(), 3u);
  // The mouse reports its position in screen pixels: the client point moved
  // by the window's place.
  const Input::MouseChangeRecord& first = game.GetReplayFrames()[0].mouseState;
  const Input::MouseChangeRecord& second = game.GetReplayFrames()[1].mouseState;
  EXPECT_EQ(second.currentX - first.currentX, 200);
  EXPECT_EQ(second.currentY - first.currentY, -150);

  Bytes expected;
  Put<std::int32_t>(expected, 2);
  // Frame 1: both keys down, in key-code order; the pointer stayed put.
  expected.push_back(1);
  Put<std::uint32_t>(expected, 2);
  expected.insert(expected.end(), {'A', 'D'});
  Put<std::uint32_t>(expected, 2);
  PutFlags(expected, 1, 1, 1, 1, 0);
  PutFlags(expected, 1, 1, 1, 1, 0);
  expected.push_back(0);
  Put<std::int32_t>(expected, first.currentX);
  Put<std::int32_t>(expected, first.currentY);
  Put<float>(expected, Sixtieth);
  // Frame 2: the left button (a virtual key of the keyboard as well) and the
  // keys' release, then the move with every button from the left one on
  // listed.
  expected.push_back(1);
  Put<std::uint32_t>(expected, 3);
  expected.insert(expected.end(), {1, 'A', 'D'});
  Put<std::uint32_t>(expected, 3);
  PutFlags(expected, 1, 1, 1, 1, 0);
  PutFlags(expected, 0, 0, 0, 0, 1);
  PutFlags(expected, 0, 0, 0, 0, 1);
  expected.push_back(1);
  Put<std::uint32_t>(expected, 3);
  expected.insert(expected.end(), {0, 1, 2});
  Put<std::uint32_t>(expected, 3);
  PutFlags(expected, 1, 1, 1, 1, 0);
  PutFlags(expected, 0, 0, 0, 0, 0);
  PutFlags(expected, 0, 0, 0, 0, 0);
  Put<std::int32_t>(expected, second.currentX);
  Put<std::int32_t>(expected, second.currentY);
  Put<float>(expected, Sixtieth);
  const Bytes written = ReadAll(saves / "run_replayData");
  EXPECT_TRUE(written == expected) << DifferenceAt(expected, written);
  // What a recording counts against the largest replay is what it writes.
  std::size_t counted = Vantrel::ReplayDataHeaderBytes;
  for (std::size_t k = 0; k < 2; ++k) counted += Vantrel::ReplayFrameBytes(game.GetReplayFrames()[k]);
  EXPECT_EQ(counted, written.size());
}

// A pass twice as long runs two steps and records two frames of 1/60 s: the
// key goes down in the first and is held in the second.
TEST_F(ReplayTest, APassOfTwoStepsRecordsAFrameForEach) {
  LoggingGame& game = StartPile();
  game.ReplayRecordingStart("long pass");
  harness->RunPasses(2);
  harness->PressKey(Letter('A'));
  harness->AdvanceTime(PassMs);
  game.dts.clear();
  harness->RunPass();
  EXPECT_EQ(game.dts, (std::vector<float>{Sixtieth, Sixtieth}));
  const std::vector<Vantrel::ReplayFrame>& frames = game.GetReplayFrames();
  ASSERT_EQ(frames.size(), 4u);
  for (std::size_t k = 0; k < frames.size(); ++k) EXPECT_EQ(frames[k].frameTime, Sixtieth) << k;
  Input::InputFlags down{};
  down.Advance(true);
  Input::InputFlags held = down;
  held.Advance(true);
  const Vantrel::ReplayFrame& first = frames[2];
  const Vantrel::ReplayFrame& second = frames[3];
  ASSERT_TRUE(first.keyboard && second.keyboard);
  EXPECT_EQ(first.keyboard->codes, std::vector<std::uint8_t>{'A'});
  EXPECT_EQ(first.keyboard->states, std::vector<Input::InputFlags>{down});
  EXPECT_EQ(second.keyboard->codes, std::vector<std::uint8_t>{'A'});
  EXPECT_EQ(second.keyboard->states, std::vector<Input::InputFlags>{held});
  game.ReplayRecordingStop();
  harness->ReleaseAllKeys();
  harness->RunPass();
}

TEST_F(ReplayTest, RecordingsOfNoFrameOrOneFrameStoreNone) {
  LoggingGame& game = StartPile();
  for (int frames : {0, 1}) {
    game.ReplayRecordingStart("short");
    harness->RunPasses(frames);
    game.ReplayRecordingStop();
    harness->RunPass();
    EXPECT_EQ(ReadAll(saves / "short_replayData"), (Bytes{0, 0, 0, 0})) << frames;
  }
}

// Every file here is refused before the game changes: no snapshot written,
// no level torn down, no frames kept, one report line.
TEST_F(ReplayTest, DamagedReplayFilesAreRefusedWithTheGameUnchanged) {
  LoggingGame& game = StartPile();
  RecordThreeFrames(game, "run");
  const Bytes good = ReadAll(saves / "run_replayData");
  const std::size_t firstKeyCount = 4 + 1;

  Bytes pastEnd = good;
  pastEnd[firstKeyCount] = 0xFF;
  Bytes flagTwo = good;
  flagTwo[4] = 2;
  Bytes bigCount = good;
  bigCount[3] = 0x80;
  // The first frame's time follows its keyboard record, mouse flag, x and y.
  constexpr std::size_t firstFrameTime = 4 + 1 + 4 + 2 + 4 + 2 * 5 + 1 + 4 + 4;
  const auto withFirstFrameTime = [&good](float time) {
    Bytes bytes = good;
    std::memcpy(&bytes[firstFrameTime], &time, sizeof(time));
    return bytes;
  };
  // Whole and sound, with a tail that takes it past what a recording writes.
  Bytes oversized = good;
  oversized.resize(Vantrel::Game::MaxReplayDataBytes + 1, 0);
  struct Case {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"count -1", {0xFF, 0xFF, 0xFF, 0xFF}},
      {"count 2^31", bigCount},
      {"count past the frames", {9, 0, 0, 0, 0, 0}},
      {"key count past the end", pastEnd},
      {"cut inside a frame", Bytes(good.begin(), good.end() - 3)},
      {"keyboard flag 2", flagTwo},
      {"no count", {1, 0}},
      {"frame time NaN", withFirstFrameTime(std::numeric_limits<float>::quiet_NaN())},
      {"frame time infinite", withFirstFrameTime(std::numeric_limits<float>::infinity())},
      {"frame time 0", withFirstFrameTime(0.0f)},
      {"frame time negative", withFirstFrameTime(-Sixtieth)},
      {"larger than any recording", oversized},
  };
  for (const Case& c : cases) {
    WriteAll(saves / "bad_replayData", c.bytes);
    fs::copy_file(saves / "run_gameSaved", saves / "bad_gameSaved", fs::copy_options::overwrite_existing);
    harness->ClearReports();
    CallLog().clear();
    Vantrel::Level* level = game.GetCurrentLevel();
    game.ReplayStart("bad");
    harness->RunPass();
    EXPECT_FALSE(game.IsPlayingBack()) << c.what;
    EXPECT_TRUE(game.GetReplayFrames().empty()) << c.what;
    EXPECT_FALSE(PrePlaybackSnapshotWritten()) << c.what;
    EXPECT_EQ(game.GetCurrentLevel(), level) << c.what;
    EXPECT_EQ(std::count(CallLog().begin(), CallLog().end(), "OnEnd 0"), 0) << c.what;
    // Named where the system has the file, not by the engine's path.
    EXPECT_EQ(harness->GetReports(),
              std::vector<std::string>{"Replay refused, its data file is damaged: " + (saves / "bad_replayData").string()})
        << c.what;
  }
}

// A replay that ends in the step it starts asks for the pre-playback game
// at once; the pass after the start snapshot's load measures no time, so
// that load comes a pass later, and a playback asked for right after it is
// read a pass later in turn, not lost or refused.
TEST_F(ReplayTest, AReplayEndingInItsFirstFrameReturnsAndTheNextOnePlays) {
  LoggingGame& game = StartPile();
  RecordThreeFrames(game, "run");
  const Bytes good = ReadAll(saves / "run_replayData");
  // The count and the first frame alone: a key record of two keys.
  Bytes oneFrame(good.begin(), good.begin() + 4 + 1 + 4 + 2 + 4 + 2 * 5 + 1 + 4 + 4 + 4);
  oneFrame[0] = 1;
  struct Case {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"no frames", {0, 0, 0, 0}},
      {"one frame", oneFrame},
  };
  for (const Case& c : cases) {
    WriteAll(saves / "short_replayData", c.bytes);
    fs::copy_file(saves / "run_gameSaved", saves / "short_gameSaved", fs::copy_options::overwrite_existing);
    harness->ClearReports();
    game.ReplayStart("short");
    harness->RunPass();
    EXPECT_FALSE(game.IsPlayingBack()) << c.what;
    EXPECT_EQ(game.GetPendingStep().replay, Vantrel::RequestSlot::Kind::Return) << c.what;
    harness->RunPasses(2);
    EXPECT_TRUE(game.GetPendingStep().IsEmpty()) << c.what;

    game.ReplayStart("run");
    harness->RunPasses(2);
    EXPECT_TRUE(game.IsPlayingBack()) << c.what;
    EXPECT_EQ(game.GetReplayFrames().size(), 2u) << c.what;
    EXPECT_TRUE(game.GetKeyboard()->IsPressed(Letter('A'))) << c.what;
    EXPECT_TRUE(harness->GetReports().empty()) << c.what;
    // The pass after the start snapshot's load, the restoring load and the
    // pass after that.
    game.ReplayStop();
    harness->RunPasses(3);
  }
}

TEST_F(ReplayTest, AMissingReplayLeavesTheGameUnchangedWithoutAReport) {
  LoggingGame& game = StartPile();
  Vantrel::Level* level = game.GetCurrentLevel();
  game.ReplayStart("never");
  harness->RunPass();
  EXPECT_FALSE(game.IsPlayingBack());
  EXPECT_FALSE(PrePlaybackSnapshotWritten());
  EXPECT_EQ(game.GetCurrentLevel(), level);
  EXPECT_TRUE(harness->GetReports().empty());
}

// The playback runs the stored frames with their input and the time each
// record holds, 1/30 s as well as 1/60 s, then the step start after the
// last restores the pre-playback game.
TEST_F(ReplayTest, APlaybackFeedsItsFramesThenRestoresThePrePlaybackGame) {
  LoggingGame& game = StartPile();
  RecordThreeFrames(game, "run");
  Bytes recorded = ReadAll(saves / "run_replayData");
  std::memcpy(&recorded[recorded.size() - sizeof(Thirtieth)], &Thirtieth, sizeof(Thirtieth));
  WriteAll(saves / "run_replayData", recorded);
  harness->RunPasses(5);
  game.ReplayStart("run");
  // The start snapshot's load and the first replay frame, then the pass after the
  // load, which measures no time.
  harness->RunPasses(2);
  ASSERT_TRUE(game.IsPlayingBack());
  ASSERT_TRUE(PrePlaybackSnapshotWritten());
  Input::Keyboard& keyboard = *game.GetKeyboard();
  EXPECT_TRUE(keyboard.IsPressed(Letter('A')));
  EXPECT_TRUE(keyboard.IsPressed(Letter('D')));
  EXPECT_FALSE(game.IsRecording());

  // The live pointer is elsewhere; the recorded one is used.
  harness->MoveMouse(10, 10);
  harness->PressKey(Letter('W'));
  game.dts.clear();
  harness->RunPass();
  EXPECT_EQ(game.dts, std::vector<float>{Thirtieth});
  EXPECT_FALSE(game.IsPlayingBack());
  EXPECT_FALSE(keyboard.IsPressed(Letter('A')));
  EXPECT_FALSE(keyboard.IsPressed(Letter('W')));
  EXPECT_EQ(game.GetMouse()->GetPositionX(), 300);
  EXPECT_EQ(game.GetMouse()->GetPositionY(), 250);
  EXPECT_TRUE(game.GetMouse()->IsPressed(0));
  harness->ReleaseAllKeys();

  harness->RunPass();
  ExpectThePrePlaybackGameBack(game);
}

TEST_F(ReplayTest, TheStopKeyEndsAPlaybackAtOnceKeepingTheLiveDt) {
  LoggingGame& game = StartPile();
  RecordThreeFrames(game, "run");
  game.ReplayStart("run");
  harness->RunPasses(2);
  ASSERT_TRUE(game.IsPlayingBack());

  harness->PressKey(Input::KeyCode::Escape);
  game.dts.clear();
  harness->RunPass();
  EXPECT_FALSE(game.IsPlayingBack());
  EXPECT_EQ(game.dts, std::vector<float>{Sixtieth});
  EXPECT_FALSE(game.GetKeyboard()->IsPressed(Input::KeyCode::Escape));
  EXPECT_EQ(game.GetPendingStep().replay, Vantrel::RequestSlot::Kind::Return);
  harness->ReleaseAllKeys();

  harness->RunPass();
  ExpectThePrePlaybackGameBack(game);
}

// The recording ends where the playback is asked for, and its frames reach
// their file before the playback frees them.
TEST_F(ReplayTest, APlaybackAskedForWhileRecordingWritesTheRecordingFirst) {
  LoggingGame& game = StartPile();
  RecordThreeFrames(game, "run");
  game.ReplayRecordingStart("other");
  harness->RunPasses(4);
  game.ReplayStart("run");
  EXPECT_FALSE(game.IsRecording());
  EXPECT_TRUE(game.IsPlaybackAsked());
  const Bytes other = ReadAll(saves / "other_replayData");
  ASSERT_GE(other.size(), 4u);
  EXPECT_EQ(other[0], 3);

  harness->RunPass();
  EXPECT_TRUE(game.IsPlayingBack());
  EXPECT_EQ(game.GetReplayFrames().size(), 2u);
  EXPECT_TRUE(game.GetKeyboard()->IsPressed(Letter('A')));
  // Recording stays suspended, and does not start, while the playback runs.
  game.ReplayRecordingStart("again");
  EXPECT_FALSE(game.IsRecording());
}

// A recording's frames reach the file of its own name in the save folder
// whatever the step of its stop asks for next, and a load ends a recording
// still running, whether it loads its file or puts the game back: the game
// after it (from a start snapshot saved while recording, say) records
// nothing, so a stop three steps on writes nothing and reports nothing, and
// no name is ever made from a path.
TEST_F(ReplayTest, ARecordingEndedByALoadOrARequestWritesItsFramesUnderItsName) {
  struct Case {
    const char* what;
    void (*ask)(Vantrel::Game& game, const fs::path& saves);
    const char* lastName;
    std::vector<std::string> files;
    const char* report;  // the start of the one line, if any
  };
  const Case cases[] = {
      {"stopped, then loaded",
       [](Vantrel::Game& game, const fs::path&) {
         game.ReplayRecordingStop();
         game.RequestLoad("r_gameSaved");
       },
       "r",
       {"r_gameSaved", "r_replayData"},
       nullptr},
      {"loaded while recording", [](Vantrel::Game& game, const fs::path&) { game.RequestLoad("r_gameSaved"); }, "r",
       {"r_gameSaved", "r_replayData"}, nullptr},
      {"put back by a damaged load while recording",
       [](Vantrel::Game& game, const fs::path& saves) {
         Bytes half = ReadAll(saves / "r_gameSaved");
         half.resize(half.size() / 2);
         WriteAll(saves / "half", half);
         game.RequestLoad("half");
       },
       "r",
       {"half", "r_gameSaved", "r_replayData"},
       "Load failed, the saved game is damaged and the game stays as it was: "},
      {"stopped, then saved",
       [](Vantrel::Game& game, const fs::path&) {
         game.ReplayRecordingStop();
         game.RequestSave("s");
       },
       "r",
       {"r_gameSaved", "r_replayData", "s"},
       nullptr},
      {"stopped, then another recording started",
       [](Vantrel::Game& game, const fs::path&) {
         game.ReplayRecordingStop();
         game.ReplayRecordingStart("s");
       },
       "s",
       {"r_gameSaved", "r_replayData", "s_gameSaved", "s_replayData"},
       nullptr},
      {"another recording started while recording",
       [](Vantrel::Game& game, const fs::path&) { game.ReplayRecordingStart("s"); }, "s",
       {"r_gameSaved", "r_replayData", "s_gameSaved", "s_replayData"}, nullptr},
  };
  LoggingGame& game = StartPile();
  for (const Case& c : cases) {
    fs::remove_all(saves);
    fs::create_directories(saves);
    harness->ClearReports();
    game.ReplayRecordingStart("r");
    harness->RunPasses(3);
    const std::size_t recorded = game.GetReplayFrames().size();
    ASSERT_GE(recorded, 2u) << c.what;
    c.ask(game, saves);
    harness->RunPasses(4);
    game.ReplayRecordingStop();
    harness->RunPasses(2);
    EXPECT_FALSE(game.IsRecording()) << c.what;
    EXPECT_EQ(game.GetReplayName(), c.lastName) << c.what;
    const std::vector<std::string>& reports = harness->GetReports();
    EXPECT_EQ(reports.size(), c.report ? 1u : 0u) << c.what << ": " << ::testing::PrintToString(reports);
    if (c.report && !reports.empty()) {
      EXPECT_EQ(reports[0].rfind(c.report, 0), 0u) << c.what << ": " << reports[0];
    }
    EXPECT_EQ(SavedFiles(), c.files) << c.what;
    // The stored frame count leads the file; the last recorded frame is left out.
    const Bytes replay = ReadAll(saves / "r_replayData");
    std::int32_t stored = -1;
    if (replay.size() >= sizeof stored) std::memcpy(&stored, replay.data(), sizeof stored);
    EXPECT_EQ(stored, static_cast<std::int32_t>(recorded - 1)) << c.what;
  }
}

// A recording's start snapshot keeps the step it was asked for, whatever
// else that step asks: a save or a load asked with it, before or after it,
// waits for the step after, a stop writes the frames after the start, and
// a playback asked behind it is refused in a line. Every replay written has
// its start beside its frames and plays back; every request is made, or
// said in a line to be dropped.
TEST_F(ReplayTest, ARecordingStartedWithOtherRequestsInItsStepKeepsItsStartAndPlays) {
  struct Case {
    const char* what;
    void (*ask)(Vantrel::Game& game);
    std::vector<std::string> files;
    // The one line, if any: its text up to the path, and the file it names.
    const char* line;
    const char* lineFile;
  };
  const Case cases[] = {
      {"recording, then a save",
       [](Vantrel::Game& game) {
         game.ReplayRecordingStart("r");
         game.RequestSave("s");
       },
       {"l", "r_gameSaved", "r_replayData", "s"},
       nullptr,
       nullptr},
      {"recording, then a load",
       [](Vantrel::Game& game) {
         game.ReplayRecordingStart("r");
         game.RequestLoad("l");
       },
       {"l", "r_gameSaved", "r_replayData"},
       "Load refused, a recording or a playback asked before it for the same step starts or ends a game there: ",
       "l"},
      {"recording, then a stop",
       [](Vantrel::Game& game) {
         game.ReplayRecordingStart("r");
         game.ReplayRecordingStop();
       },
       {"l", "r_gameSaved", "r_replayData"},
       "Replay recording ended with no frame to play back: ",
       "r_replayData"},
      {"a save, then recording",
       [](Vantrel::Game& game) {
         game.RequestSave("s");
         game.ReplayRecordingStart("r");
       },
       {"l", "r_gameSaved", "r_replayData", "s"},
       nullptr,
       nullptr},
      {"recording, then a save, then a load",
       [](Vantrel::Game& game) {
         game.ReplayRecordingStart("r");
         game.RequestSave("s");
         game.RequestLoad("l");
       },
       {"l", "r_gameSaved", "r_replayData", "s"},
       "Load refused, a recording or a playback asked before it for the same step starts or ends a game there: ",
       "l"},
      {"recording, then a playback",
       [](Vantrel::Game& game) {
         game.ReplayRecordingStart("r");
         game.ReplayStart("r");
       },
       {"l", "r_gameSaved", "r_replayData"},
       "Replay playback refused, a replay asked for before it for the same step starts or ends there: ",
       "r_replayData"},
  };
  LoggingGame& game = StartPile();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(saves);
    fs::create_directories(saves);
    game.RequestSave("l");
    harness->RunPasses(2);
    harness->ClearReports();

    c.ask(game);
    harness->RunPasses(4);
    game.ReplayRecordingStop();
    harness->RunPasses(2);
    EXPECT_FALSE(game.IsRecording());
    std::vector<std::string> expectedLines;
    if (c.line) expectedLines.push_back(c.line + (saves / c.lineFile).string());
    EXPECT_EQ(harness->GetReports(), expectedLines);
    EXPECT_EQ(SavedFiles(), c.files);

    // The playback loads the start, and its first frame plays or, in a
    // replay of none, the game asks at once for the game it left.
    harness->ClearReports();
    game.ReplayStart("r");
    harness->RunPass();
    EXPECT_TRUE(PrePlaybackSnapshotWritten());
    const std::string back = "\\gameSaved_OnReplayStart";
    const std::string asked = game.GetPendingStep().load.ToStdString();
    const bool asksForTheGameItLeft = game.GetPendingStep().replay == Vantrel::RequestSlot::Kind::Return &&
                                      asked.size() > back.size() &&
                                      asked.compare(asked.size() - back.size(), back.size(), back) == 0;
    EXPECT_TRUE(game.IsPlayingBack() || asksForTheGameItLeft) << asked;
    for (int pass = 0; pass < 20 && (game.IsPlayingBack() || !game.GetPendingStep().IsEmpty()); ++pass) {
      harness->RunPass();
    }
    EXPECT_FALSE(game.IsPlayingBack());
    EXPECT_TRUE(game.GetPendingStep().IsEmpty());
    EXPECT_TRUE(harness->GetReports().empty()) << ::testing::PrintToString(harness->GetReports());
  }
}

// A start snapshot that cannot be written (a folder stands where its file
// would go) ends its recording: no frames are written to stand without
// their start, and the save's line is followed by the recording's.
TEST_F(ReplayTest, ARecordingWhoseStartCannotBeSavedEndsWithNothingWritten) {
  LoggingGame& game = StartPile();
  fs::create_directories(saves / "r_gameSaved");
  game.ReplayRecordingStart("r");
  harness->RunPass();
  EXPECT_FALSE(game.IsRecording());
  EXPECT_TRUE(game.GetReplayFrames().empty());
  harness->RunPasses(3);
  game.ReplayRecordingStop();
  harness->RunPasses(2);
  EXPECT_FALSE(fs::exists(saves / "r_replayData"));
  EXPECT_EQ(harness->GetReports(),
            (std::vector<std::string>{
                "Save failed, the file could not be written whole: " + (saves / "r_gameSaved").string(),
                "Replay recording ended, its start could not be saved: " + (saves / "r_replayData").string()}));
}

// What the pile's engines hold after each step, chained: one value per
// step that depends on every step before it.
class ChainedHashes {
 public:
  void Add(Vantrel::Game& game) {
    TestSupport::AddEngineRecords(hash, game);
    // The particles' draw records, which the engine's generator scatters.
    if (auto* sparks = Vantrel::FindObjectByName<Vantrel::ParticleSystem>("sparks")) {
      for (const Engine::Particle& particle : sparks->GetEngineParticleSystem()->GetParticles()) hash.Add(particle);
    }
    values.push_back(hash.Value());
  }
  std::vector<std::uint64_t> values;

 private:
  TestSupport::Fnv1a hash;
};

// The player's box: A and D push it along, W lifts it, the left button
// throws the box nearest the pointer's side, and every step draws from the
// engine's generator to shake a box, so a playback that lost any of input,
// replay frame time or generator would part from the recording.
void SteerPile(Vantrel::Game& game) {
  using Vantrel::FindObjectByName;
  using Vantrel::GameObject;
  Input::Keyboard& keys = *game.GetKeyboard();
  Input::Mouse& mouse = *game.GetMouse();
  GameObject* player = FindObjectByName<GameObject>("box0");
  GameObject* shaken = FindObjectByName<GameObject>("box3");
  if (!player || !shaken) return;
  Math::Vector2D push{0.0f, 0.0f};
  if (keys.IsPressed(Letter('A'))) push.x -= 4.0f;
  if (keys.IsPressed(Letter('D'))) push.x += 4.0f;
  if (keys.IsTriggered(Letter('W'))) push.y += 20.0f;
  Math::Vector2D velocity{0.0f, 0.0f};
  player->GetVelocity(&velocity);
  player->SetVelocity({velocity.x + push.x, velocity.y + push.y});
  if (mouse.IsTriggered(0)) {
    GameObject* thrown = FindObjectByName<GameObject>(mouse.GetPositionX() < 400 ? "box1" : "box2");
    if (thrown) thrown->SetVelocity({0.0f, 25.0f});
  }
  const float shake = static_cast<float>(Core::Rand() % 7 - 3);
  shaken->GetVelocity(&velocity);
  shaken->SetVelocity({velocity.x + shake * 0.1f, velocity.y});
}

// Scripted play of the pile with a particle system over 600 passes of 1/60
// and 1/30 s, then its replay: each played step leaves the engines as the
// recorded step did, and after the last one the game returns to where it
// was before the playback.
TEST_F(ReplayTest, APlaybackRunsTheRecordedFramesBitForBitAndReturns) {
  LoggingGame& game = StartPile();
  game.onUpdate = [&game] { SteerPile(game); };
  auto* sparks = Vantrel::ParticleSystem::ParticleSystemFromTexture(
      Vantrel::Game::GetDirectory() + Vantrel::ParticleSystemBase::TextureFolder + "Particle_Texture.png", 40, 256.0f,
      {0.0f, -3.0f});
  sparks->SetName("sparks");
  sparks->SetPosition(0.0f, 100.0f);
  game.GetCurrentLevel()->GetLayer(0)->AddGameObject(sparks);
  harness->RunPasses(3);
  game.ReplayRecordingStart("long");
  ChainedHashes recorded;
  game.SetToolHooks({nullptr, [&] { recorded.Add(game); }});
  TestSupport::SceneSequence script(7);
  for (int k = 0; k < 600; ++k) {
    if (k % 50 == 0) harness->PressKey(Letter(k % 100 == 0 ? 'D' : 'A'));
    if (k % 50 == 30) harness->ReleaseAllKeys();
    if (k % 37 == 5) harness->PressKey(Letter('W'));
    if (k % 37 == 6) harness->ReleaseKey(Letter('W'));
    if (k % 23 == 0) harness->MoveMouse(static_cast<int>(script.Next() % 800), static_cast<int>(script.Next() % 600));
    if (k % 41 == 3) harness->PressMouseButton(0);
    if (k % 41 == 4) harness->ReleaseMouseButton(0);
    if (k % 3 == 0) harness->AdvanceTime(Harness::GameHarness::PassMs);
    harness->RunPass();
  }
  game.SetToolHooks({});
  const std::size_t recordedSteps = game.GetReplayFrames().size();
  ASSERT_EQ(recorded.values.size(), recordedSteps);
  ASSERT_GT(recordedSteps, 600u) << "no pass ran two steps";
  // Dead particles are drawn at no size: live ones go into the hashes.
  const auto& records = sparks->GetEngineParticleSystem()->GetParticles();
  EXPECT_GT(std::count_if(records.begin(), records.end(), [](const Engine::Particle& p) { return p.scaleX != 0.0f; }),
            0);
  harness->ReleaseAllKeys();
  harness->ReleaseMouseButton(0);
  game.ReplayRecordingStop();
  harness->RunPasses(20);

  game.ReplayStart("long");
  ChainedHashes played;
  game.SetToolHooks({nullptr, [&] { played.Add(game); }});
  // One step a pass, one recorded frame a step; the pass after the start
  // snapshot's load measures no time and runs none.
  for (std::size_t pass = 0; pass < 2 * recordedSteps && (game.IsPlaybackAsked() || game.IsPlayingBack()); ++pass) {
    harness->RunPass();
  }
  game.SetToolHooks({});
  EXPECT_FALSE(game.IsPlayingBack());
  // The file keeps every recorded frame but the last.
  recorded.values.resize(recordedSteps - 1);
  EXPECT_EQ(played.values, recorded.values);
  EXPECT_EQ(harness->GetReports(), std::vector<std::string>{});

  harness->RunPass();
  ExpectThePrePlaybackGameBack(game);
}

}  // namespace
}  // namespace FrameworkTest
