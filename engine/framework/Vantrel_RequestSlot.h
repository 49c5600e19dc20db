#pragma once

#include <cstdint>

#include "Core_String.h"

namespace Vantrel {

// What scripts, tools and the player ask of the game's steps, and what each
// step does with it. The slot holds the requests that wait (a script's save
// or load, a replay's own request, a level change) and its state in two
// words: the phase the game is in (Phase) and where the replays stand
// (ReplayState), with the name of the replay that runs. Every request is
// judged in one place against both where it is asked (Admit), and where two
// meet the table of Meet decides (Vantrel_RequestSlot.cpp). Plan answers
// what the next step writes, saves, loads and builds; the game carries it
// out and tells the slot how a replacement of the running game ended, and
// the slot settles its own state from that. Nothing is refused or dropped
// without a line, but for a level change that a later one takes the place
// of (game code asks for the level it means last) or that the exit ends
// (nothing of it is lost there).
//
// A step runs, in its order: a stopped recording's frames to their file, at
// most one script's save or load, at most one replay's own request (a
// recording's start snapshot, a playback's start, the return to the
// player's game), then the level change. A request acts on the game it was
// asked in, and one a hook asks for on the game whose hook ran: the leaving
// game's as a step replaces the running game, the incoming game's as it is
// read, the ending game's at the exit.
class RequestSlot {
 public:
  enum class Kind : std::uint8_t {
    None,
    // A script's save, of the player's game into the player's file.
    Save,
    // A save asked while the player's game waits in the pre-playback
    // snapshot: its hooks run, nothing is written.
    ReplaySave,
    Load,
    // A recording's start snapshot.
    RecordingStart,
    // The frames of a stopped recording, to their file.
    FramesWrite,
    PlaybackStart,
    // The return to the player's game from the pre-playback snapshot.
    Return,
    // A level change: held apart from the file requests, and met by none of
    // them in the table.
    Level,
  };

  // What becomes of a request asked while another waits for the same step.
  enum class Meeting : std::uint8_t {
    // Both run, in the step's order; a stopped recording's frames asked
    // beside a recording's start go to their file right after its start
    // snapshot, and frames that wait when a recording or a playback is
    // asked go to their file at once, before anything of it.
    Both,
    // The later takes the earlier's place, which a line names.
    Replaces,
    // The earlier keeps the step, and the later is refused in a line.
    Refused,
    // A playback asked for where a return waits: it follows the one that
    // ends, and the player's game stays in its snapshot.
    Follows,
    // A playback's stop asked where its start waits: a playback from the
    // player's game never begins, in a line; one asked where the player's
    // game is kept returns to it instead.
    Stops,
    // The two cannot wait together: the state the slot holds refuses the
    // later first. Refused, in a line of its own, should it ever be asked.
    Never,
  };
  static Meeting Meet(Kind held, Kind asked);

  // What the game is doing, which decides whose game a request is for.
  enum class Phase : std::uint8_t {
    // Steps run: a request waits for the next step.
    Step,
    // A step replaces the running game (a load, a playback's start, the
    // return), from the step's start until the leaving game's record is
    // made and its level ended: what it asks is the leaving game's. Its
    // save is written from that record (one the player's game does not
    // stand behind writes none, in a line); its load and its level change
    // wait aside until the incoming game proves whole, and go in a line
    // then, or stay where it is put back; a recording or a playback it asks
    // for is refused in a line.
    Replacing,
    // The incoming game is read: what its Load hooks ask is its own, and a
    // level change they ask takes the place of one its record holds, in a
    // line. Where the record proves damaged, what they asked goes in lines
    // with it.
    ReadingIncoming,
    // The step saves a recording's start snapshot, from its start until
    // the step's file work ends: a recording or a playback asked meanwhile
    // would end that recording before its start is saved, and is refused
    // in a line; a stop writes the frames once, right after the snapshot.
    SavingRecordingStart,
    // A level change runs, from the outgoing level's end until the new
    // level has started: a level change its builder or OnStart asks would
    // chain builds, and is dropped in a line.
    BuildingLevel,
    // The game's exit: a save and a stop's frames are written, every other
    // request goes in a line; a level change that waits as it begins goes
    // without one (the game ends there, and nothing of it is lost).
    Exit,
  };

