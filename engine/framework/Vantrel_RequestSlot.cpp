#include "Vantrel_RequestSlot.h"

#include "Vantrel_Report.h"
#include "Vantrel_RunningGame.h"

namespace Vantrel {
namespace {

using Kind = RequestSlot::Kind;
using Meeting = RequestSlot::Meeting;

const char* const StartSnapshotSuffix = "_gameSaved";
const char* const ReplayDataSuffix = "_replayData";

// The kinds the table meets: every one but None, which meets nothing, and a
// level change, which waits apart.
constexpr int KindCount = static_cast<int>(Kind::Return);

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
// while a playback runs or its return waits); a recording's stop needs a
// recording, which a second recording's or a playback's start ends first,
// its frames written; a playback's stop needs a playback, and once its
// return is asked none runs.
constexpr Meeting Rules[KindCount][KindCount] = {
    //                   Save ReplaySave Load RecordingStart FramesWrite PlaybackStart Return
    /* Save           */ {R, N, R, B, B, B, B},
    /* ReplaySave     */ {N, R, R, N, N, B, B},
    /* Load           */ {R, R, R, R, B, R, R},
    /* RecordingStart */ {B, N, X, X, B, X, N},
    /* FramesWrite    */ {B, N, B, B, N, B, N},
    /* PlaybackStart  */ {B, B, X, X, N, X, S},
    /* Return         */ {N, B, X, X, N, F, N},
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
    case Kind::Return:
      return "Replay playback's return";
    case Kind::Level:
      return "Level change";
    case Kind::None:
      break;
  }
  return "Request";
}

bool IsReplays(Kind kind) {
  return kind == Kind::RecordingStart || kind == Kind::FramesWrite || kind == Kind::PlaybackStart ||
         kind == Kind::Return;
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
const char* const ReturnsNext = " dropped, the game returns to where the playbacks began at the next step: ";

// A path as a line shows it: a zero byte would end the line's text there.
Core::String Shown(Core::String path) {
  for (char& c : path) {
    if (c == '\0') c = '?';
  }
  return SystemPath(path);
}

}  // namespace

RequestSlot::Meeting RequestSlot::Meet(Kind held, Kind asked) {
  if (held == Kind::None || asked == Kind::None || held == Kind::Level || asked == Kind::Level) return Meeting::Both;
  return Rules[static_cast<int>(held) - 1][static_cast<int>(asked) - 1];
}

RequestSlot::Kind RequestSlot::Plan::ReplacedBy() const {
  return replay == Kind::PlaybackStart || replay == Kind::Return ? replay : Kind::Load;
}

const char* RequestSlot::ReplacementName(Kind by) {
  switch (by) {
    case Kind::PlaybackStart:
      return "a playback's start";
    case Kind::Return:
      return "the return from a playback";
    default:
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
// the replay request that waits, by the table, and a recording is refused
// wherever the player's game is not the one that runs.
RequestSlot::Gate RequestSlot::Admit(const Request& asked) const {
  if (asked.kind == Kind::Level) return AdmitLevel(asked);
  if (asked.kind == Kind::FramesWrite) return AdmitFrames();
  const bool replays = IsReplays(asked.kind);
  switch (phase) {
    case Phase::Exit:
      if (asked.kind == Kind::Save) return Gate::Place;
      if (asked.kind == Kind::ReplaySave) {
        SaySaveNotWritten(asked.path);
      } else {
        SayDropped(asked, AtExit);
      }
      return Gate::Gone;
    case Phase::Replacing:
      if (!replays) return Gate::Aside;
      Report(Core::String(Vantrel::NameOf(asked.kind)) + " refused, " + ReplacementName(replacedBy) +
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
  if (asked.kind != Kind::RecordingStart || replayState == ReplayState::None ||
      replayState == ReplayState::Recording) {
    return Gate::Place;
  }
  const char* const why = replayState == ReplayState::Return    ? " refused, a playback's return waits: "
                          : replayState == ReplayState::StandIn ? " refused, the game that runs stands in for the "
                                                                  "player's: "
                                                                : " refused, a playback runs: ";
  Report(Core::String(Vantrel::NameOf(asked.kind)) + why + SystemPath(asked.path));
  return Gate::Gone;
}

// Of two level changes asked for one step the later takes the place of the
// earlier, in no line: game code asks for the level it means last (a
// finished level's next, a restart, a menu's choice).
RequestSlot::Gate RequestSlot::AdmitLevel(const Request& asked) const {
  switch (phase) {
    case Phase::Exit:
      SayLevelDropped(asked.level, AtExit);
      return Gate::Gone;
    case Phase::Replacing:
      return Gate::Aside;
    case Phase::BuildingLevel:
      SayLevelDropped(asked.level, InALevelChange);
      return Gate::Gone;
    case Phase::Step:
    case Phase::ReadingIncoming:
    case Phase::SavingRecordingStart:
      break;
  }
  return Gate::Place;
}

// A recording's stop: its frames wait for the next step, or for the start
// snapshot of a recording stopped in the step it started (which writes them
// right after it); frames that could never wait beside what waits go to
// their file at once, in a line.
RequestSlot::Gate RequestSlot::AdmitFrames() const {
  if (phase == Phase::SavingRecordingStart) return Gate::FramesAfterStart;
  if (replay.kind == Kind::None) return Gate::Place;
  if (Meet(replay.kind, Kind::FramesWrite) == Meeting::Both) return Gate::FramesAfterStart;
  SayNever(replay, {Kind::FramesWrite, ReplayDataPath(replayName), replayName});
  return Gate::FramesNow;
}

void RequestSlot::Settle(Request asked) {
  switch (Admit(asked)) {
    case Gate::Place:
      Place(std::move(asked));
      break;
    case Gate::Aside:
      PlaceAside(std::move(asked));
      break;
    default:
      break;
  }
}

void RequestSlot::AskSave(const Core::String& fileName, bool networkGame) {
  const Core::String path = SaveFolderPath(fileName);
  if (!IsScriptsFile("Save", fileName, path) || RefusesInANetworkGame("Save", networkGame, path)) return;
  Settle({SaveKind(), path, {}});
}

void RequestSlot::AskLoad(const Core::String& fileName, bool networkGame) {
  const Core::String path = SaveFolderPath(fileName);
  if (!IsScriptsFile("Load", fileName, path) || RefusesInANetworkGame("Load", networkGame, path)) return;
  Settle({Kind::Load, path, {}});
}

// A change dropped as a level is built still shows as the one asked last,
// as the game's values show the requested index.
void RequestSlot::AskLevel(std::int32_t index) {
  switch (Admit({Kind::Level, {}, {}, index})) {
    case Gate::Place:
      level = {true, index};
      ++levelAsks;
      return;
    case Gate::Aside:
      leaving = {true, index};
      return;
    default:
      if (phase == Phase::BuildingLevel) level.index = index;
      return;
  }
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
RequestSlot::Start RequestSlot::AskRecordingStart(const Core::String& name, bool networkGame) {
  Request asked{Kind::RecordingStart, ReplayDataPath(name), name};
  if (!IsPlainName("Replay recording", name, asked.path) || Admit(asked) != Gate::Place) return Start::Refused;
  const bool framesFirst = EndRecordingForAStart(networkGame);
  Move(ReplayMove::RecordingStarts, name);
  if (!networkGame) Place(std::move(asked));
  return framesFirst ? Start::AfterFrames : Start::Started;
}

// A recording running when a playback is asked for ends there, and its
// frames go to their file at once: the playback replaces them. One asked
// where the player's game is kept follows, and the player's game stays
// kept.
RequestSlot::Start RequestSlot::AskPlaybackStart(const Core::String& name, bool networkGame) {
  Request asked{Kind::PlaybackStart, ReplayDataPath(name), name};
  if (!IsPlainName("Replay playback", name, asked.path) ||
      RefusesInANetworkGame("Replay playback", networkGame, asked.path) || Admit(asked) != Gate::Place) {
    return Start::Refused;
  }
  const bool framesFirst = EndRecordingForAStart(false);
  Move(ReplayMove::PlaybackAsked);
  Place(std::move(asked));
  return framesFirst ? Start::AfterFrames : Start::Started;
}

// The frames of the recording that runs, or of one stopped whose frames
// wait, go to their file before a new recording or a playback frees them.
bool RequestSlot::EndRecordingForAStart(bool networkGame) {
  const bool running = IsRecording();
  Move(ReplayMove::RecordingEnds);
  if (running && networkGame) SayRecordingUnwritten();
  if (replay.kind != Kind::FramesWrite) return running && !networkGame;
  replay = {};
  return true;
}

// A network game's recording writes its frames to no file.
bool RequestSlot::AskRecordingStop(bool networkGame) {
  if (!IsRecording()) return false;
  Move(ReplayMove::RecordingEnds);
  if (networkGame) {
    SayRecordingUnwritten();
    return false;
  }
  Request asked{Kind::FramesWrite, ReplayDataPath(replayName), replayName};
  switch (Admit(asked)) {
    case Gate::Place:
      Place(std::move(asked));
      return false;
    case Gate::FramesNow:
      return true;
    default:
      return false;
  }
}

// The return's line names the playback that plays, or the one asked. A
// stop in the step a first playback starts is judged as the step's
// replacement has it, in a line.
void RequestSlot::AskPlaybackStop() {
  if (!IsPlayingBack() && !IsPlaybackAsked() && replayState != ReplayState::PlaybackAsked) return;
  const Core::String& name = IsPlayingBack()     ? replayName
                             : IsPlaybackAsked() ? replay.replayName
                                                 : incomingPlayback;
  Request asked{Kind::Return, ReplayDataPath(name), {}};
  if (Admit(asked) != Gate::Place) return;
  Move(ReplayMove::PlaybackStops);
  if (!Place(std::move(asked))) Move(ReplayMove::PlaybackUnasked);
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
// came later and keeps its place. A save is the player's or another game's
// as the game that stays is.
void RequestSlot::PlaceAsideBack() {
  Request aside = std::move(leavingScript);
  leavingScript = {};
  if (aside.kind == Kind::Save || aside.kind == Kind::ReplaySave) aside.kind = SaveKind();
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

void RequestSlot::StandIn() {
  Move(ReplayMove::StandsIn);
  if (script.kind == Kind::Save) script.kind = Kind::ReplaySave;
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
    case Kind::Return:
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
  if (plan.Loads()) BeginReplacing(plan.ReplacedBy(), plan.replayName);
  return plan;
}

// A replacement still under way here did not happen (a playback refused
// before its start is loaded, a file refused unread, a return whose
// snapshot is gone or refused unread): a first playback never began, a
// return leaves the player's game where it could not be read back, and
// what the running game asked meanwhile waits for the next step, as it
// would have without it.
bool RequestSlot::FinishStep() {
  if (phase == Phase::Replacing) {
    if (replacedBy == Kind::Return) {
      StandIn();
    } else if (replacedBy == Kind::PlaybackStart) {
      Move(ReplayMove::PlaybackUnasked);
    }
    PlaceAsideBack();
  }
  phase = Phase::Step;
  if (!level.pending) return false;
  return levelAsks == levelAsksAtTake || !HasFileRequests();
}

void RequestSlot::BeginReplacing(Kind by, const Core::String& playbackName) {
  if (phase == Phase::Replacing) return;
  phase = Phase::Replacing;
  replacedBy = by;
  incomingPlayback = playbackName;
  leavingScript = std::move(script);
  script = {};
  leaving = level;
  level.pending = false;
}

// The leaving game's save is written from the record just made of it: one
// the player's game does not stand behind writes nothing, as its saves do
// not. Its load and its level change wait aside until the incoming game
// proves whole (ReadEnded).
RequestSlot::Request RequestSlot::Replaced() {
  Request save;
  if (phase == Phase::Replacing &&
      (leavingScript.kind == Kind::Save || leavingScript.kind == Kind::ReplaySave)) {
    if (IsPlayerGameKept()) {
      SaySaveNotWritten(leavingScript.path);
    } else {
      save = std::move(leavingScript);
    }
    leavingScript = {};
  }
  phase = Phase::ReadingIncoming;
  levelAsksAtRead = levelAsks;
  replayBeforeRead = replay;
  Move(ReplayMove::ReadBegins, incomingPlayback);
  return save;
}

// A replay request that waited through the read waits on, but for frames
// a recording asked during it wrote. The replay state is the one the game
// put back stands in.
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
  Move(ReplayMove::ReadFails);
  levelAsksAtRead = levelAsks;
}

// A whole incoming game replaces the leaving one, and what the leaving
// game asked aside goes with it in lines. A damaged one leaves the leaving
// game (put back, or its level built again), and what it asked stays. A
// return that could not read the player's game leaves another standing in
// for it. A playback's start that could not put back the player's game, or
// the replay's game it would have followed, leaves its level built again
// standing in, and the return to the player's game waits for the next
// step, where it has a pass of its own to read in.
RequestSlot::AfterRead RequestSlot::ReadEnded(ReadOutcome outcome) {
  phase = Phase::Step;
  if (outcome == ReadOutcome::Whole) {
    const Core::String why = Core::String(" dropped, ") + ReplacementName(replacedBy) +
                             " in the same step replaces the game it was asked in: ";
    if (leavingScript.kind != Kind::None) SayDropped(leavingScript, why.c_str());
    if (leaving.pending) SayLevelDropped(leaving.index, why.c_str());
    leavingScript = {};
    leaving = {};
    return AfterRead::AsAsked;
  }
  const bool playerGameLost = replacedBy == Kind::PlaybackStart && outcome == ReadOutcome::Restarted &&
                              (stateBeforeRead == ReplayState::PlaybackAsked ||
                               stateBeforeRead == ReplayState::PlayingBack);
  if (replacedBy == Kind::Return || playerGameLost) StandIn();
  PlaceAsideBack();
  if (replacedBy == Kind::Return) return AfterRead::PlayerGameKept;
  if (!playerGameLost) return AfterRead::AsAsked;
  if (replay.kind != Kind::None && replay.kind != Kind::Return) SayDropped(replay, ReturnsNext);
  replay = {};
  Place({Kind::Return, ReplayDataPath(incomingPlayback), {}});
  return AfterRead::ReturnWaits;
}

bool RequestSlot::EndRunningRecording(bool networkGame) {
  if (!IsRecording()) return false;
  Move(ReplayMove::RecordingEnds);
  if (!networkGame) return true;
  SayRecordingUnwritten();
  return false;
}

void RequestSlot::EndRecording() { Move(ReplayMove::RecordingEnds); }

// The player's game comes back before anything of the exit runs: the exit
// is that game's, its hooks and their saves alike. What the return
// replaces ends with the game it replaces, in lines.
RequestSlot::Plan RequestSlot::TakeReturnAtExit() {
  Plan plan;
  const bool returns = replayState == ReplayState::PlayingBack || replayState == ReplayState::Return ||
                       replay.kind == Kind::Return;
  if (!returns) return plan;
  level.pending = false;
  if (script.kind == Kind::ReplaySave) {
    SaySaveNotWritten(script.path);
  } else if (script.kind != Kind::None) {
    SayDropped(script, AtExit);
  }
  if (replay.kind != Kind::None && replay.kind != Kind::Return) SayDropped(replay, AtExit);
  script = {};
  replay = {};
  Move(ReplayMove::ReturnsAtExit);
  BeginReplacing(Kind::Return);
  plan.replay = Kind::Return;
  plan.load = PrePlaybackPath();
  return plan;
}

RequestSlot::Plan RequestSlot::TakeAtExit() {
  Plan plan;
  level.pending = false;
  phase = Phase::Exit;
  Move(ReplayMove::PlaybackUnasked);
  if (script.kind == Kind::Save) {
    plan.save = std::move(script.path);
  } else if (script.kind == Kind::ReplaySave) {
    SaySaveNotWritten(script.path);
  } else if (script.kind != Kind::None) {
    SayDropped(script, AtExit);
  }
  if (replay.kind == Kind::FramesWrite) {
    plan.writeFrames = true;
  } else if (replay.kind != Kind::None) {
    SayDropped(replay, AtExit);
  }
  // A recording whose start snapshot is dropped has nothing to play from.
  if (replay.kind == Kind::RecordingStart) Move(ReplayMove::RecordingEnds);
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

void RequestSlot::Move(ReplayMove move, const Core::String& name) {
  using State = ReplayState;
  const State was = replayState;
  switch (move) {
    case ReplayMove::RecordingStarts:
      replayState = State::Recording;
      replayName = name;
      return;
    case ReplayMove::RecordingEnds:
      if (was == State::Recording) replayState = State::None;
      return;
    case ReplayMove::PlaybackAsked:
      if (was == State::None) replayState = State::PlaybackAsked;
      if (was == State::Return) replayState = State::PlayingBack;
      return;
    case ReplayMove::PlaybackUnasked:
      if (was == State::PlaybackAsked) replayState = State::None;
      return;
    case ReplayMove::PlaybackStops:
      if (was == State::PlayingBack) replayState = State::Return;
      return;
    case ReplayMove::ReadBegins:
      stateBeforeRead = was;
      nameBeforeRead = replayName;
      if (replacedBy == Kind::PlaybackStart) {
        replayState = State::PlayingBack;
        replayName = name;
      } else if (replacedBy == Kind::Return || was == State::StandIn) {
        replayState = State::None;
      }
      return;
    case ReplayMove::ReadFails:
      if (replacedBy == Kind::Return) {
        replayState = State::StandIn;
      } else if (replacedBy == Kind::PlaybackStart && stateBeforeRead == State::PlaybackAsked) {
        replayState = State::None;
      } else {
        replayState = stateBeforeRead;
      }
      replayName = nameBeforeRead;
      return;
    case ReplayMove::StandsIn:
      replayState = State::StandIn;
      return;
    case ReplayMove::ReturnsAtExit:
      if (was == State::PlayingBack || was == State::Return || was == State::StandIn) replayState = State::Return;
      return;
  }
}

void RequestSlot::SaySaveNotWritten(const Core::String& path) const {
  const char* const whose = replayState == ReplayState::StandIn
                                ? "the game that runs stands in for the player's"
                                : "a replay's scripts asked for it";
  Report(Core::String("Save not written, ") + whose + ", and the player's file stays as it was: " + SystemPath(path));
}

void RequestSlot::SayRecordingUnwritten() const {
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
