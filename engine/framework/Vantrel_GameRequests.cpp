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
  const Core::String ended = requests.GetReplayName();
  const RequestSlot::Start start = requests.AskRecordingStart(name, network->IsNetworkGame());
  if (start == RequestSlot::Start::Refused) return;
  if (start == RequestSlot::Start::AfterFrames) WriteReplayData(ended);
  FreeReplayFrames();
  recordedReplayBytes = ReplayDataHeaderBytes;
}

void Game::ReplayRecordingStop() {
  if (requests.AskRecordingStop(network->IsNetworkGame())) WriteReplayData(requests.GetReplayName());
}

// A load that goes past its file's first checks ends the running recording,
// whatever it then does: its frames go to their file before the load's
// scripts run (they may start another), and the game after the load, read
// from the file or put back, records nothing until a script asks again. A
// file that is missing or refused at once leaves the recording running.
// The exit ends one still running after its last save the same way, so
// that closing the game keeps what was recorded.
void Game::EndRunningRecording(bool networkGame) {
  if (requests.EndRunningRecording(networkGame)) WriteReplayData(requests.GetReplayName());
}

// A playback asked for where the player's game is kept keeps the frames
// of the one that plays until its own are found whole.
void Game::ReplayStart(const Core::String& name) {
  const RequestSlot::Start start = requests.AskPlaybackStart(name, network->IsNetworkGame());
  if (start == RequestSlot::Start::Refused) return;
  if (start == RequestSlot::Start::AfterFrames) WriteReplayData(requests.GetReplayName());
  if (!requests.IsPlayerGameKept()) {
    FreeReplayFrames();
    playbackCursor = 0;
  }
}

void Game::ReplayStop() { requests.AskPlaybackStop(); }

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
           SystemPath(RequestSlot::ReplayDataPath(requests.GetReplayName())));
    ReplayRecordingStop();
    return;
  }
  recordedReplayBytes += frameBytes;
  replayFrames.push_back(std::move(frame));
}

void Game::FreeReplayFrames() { replayFrames.clear(); }

// The last recorded frame is left out of the file (WriteReplayFrames): a
// recording of one frame or none plays nothing, which a line says.
void Game::WriteReplayData(const Core::String& name) {
  if (replayFrames.size() < 2) {
    Report("Replay recording ended with no frame to play back: " + SystemPath(RequestSlot::ReplayDataPath(name)));
  }
  Core::MemoryFile file;
  WriteReplayFrames(file, replayFrames);
  WriteSaveFolderFile(RequestSlot::ReplayDataPath(name), file.GetBuffer());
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
// snapshot; one that follows a playback, or asked where the player's game
// is kept, leaves the snapshot as it is, so that the last to end returns to
// the player's game. The replay's frames are read and its start snapshot
// found before either snapshot is touched. A start that proves damaged once
// read, or whose scripts run past their budget, leaves the game it replaced
// as it was; where that game could not be put back, the slot has the game
// return to the player's at the next step (LoadGame says so).
void Game::StartPlayback(const RequestSlot::Plan& step) {
  const Core::String& name = step.replayName;
  const bool followed = requests.IsPlayerGameKept();
  std::vector<ReplayFrame> frames;
  if (!ReadReplayData(name, frames)) {
    if (followed && !OS::GetFileAttributes(RequestSlot::ReplayDataPath(name).ToStdString()).exists) {
      Report("Replay playback refused, its data file is missing: " + SystemPath(RequestSlot::ReplayDataPath(name)));
    }
    RefusePlayback();
    return;
  }
  const OS::FileAttributes startFile = OS::GetFileAttributes(step.load.ToStdString());
  if (!startFile.exists || startFile.directory || startFile.special) {
    Report("Replay playback refused, its start snapshot is missing: " + SystemPath(step.load));
    RefusePlayback();
    return;
  }
  if ((!followed && !SaveGameFile(step.snapshot)) ||
      LoadGame(step.load, RequestSlot::Kind::PlaybackStart) != LoadOutcome::Loaded) {
    RefusePlayback();
    return;
  }
  replayFrames = std::move(frames);
  playbackCursor = 0;
}

// A playback that did not start leaves the frames of the one that plays
// on, where one does; none else.
void Game::RefusePlayback() {
  if (!requests.IsPlayingBack()) FreeReplayFrames();
}

// A snapshot taken away from the save folder while a playback ran leaves
// the replay's game running, which a line says; a damaged one says its own.
// Either way the player's game could not be read back, as the slot learns
// from the replacement's end.
void Game::ReturnToPlayerGame() {
  const Core::String path = RequestSlot::PrePlaybackPath();
  if (!OS::GetFileAttributes(path.ToStdString()).exists) {
    Report("Replay playback ended, and the game it began from is gone from the save folder: " + SystemPath(path));
    return;
  }
  LoadGame(path, RequestSlot::Kind::Return);
}

// A quit while a playback runs, or while the return to the player's game
// waits, reads the player's game back in a pass of its own before the
// exit's own budget opens, as the playback's own end would have: its
// record, the ending of the game that stands in and the read share that
// pass's budget, its own work set aside as a pass sets it aside. Its
// scripts are the exit's, so that an error of theirs says a line and ends
// no later game.
void Game::ReturnAtExit() {
  const Lua::PassBudget pass;
  const double snapshotBytes =
      static_cast<double>(OS::GetFileAttributes(RequestSlot::PrePlaybackPath().ToStdString()).bytes);
  const Lua::ScopeBudget returning(Lua::Scope::Exit, 1.0,
                                   requestCosts.SetAsideAlone(RequestCosts::Kind::Load, snapshotBytes));
  ReturnToPlayerGame();
}

// What the exit does with the requests the slot leaves it: a stopped
// recording's frames, and a save of the player's. Run at the exit's start
// for what waits, and after its hooks for what they asked.
void Game::RunRequestsAtExit(const RequestSlot::Plan& step) {
  if (step.writeFrames) WriteReplayData(requests.GetReplayName());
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
    if (!requests.IsRecording()) WriteReplayData(requests.GetReplayName());
    return;
  }
  Report("Replay recording ended, its start could not be saved: " +
         SystemPath(RequestSlot::ReplayDataPath(requests.GetReplayName())));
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
