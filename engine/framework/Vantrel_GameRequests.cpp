#include <climits>
#include <cstdint>

#include "OS_FileSystem.h"
#include "Vantrel_Game.h"
#include "Vantrel_GameObject.h"
#include "Vantrel_Report.h"

namespace Vantrel {
namespace {

const char* const StartSnapshotSuffix = "_gameSaved";
const char* const ReplayDataSuffix = "_replayData";

// Every name lands in the save folder: a name that is empty, climbs out of
// the folder or names the folder itself is not a file name there. A zero
// byte would cut the path short when it reaches the system.
bool IsPlainFileName(const Core::String& name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of(Core::String("\\/\0", 3)) == Core::String::npos;
}

}  // namespace

Core::String Game::SaveFolderPath(const Core::String& fileName) const {
  return GetDirectory() + "\\Saves\\" + fileName;
}

Core::String Game::ReplayDataPath(const Core::String& name) const { return SaveFolderPath(name + ReplayDataSuffix); }

Core::String Game::StartSnapshotPath(const Core::String& name) const {
  return SaveFolderPath(name + StartSnapshotSuffix);
}

Core::String Game::PrePlaybackPath() const { return SaveFolderPath(PrePlaybackSnapshot); }

// The player's game waits in the pre-playback snapshot while playbacks run:
// a script that wrote it would replace that game, and one that loaded it
// would end up in the player's game with the playback's state around it.
bool Game::IsEngineName(const char* what, const Core::String& fileName) const {
  if (fileName != PrePlaybackSnapshot) return false;
  Report(Core::String(what) + " refused, the name is the engine's own, for the game a playback returns to: " +
         SystemPath(SaveFolderPath(fileName)));
  return true;
}

void Game::RequestSave(const Core::String& fileName) {
  if (network->IsNetworkGame() || !IsPlainFileName(fileName) || IsEngineName("Save", fileName)) return;
  requests.Ask(RequestSlot::Kind::Save, SaveFolderPath(fileName));
}

void Game::RequestLoad(const Core::String& fileName) {
  if (network->IsNetworkGame() || !IsPlainFileName(fileName) || IsEngineName("Load", fileName)) return;
  requests.Ask(RequestSlot::Kind::Load, SaveFolderPath(fileName));
}

Game::FileRequest Game::GetFileRequest() const {
  switch (requests.GetReplayRequest().kind) {
    case RequestSlot::Kind::RecordingStart:
      return FileRequest::Save;
    case RequestSlot::Kind::FramesWrite:
      return FileRequest::WriteReplay;
    case RequestSlot::Kind::PlaybackStart:
      return FileRequest::StartReplay;
    case RequestSlot::Kind::PlaybackEnd:
      return FileRequest::Load;
    default:
      break;
  }
  switch (requests.GetScriptRequest().kind) {
    case RequestSlot::Kind::Save:
    case RequestSlot::Kind::ReplaySave:
      return FileRequest::Save;
    case RequestSlot::Kind::Load:
      return FileRequest::Load;
    default:
      return FileRequest::None;
  }
}

Core::String Game::GetSavePath() const {
  const RequestSlot::Request& replay = requests.GetReplayRequest();
  if (replay.kind == RequestSlot::Kind::RecordingStart) return StartSnapshotPath(replay.replayName);
  if (replay.kind == RequestSlot::Kind::PlaybackStart && !requests.IsPlayerGameKept()) return PrePlaybackPath();
  const RequestSlot::Request& script = requests.GetScriptRequest();
  return script.kind == RequestSlot::Kind::Save || script.kind == RequestSlot::Kind::ReplaySave ? script.path
                                                                                                 : Core::String();
}

Core::String Game::GetLoadPath() const {
  const RequestSlot::Request& replay = requests.GetReplayRequest();
  if (replay.kind == RequestSlot::Kind::PlaybackStart) return StartSnapshotPath(replay.replayName);
  if (replay.kind == RequestSlot::Kind::PlaybackEnd) return PrePlaybackPath();
  const RequestSlot::Request& script = requests.GetScriptRequest();
  return script.kind == RequestSlot::Kind::Load ? script.path : Core::String();
}

// The file's length stands for the game it holds, as its read will.
RequestCosts::Pending Game::PendingRequests() const {
  RequestCosts::Pending pending;
  const RequestSlot::Kind script = requests.GetScriptRequest().kind;
  const RequestSlot::Kind replay = requests.GetReplayRequest().kind;
  pending.save = script == RequestSlot::Kind::Save || script == RequestSlot::Kind::ReplaySave ||
                 replay == RequestSlot::Kind::RecordingStart ||
                 (replay == RequestSlot::Kind::PlaybackStart && !requests.IsPlayerGameKept());
  pending.load = script == RequestSlot::Kind::Load || replay == RequestSlot::Kind::PlaybackStart ||
                 replay == RequestSlot::Kind::PlaybackEnd;
  if (pending.load) {
    pending.loadFileBytes = static_cast<double>(OS::GetFileAttributes(GetLoadPath().ToStdString()).bytes);
  }
  pending.build = levelChangePending != 0;
  return pending;
}

// A recording running when another is asked for ends there, its frames
// written, as a stop would: a new recording's frames replace them.
void Game::ReplayRecordingStart(const Core::String& name) {
  if (!IsPlainFileName(name) || requests.Refuses(RequestSlot::Kind::RecordingStart, ReplayDataPath(name))) return;
  if (playingBack) {
    Report("Replay recording refused, a playback runs: " + SystemPath(ReplayDataPath(name)));
    return;
  }
  ReplayRecordingStop();
  WritePendingReplayData();
  recording = 1;
  FreeReplayFrames();
  recordedReplayBytes = ReplayDataHeaderBytes;
  replayName = name;
  if (!network->IsNetworkGame()) requests.Ask(RequestSlot::Kind::RecordingStart, ReplayDataPath(name), name);
}

// The frames go to their file at the next step's start; right after their
// start snapshot when that is still to be saved (a recording stopped in the
// step it started), and at once when another replay request holds the next
// step.
void Game::ReplayRecordingStop() {
  if (!recording || playingBack) return;
  recording = 0;
  if (network->IsNetworkGame()) return;
  if (!requests.AskFramesWrite(ReplayDataPath(replayName), replayName)) WriteReplayData();
}

// The frames of a stopped recording go to their file at the next step's
// start; a replay request made before then uses the frames and the name
// they are written under, so it writes them first.
void Game::WritePendingReplayData() {
  if (requests.TakeFramesWrite()) WriteReplayData();
}

// A load that goes past its file's first checks ends the running recording,
// whatever it then does: its frames go to their file before the load's
// scripts run (they may start another), and the game after the load, read
// from the file or put back, records nothing until a script asks again. A
// file that is missing or refused at once leaves the recording running.
void Game::EndRecordingAtLoad() {
  const bool write = recording && !playingBack && !network->IsNetworkGame();
  recording = 0;
  if (write) WriteReplayData();
}

// A recording running when a playback is asked for ends there, and its
// replay frames go to their file at once: the playback replaces them. A
// playback asked for from a replay's game keeps the running one's frames
// until its own are found whole.
void Game::ReplayStart(const Core::String& name) {
  if (!IsPlainFileName(name) || requests.Refuses(RequestSlot::Kind::PlaybackStart, ReplayDataPath(name))) return;
  ReplayRecordingStop();
  WritePendingReplayData();
  playingBack = 1;
  if (!requests.IsPlayerGameKept()) {
    FreeReplayFrames();
    playbackCursor = 0;
  }
  if (network->IsNetworkGame()) return;
  requests.Ask(RequestSlot::Kind::PlaybackStart, ReplayDataPath(name), name);
  replayName = name;
}

// A playback stopped in the step it was asked for has not begun: the game
// never left, and no pre-playback snapshot of it is there to return to. One
// that follows a playback returns to the player's game instead.
void Game::ReplayStop() {
  if (!playingBack) return;
  playingBack = 0;
  if (network->IsNetworkGame()) return;
  const bool fromReplayGame = requests.IsPlayerGameKept();
  if (requests.Ask(RequestSlot::Kind::PlaybackEnd, ReplayDataPath(replayName)) && fromReplayGame) {
    replayName = playbackName;
  }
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
           SystemPath(ReplayDataPath(replayName)));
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
    Report("Replay recording ended with no frame to play back: " + SystemPath(ReplayDataPath(replayName)));
  }
  Core::MemoryFile file;
  WriteReplayFrames(file, replayFrames);
  WriteSaveFolderFile(ReplayDataPath(replayName), file.GetBuffer());
}

