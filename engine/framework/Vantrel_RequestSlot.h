#pragma once

#include <cstdint>

#include "Core_String.h"

namespace Vantrel {

// What scripts, tools and the player ask of the game's next step, and which
// of them runs where two meet in it. A request acts on the game it was asked
// in: a step runs at most one script's save or load, then at most one
// replay's own request (a recording's start snapshot, a stopped recording's
// frames, a playback's start, the return to the player's game), so that a
// save asked beside a replay's request holds the game both were asked in. A
// load and a replay's request that starts or ends a game never share a step:
// the one asked later is refused, or the load asked first is dropped, in a
// line. Where two requests meet, Meet names the outcome (the table in
// Vantrel_RequestSlot.cpp); nothing is dropped without a line.
//
// The slot also knows whether the player's game waits in the pre-playback
// snapshot: from the step a playback begins from the player's game until
// the step its last follower returns there. A save asked meanwhile is the
// replay's: its hooks run as they did in the recording, and no file of the
// player's is written.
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
    // Both run: the script's save or load first, then the replay's request.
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
  };
  static Meeting Meet(Kind held, Kind asked);

  // One request: its kind, the path its line names (a save's or a load's
  // file, a replay's data file) and a replay's plain name.
  struct Request {
    Kind kind = Kind::None;
    Core::String path;
    Core::String replayName;
  };
  // A step's requests, in the order it runs them: a stopped recording's
  // frames first, then the script's save or load, then the replay's own.
  struct Step {
    Request script;
    Request replay;
  };

  // Whether the request would be refused beside those that wait, said in
  // its line when it would: the caller asks before it changes anything for
  // the request.
  bool Refuses(Kind asked, const Core::String& path) const;
  // Places the request beside those that wait, saying the line of any it
  // drops. A save asked while the player's game waits in its snapshot is
  // the replay's. Answers false when it was refused (Refuses).
  bool Ask(Kind asked, const Core::String& path, const Core::String& replayName = {});
  // A playback's stop: false when it stopped a start of its own step, which
  // never began (in a line).
  bool AskPlaybackEnd(const Core::String& dataPath);
  // A recording's stop: false when the frames must go to their file at
  // once, another replay request holding the step; a recording stopped in
  // the step it started writes them after its start snapshot.
  bool AskFramesWrite(const Core::String& dataPath, const Core::String& replayName);

  bool IsEmpty() const { return script.kind == Kind::None && replay.kind == Kind::None; }
  const Request& GetScriptRequest() const { return script; }
  const Request& GetReplayRequest() const { return replay; }
  // Whether a stopped recording's frames waited, which the caller then
  // writes at once.
  bool TakeFramesWrite();
  // Takes the requests off before their work runs: what that work's scripts
  // ask for is for a later step.
  Step Take();
  // What the game's exit does with the requests that wait: a save of the
  // player's and a stopped recording's frames are written, and every other
  // request is dropped in a line.
  Step TakeAtExit();

  bool IsPlayerGameKept() const { return playerGameKept; }
  void KeepPlayerGame() { playerGameKept = true; }
  void PlayerGameBack() { playerGameKept = false; }

 private:
  void SayDropped(const Request& request, const char* why) const;
  Request& HolderOf(Kind kind) { return IsScripts(kind) ? script : replay; }
  static bool IsScripts(Kind kind) { return kind == Kind::Save || kind == Kind::ReplaySave || kind == Kind::Load; }

  Request script;
  Request replay;
  bool playerGameKept = false;
};

}  // namespace Vantrel
