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
const char* const AfterTheLastSave =
    " dropped, the exit's last save asked for it from its hooks, and the game ends there: ";
const char* const ReturnsNow = " dropped, the game returns to where the playbacks began in the same step: ";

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
// its own side: a saved game would hold none of the peers', and a load (a
// playback's start is one) would replace this machine's side alone, under
// the peers' game.
bool RequestSlot::RefusesInANetworkGame(const char* what, bool networkGame, const Core::String& path) {
  if (!networkGame) return false;
  Report(Core::String(what) + " refused, a network game runs, and a saved game holds and loads this machine's side "
                              "of it alone, none of its peers': " +
         SystemPath(path));
  return true;
}

// The phase decides first: the exit takes a save and drops the rest, a
// replacement holds what the leaving game asks aside and refuses its
// replays, a recording's start refuses the replays that would end it. Then
// the replay request that waits, by the table, and a playback under way
// refuses a recording.
RequestSlot::Gate RequestSlot::Admit(const Request& asked) const {
  const bool replays = IsReplays(asked.kind);
  switch (phase) {
    case Phase::Exit:
      if (asked.kind == Kind::Save) return Gate::Place;
      if (asked.kind == Kind::ReplaySave) {
        SayReplaySaveNotWritten(asked.path);
      } else {
        SayDropped(asked, AtExit);
      }
      return Gate::Gone;
    case Phase::Replacing:
      if (!replays) return Gate::Aside;
      Report(Core::String(Vantrel::NameOf(asked.kind)) + " refused, " + NameOf(replacedBy) +
             " in the same step replaces the game it was asked in: " + SystemPath(asked.path));
      return Gate::Gone;
    case Phase::SavingRecordingStart:
      if (!replays) break;
      Report(Core::String(Vantrel::NameOf(asked.kind)) +
             " refused, a recording starts in the same step, and it would end that recording before its start is "
             "saved: " +
             SystemPath(asked.path));
      return Gate::Gone;
    case Phase::Step:
    case Phase::ReadingIncoming:
    case Phase::BuildingLevel:
      break;
  }
  if (Refuses(asked.kind, asked.path)) return Gate::Gone;
  if (asked.kind == Kind::RecordingStart && replayState != ReplayState::None &&
      replayState != ReplayState::Recording) {
    Report("Replay recording refused, a playback runs: " + SystemPath(asked.path));
    return Gate::Gone;
  }
  return Gate::Place;
}

void RequestSlot::Settle(Request asked) {
  switch (Admit(asked)) {
    case Gate::Place:
      Place(std::move(asked));
      break;
    case Gate::Aside:
      PlaceAside(std::move(asked));
      break;
    case Gate::Gone:
      break;
  }
}

void RequestSlot::AskSave(const Core::String& fileName, bool networkGame) {
  const Core::String path = SaveFolderPath(fileName);
  if (!IsScriptsFile("Save", fileName, path) || RefusesInANetworkGame("Save", networkGame, path)) return;
  Settle({IsPlayerGameKept() ? Kind::ReplaySave : Kind::Save, path, {}});
}

void RequestSlot::AskLoad(const Core::String& fileName, bool networkGame) {
  const Core::String path = SaveFolderPath(fileName);
  if (!IsScriptsFile("Load", fileName, path) || RefusesInANetworkGame("Load", networkGame, path)) return;
  Settle({Kind::Load, path, {}});
}

// Of two level changes asked for one step the later takes the place of the
// earlier, in no line: game code asks for the level it means last (a
// finished level's next, a restart, a menu's choice).
void RequestSlot::AskLevel(std::int32_t index) {
  switch (phase) {
    case Phase::Exit:
      SayLevelDropped(index, AtExit);
      return;
    case Phase::Replacing:
      leaving = {true, index};
      return;
    case Phase::BuildingLevel:
      level.index = index;
      SayLevelDropped(index, InALevelChange);
      return;
    case Phase::Step:
    case Phase::ReadingIncoming:
    case Phase::SavingRecordingStart:
      break;
  }
  level = {true, index};
  ++levelAsks;
}

