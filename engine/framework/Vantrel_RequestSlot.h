#pragma once

#include <cstdint>

#include "Core_String.h"

namespace Vantrel {

// What scripts, tools and the player ask of the game's steps, and what each
// step does with it. The slot holds the requests that wait (a script's save
// or load, a replay's own request, a level change) and the state they are
// refused by: whether a recording or a playback runs, and whether the
// player's game waits in the pre-playback snapshot. It decides where two
// requests meet (Meet, the table in Vantrel_RequestSlot.cpp) and answers
// what the next step writes, saves, loads and builds (Plan); the game only
// carries that out. Nothing is refused or dropped without a line, but for a
// level change that another asked for the same step replaces (below).
//
// A step runs, in this order: a stopped recording's frames to their file,
// at most one script's save or load, at most one replay's own request (a
// recording's start snapshot, a playback's start, the return to the
// player's game), then the level change. A save asked beside a replay's
// request so holds the game both were asked in. A load and a replay's
// request that starts or ends a game never share a step: the one asked
// later is refused, or the load asked first is dropped, in a line.
//
// Of two level changes asked for one step the later takes the place of the
// earlier, the one exception to the lines: game code asks for the level it
// means last. The step's change is taken once the outgoing level's OnEnd
// hooks have run, so one they ask takes its place; one the level's builder
// or the new level's OnStart asks is dropped in a line.
//
// Until a recording's start snapshot is saved, a recording or a playback
// asked in its step (by a save's hooks, the snapshot's own) is refused in a
// line: it would end that recording before its start is written. A stop
// asked there writes its frames once, right after the snapshot.
//
// A request acts on the game it was asked in, and one a hook asks for on
// the game whose hook ran. A step that loads (a script's load, a playback's
// start, the return to the player's game) replaces the running game: from
// the step's start until that game's record is made and its level ended,
// what the running game asks (its save's hooks, its record's, its OnEnd) is
// the leaving game's. Its save is written from the record the replacement
// made of it just before its end; a replay's game writes none, in a line. A
// load or a level change it asked goes in a line, and a recording or a
// playback it asks for is refused in one. What the incoming game's Load
// hooks ask is the incoming game's: a level change they ask comes after the
// one its record holds, which goes in a line. Where that game's record
// proves damaged, what they asked goes in a line with it. A replacement
// that does not happen (a playback refused before its start is loaded, a
// file refused unread) leaves what the running game asked meanwhile for the
// next step.
//
// From the step a playback begins from the player's game until the step
// its last follower returns there, the player's game waits in the
// pre-playback snapshot: a save asked meanwhile is the replay's, its hooks
// run as they did in the recording, and no file of the player's is written.
//
// At the game's exit a save that waits and a stopped recording's frames are
// written, a level change that waits goes without a line (nothing is lost:
// the game ends there), and every other request is dropped in a line. What
// the exit's hooks ask is the ending game's: a save and a stop's frames are
// written after the hooks, and every other request is dropped in a line.
//
// A network game's saves and loads are refused in a line: its objects are
// its peers' as well, and a saved game holds and loads one machine's side.
class RequestSlot {
 public:
  enum class Kind : std::uint8_t {
    None,
    // A script's save, of the player's game into the player's file.
    Save,
    // A save a replay's game asks for: its hooks run, nothing is written.
    ReplaySave,
    Load,
    // A recording's start snapshot.
    RecordingStart,
    // The frames of a stopped recording, to their file.
    FramesWrite,
    PlaybackStart,
    // The return to the player's game from the pre-playback snapshot.
    PlaybackEnd,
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
    // A playback asked for where a playback's return waits: it follows the
    // one that ends, and the player's game stays in its snapshot.
    Follows,
    // A playback's stop asked where its start waits: a playback from the
    // player's game never begins, in a line; one from a replay's game
    // returns to the player's game instead.
    Stops,
    // The two cannot wait together: the state the slot holds refuses the
    // later first. Refused, in a line of its own, should it ever be asked.
    Never,
  };
  static Meeting Meet(Kind held, Kind asked);

  // What replaces the running game in a step that loads.
  enum class Replacement : std::uint8_t { Load, PlaybackStart, Return };

