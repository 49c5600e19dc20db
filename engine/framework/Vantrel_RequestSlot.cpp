#include "Vantrel_RequestSlot.h"

#include "Vantrel_Report.h"
#include "Vantrel_RunningGame.h"

namespace Vantrel {
namespace {

using Kind = RequestSlot::Kind;
using Meeting = RequestSlot::Meeting;

const char* const StartSnapshotSuffix = "_gameSaved";
const char* const ReplayDataSuffix = "_replayData";

// The kinds a request has: every one but None, which meets nothing.
constexpr int KindCount = static_cast<int>(Kind::PlaybackEnd);

constexpr Meeting B = Meeting::Both;
constexpr Meeting R = Meeting::Replaces;
constexpr Meeting X = Meeting::Refused;
constexpr Meeting F = Meeting::Follows;
constexpr Meeting S = Meeting::Stops;
constexpr Meeting N = Meeting::Never;

// Row: the request that waits; column: the one asked after it, in the order
// of Kind. N marks the pairs that never wait together, the state the slot
// holds refusing the later first: a save is the replay's exactly while the
// player's game waits in its snapshot, and a replay's request then waits
// beside it, never a recording's start or frames (a recording is refused
// while a playback runs or waits to return); a recording's stop needs a
// recording, which a second recording's or a playback's start ends first,
// its frames written; a playback's stop needs a playback, and once its
// return is asked none runs.
constexpr Meeting Rules[KindCount][KindCount] = {
    //                   Save ReplaySave Load RecordingStart FramesWrite PlaybackStart PlaybackEnd
    /* Save           */ {R, N, R, B, B, B, B},
    /* ReplaySave     */ {N, R, R, N, N, B, B},
    /* Load           */ {R, R, R, R, B, R, R},
    /* RecordingStart */ {B, N, X, X, B, X, N},
    /* FramesWrite    */ {B, N, B, B, N, B, N},
    /* PlaybackStart  */ {B, B, X, X, N, X, S},
    /* PlaybackEnd    */ {N, B, X, X, N, F, N},
};

const char* NameOf(Kind kind) {
  switch (kind) {
    case Kind::Save:
    case Kind::ReplaySave:
      return "Save";
    case Kind::Load:
      return "Load";
    case Kind::RecordingStart:
      return "Replay recording";
    case Kind::FramesWrite:
      return "Replay frames";
    case Kind::PlaybackStart:
      return "Replay playback";
    case Kind::PlaybackEnd:
      return "Replay playback's return";
    case Kind::None:
      break;
  }
  return "Request";
}

bool IsReplays(Kind kind) {
  return kind != Kind::None && kind != Kind::Save && kind != Kind::ReplaySave && kind != Kind::Load;
}

const char* const AtExit = " dropped, the game ends before its step: ";
const char* const AfterAReplay =
    " dropped, a recording or a playback asked after it for the same step starts or ends a game there: ";
const char* const AfterAScript = " dropped, a save or a load asked after it for the same step takes its place: ";
const char* const InPlaceOfTheRecords = " dropped, the loaded game's Load hooks asked for another in its place: ";
const char* const InALevelChange = " dropped, a level change runs, and the new level's build and OnStart ask none: ";
const char* const ReadNotWhole = " dropped, the saved game that asked for it did not load whole: ";

// A path as a line shows it: a zero byte would end the line's text there.
Core::String Shown(Core::String path) {
  for (char& c : path) {
    if (c == '\0') c = '?';
  }
  return SystemPath(path);
}

}  // namespace

RequestSlot::Meeting RequestSlot::Meet(Kind held, Kind asked) {
  if (held == Kind::None || asked == Kind::None) return Meeting::Both;
  return Rules[static_cast<int>(held) - 1][static_cast<int>(asked) - 1];
}

RequestSlot::Replacement RequestSlot::Plan::ReplacedBy() const {
  if (replay == Kind::PlaybackStart) return Replacement::PlaybackStart;
  if (replay == Kind::PlaybackEnd) return Replacement::Return;
  return Replacement::Load;
}

const char* RequestSlot::NameOf(Replacement by) {
  switch (by) {
    case Replacement::PlaybackStart:
      return "a playback's start";
    case Replacement::Return:
      return "the return from a playback";
    case Replacement::Load:
      break;
  }
  return "a load";
}

Core::String RequestSlot::SaveFolderPath(const Core::String& fileName) {
  return RunningGame::GetDirectory() + "\\Saves\\" + fileName;
}

Core::String RequestSlot::ReplayDataPath(const Core::String& name) { return SaveFolderPath(name + ReplayDataSuffix); }

Core::String RequestSlot::StartSnapshotPath(const Core::String& name) {
  return SaveFolderPath(name + StartSnapshotSuffix);
}

Core::String RequestSlot::PrePlaybackPath() { return SaveFolderPath(PrePlaybackSnapshot); }

// Every name lands in the save folder: a name that is empty, climbs out of
// the folder or names the folder itself is not a file name there. A zero
// byte would cut the path short when it reaches the system.
bool RequestSlot::IsPlainName(const char* what, const Core::String& name, const Core::String& path) {
  const bool plain = !name.empty() && name != "." && name != ".." &&
                     name.find_first_of(Core::String("\\/\0", 3)) == Core::String::npos;
  if (plain) return true;
  Report(Core::String(what) + " refused, the name is not a plain file name of the save folder: " + Shown(path));
  return false;
}

// The player's game waits in the pre-playback snapshot while playbacks run:
// a script that wrote it would replace that game, and one that loaded it
// would end up in the player's game with the playback's state around it.
bool RequestSlot::IsScriptsFile(const char* what, const Core::String& fileName, const Core::String& path) {
  if (!IsPlainName(what, fileName, path)) return false;
  if (fileName != PrePlaybackSnapshot) return true;
  Report(Core::String(what) + " refused, the name is the engine's own, for the game a playback returns to: " +
         SystemPath(path));
  return false;
}

// A network game's objects are its peers' as well, each machine holding
// its own side: a saved game would hold none of the peers', and a load
// would replace this machine's side alone, under the peers' game.
bool RequestSlot::RefusesInANetworkGame(const char* what, bool networkGame, const Core::String& path) {
  if (!networkGame) return false;
  Report(Core::String(what) + " refused, a network game runs, and a saved game holds and loads this machine's side "
                              "of it alone, none of its peers': " +
         SystemPath(path));
  return true;
}

void RequestSlot::AskSave(const Core::String& fileName, bool networkGame) {
  const Core::String path = SaveFolderPath(fileName);
  if (!IsScriptsFile("Save", fileName, path) || RefusesInANetworkGame("Save", networkGame, path)) return;
  Request asked{playerGameKept ? Kind::ReplaySave : Kind::Save, path, {}};
  if (ending && asked.kind == Kind::ReplaySave) {
    SayReplaySaveNotWritten(path);
    return;
  }
  if (replacing) {
    PlaceAside(std::move(asked));
    return;
  }
  if (!Refuses(asked.kind, path)) Place(std::move(asked));
}

void RequestSlot::AskLoad(const Core::String& fileName, bool networkGame) {
  const Core::String path = SaveFolderPath(fileName);
  if (!IsScriptsFile("Load", fileName, path) || RefusesInANetworkGame("Load", networkGame, path)) return;
  Request asked{Kind::Load, path, {}};
  if (ending) {
    SayDropped(asked, AtExit);
    return;
  }
  if (replacing) {
    PlaceAside(std::move(asked));
    return;
  }
  if (!Refuses(Kind::Load, path)) Place(std::move(asked));
}

// Of two level changes asked for one step the later takes the place of the
// earlier, in no line: game code asks for the level it means last (a
// finished level's next, a restart, a menu's choice).
void RequestSlot::AskLevel(std::int32_t index) {
  if (ending) {
    SayLevelDropped(index, AtExit);
    return;
  }
  if (replacing) {
    leavingLevelChange = true;
    leavingLevelIndex = index;
    return;
  }
  if (buildingLevel) {
    requestedLevelIndex = index;
    SayLevelDropped(index, InALevelChange);
    return;
  }
  levelChangePending = true;
  requestedLevelIndex = index;
  levelAskedInRead = true;
}

// The record's level change waited in the saved game since a step before
// its save: one its Load hooks asked as it was read comes after it and
// takes its place, and the record's goes in a line.
void RequestSlot::ReadLevelChange(bool pending, std::int32_t index) {
  if (!levelAskedInRead) {
    SetLevelChange(pending, index);
  } else if (pending && index != requestedLevelIndex) {
    SayLevelDropped(index, InPlaceOfTheRecords);
  }
}

std::int32_t RequestSlot::TakeLevelChange() {
  levelChangePending = false;
  buildingLevel = true;
  return requestedLevelIndex;
}

// A recording running when another is asked for ends there, its frames
// written, as a stop would: a new recording's frames replace them.
RequestSlot::Start RequestSlot::AskRecordingStart(const Core::String& name, bool networkGame) {
  const Core::String path = ReplayDataPath(name);
  if (!IsPlainName("Replay recording", name, path) || RefusesUnderWay(Kind::RecordingStart, path) ||
      Refuses(Kind::RecordingStart, path)) {
    return Start::Refused;
  }
  if (playingBack) {
    Report("Replay recording refused, a playback runs: " + SystemPath(path));
    return Start::Refused;
  }
  const bool framesFirst = EndRecordingForAStart(networkGame);
  recording = true;
  if (!networkGame) Place({Kind::RecordingStart, path, name});
  return framesFirst ? Start::AfterFrames : Start::Started;
}

// A recording running when a playback is asked for ends there, and its
// frames go to their file at once: the playback replaces them.
RequestSlot::Start RequestSlot::AskPlaybackStart(const Core::String& name, bool networkGame) {
  const Core::String path = ReplayDataPath(name);
  if (!IsPlainName("Replay playback", name, path) || RefusesUnderWay(Kind::PlaybackStart, path) ||
      Refuses(Kind::PlaybackStart, path)) {
    return Start::Refused;
  }
  const bool framesFirst = EndRecordingForAStart(networkGame);
  playingBack = true;
  if (!networkGame) Place({Kind::PlaybackStart, path, name});
  return framesFirst ? Start::AfterFrames : Start::Started;
}

// The frames of the recording that runs, or of one stopped whose frames
// wait, go to their file before a new recording or a playback frees them.
bool RequestSlot::EndRecordingForAStart(bool networkGame) {
  const bool running = recording && !networkGame;
  recording = false;
  if (replay.kind != Kind::FramesWrite) return running;
  replay = {};
  return true;
}

// The frames go to their file at the next step's start; right after their
// start snapshot when that is still to be saved (a recording stopped in the
// step it started).
bool RequestSlot::AskRecordingStop(const Core::String& replayName, bool networkGame) {
  if (!recording || playingBack) return false;
  recording = false;
  if (networkGame || savingRecordingStart) return false;
  const Request asked{Kind::FramesWrite, ReplayDataPath(replayName), replayName};
  if (replay.kind == Kind::None) {
    Place(asked);
    return false;
  }
  const Meeting meeting = Meet(replay.kind, Kind::FramesWrite);
  if (meeting == Meeting::Both) return false;
  SayNever(replay, asked);
  return true;
}

bool RequestSlot::AskPlaybackStop(const Core::String& replayName, bool networkGame) {
  if (!playingBack) return false;
  const Core::String path = ReplayDataPath(replayName);
  if (RefusesUnderWay(Kind::PlaybackEnd, path)) return false;
  playingBack = false;
  if (networkGame) return false;
  return Place({Kind::PlaybackEnd, path, {}});
}

// What the exit's hooks ask, and what a leaving game asks of a replay, does
// not reach a step of that game: the exit drops it, and a replacement
// refuses it, each in a line. A recording's or a playback's start would end
// a recording whose start snapshot is still to be saved, leaving its frames
// before their start.
bool RequestSlot::RefusesUnderWay(Kind asked, const Core::String& path) const {
  if (ending) {
    SayDropped({asked, path, {}}, AtExit);
    return true;
  }
  if (savingRecordingStart) {
    Report(Core::String(Vantrel::NameOf(asked)) +
           " refused, a recording starts in the same step, and it would end that recording before its start is "
           "saved: " +
           SystemPath(path));
    return true;
  }
  if (!replacing) return false;
  Report(Core::String(Vantrel::NameOf(asked)) + " refused, " + NameOf(replacedBy) +
         " in the same step replaces the game it was asked in: " + SystemPath(path));
  return true;
}

bool RequestSlot::Refuses(Kind asked, const Core::String& path) const {
  if (replay.kind == Kind::None) return false;
  const Meeting meeting = Meet(replay.kind, asked);
  if (meeting == Meeting::Never) {
    SayNever(replay, {asked, path, {}});
    return true;
  }
  if (meeting != Meeting::Refused) return false;
  const char* const why = asked == Kind::Load ? " refused, a recording or a playback asked before it for the same "
                                                "step starts or ends a game there: "
                                              : " refused, a replay asked for before it for the same step starts "
                                                "or ends there: ";
  Report(Core::String(Vantrel::NameOf(asked)) + why + SystemPath(path));
  return true;
}

// A request asked again while it waits keeps its place. A replay's
// request never meets one refused by the replay request held (Refuses),
// and a script's request refuses none.
bool RequestSlot::Place(Request asked) {
  Request& own = HolderOf(asked.kind);
  if (own.kind == asked.kind && own.path == asked.path) return true;
  for (Request* held : {&script, &replay}) {
    if (held->kind == Kind::None) continue;
    switch (Meet(held->kind, asked.kind)) {
      case Meeting::Replaces:
        SayDropped(*held, IsReplays(asked.kind) ? AfterAReplay : AfterAScript);
        *held = {};
        break;
      case Meeting::Stops:
        *held = {};
        if (!playerGameKept) {
          Report("Replay playback stopped in the step it was asked for, before it began: " + SystemPath(asked.path));
          return false;
        }
        break;
      case Meeting::Follows:
        *held = {};
        break;
      case Meeting::Never:
        SayNever(*held, asked);
        return false;
      case Meeting::Both:
      case Meeting::Refused:
        break;
    }
  }
  own = std::move(asked);
  return true;
}

void RequestSlot::PlaceAside(Request asked) {
  if (leavingScript.kind != Kind::None) {
    if (leavingScript.kind == asked.kind && leavingScript.path == asked.path) return;
    SayDropped(leavingScript, AfterAScript);
  }
  leavingScript = std::move(asked);
}

void RequestSlot::SetLevelChange(bool pending, std::int32_t index) {
  levelChangePending = pending;
  requestedLevelIndex = index;
}

RequestSlot::Plan RequestSlot::Peek() const {
  Plan plan;
  plan.build = levelChangePending;
  if (script.kind == Kind::Load) {
    plan.load = script.path;
  } else if (script.kind != Kind::None) {
    plan.save = script.path;
    plan.replaysSave = script.kind == Kind::ReplaySave;
  }
  switch (replay.kind) {
    case Kind::FramesWrite:
      plan.writeFrames = true;
      break;
    case Kind::RecordingStart:
      plan.snapshot = StartSnapshotPath(replay.replayName);
      break;
    case Kind::PlaybackStart:
      if (!playerGameKept) plan.snapshot = PrePlaybackPath();
      plan.load = StartSnapshotPath(replay.replayName);
      break;
    case Kind::PlaybackEnd:
      plan.load = PrePlaybackPath();
      break;
    default:
      return plan;
  }
  if (replay.kind != Kind::FramesWrite) {
    plan.replay = replay.kind;
    plan.replayName = replay.replayName;
  }
  return plan;
}

RequestSlot::Plan RequestSlot::Take() {
  Plan plan = Peek();
  script = {};
  replay = {};
  savingRecordingStart = plan.replay == Kind::RecordingStart;
  if (plan.Loads()) BeginReplacing(plan.ReplacedBy());
  return plan;
}

// What the running game asked while a replacement that did not happen was
// under way waits for the next step, as it would have without it.
void RequestSlot::FinishStep() {
  savingRecordingStart = false;
  if (!replacing) return;
  replacing = false;
  Request aside = std::move(leavingScript);
  leavingScript = {};
  if (aside.kind == Kind::Save || aside.kind == Kind::ReplaySave) {
    aside.kind = playerGameKept ? Kind::ReplaySave : Kind::Save;
  }
  if (aside.kind != Kind::None && !Refuses(aside.kind, aside.path)) Place(std::move(aside));
  if (leavingLevelChange) SetLevelChange(true, leavingLevelIndex);
  leavingLevelChange = false;
}

void RequestSlot::BeginReplacing(Replacement by) {
  if (replacing) return;
  replacing = true;
  replacedBy = by;
  leavingIsReplays = playerGameKept;
  leavingScript = std::move(script);
  script = {};
  leavingLevelChange = levelChangePending;
  leavingLevelIndex = requestedLevelIndex;
  levelChangePending = false;
}

// The leaving game's save is written from the record just made of it: a
// replay's writes nothing, as its saves do not.
RequestSlot::Request RequestSlot::Replaced() {
  Request save;
  if (replacing) {
    replacing = false;
    const Core::String why = Core::String(" dropped, ") + NameOf(replacedBy) +
                             " in the same step replaces the game it was asked in: ";
    if (leavingScript.kind == Kind::Load) {
      SayDropped(leavingScript, why.c_str());
    } else if (leavingScript.kind != Kind::None && leavingIsReplays) {
      SayReplaySaveNotWritten(leavingScript.path);
    } else {
      save = std::move(leavingScript);
    }
    if (leavingLevelChange) SayLevelDropped(leavingLevelIndex, why.c_str());
    leavingScript = {};
    leavingLevelChange = false;
  }
  levelAskedInRead = false;
  keptBeforeRead = playerGameKept;
  recordingBeforeRead = recording;
  playingBackBeforeRead = playingBack;
  replayBeforeRead = replay;
  if (replacedBy == Replacement::PlaybackStart) playerGameKept = true;
  if (replacedBy == Replacement::Return) playerGameKept = false;
  return save;
}

// A replay request that waited through the read waits on, but for frames
// a recording asked during it wrote.
void RequestSlot::ReadFailed() {
  if (script.kind != Kind::None) SayDropped(script, ReadNotWhole);
  script = {};
  if (levelAskedInRead && levelChangePending) SayLevelDropped(requestedLevelIndex, ReadNotWhole);
  levelAskedInRead = false;
  if (replay.kind != replayBeforeRead.kind || replay.path != replayBeforeRead.path) {
    if (replay.kind != Kind::None) SayDropped(replay, ReadNotWhole);
    replay = replayBeforeRead.kind == Kind::FramesWrite ? Request{} : std::move(replayBeforeRead);
  }
  replayBeforeRead = {};
  recording = recordingBeforeRead;
  playingBack = playingBackBeforeRead;
  playerGameKept = replacedBy != Replacement::Return && keptBeforeRead;
}

void RequestSlot::EndPlayback() { playingBack = false; }

void RequestSlot::PlayerGameBack() { playerGameKept = false; }

bool RequestSlot::EndRecordingAtLoad(bool networkGame) {
  const bool write = recording && !playingBack && !networkGame;
  recording = false;
  return write;
}

// A level change that waits goes in no line: the game that asked it ends.
RequestSlot::Plan RequestSlot::TakeAtExit() {
  Plan plan;
  if (script.kind == Kind::Save) {
    plan.save = std::move(script.path);
  } else if (script.kind != Kind::None) {
    SayDropped(script, AtExit);
  }
  if (replay.kind == Kind::FramesWrite) {
    plan.writeFrames = true;
  } else if (replay.kind != Kind::None) {
    SayDropped(replay, AtExit);
  }
  script = {};
  replay = {};
  levelChangePending = false;
  ending = true;
  return plan;
}

void RequestSlot::SayReplaySaveNotWritten(const Core::String& path) {
  Report("Save not written, a replay's scripts asked for it, and the player's file stays as it was: " +
         SystemPath(path));
}

void RequestSlot::SayDropped(const Request& request, const char* why) {
  Report(Core::String(Vantrel::NameOf(request.kind)) + why + SystemPath(request.path));
}

void RequestSlot::SayLevelDropped(std::int32_t index, const char* why) {
  Report(Core::String("Level change") + why + "level index " + Core::ToString(index));
}

void RequestSlot::SayNever(const Request& held, const Request& asked) {
  Report(Core::String(Vantrel::NameOf(asked.kind)) + " refused, it never meets a waiting " +
         Vantrel::NameOf(held.kind) + " in one step: " + SystemPath(asked.path));
}

}  // namespace Vantrel