  // Whether a recording or a playback runs, and where the player's game is.
  // A save writes the player's file where the player's game runs (None,
  // Recording, PlaybackAsked); in the other states it saves another game,
  // whose hooks run and which writes nothing, in a line.
  enum class ReplayState : std::uint8_t {
    None,
    Recording,
    // A playback from the player's game waits for the step that starts it.
    PlaybackAsked,
    // A replay's game runs its playback, and the player's waits in the
    // pre-playback snapshot.
    PlayingBack,
    // A playback has stopped, and the return to the player's game waits or
    // is under way.
    Return,
    // The player's game could not be read back (its snapshot damaged, gone
    // or its hooks past their budget), or a playback's start could not put
    // back the game it replaced: another game stands in for the player's
    // (a replay's game put back, or a level started again), and the
    // player's game stays in the pre-playback snapshot. A playback asked
    // follows, its end returning there; a load that reads whole brings the
    // player's game back, as the return does; a recording is refused.
    StandIn,
  };
  Phase GetPhase() const { return phase; }
  ReplayState GetReplayState() const { return replayState; }

  // How a read of the incoming game ended: whole, or damaged and the
  // leaving game put back, or damaged and its level started again.
  enum class ReadOutcome : std::uint8_t { Whole, PutBack, Restarted };
  // What the game runs once a read has ended, where it is not what was
  // asked: a level stands in and the return to the player's game waits for
  // the next step (a playback's start that could not put back the game it
  // replaced), or the player's game could not be read back at its return
  // and another stands in for it.
  enum class AfterRead : std::uint8_t { AsAsked, ReturnWaits, PlayerGameKept };

  struct Request {
    Kind kind = Kind::None;
    // The file its line names: a save's or a load's, a replay's data file.
    Core::String path;
    // A replay's plain name.
    Core::String replayName;
    // A level change's index.
    std::int32_t level = 0;
  };

  // What a step does with the requests it takes, in its order.
  struct Plan {
    // A stopped recording's frames to their file.
    bool writeFrames = false;
    // The script's save, and whether it is one the player's game does not
    // stand behind, which runs its hooks and writes nothing.
    Core::String save;
    bool replaysSave = false;
    // The replay's own request (RecordingStart, PlaybackStart, Return) and
    // the replay it names.
    Kind replay = Kind::None;
    Core::String replayName;
    // The save the replay's request makes of the running game: a
    // recording's start snapshot, the pre-playback snapshot of a playback
    // from the player's game.
    Core::String snapshot;
    // The file the step loads: a script's load, a playback's start snapshot
    // or, at the return, the pre-playback snapshot.
    Core::String load;
    // A level change waits. The step builds the level the slot holds once
    // the file work is done (FinishStep): that work may drop the change or
    // ask another.
    bool build = false;

    bool Saves() const { return !save.empty() || !snapshot.empty(); }
    bool Loads() const { return !load.empty(); }
    bool IsEmpty() const { return !writeFrames && !Saves() && !Loads() && replay == Kind::None && !build; }
    // What replaces the running game in a step that loads: Load,
    // PlaybackStart or Return.
    Kind ReplacedBy() const;
  };

  // The save folder's files, as engine paths. The pre-playback snapshot is
  // the engine's own, no saved game of the player's: scripts may neither
  // save nor load it.
  static constexpr const char* PrePlaybackSnapshot = "gameSaved_OnReplayStart";
  static Core::String SaveFolderPath(const Core::String& fileName);
  static Core::String ReplayDataPath(const Core::String& name);
  static Core::String StartSnapshotPath(const Core::String& name);
  static Core::String PrePlaybackPath();

  // The requests, each judged by Admit. Names are plain file names in the
  // save folder: an empty name, one with a separator or a zero byte, "."
  // or ".." is refused in a line, as a save or a load of the engine's own
  // snapshot is. A network game's objects are its peers' as well, and a
  // saved game holds one machine's side: a save, a load or a playback asked
  // in one is refused in a line, and a recording there keeps its frames in
  // memory alone, which its end says. Each says the line of any request it
  // refuses or drops.
  void AskSave(const Core::String& fileName, bool networkGame);
  void AskLoad(const Core::String& fileName, bool networkGame);
  // `index` is one of the game's levels.
  void AskLevel(std::int32_t index);
  // A recording's or a playback's start. Started means it runs from now;
  // AfterFrames that the frames of the recording that ran or stopped
  // before it go to their file first, at once, under the name
  // GetReplayName answered before the ask (a recording's start takes the
  // name over). A network game's recording runs without a start snapshot.
  enum class Start : std::uint8_t { Refused, Started, AfterFrames };
  Start AskRecordingStart(const Core::String& name, bool networkGame);
  Start AskPlaybackStart(const Core::String& name, bool networkGame);
  // A running recording's stop: true when its frames go to their file at
  // once; otherwise they wait for the next step, or for the start snapshot
  // of a recording stopped in the step it started.
  bool AskRecordingStop(bool networkGame);
  // A playback's stop, of the one that plays or of one asked: the return
  // to the player's game is asked for the next step where it is kept, and
  // a playback asked from the player's game never begins, in a line.
  void AskPlaybackStop();