// The record's level change waited in the saved game since a step before
// its save: one its Load hooks asked as it was read comes after it and
// takes its place, and the record's goes in a line.
void RequestSlot::ReadLevelChange(bool pending, std::int32_t index) {
  if (levelAsks == levelAsksAtRead) {
    SetLevelChange(pending, index);
  } else if (pending && index != level.index) {
    SayLevelDropped(index, InPlaceOfTheRecords);
  }
}

std::int32_t RequestSlot::TakeLevelChange() {
  level.pending = false;
  phase = Phase::BuildingLevel;
  return level.index;
}

// A recording running when another is asked for ends there, its frames
// written, as a stop would: a new recording's frames replace them.
RequestSlot::Start RequestSlot::AskRecordingStart(const Core::String& name, const Core::String& runningName,
                                                  bool networkGame) {
  Request asked{Kind::RecordingStart, ReplayDataPath(name), name};
  if (!IsPlainName("Replay recording", name, asked.path) || Admit(asked) != Gate::Place) return Start::Refused;
  const bool framesFirst = EndRecordingForAStart(runningName, networkGame);
  replayState = ReplayState::Recording;
  if (!networkGame) Place(std::move(asked));
  return framesFirst ? Start::AfterFrames : Start::Started;
}

// A recording running when a playback is asked for ends there, and its
// frames go to their file at once: the playback replaces them. One asked
// while a playback runs follows it, and the player's game stays kept.
RequestSlot::Start RequestSlot::AskPlaybackStart(const Core::String& name, bool networkGame) {
  Request asked{Kind::PlaybackStart, ReplayDataPath(name), name};
  if (!IsPlainName("Replay playback", name, asked.path) ||
      RefusesInANetworkGame("Replay playback", networkGame, asked.path) || Admit(asked) != Gate::Place) {
    return Start::Refused;
  }
  const bool framesFirst = EndRecordingForAStart(Core::String(), false);
  replayState = IsPlayerGameKept() ? ReplayState::PlayingBack : ReplayState::PlaybackAsked;
  Place(std::move(asked));
  return framesFirst ? Start::AfterFrames : Start::Started;
}

// The frames of the recording that runs, or of one stopped whose frames
// wait, go to their file before a new recording or a playback frees them.
bool RequestSlot::EndRecordingForAStart(const Core::String& runningName, bool networkGame) {
  const bool running = replayState == ReplayState::Recording;
  if (running) replayState = ReplayState::None;
  if (running && networkGame) SayRecordingUnwritten(runningName);
  if (replay.kind != Kind::FramesWrite) return running && !networkGame;
  replay = {};
  return true;
}

// The frames go to their file at the next step's start; right after their
// start snapshot when that is still to be saved (a recording stopped in the
// step it started); to none in a network game.
bool RequestSlot::AskRecordingStop(const Core::String& replayName, bool networkGame) {
  if (replayState != ReplayState::Recording) return false;
  replayState = ReplayState::None;
  if (networkGame) {
    SayRecordingUnwritten(replayName);
    return false;
  }
  if (phase == Phase::SavingRecordingStart) return false;
  const Request asked{Kind::FramesWrite, ReplayDataPath(replayName), replayName};
  if (replay.kind == Kind::None) {
    Place(asked);
    return false;
  }
  if (Meet(replay.kind, Kind::FramesWrite) == Meeting::Both) return false;
  SayNever(replay, asked);
  return true;
}