  struct Request {
    Kind kind = Kind::None;
    // The file its line names: a save's or a load's, a replay's data file.
    Core::String path;
    // A replay's plain name.
    Core::String replayName;
  };

  // What a step does with the requests it takes, in its order.
  struct Plan {
    // A stopped recording's frames to their file.
    bool writeFrames = false;
    // The script's save, and whether it is a replay's, which runs its hooks
    // and writes nothing.
    Core::String save;
    bool replaysSave = false;
    // The replay's own request (RecordingStart, PlaybackStart, PlaybackEnd)
    // and the replay it names.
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
    // the file work is done: that work may drop the change or ask another.
    bool build = false;

    bool Saves() const { return !save.empty() || !snapshot.empty(); }
    bool Loads() const { return !load.empty(); }
    bool IsEmpty() const { return !writeFrames && !Saves() && !Loads() && replay == Kind::None && !build; }
    Replacement ReplacedBy() const;
  };

  // The save folder's files, as engine paths. The pre-playback snapshot is
  // the engine's own, no saved game of the player's: scripts may neither
  // save nor load it.
  static constexpr const char* PrePlaybackSnapshot = "gameSaved_OnReplayStart";
  static Core::String SaveFolderPath(const Core::String& fileName);
  static Core::String ReplayDataPath(const Core::String& name);
  static Core::String StartSnapshotPath(const Core::String& name);
  static Core::String PrePlaybackPath();

  // The requests. Names are plain file names in the save folder: an empty
  // name, one with a separator or a zero byte, "." or ".." is refused in a
  // line, as a save or a load of the engine's own snapshot is, or one asked
  // in a network game. Each says the line of any request it refuses or
  // drops.
  void AskSave(const Core::String& fileName, bool networkGame);
  void AskLoad(const Core::String& fileName, bool networkGame);
  // `index` is one of the game's levels.
  void AskLevel(std::int32_t index);
  // A recording's or a playback's start. Started means it runs from now;
  // AfterFrames that the frames of the recording that ran or stopped
  // before it go to their file first, at once. A network game's runs
  // without a request of any step.
  enum class Start : std::uint8_t { Refused, Started, AfterFrames };
  Start AskRecordingStart(const Core::String& name, bool networkGame);
  Start AskPlaybackStart(const Core::String& name, bool networkGame);
  // A running recording's stop: true when its frames go to their file at
  // once; otherwise they wait for the next step, or for the start snapshot
  // of a recording stopped in the step it started.
  bool AskRecordingStop(const Core::String& replayName, bool networkGame);
  // A running playback's stop: true when the return to the player's game
  // is asked for the next step (false for none running, a network game, or
  // a playback stopped in the step it was asked for, which never began).
  bool AskPlaybackStop(const Core::String& replayName, bool networkGame);

  bool IsRecording() const { return recording; }
  // A playback was asked for, or runs.
  bool IsPlayingBack() const { return playingBack; }
  // A playback's frames feed the steps: one asked for from the player's
  // game plays nothing until the step that starts it.
  bool IsPlaybackRunning() const {
    return playingBack && (replay.kind != Kind::PlaybackStart || playerGameKept);
  }
  bool IsPlayerGameKept() const { return playerGameKept; }
  bool IsLevelChangePending() const { return levelChangePending; }
  std::int32_t GetRequestedLevelIndex() const { return requestedLevelIndex; }
  // The level change the game's values put back hold, and the one a
  // teardown leaves: none.
  void SetLevelChange(bool pending, std::int32_t index);
  void ClearLevelChange() { levelChangePending = false; }
  // The level change a record being read holds (a load, a put-back): one
  // the record's Load hooks asked before it is read keeps its place.
  void ReadLevelChange(bool pending, std::int32_t index);
  // The index the step's level change builds, taken once the outgoing
  // level has ended. Until LevelBuilt, after the new level's OnStart, a
  // level change asked is dropped in a line; its index stays the requested
  // one, as the game's values show it.
  std::int32_t TakeLevelChange();
  void LevelBuilt() { buildingLevel = false; }

