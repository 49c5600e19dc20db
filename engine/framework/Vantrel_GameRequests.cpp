#include <climits>
#include <cstdint>

#include "OS_FileSystem.h"
#include "Vantrel_Game.h"
#include "Vantrel_GameObject.h"
#include "Vantrel_Report.h"

namespace Vantrel {
namespace {

// The snapshot a playback leaves the running game in, loaded again when it ends.
const char* const PrePlaybackSnapshot = "gameSaved_OnReplayStart";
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

void Game::RequestSave(const Core::String& fileName) {
  if (network->IsNetworkGame() || !IsPlainFileName(fileName)) return;
  AskScriptRequest(SaveRequest, SaveFolderPath(fileName));
}

void Game::RequestLoad(const Core::String& fileName) {
  if (network->IsNetworkGame() || !IsPlainFileName(fileName)) return;
  AskScriptRequest(LoadRequest, SaveFolderPath(fileName));
}

// One file request runs at a step's start. A save or a load takes the place
// of one asked before it for the same step, which a line names; while a
// replay's own request holds the step, it waits for the step after.
void Game::AskScriptRequest(FileRequest kind, const Core::String& path) {
  WritePendingReplayData();
  if (replayRequestPending) {
    WaitForNextStep(kind, path);
    return;
  }
  if (fileRequest == SaveRequest || fileRequest == LoadRequest) {
    SayDropped(fileRequest, fileRequest == SaveRequest ? savePath : loadPath);
  }
  ClearFileRequest();
  fileRequest = kind;
  (kind == SaveRequest ? savePath : loadPath) = path;
}

// A recording's start snapshot, a playback's start and its end keep the step
// they are asked for: the replay's frames begin, or the game returns, right
// there. A save or a load asked before it for that step waits for the next.
void Game::AskReplayRequest(FileRequest kind, const Core::String& save, const Core::String& load) {
  WritePendingReplayData();
  if (fileRequest == SaveRequest || fileRequest == LoadRequest) {
    WaitForNextStep(static_cast<FileRequest>(fileRequest), fileRequest == SaveRequest ? savePath : loadPath);
  }
  fileRequest = kind;
  savePath = save;
  loadPath = load;
  replayRequestPending = true;
}

void Game::WaitForNextStep(FileRequest kind, const Core::String& path) {
  if (waitingRequest.kind != NoFileRequest) SayDropped(waitingRequest.kind, waitingRequest.path);
  waitingRequest = {kind, path};
}

void Game::SayDropped(std::int32_t kind, const Core::String& path) const {
  Report(Core::String(kind == SaveRequest ? "Save" : "Load") +
         " dropped, a save or a load asked after it for the same step takes its place: " + SystemPath(path));
}

void Game::ClearFileRequest() {
  fileRequest = NoFileRequest;
  savePath.clear();
  loadPath.clear();
  replayRequestPending = false;
}

// The request that waited for a replay's step takes the next one.
void Game::TakeWaitingRequest() {
  if (waitingRequest.kind == NoFileRequest) return;
  fileRequest = waitingRequest.kind;
  (fileRequest == SaveRequest ? savePath : loadPath) = std::move(waitingRequest.path);
  waitingRequest = {};
}

bool Game::IsStartSnapshotPending() const { return replayRequestPending && fileRequest == SaveRequest; }

// A recording's start, or a playback's, asked while a replay's request of
// the same step waits would take that request's step, or be lost behind it.
bool Game::RefusedBehindReplayRequest(const char* what, const Core::String& name) const {
  if (!replayRequestPending) return false;
  Report(Core::String("Replay ") + what +
         " refused, a replay asked for before it for the same step starts or ends there: " +
         SystemPath(SaveFolderPath(name + ReplayDataSuffix)));
  return true;
}

// The file's length stands for the game it holds, as its read will.
RequestCosts::Pending Game::PendingRequests() const {
  RequestCosts::Pending pending;
  pending.save = fileRequest == SaveRequest || fileRequest == StartReplayRequest;
  pending.load = fileRequest == LoadRequest || fileRequest == StartReplayRequest;
  if (pending.load) pending.loadFileBytes = static_cast<double>(OS::GetFileAttributes(loadPath.ToStdString()).bytes);
  pending.build = levelChangePending != 0;
  return pending;
}

// A recording running when another is asked for ends there, its frames
// written, as a stop would: a new recording's frames replace them.
void Game::ReplayRecordingStart(const Core::String& name) {
  if (playingBack || !IsPlainFileName(name) || RefusedBehindReplayRequest("recording", name)) return;
  ReplayRecordingStop();
  WritePendingReplayData();
  recording = 1;
  FreeReplayFrames();
  recordedReplayBytes = ReplayDataHeaderBytes;
  replayName = name;
  if (!network->IsNetworkGame()) AskReplayRequest(SaveRequest, SaveFolderPath(name + StartSnapshotSuffix), {});
}

// The frames go to their file at the next step's start; right after their
// start snapshot when that is still to be saved (a recording stopped in the
// step it started), and at once when another request holds the next step.
void Game::ReplayRecordingStop() {
  if (!recording || playingBack) return;
  recording = 0;
  if (network->IsNetworkGame() || IsStartSnapshotPending()) return;
  if (fileRequest != NoFileRequest) {
    WriteReplayData();
    return;
  }
  fileRequest = WriteReplayRequest;
}

// The frames of a stopped recording go to their file at the next step's
// start; a request made before then would take the write's place in that
// step, so it writes them first.
void Game::WritePendingReplayData() {
  if (fileRequest != WriteReplayRequest) return;
  WriteReplayData();
  fileRequest = NoFileRequest;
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
// replay frames go to their file at once: the playback frees them, and a
// write still pending would be replaced by the playback's own request.
void Game::ReplayStart(const Core::String& name) {
  if (!IsPlainFileName(name) || RefusedBehindReplayRequest("playback", name)) return;
  ReplayRecordingStop();
  WritePendingReplayData();
  playingBack = 1;
  FreeReplayFrames();
  if (!network->IsNetworkGame()) {
    AskReplayRequest(StartReplayRequest, SaveFolderPath(PrePlaybackSnapshot),
                     SaveFolderPath(name + StartSnapshotSuffix));
    replayName = name;
  }
  playbackCursor = 0;
}

// A playback stopped in the step it was asked for has not begun: the game
// never left, and no pre-playback snapshot of it is there to return to.
void Game::ReplayStop() {
  if (!playingBack) return;
  playingBack = 0;
  if (fileRequest == StartReplayRequest) {
    Report("Replay playback stopped in the step it was asked for, before it began: " +
           SystemPath(SaveFolderPath(replayName + ReplayDataSuffix)));
    ClearFileRequest();
    TakeWaitingRequest();
    return;
  }
  if (!network->IsNetworkGame()) AskReplayRequest(LoadRequest, {}, SaveFolderPath(PrePlaybackSnapshot));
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
           SystemPath(SaveFolderPath(replayName + ReplayDataSuffix)));
    ReplayRecordingStop();
    return;
  }
  recordedReplayBytes += frameBytes;
  replayFrames.push_back(std::move(frame));
}

void Game::FreeReplayFrames() { replayFrames.clear(); }

void Game::WriteReplayData() {
  Core::MemoryFile file;
  WriteReplayFrames(file, replayFrames);
  WriteSaveFolderFile(SaveFolderPath(replayName + ReplayDataSuffix), file.GetBuffer());
}

// The file is read whole and checked before anything of the game changes
// (one larger than a recording writes is refused unread): a refused file
// leaves no snapshot written or loaded and no replay frames behind.
bool Game::ReadReplayData() {
  static_assert(MaxReplayDataBytes <= static_cast<std::uint64_t>(INT32_MAX), "a memory file holds an int of bytes");
  std::vector<std::uint8_t> bytes;
  const Core::String path = SaveFolderPath(replayName + ReplayDataSuffix);
  const OS::FileRead outcome = OS::ReadRegularFile(path.ToStdString(), bytes, MaxReplayDataBytes);
  bool read = false;
  if (outcome == OS::FileRead::Read) {
    Core::MemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
    read = ReadReplayFrames(file, replayFrames);
  }
  if (read) return true;
  if (outcome != OS::FileRead::NotRead) Report("Replay refused, its data file is damaged: " + SystemPath(path));
  FreeReplayFrames();
  playingBack = 0;
  return false;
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
         SystemPath(SaveFolderPath(replayName + ReplayDataSuffix)));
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