// A stop of a playback from the player's game that has not begun ends it
// there; one of a running playback asks the return.
bool RequestSlot::AskPlaybackStop(const Core::String& replayName) {
  if (!IsPlayingBack()) return false;
  Request asked{Kind::PlaybackEnd, ReplayDataPath(replayName), {}};
  if (Admit(asked) != Gate::Place) return false;
  replayState = IsPlayerGameKept() ? ReplayState::Returning : ReplayState::None;
  return Place(std::move(asked));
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
        if (!IsPlayerGameKept()) {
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

// The leaving game stays (a replacement that did not happen, a record put
// back or its level built again): what it asked waits for the next step.
// What the game asked since (the put-back's Load hooks, the level's build)
// came later and keeps its place. A save is the replay's or the player's as
// the game that stays is.
void RequestSlot::PlaceAsideBack() {
  Request aside = std::move(leavingScript);
  leavingScript = {};
  if (aside.kind == Kind::Save || aside.kind == Kind::ReplaySave) {
    aside.kind = IsPlayerGameKept() ? Kind::ReplaySave : Kind::Save;
  }
  if (aside.kind != Kind::None) {
    if (script.kind != Kind::None) {
      SayDropped(aside, AfterAScript);
    } else if (!Refuses(aside.kind, aside.path)) {
      Place(std::move(aside));
    }
  }
  if (leaving.pending && !level.pending) level = leaving;
  leaving = {};
}

RequestSlot::Plan RequestSlot::Peek() const {
  Plan plan;
  plan.build = level.pending;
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
      if (!IsPlayerGameKept()) plan.snapshot = PrePlaybackPath();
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
  levelAsksAtTake = levelAsks;
  if (plan.replay == Kind::RecordingStart) phase = Phase::SavingRecordingStart;
  if (plan.Loads()) BeginReplacing(plan.ReplacedBy());
  return plan;
}

// A replacement still under way here did not happen (a playback refused
// before its start is loaded, a file refused unread, a return whose
// snapshot is gone): a first playback never began, a return ends the
// playbacks with the game that runs as the player's, and what the running
// game asked meanwhile waits for the next step, as it would have without
// it.
bool RequestSlot::FinishStep() {
  if (phase == Phase::Replacing) {
    if (replacedBy == Replacement::Return ||
        (replacedBy == Replacement::PlaybackStart && replayState == ReplayState::PlaybackAsked)) {
      replayState = ReplayState::None;
    }
    PlaceAsideBack();
  }
  phase = Phase::Step;
  if (!level.pending) return false;
  return levelAsks == levelAsksAtTake || !HasFileRequests();
}

void RequestSlot::BeginReplacing(Replacement by) {
  if (phase == Phase::Replacing) return;
  phase = Phase::Replacing;
  replacedBy = by;
  leavingScript = std::move(script);
  script = {};
  leaving = level;
  level.pending = false;
}

// The leaving game's save is written from the record just made of it: a
// replay's writes nothing, as its saves do not. Its load and its level
// change wait aside until the incoming game proves whole (ReadEnded).
RequestSlot::Request RequestSlot::Replaced() {
  Request save;
  if (phase == Phase::Replacing &&
      (leavingScript.kind == Kind::Save || leavingScript.kind == Kind::ReplaySave)) {
    if (IsPlayerGameKept()) {
      SayReplaySaveNotWritten(leavingScript.path);
    } else {
      save = std::move(leavingScript);
    }
    leavingScript = {};
  }
  phase = Phase::ReadingIncoming;
  levelAsksAtRead = levelAsks;
  stateBeforeRead = replayState;
  replayBeforeRead = replay;
  if (replacedBy == Replacement::PlaybackStart) replayState = ReplayState::PlayingBack;
  if (replacedBy == Replacement::Return) replayState = ReplayState::None;
  return save;
}

// A replay request that waited through the read waits on, but for frames
// a recording asked during it wrote. The replay state is the one the game
// put back stands in: a first playback never began, a return that found
// its snapshot damaged leaves the replay's game as the player's, and the
// rest are as before the read.
void RequestSlot::ReadFailed() {
  if (script.kind != Kind::None) SayDropped(script, ReadNotWhole);
  script = {};
  if (levelAsks != levelAsksAtRead && level.pending) SayLevelDropped(level.index, ReadNotWhole);
  level.pending = false;
  if (replay.kind != replayBeforeRead.kind || replay.path != replayBeforeRead.path) {
    if (replay.kind != Kind::None) SayDropped(replay, ReadNotWhole);
    replay = replayBeforeRead.kind == Kind::FramesWrite ? Request{} : std::move(replayBeforeRead);
  }
  replayBeforeRead = {};
  const bool firstPlayback =
      replacedBy == Replacement::PlaybackStart && stateBeforeRead == ReplayState::PlaybackAsked;
  replayState = replacedBy == Replacement::Return || firstPlayback ? ReplayState::None : stateBeforeRead;
  levelAsksAtRead = levelAsks;
}

// A whole incoming game replaces the leaving one, and what the leaving
// game asked aside goes with it in lines. A damaged one leaves the leaving
// game (put back, or its level built again), and what it asked stays. A
// following playback whose start could not be put back leaves no replay's
// game to go on with: the playbacks end there, and the return begins.
bool RequestSlot::ReadEnded(ReadOutcome outcome) {
  phase = Phase::Step;
  if (outcome == ReadOutcome::Whole) {
    const Core::String why = Core::String(" dropped, ") + NameOf(replacedBy) +
                             " in the same step replaces the game it was asked in: ";
    if (leavingScript.kind != Kind::None) SayDropped(leavingScript, why.c_str());
    if (leaving.pending) SayLevelDropped(leaving.index, why.c_str());
    leavingScript = {};
    leaving = {};
    return false;
  }
  PlaceAsideBack();
  if (outcome != ReadOutcome::Restarted || replacedBy != Replacement::PlaybackStart ||
      stateBeforeRead != ReplayState::PlayingBack) {
    return false;
  }
  if (replay.kind != Kind::None && replay.kind != Kind::PlaybackEnd) SayDropped(replay, ReturnsNow);
  replay = {};
  replayState = ReplayState::Returning;
  BeginReplacing(Replacement::Return);
  return true;
}

bool RequestSlot::EndRunningRecording(const Core::String& replayName, bool networkGame) {
  if (replayState != ReplayState::Recording) return false;
  replayState = ReplayState::None;
  if (!networkGame) return true;
  SayRecordingUnwritten(replayName);
  return false;
}

// The player's game comes back before anything of the exit runs: the exit
// is that game's, its hooks and their saves alike. What the return
// replaces ends with the replay's game, in lines.
RequestSlot::Plan RequestSlot::TakeAtExit() {
  Plan plan;
  level.pending = false;
  if (IsPlayerGameKept()) {
    if (script.kind == Kind::ReplaySave) {
      SayReplaySaveNotWritten(script.path);
    } else if (script.kind != Kind::None) {
      SayDropped(script, AtExit);
    }
    if (replay.kind != Kind::None && replay.kind != Kind::PlaybackEnd) SayDropped(replay, AtExit);
    script = {};
    replay = {};
    replayState = ReplayState::Returning;
    BeginReplacing(Replacement::Return);
    plan.replay = Kind::PlaybackEnd;
    plan.load = PrePlaybackPath();
    return plan;
  }
  phase = Phase::Exit;
  if (replayState == ReplayState::PlaybackAsked) replayState = ReplayState::None;
  if (script.kind == Kind::Save) {
    plan.save = std::move(script.path);
  } else if (script.kind == Kind::ReplaySave) {
    SayReplaySaveNotWritten(script.path);
  } else if (script.kind != Kind::None) {
    SayDropped(script, AtExit);
  }
  if (replay.kind == Kind::FramesWrite) {
    plan.writeFrames = true;
  } else if (replay.kind != Kind::None) {
    SayDropped(replay, AtExit);
  }
  // A recording whose start snapshot is dropped has nothing to play from.
  if (replay.kind == Kind::RecordingStart) replayState = ReplayState::None;
  script = {};
  replay = {};
  return plan;
}

// The exit writes no save after its last: a save that save's hooks asked
// would ask another of its own.
RequestSlot::Plan RequestSlot::TakeLastAtExit() {
  Plan plan;
  plan.writeFrames = replay.kind == Kind::FramesWrite;
  if (script.kind != Kind::None) SayDropped(script, AfterTheLastSave);
  script = {};
  replay = {};
  return plan;
}

void RequestSlot::SayReplaySaveNotWritten(const Core::String& path) {
  Report("Save not written, a replay's scripts asked for it, and the player's file stays as it was: " +
         SystemPath(path));
}

void RequestSlot::SayRecordingUnwritten(const Core::String& replayName) {
  Report("Replay recording ended, a network game runs, and its frames go to no file: " +
         SystemPath(ReplayDataPath(replayName)));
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