  // The step. Peek answers what the next step does; Take takes it, and
  // from then on what the work's scripts ask is for a later step. A step
  // that loads begins its replacement there. FinishStep ends the step's
  // file work: a recording's start it saved, and a replacement that did
  // not happen.
  bool HasFileRequests() const { return script.kind != Kind::None || replay.kind != Kind::None; }
  Plan Peek() const;
  Plan Take();
  void FinishStep();

  // A replacement of the running game (a load, a playback's start, the
  // return), as the load runs it. BeginReplacing (nothing when the step
  // began it) makes what waits and what is asked from now the leaving
  // game's. Replaced, once the leaving game's record is made and its level
  // ended, says the lines of what it asked that goes with it and answers
  // its save, which the caller writes from that record; what is asked from
  // then on is the incoming game's. ReadFailed drops, in lines, what the
  // incoming game's hooks asked when its record proves damaged, before the
  // leaving game is put back or its level built again.
  void BeginReplacing(Replacement by);
  Request Replaced();
  void ReadFailed();
  static const char* NameOf(Replacement by);

  // A playback ends where its start is refused (a first one's), or where
  // a following one's start leaves no replay's game to go on with.
  void EndPlayback();
  // The playbacks have ended, and the game that runs is the player's.
  void PlayerGameBack();
  // A load ends the running recording: true when its frames go to their
  // file now. A recording whose start snapshot could not be saved ends with
  // nothing of it written.
  bool EndRecordingAtLoad(bool networkGame);
  void EndRecording() { recording = false; }

  // The game's exit: what waits, as the exit carries it out (frames and a
  // save of the player's), every other request dropped in a line and a
  // level change without one. From the first call on, what the exit's
  // hooks ask is the ending game's; the exit takes it again after them.
  Plan TakeAtExit();

  // A replay's save runs its hooks and writes no file, in this line.
  static void SayReplaySaveNotWritten(const Core::String& path);

 private:
  // The one request of each holder kind, the later meeting the earlier.
  Request& HolderOf(Kind kind) { return IsScripts(kind) ? script : replay; }
  static bool IsScripts(Kind kind) { return kind == Kind::Save || kind == Kind::ReplaySave || kind == Kind::Load; }
  // Whether a name is a plain file name of the save folder, said in a line
  // when it is not.
  static bool IsPlainName(const char* what, const Core::String& name, const Core::String& path);
  // Whether a script may save or load the file: a plain name, and not the
  // engine's own snapshot, said in a line when not.
  static bool IsScriptsFile(const char* what, const Core::String& fileName, const Core::String& path);
  // Whether a replay's request held refuses the one asked, said in a line.
  bool Refuses(Kind asked, const Core::String& path) const;
  // Whether the exit, a replacement or a recording's start under way
  // refuses a replay's request, said in a line.
  bool RefusesUnderWay(Kind asked, const Core::String& path) const;
  // Whether a network game refuses a script's save or load, said in a line.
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
  static void SayDropped(const Request& request, const char* why);
  static void SayLevelDropped(std::int32_t index, const char* why);
  static void SayNever(const Request& held, const Request& asked);

  Request script;
  Request replay;
  bool levelChangePending = false;
  std::int32_t requestedLevelIndex = 0;
  // A level change runs, from its Take until the new level has started.
  bool buildingLevel = false;
  bool recording = false;
  bool playingBack = false;
  bool playerGameKept = false;

  // A replacement under way: what replaces the game, whether the leaving
  // game is a replay's, and what it asked (a save or a load, a level
  // change), held aside.
  bool replacing = false;
  Replacement replacedBy = Replacement::Load;
  bool leavingIsReplays = false;
  Request leavingScript;
  bool leavingLevelChange = false;
  std::int32_t leavingLevelIndex = 0;
  // The incoming game's read: the state before it, given back where the
  // record proves damaged, and the replay request that waited through it.
  bool keptBeforeRead = false;
  bool recordingBeforeRead = false;
  bool playingBackBeforeRead = false;
  Request replayBeforeRead;
  // Whether a level change was asked since the read of a record began
  // (Replaced, ReadFailed): while the read runs, its Load hooks asked it.
  bool levelAskedInRead = false;
  // The step saves a recording's start snapshot, from its Take until
  // FinishStep.
  bool savingRecordingStart = false;
  // The exit has begun.
  bool ending = false;
};

}  // namespace Vantrel
