#include <climits>
#include <cstdint>

#include "Lua_ScopeBudget.h"
#include "OS_FileSystem.h"
#include "Vantrel_Game.h"
#include "Vantrel_GameObject.h"
#include "Vantrel_Report.h"

namespace Vantrel {

void Game::RequestSave(const Core::String& fileName) { requests.AskSave(fileName, network->IsNetworkGame()); }

void Game::RequestLoad(const Core::String& fileName) { requests.AskLoad(fileName, network->IsNetworkGame()); }

// The frames of the recording that ends go to their file under its own name
// before the new one's take it over.
void Game::ReplayRecordingStart(const Core::String& name) {
  const RequestSlot::Start start = requests.AskRecordingStart(name, replayName, network->IsNetworkGame());
  if (start == RequestSlot::Start::Refused) return;
  if (start == RequestSlot::Start::AfterFrames) WriteReplayData();
  FreeReplayFrames();
  recordedReplayBytes = ReplayDataHeaderBytes;
  replayName = name;
}

void Game::ReplayRecordingStop() {
  if (requests.AskRecordingStop(replayName, network->IsNetworkGame())) WriteReplayData();
}

// A load that goes past its file's first checks ends the running recording,
// whatever it then does: its frames go to their file before the load's
// scripts run (they may start another), and the game after the load, read
// from the file or put back, records nothing until a script asks again. A
// file that is missing or refused at once leaves the recording running.
// The exit ends one still running after its last save the same way, so
// that closing the game keeps what was recorded.
void Game::EndRunningRecording(bool networkGame) {
  if (requests.EndRunningRecording(replayName, networkGame)) WriteReplayData();
}

// A playback asked for from a replay's game keeps the running one's frames
// until its own are found whole.
void Game::ReplayStart(const Core::String& name) {
  const RequestSlot::Start start = requests.AskPlaybackStart(name, network->IsNetworkGame());
  if (start == RequestSlot::Start::Refused) return;
  if (start == RequestSlot::Start::AfterFrames) WriteReplayData();
  if (!requests.IsPlayerGameKept()) {
    FreeReplayFrames();
    playbackCursor = 0;
  }
  replayName = name;
}

// One that follows a playback returns to the player's game instead of its
// own start, and its line names the playback that ends.
void Game::ReplayStop() {
  const bool fromReplayGame = requests.IsPlayerGameKept();
  if (requests.AskPlaybackStop(replayName) && fromReplayGame) replayName = playbackName;
}

void Game::RecordReplayFrame(float dt) {
  ReplayFrame frame;
  auto keys = std::make_unique<ReplayInputRecord>();
  if (GetKeyboard()->GetChanges(keys->codes, keys->states)) {
    frame.hasKeyboard = 1;
    frame.keyboard = std::move(keys);
  }
  auto buttons = std::make_unique<ReplayInputRecord>();
  if (GetMouse()->GetChanges(frame.mouseState, buttons->codes, buttons->states)) {
    frame.hasMouse = 1;
    frame.mouse = std::move(buttons);
  }
  frame.frameTime = dt;
  // A recording stops where its file would outgrow what a playback reads.
  const std::size_t frameBytes = ReplayFrameBytes(frame);
  if (recordedReplayBytes + frameBytes > MaxReplayDataBytes) {
    Report("Replay recording stopped, it has reached the largest replay a playback reads: " +
           SystemPath(RequestSlot::ReplayDataPath(replayName)));
    ReplayRecordingStop();
    return;
  }
  recordedReplayBytes += frameBytes;
  replayFrames.push_back(std::move(frame));
}

void Game::FreeReplayFrames() { replayFrames.clear(); }

// The last recorded frame is left out of the file (WriteReplayFrames): a
// recording of one frame or none plays nothing, which a line says.
void Game::WriteReplayData() {
  if (replayFrames.size() < 2) {
    Report("Replay recording ended with no frame to play back: " + SystemPath(RequestSlot::ReplayDataPath(replayName)));
  }
  Core::MemoryFile file;
  WriteReplayFrames(file, replayFrames);
  WriteSaveFolderFile(RequestSlot::ReplayDataPath(replayName), file.GetBuffer());
}

// The file is read whole and checked before anything of the game changes
// (one larger than a recording writes is refused unread): a refused file
// leaves no snapshot written or loaded and no replay frames behind.
bool Game::ReadReplayData(const Core::String& name, std::vector<ReplayFrame>& frames) {
  static_assert(MaxReplayDataBytes <= static_cast<std::uint64_t>(INT32_MAX), "a memory file holds an int of bytes");
  std::vector<std::uint8_t> bytes;
  const Core::String path = RequestSlot::ReplayDataPath(name);
  const OS::FileRead outcome = OS::ReadRegularFile(path.ToStdString(), bytes, MaxReplayDataBytes);
  if (outcome == OS::FileRead::Read) {
    Core::MemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
    if (ReadReplayFrames(file, frames)) return true;
  }
  frames.clear();
  if (outcome != OS::FileRead::NotRead) Report("Replay refused, its data file is damaged: " + SystemPath(path));
  return false;
}

// A playback from the player's game keeps that game in the pre-playback
// snapshot; one that follows a playback leaves the snapshot as it is, so
// that the last to end returns to the player's game. The replay's frames
// are read and its start snapshot found before either snapshot is touched.
// A following playback whose start proves damaged once read leaves the
// running replay's game as it was, and that playback goes on; where that
// game could not be put back, the game returns to the player's.
void Game::StartPlayback(const RequestSlot::Plan& step) {
  const Core::String& name = step.replayName;
  const bool followed = requests.IsPlayerGameKept();
  std::vector<ReplayFrame> frames;
  if (!ReadReplayData(name, frames)) {
    if (followed && !OS::GetFileAttributes(RequestSlot::ReplayDataPath(name).ToStdString()).exists) {
      Report("Replay playback refused, its data file is missing: " + SystemPath(RequestSlot::ReplayDataPath(name)));
    }
    RefusePlayback(followed);
    return;
  }
  const OS::FileAttributes startFile = OS::GetFileAttributes(step.load.ToStdString());
  if (!startFile.exists || startFile.directory || startFile.special) {
    Report("Replay playback refused, its start snapshot is missing: " + SystemPath(step.load));
    RefusePlayback(followed);
    return;
  }
  if (!followed && !SaveGameFile(step.snapshot)) {
    RefusePlayback(followed);
    return;
  }
  const LoadOutcome outcome = LoadGame(step.load, RequestSlot::Replacement::PlaybackStart);
  if (outcome == LoadOutcome::Restarted && followed) {
    Report("Replay playback ended, its start could not be loaded, and the game returns to where the playbacks "
           "began: " +
           SystemPath(RequestSlot::ReplayDataPath(name)));
    ReturnToPlayerGame();
    return;
  }
  if (outcome != LoadOutcome::Loaded) {
    RefusePlayback(followed);
    return;
  }
  replayFrames = std::move(frames);
  playbackCursor = 0;
  playbackName = name;
  replayName = name;
}

// A first playback that cannot start leaves the player's game running;
// one that follows a playback leaves that one running on, its frames and
// name as they were. The slot ends the playback of its own.
void Game::RefusePlayback(bool followed) {
  if (followed) {
    replayName = playbackName;
    return;
  }
  FreeReplayFrames();
}

// A snapshot taken away from the save folder while a playback ran leaves
// the replay's game running, which a line says; a damaged one says its own.
// Either way the playbacks have ended, as the slot learns from the
// replacement's end.
void Game::ReturnToPlayerGame() {
  const Core::String path = RequestSlot::PrePlaybackPath();
  if (!OS::GetFileAttributes(path.ToStdString()).exists) {
    Report("Replay playback ended, and the game it began from is gone from the save folder: " + SystemPath(path));
    return;
  }
  LoadGame(path, RequestSlot::Replacement::Return);
}

// What the exit does with the requests the slot leaves it. Where a playback
// runs, the player's game comes back first, its record read within half of
// what the exit has left, so that the player's exit runs as any exit does.
// Then a stopped recording's frames, and a save of the player's. Run at the
// exit's start for what waits, and after its hooks for what they asked.
void Game::RunRequestsAtExit() {
  RequestSlot::Plan step = requests.TakeAtExit();
  if (step.replay == RequestSlot::Kind::PlaybackEnd) {
    {
      const Lua::ScopeBudget returning(Lua::Scope::Exit, Lua::LeadingPartShare);
      ReturnToPlayerGame();
    }
    requests.FinishStep();
    step = requests.TakeAtExit();
  }
  if (step.writeFrames) WriteReplayData();
  if (!step.save.empty()) SaveGameFile(step.save);
}

// A recording's start snapshot comes before any of its frames: a recording
// stopped in the step it started writes them right after it, and one whose
// start cannot be saved ends there with nothing of it written, so that no
// replay's frames stand without their start, or beside a start of another
// recording of the same name.
void Game::SaveStartSnapshot(const Core::String& path) {
  const bool saved = SaveGameFile(path);
  if (saved) {
    if (!requests.IsRecording()) WriteReplayData();
    return;
  }
  Report("Replay recording ended, its start could not be saved: " +
         SystemPath(RequestSlot::ReplayDataPath(replayName)));
  requests.EndRecording();
  FreeReplayFrames();
}

void Game::PlayReplayFrame(float& dt) {
  Input::Keyboard& keyboard = *GetKeyboard();
  if (keyboard.IsTriggered(keyboard.GetExitKey())) {
    ReplayStop();
    keyboard.Reset();
    keyboard.CancelWait();
    return;
  }
  if (playbackCursor < 0 || static_cast<std::size_t>(playbackCursor) >= replayFrames.size()) {
    ReplayStop();
    return;
  }
  const ReplayFrame& frame = replayFrames[static_cast<std::size_t>(playbackCursor)];
  if (frame.hasKeyboard && frame.keyboard) {
    keyboard.ApplyChanges(frame.keyboard->codes, frame.keyboard->states);
  } else {
    keyboard.Reset();
    keyboard.CancelWait();
  }
  static const ReplayInputRecord noButtons;
  const ReplayInputRecord& buttons = frame.hasMouse && frame.mouse ? *frame.mouse : noButtons;
  GetMouse()->ApplyChanges(frame.mouseState, buttons.codes, buttons.states);
  dt = frame.frameTime;
  ++playbackCursor;
  if (static_cast<std::size_t>(playbackCursor) == replayFrames.size()) ReplayStop();
}

}  // namespace Vantrel