  bool IsRecording() const { return replayState == ReplayState::Recording; }
  // A playback plays: its frames feed the steps.
  bool IsPlayingBack() const { return replayState == ReplayState::PlayingBack; }
  // A playback's start waits for its step.
  bool IsPlaybackAsked() const { return replay.kind == Kind::PlaybackStart; }
  // The player's game waits in the pre-playback snapshot.
  bool IsPlayerGameKept() const {
    return replayState == ReplayState::PlayingBack || replayState == ReplayState::Return ||
           replayState == ReplayState::StandIn;
  }
  // The replay that runs or ran last: the recording's (its frames' file) or
  // the playback's that plays.
  const Core::String& GetReplayName() const { return replayName; }
  // The replay the game names: the playback asked where one waits, else
  // the one that runs or ran last.
  const Core::String& GetNamedReplay() const { return IsPlaybackAsked() ? replay.replayName : replayName; }

  bool IsLevelChangePending() const { return level.pending; }
  std::int32_t GetRequestedLevelIndex() const { return level.index; }
  // The level change the game's values put back hold, and the one a
  // teardown leaves: none.
  void SetLevelChange(bool pending, std::int32_t index) { level = {pending, index}; }
  void ClearLevelChange() { level.pending = false; }
  // The level change a record being read holds (a load, a put-back): one
  // the record's Load hooks asked before it is read keeps its place.
  void ReadLevelChange(bool pending, std::int32_t index);
  // The index the step's level change builds, taken once the outgoing
  // level has ended; LevelBuilt once the new level has started. Its index
  // stays the requested one, as the game's values show it.
  std::int32_t TakeLevelChange();
  void LevelBuilt() { phase = Phase::Step; }

  // The step. Peek answers what the next step does; Take takes it, and
  // from then on what the work's scripts ask is for a later step. A step
  // that loads begins its replacement there. FinishStep ends the step's
  // file work, a replacement that did not happen included (what the
  // running game asked meanwhile waits for the next step), and answers
  // whether the step builds its level change now: one the work's hooks
  // asked beside another request they asked waits with it for the next
  // step, where the two meet as if a step had asked them.
  bool HasFileRequests() const { return script.kind != Kind::None || replay.kind != Kind::None; }
  Plan Peek() const;
  Plan Take();
  bool FinishStep();

  // A replacement of the running game, as the load runs it. BeginReplacing
  // (nothing when the step began it) makes what waits and what is asked
  // from now the leaving game's; `by` is Load, PlaybackStart (of the replay
  // `playbackName`) or Return.
  // Replaced, once the leaving game's record is made and its level ended,
  // answers its save, which the caller writes from that record, and begins
  // the read of the incoming game. ReadFailed drops, in lines, what the
  // incoming game's hooks asked when its record proves damaged, before the
  // leaving game is put back or its level built again. ReadEnded ends the
  // replacement and answers what the game runs where that is not what was
  // asked, for the caller's line. A replacement that does not happen (its
  // file refused unread, a return whose snapshot is gone) ends at
  // FinishStep.
  void BeginReplacing(Kind by, const Core::String& playbackName = Core::String());
  Request Replaced();
  void ReadFailed();
  AfterRead ReadEnded(ReadOutcome outcome);
  // "a load", "a playback's start", "the return from a playback".
  static const char* ReplacementName(Kind by);

  // A load, or the exit after its last save, ends the running recording:
  // true when its frames go to their file now. EndRecording ends one whose
  // start snapshot could not be saved, with nothing of it written.
  bool EndRunningRecording(bool networkGame);
  void EndRecording();

  // The game's exit, as it carries out what waits. TakeReturnAtExit, where
  // a playback runs or the return to the player's game waits: the return
  // begun (the plan's load), and what it replaces in lines; the caller
  // carries it out and ends it with FinishStep. The exit returns once:
  // what the game it reads asks is judged by TakeAtExit, which takes the
  // frames and a save of the player's that wait, drops every other request
  // in a line and a level change without one; from then on what the exit's
  // hooks ask is the ending game's, and the next call takes it after them.
  // TakeLastAtExit, after the exit's last save: the frames its hooks' stop
  // left, and a save they asked dropped in a line.
  Plan TakeReturnAtExit();
  Plan TakeAtExit();
  Plan TakeLastAtExit();

  // A save of a game the player's does not stand behind runs its hooks and
  // writes no file, in this line, which says whose game it was.
  void SaySaveNotWritten(const Core::String& path) const;

