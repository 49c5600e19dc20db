#include "Vantrel_Game.h"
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
  fileRequest = SaveRequest;
  savePath = SaveFolderPath(fileName);
}

void Game::RequestLoad(const Core::String& fileName) {
  if (network->IsNetworkGame() || !IsPlainFileName(fileName)) return;
  fileRequest = LoadRequest;
  loadPath = SaveFolderPath(fileName);
}

void Game::ReplayRecordingStart(const Core::String& name) {
  if (playingBack || !IsPlainFileName(name)) return;
  recording = 1;
  FreeReplayFrames();
  replayName = name;
  RequestSave(name + StartSnapshotSuffix);
}

void Game::ReplayRecordingStop() {
  if (!recording || playingBack) return;
  recording = 0;
  const Core::String path = SaveFolderPath(replayName + ReplayDataSuffix);
  if (network->IsNetworkGame()) return;
  fileRequest = WriteReplayRequest;
  replayName = path;
}

// A playback asked for during a recording would end that recording unwritten
// and leave its flag set; the recording goes on instead.
void Game::ReplayStart(const Core::String& name) {
  if (recording || !IsPlainFileName(name)) return;
  playingBack = 1;
  FreeReplayFrames();
  RequestSave(PrePlaybackSnapshot);
  RequestLoad(name + StartSnapshotSuffix);
  const Core::String path = SaveFolderPath(name + ReplayDataSuffix);
  if (!network->IsNetworkGame()) {
    fileRequest = StartReplayRequest;
    replayName = path;
  }
  playbackCursor = 0;
}

void Game::ReplayStop() {
  if (!playingBack) return;
  playingBack = 0;
  RequestLoad(PrePlaybackSnapshot);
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
  replayFrames.push_back(std::move(frame));
}

void Game::FreeReplayFrames() { replayFrames.clear(); }

// Replay files are not written or read by this build. A request that
// reaches the frame is turned down with one line naming it: nothing is
// opened, the level runs on, a playback never starts, and a recording keeps
// its frames in memory.
void Game::RefuseReplayWrite() {
  Report("Replay write refused, replay files are not supported: " + replayName);
}

void Game::RefuseReplayRead() {
  Report("Replay playback refused, replay files are not supported: " + replayName);
  playingBack = 0;
  fileRequest = NoFileRequest;
  savePath.clear();
  loadPath.clear();
}

}  // namespace Vantrel