// The file is read whole and checked before anything of the game changes
// (one larger than a recording writes is refused unread): a refused file
// leaves no snapshot written or loaded and no replay frames behind.
bool Game::ReadReplayData(const Core::String& name, std::vector<ReplayFrame>& frames) {
  static_assert(MaxReplayDataBytes <= static_cast<std::uint64_t>(INT32_MAX), "a memory file holds an int of bytes");
  std::vector<std::uint8_t> bytes;
  const Core::String path = ReplayDataPath(name);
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
void Game::StartPlayback(const Core::String& name) {
  const bool followed = requests.IsPlayerGameKept();
  std::vector<ReplayFrame> frames;
  if (!ReadReplayData(name, frames)) {
    if (followed && !OS::GetFileAttributes(ReplayDataPath(name).ToStdString()).exists) {
      Report("Replay playback refused, its data file is missing: " + SystemPath(ReplayDataPath(name)));
    }
    RefusePlayback(followed);
    return;
  }
  const Core::String start = StartSnapshotPath(name);
  const OS::FileAttributes startFile = OS::GetFileAttributes(start.ToStdString());
  if (!startFile.exists || startFile.directory || startFile.special) {
    Report("Replay playback refused, its start snapshot is missing: " + SystemPath(start));
    RefusePlayback(followed);
    return;
  }
  if (!followed && !SaveGameFile(PrePlaybackPath())) {
    RefusePlayback(followed);
    return;
  }
  DropLevelChangeBeside("a playback's start");
  if (!LoadGameFile(start)) {
    if (!followed) {
      RefusePlayback(followed);
      return;
    }
    Report("Replay playback ended, its start could not be loaded, and the game returns to where the playbacks "
           "began: " +
           SystemPath(ReplayDataPath(name)));
    playingBack = 0;
    ReturnToPlayerGame();
    return;
  }
  replayFrames = std::move(frames);
  playbackCursor = 0;
  playbackName = name;
  recording = 0;
  requests.KeepPlayerGame();
}

void Game::RunScriptRequest(const RequestSlot::Request& request) {
  switch (request.kind) {
    case RequestSlot::Kind::Save:
      SaveGameFile(request.path);
      break;
    case RequestSlot::Kind::ReplaySave:
      SaveGameFile(request.path, SaveTarget::ReplayOnly);
      break;
    case RequestSlot::Kind::Load:
      if (OS::GetFileAttributes(request.path.ToStdString()).exists) DropLevelChangeBeside("a load");
      LoadGameFile(request.path);
      break;
    default:
      break;
  }
}

void Game::RunReplayRequest(const RequestSlot::Request& request) {
  switch (request.kind) {
    case RequestSlot::Kind::RecordingStart:
      SaveStartSnapshot(StartSnapshotPath(request.replayName));
      break;
    case RequestSlot::Kind::PlaybackStart:
      StartPlayback(request.replayName);
      break;
    case RequestSlot::Kind::PlaybackEnd:
      ReturnToPlayerGame();
      break;
    default:
      break;
  }
}

// A level change is asked in the game that runs: a load in the same step
// replaces that game with one that holds its own.
void Game::DropLevelChangeBeside(const char* what) {
  if (!levelChangePending) return;
  levelChangePending = 0;
  Report(Core::String("Level change dropped, ") + what +
         " in the same step replaces the game it was asked in: level index " + Core::ToString(requestedLevelIndex));
}

// A save asked in the game's last step holds the game the player leaves:
// it is written before the exit's hooks end anything, under the exit's
// budget, its scripts a part of the exit's scope.
void Game::RunRequestsAtExit() {
  const RequestSlot::Step step = requests.TakeAtExit();
  if (step.replay.kind == RequestSlot::Kind::FramesWrite) WriteReplayData();
  if (step.script.kind == RequestSlot::Kind::Save) SaveGameFile(step.script.path);
  if (levelChangePending) {
    levelChangePending = 0;
    Report("Level change dropped, the game ends before its step: level index " + Core::ToString(requestedLevelIndex));
  }
}

// A first playback that cannot start leaves the player's game running;
// one that follows a playback leaves that one running on, its frames and
// name as they were.
void Game::RefusePlayback(bool followed) {
  if (followed) {
    replayName = playbackName;
    return;
  }
  FreeReplayFrames();
  playingBack = 0;
}

// A snapshot taken away from the save folder while a playback ran leaves
// the replay's game running, which a line says; a damaged one says its own.
void Game::ReturnToPlayerGame() {
  requests.PlayerGameBack();
  DropLevelChangeBeside("the return from a playback");
  const Core::String path = PrePlaybackPath();
  if (!OS::GetFileAttributes(path.ToStdString()).exists) {
    Report("Replay playback ended, and the game it began from is gone from the save folder: " + SystemPath(path));
    return;
  }
  LoadGameFile(path);
}

// A recording's start snapshot comes before any of its frames: a recording
// stopped in the step it started writes them right after it, and one whose
// start cannot be saved ends there with nothing of it written, so that no
// replay's frames stand without their start, or beside a start of another
// recording of the same name.
void Game::SaveStartSnapshot(const Core::String& path) {
  const bool saved = SaveGameFile(path);
  if (saved) {
    if (!recording) WriteReplayData();
    return;
  }
  Report("Replay recording ended, its start could not be saved: " +
         SystemPath(ReplayDataPath(replayName)));
  recording = 0;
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