 private:
  struct LevelChange {
    bool pending = false;
    std::int32_t index = 0;
  };
  // Where a request asked now goes: to its holder, aside with the leaving
  // game's, or nowhere, its line said; a stop's frames to their file at
  // once, or right after the start snapshot of the recording it ends.
  enum class Gate : std::uint8_t { Place, Aside, Gone, FramesNow, FramesAfterStart };
  // The one place the phase and the replay state judge a request.
  Gate Admit(const Request& asked) const;
  Gate AdmitLevel(const Request& asked) const;
  Gate AdmitFrames() const;
  void Settle(Request asked);

  // The moves of the replay state and of the replay's name, each made by
  // Move alone. A move leaves a state it does not name as it is.
  //
  //   move             from                           to              name
  //   RecordingStarts  None, Recording                Recording       the recording's
  //   RecordingEnds    Recording                      None
  //   PlaybackAsked    None                           PlaybackAsked
  //                    PlayingBack, Return            PlayingBack     (it follows the one that ends)
  //   PlaybackUnasked  PlaybackAsked                  None
  //   PlaybackStops    PlayingBack                    Return
  //   ReadBegins       any, by a playback's start     PlayingBack     the playback's
  //                    any, by the return             None
  //                    StandIn, by a load             None
  //   ReadFails        by the return                  StandIn         as before the read
  //                    by a first playback's start    None            as before the read
  //                    by any other                   as before the read
  //   StandsIn         any                            StandIn
  //   ReturnsAtExit    PlayingBack, Return, StandIn   Return
  //
  // A playback asked where another stands in (StandIn) follows and leaves
  // the state as it is until its start is read.
  enum class ReplayMove : std::uint8_t {
    RecordingStarts,
    RecordingEnds,
    PlaybackAsked,
    PlaybackUnasked,
    PlaybackStops,
    ReadBegins,
    ReadFails,
    StandsIn,
    ReturnsAtExit,
  };
  void Move(ReplayMove move, const Core::String& name = Core::String());

  // The one request of each holder kind, the later meeting the earlier.
  Request& HolderOf(Kind kind) { return IsScripts(kind) ? script : replay; }
  static bool IsScripts(Kind kind) { return kind == Kind::Save || kind == Kind::ReplaySave || kind == Kind::Load; }
  // The kind a save asked now is: the player's, or one the player's game
  // does not stand behind.
  Kind SaveKind() const { return IsPlayerGameKept() ? Kind::ReplaySave : Kind::Save; }
  // Whether a name is a plain file name of the save folder, said in a line
  // when it is not.
  static bool IsPlainName(const char* what, const Core::String& name, const Core::String& path);
  // Whether a script may save or load the file: a plain name, and not the
  // engine's own snapshot, said in a line when not.
  static bool IsScriptsFile(const char* what, const Core::String& fileName, const Core::String& path);
  // Whether a replay's request held refuses the one asked, said in a line.
  bool Refuses(Kind asked, const Core::String& path) const;
  // Whether a network game refuses a script's save or load, or a playback,
  // said in a line.
  static bool RefusesInANetworkGame(const char* what, bool networkGame, const Core::String& path);
  // Ends a recording where a recording or a playback starts: true when the
  // frames of the one that ran, or of one stopped, go to their file first.
  bool EndRecordingForAStart(bool networkGame);
  // Places a script's save or load, or a replay's start or stop, beside
  // what waits: false when a playback's stop stopped a start of its own
  // step, which never began.
  bool Place(Request asked);
  // The save or the load a leaving game asks, held aside until it is gone.
  void PlaceAside(Request asked);
  // What the leaving game asked, back where it stays after all.
  void PlaceAsideBack();
  // A game stands in for the player's from now: a save that waits is one
  // the player's game does not stand behind.
  void StandIn();
  static void SayDropped(const Request& request, const char* why);
  static void SayLevelDropped(std::int32_t index, const char* why);
  static void SayNever(const Request& held, const Request& asked);
  void SayRecordingUnwritten() const;

  Phase phase = Phase::Step;
  ReplayState replayState = ReplayState::None;
  Core::String replayName;

  Request script;
  Request replay;
  LevelChange level;

  // The replacement under way: what replaces the game (and the playback a
  // start begins), and what the leaving game asked (a load, a level
  // change), held aside.
  Kind replacedBy = Kind::Load;
  Core::String incomingPlayback;
  Request leavingScript;
  LevelChange leaving;
  // The incoming game's read: the replay state, name and request before
  // it, given back where the record proves damaged.
  ReplayState stateBeforeRead = ReplayState::None;
  Core::String nameBeforeRead;
  Request replayBeforeRead;
  // Level changes asked, counted, and the count where the step's file work
  // and the read of a record began: one asked since is the work's, or the
  // record's Load hooks'.
  std::uint32_t levelAsks = 0;
  std::uint32_t levelAsksAtTake = 0;
  std::uint32_t levelAsksAtRead = 0;
};

}  // namespace Vantrel
