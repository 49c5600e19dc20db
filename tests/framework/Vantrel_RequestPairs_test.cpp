// Requests that meet in one step: what runs in it, what runs after, which
// lines are said and which game each request acts on. Each game carries its
// own marker in its title, which a saved game holds: the player's game, the
// replays' and the saved game a load brings in. A probe in every game's
// level asks for requests from its hooks (its record's save and load, its
// OnEnd), from the level's build and OnStart and from the game's
// OnShutdown, as a level's script would.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Engine_Application.h"
#include "LoopbackSocket.h"
#include "OS_Socket.h"
#include "SaveFolderTest.h"

namespace FrameworkTest {
namespace RequestPairs {

// The title each game carries.
constexpr const char* Player = "marker-player";
constexpr const char* Replay = "marker-replay";
constexpr const char* Second = "marker-second";
constexpr const char* Loaded = "marker-loaded";
// A file expected there, whatever it holds; and one expected absent.
constexpr const char* Present = "";
constexpr const char* Absent = nullptr;

constexpr const char* Snapshot = "gameSaved_OnReplayStart";

// What a row asks, in its order, in one step.
enum class Ask {
  Save,
  Load,
  // A load of a saved game whose record holds a level change to level 1,
  // and of the second replay's damaged start.
  LoadLevelChange,
  LoadDamaged,
  Level,
  FirstLevel,
  Restart,
  RecordingStart,
  RecordingStop,
  PlaybackStart,
  // A playback of the second replay, of one whose data is missing, of one
  // whose start snapshot is missing and of one whose data is damaged.
  SecondPlayback,
  MissingPlayback,
  StartlessPlayback,
  DamagedPlayback,
  PlaybackStop,
  // A playback whose start snapshot is damaged past its first checks, and
  // one whose start is refused unread.
  DamagedStartPlayback,
  UnreadStartPlayback,
  // A save under another name than Save's.
  SaveOther,
  SaveSnapshotName,
  LoadSnapshotName,
  // The pre-playback snapshot taken away from the save folder, and cut
  // short.
  SnapshotRemoved,
  SnapshotDamaged,
  // A load of a folder in the save folder.
  LoadFolder,
  // The game ends: only last in a row.
  Exit,
};

// What runs before the row's step: nothing, a recording of three steps, the
// replay's playback, begun, or a network game this game hosts.
enum class Before { Player, Recording, Playback, Network };

struct File {
  const char* name;
  // The marker it holds, Present or Absent.
  const char* holds;
};

// Where a request is asked from: the probe's record being saved or loaded,
// its OnEnd, the level's build and its OnStart, the game's OnShutdown.
enum class Hook { Save, Load, End, Build, Start, Shutdown };

// A request the hook asks the first time it runs in the game of that marker.
struct HookAsk {
  Hook hook;
  const char* game;
  Ask ask;
};

struct Row {
  const char* what;
  Before before;
  std::vector<Ask> asks;
  // The game's marker after the step, and once every playback has ended;
  // null where the game has ended.
  const char* afterStep;
  const char* atEnd;
  // The lines said, by their text up to the path.
  std::vector<const char*> lines;
  std::vector<File> files;
  // The level index after the step, and the levels the step built; -1
  // where the row does not look.
  int level = -1;
  int builds = -1;
  // What the hooks ask, from the row's step on.
  std::vector<HookAsk> hooks = {};
  // The level index once every request has run; -1 where the row does not
  // look.
  int levelAtEnd = -1;
};

const char* const SaveDropped = "Save dropped, a save or a load asked after it for the same step takes its place: ";
const char* const LoadDropped = "Load dropped, a save or a load asked after it for the same step takes its place: ";
const char* const LoadDroppedForReplay =
    "Load dropped, a recording or a playback asked after it for the same step starts or ends a game there: ";
const char* const LoadRefused =
    "Load refused, a recording or a playback asked before it for the same step starts or ends a game there: ";
const char* const LevelDroppedForLoad = "Level change dropped, a load in the same step replaces the game it was asked in";
const char* const LevelDroppedForPlayback =
    "Level change dropped, a playback's start in the same step replaces the game it was asked in";
const char* const LevelDroppedForReturn =
    "Level change dropped, the return from a playback in the same step replaces the game it was asked in";
const char* const PlaybackRefused =
    "Replay playback refused, a replay asked for before it for the same step starts or ends there: ";
const char* const RecordingRefused =
    "Replay recording refused, a replay asked for before it for the same step starts or ends there: ";
const char* const RecordingRefusedInPlayback = "Replay recording refused, a playback runs: ";
const char* const NeverBegan = "Replay playback stopped in the step it was asked for, before it began: ";
const char* const EmptyRecording = "Replay recording ended with no frame to play back: ";
const char* const ReplaySaveNotWritten =
    "Save not written, a replay's scripts asked for it, and the player's file stays as it was: ";
const char* const SaveRefusedName = "Save refused, the name is the engine's own, for the game a playback returns to: ";
const char* const LoadRefusedName = "Load refused, the name is the engine's own, for the game a playback returns to: ";
const char* const DataMissing = "Replay playback refused, its data file is missing: ";
const char* const StartMissing = "Replay playback refused, its start snapshot is missing: ";
const char* const DataDamaged = "Replay refused, its data file is damaged: ";
const char* const LoadAtExit = "Load dropped, the game ends before its step: ";
const char* const LevelAtExit = "Level change dropped, the game ends before its step: ";
const char* const PlaybackAtExit = "Replay playback dropped, the game ends before its step: ";
const char* const RecordingAtExit = "Replay recording dropped, the game ends before its step: ";
const char* const SnapshotGone = "Replay playback ended, and the game it began from is gone from the save folder: ";
const char* const ReturnAtExit = "Replay playback's return dropped, the game ends before its step: ";
const char* const LoadGoesWithLoad = "Load dropped, a load in the same step replaces the game it was asked in: ";
const char* const LoadGoesWithPlayback =
    "Load dropped, a playback's start in the same step replaces the game it was asked in: ";
const char* const LoadGoesWithReturn =
    "Load dropped, the return from a playback in the same step replaces the game it was asked in: ";
const char* const PlaybackRefusedInItsStart =
    "Replay playback refused, a playback's start in the same step replaces the game it was asked in: ";
const char* const StartDamaged = "Load failed, the saved game is damaged and the game stays as it was: ";
const char* const LevelInPlaceOfTheRecords =
    "Level change dropped, the loaded game's Load hooks asked for another in its place";
const char* const LevelInALevelChange =
    "Level change dropped, a level change runs, and the new level's build and OnStart ask none";
const char* const LevelNotWhole = "Level change dropped, the saved game that asked for it did not load whole";
const char* const PlaybackRefusedInARecordingStart =
    "Replay playback refused, a recording starts in the same step, and it would end that recording before its start "
    "is saved: ";
const char* const RecordingRefusedInARecordingStart =
    "Replay recording refused, a recording starts in the same step, and it would end that recording before its "
    "start is saved: ";
const char* const StartUnread = "Load refused, the saved game is damaged: ";
const char* const AfterTheLastSave =
    "Save dropped, the exit's last save asked for it from its hooks, and the game ends there: ";
const char* const PlaybackRefusedInANetworkGame =
    "Replay playback refused, a network game runs, and a saved game holds and loads this machine's side of it "
    "alone, none of its peers': ";
const char* const RecordingUnwritten = "Replay recording ended, a network game runs, and its frames go to no file: ";
const char* const Kept = "Player's game kept, it could not be read back, and the game that runs stands in for it, "
                         "writing no save, until a load or the return of a playback brings a game back: ";
const char* const StandInSaveNotWritten =
    "Save not written, the game that runs stands in for the player's, and the player's file stays as it was: ";
const char* const RecordingRefusedInAStandIn =
    "Replay recording refused, the game that runs stands in for the player's: ";
const char* const FolderLoadRefused = "Load refused, the name is a folder in the save folder, not a saved game: ";

using A = Ask;
using B = Before;

const Row Rows[] = {
    // Two requests of the player's game.
    {"save, load", B::Player, {A::Save, A::Load}, Loaded, Loaded, {SaveDropped}, {{"s", Absent}}},
    {"load, save", B::Player, {A::Load, A::Save}, Player, Player, {LoadDropped}, {{"s", Player}}},
    {"save, level", B::Player, {A::Save, A::Level}, Player, Player, {}, {{"s", Player}}, 1},
    {"level, save", B::Player, {A::Level, A::Save}, Player, Player, {}, {{"s", Player}}, 1},
    {"load, level", B::Player, {A::Load, A::Level}, Loaded, Loaded, {LevelDroppedForLoad}, {}, 0, 0},
    {"level, load", B::Player, {A::Level, A::Load}, Loaded, Loaded, {LevelDroppedForLoad}, {}, 0, 0},
    {"save, restart", B::Player, {A::Save, A::Restart}, Player, Player, {}, {{"s", Player}}, 0, 1},
    {"load, restart", B::Player, {A::Load, A::Restart}, Loaded, Loaded, {LevelDroppedForLoad}, {}, 0, 0},
    {"save, recording", B::Player, {A::Save, A::RecordingStart}, Player, Player, {},
     {{"s", Player}, {"n_gameSaved", Player}}},
    {"recording, save", B::Player, {A::RecordingStart, A::Save}, Player, Player, {},
     {{"s", Player}, {"n_gameSaved", Player}}},
    {"load, recording", B::Player, {A::Load, A::RecordingStart}, Player, Player, {LoadDroppedForReplay},
     {{"n_gameSaved", Player}}},
    {"recording, load", B::Player, {A::RecordingStart, A::Load}, Player, Player, {LoadRefused},
     {{"n_gameSaved", Player}}},
    {"level, recording", B::Player, {A::Level, A::RecordingStart}, Player, Player, {}, {{"n_gameSaved", Player}}, 1},
    {"recording, stop", B::Player, {A::RecordingStart, A::RecordingStop}, Player, Player, {EmptyRecording},
     {{"n_gameSaved", Player}, {"n_replayData", Present}}},
    {"save, playback", B::Player, {A::Save, A::PlaybackStart}, Replay, Player, {},
     {{"s", Player}, {Snapshot, Player}}},
    {"playback, save", B::Player, {A::PlaybackStart, A::Save}, Replay, Player, {},
     {{"s", Player}, {Snapshot, Player}}},
    {"load, playback", B::Player, {A::Load, A::PlaybackStart}, Replay, Player, {LoadDroppedForReplay},
     {{Snapshot, Player}}},
    {"playback, load", B::Player, {A::PlaybackStart, A::Load}, Replay, Player, {LoadRefused}, {{Snapshot, Player}}},
    {"level, playback", B::Player, {A::Level, A::PlaybackStart}, Replay, Player, {LevelDroppedForPlayback}, {}, 0},
    {"playback, level", B::Player, {A::PlaybackStart, A::Level}, Replay, Player, {LevelDroppedForPlayback}, {}, 0},
    {"restart, playback", B::Player, {A::Restart, A::PlaybackStart}, Replay, Player, {LevelDroppedForPlayback}, {}},
    {"recording, playback", B::Player, {A::RecordingStart, A::PlaybackStart}, Player, Player, {PlaybackRefused},
     {{"n_gameSaved", Player}, {Snapshot, Absent}}},
    {"playback, recording", B::Player, {A::PlaybackStart, A::RecordingStart}, Replay, Player, {RecordingRefused},
     {{"n_gameSaved", Absent}}},
    {"playback, stop", B::Player, {A::PlaybackStart, A::PlaybackStop}, Player, Player, {NeverBegan},
     {{Snapshot, Absent}}},
    {"playback, another playback", B::Player, {A::PlaybackStart, A::SecondPlayback}, Replay, Player,
     {PlaybackRefused}, {{Snapshot, Player}}},
    {"a playback without its start", B::Player, {A::StartlessPlayback}, Player, Player, {StartMissing},
     {{Snapshot, Absent}}},
    {"save, exit", B::Player, {A::Save, A::Exit}, nullptr, nullptr, {}, {{"s", Player}}},
    {"load, exit", B::Player, {A::Load, A::Exit}, nullptr, nullptr, {LoadAtExit}, {}},
    {"level, exit", B::Player, {A::Level, A::Exit}, nullptr, nullptr, {}, {}},
    {"playback, exit", B::Player, {A::PlaybackStart, A::Exit}, nullptr, nullptr, {PlaybackAtExit},
     {{Snapshot, Absent}}},
    {"recording, exit", B::Player, {A::RecordingStart, A::Exit}, nullptr, nullptr, {RecordingAtExit},
     {{"n_gameSaved", Absent}, {"n_replayData", Absent}}},
    {"the snapshot's name saved", B::Player, {A::SaveSnapshotName}, Player, Player, {SaveRefusedName},
     {{Snapshot, Absent}}},
    {"the snapshot's name loaded", B::Player, {A::LoadSnapshotName}, Player, Player, {LoadRefusedName}, {}},
    {"a folder's name loaded", B::Player, {A::LoadFolder}, Player, Player, {FolderLoadRefused}, {}, 0, 0},
    // The triples that decide between three.
    {"save, playback, load", B::Player, {A::Save, A::PlaybackStart, A::Load}, Replay, Player, {LoadRefused},
     {{"s", Player}, {Snapshot, Player}}},
    {"load, save, playback", B::Player, {A::Load, A::Save, A::PlaybackStart}, Replay, Player, {LoadDropped},
     {{"s", Player}, {Snapshot, Player}}},
    {"save, recording, stop", B::Player, {A::Save, A::RecordingStart, A::RecordingStop}, Player, Player,
     {EmptyRecording}, {{"s", Player}, {"n_gameSaved", Player}, {"n_replayData", Present}}},
    {"save, level, playback", B::Player, {A::Save, A::Level, A::PlaybackStart}, Replay, Player,
     {LevelDroppedForPlayback}, {{"s", Player}, {Snapshot, Player}}, 0},
    {"playback, save, exit", B::Player, {A::PlaybackStart, A::Save, A::Exit}, nullptr, nullptr, {PlaybackAtExit},
     {{"s", Player}, {Snapshot, Absent}}},
    {"save, load, exit", B::Player, {A::Save, A::Load, A::Exit}, nullptr, nullptr, {SaveDropped, LoadAtExit},
     {{"s", Absent}}},
    // Beside a recording that runs.
    {"stop, save", B::Recording, {A::RecordingStop, A::Save}, Player, Player, {},
     {{"s", Player}, {"m_replayData", Present}}},
    {"stop, load", B::Recording, {A::RecordingStop, A::Load}, Loaded, Loaded, {}, {{"m_replayData", Present}}},
    {"a load while recording", B::Recording, {A::Load}, Loaded, Loaded, {}, {{"m_replayData", Present}}},
    {"stop, playback", B::Recording, {A::RecordingStop, A::PlaybackStart}, Replay, Player, {},
     {{"m_replayData", Present}, {Snapshot, Player}}},
    {"stop, exit", B::Recording, {A::RecordingStop, A::Exit}, nullptr, nullptr, {}, {{"m_replayData", Present}}},
    // The exit ends a recording still running after its last save, as a
    // load does: closing the game keeps what was recorded.
    {"an exit while recording", B::Recording, {A::Exit}, nullptr, nullptr, {}, {{"m_replayData", Present}}},
    // Inside a playback: the replay's game runs, the player's waits.
    {"a replay's save", B::Playback, {A::Save}, Replay, Player, {ReplaySaveNotWritten},
     {{"s", Absent}, {Snapshot, Player}}},
    {"stop, save", B::Playback, {A::PlaybackStop, A::Save}, Player, Player, {ReplaySaveNotWritten}, {{"s", Absent}}},
    {"save, stop", B::Playback, {A::Save, A::PlaybackStop}, Player, Player, {ReplaySaveNotWritten}, {{"s", Absent}}},
    {"stop, load", B::Playback, {A::PlaybackStop, A::Load}, Player, Player, {LoadRefused}, {}},
    {"load, stop", B::Playback, {A::Load, A::PlaybackStop}, Player, Player, {LoadDroppedForReplay}, {}},
    {"level, stop", B::Playback, {A::Level, A::PlaybackStop}, Player, Player, {LevelDroppedForReturn}, {}, 0},
    {"a second playback", B::Playback, {A::SecondPlayback}, Second, Player, {}, {{Snapshot, Player}}},
    {"stop, a second playback", B::Playback, {A::PlaybackStop, A::SecondPlayback}, Second, Player, {},
     {{Snapshot, Player}}},
    {"a second playback, stop", B::Playback, {A::SecondPlayback, A::PlaybackStop}, Player, Player, {},
     {{Snapshot, Player}}},
    {"a second playback without data", B::Playback, {A::MissingPlayback}, Replay, Player, {DataMissing},
     {{Snapshot, Player}}},
    {"a second playback without its start", B::Playback, {A::StartlessPlayback}, Replay, Player, {StartMissing},
     {{Snapshot, Player}}},
    {"a second playback of damaged data", B::Playback, {A::DamagedPlayback}, Replay, Player, {DataDamaged},
     {{Snapshot, Player}}},
    {"a recording", B::Playback, {A::RecordingStart}, Replay, Player, {RecordingRefusedInPlayback},
     {{"n_gameSaved", Absent}}},
    {"the snapshot's name saved", B::Playback, {A::SaveSnapshotName}, Replay, Player, {SaveRefusedName},
     {{Snapshot, Player}}},
    {"stop, exit", B::Playback, {A::PlaybackStop, A::Exit}, nullptr, nullptr, {}, {{"s", Player}, {Snapshot, Player}},
     -1, -1, {{Hook::Shutdown, Player, A::Save}}},
    {"a second playback, exit", B::Playback, {A::SecondPlayback, A::Exit}, nullptr, nullptr, {PlaybackAtExit},
     {{"s", Player}, {Snapshot, Player}}, -1, -1, {{Hook::Shutdown, Player, A::Save}}},
    {"a save, exit", B::Playback, {A::Save, A::Exit}, nullptr, nullptr, {ReplaySaveNotWritten},
     {{"s", Absent}, {Snapshot, Player}}},
    {"the snapshot taken away, stop", B::Playback, {A::SnapshotRemoved, A::PlaybackStop}, Replay, Replay,
     {SnapshotGone}, {}},
    // Where the player's game cannot be read back, another game stands in
    // for it and writes none of the player's files: a load brings a game
    // back; a recording is refused; a playback follows, and its end
    // returns to the snapshot, which stays as it was.
    {"the snapshot taken away, exit", B::Playback, {A::SnapshotRemoved, A::Exit}, nullptr, nullptr,
     {SnapshotGone, StandInSaveNotWritten}, {{"s", Absent}}, -1, -1, {{Hook::Shutdown, Replay, A::Save}}},
    {"the snapshot damaged, stop", B::Playback, {A::SnapshotDamaged, A::PlaybackStop}, Replay, Replay,
     {StartDamaged, Kept}, {{Snapshot, Player}}},
    {"the snapshot damaged, stop, the put-back's Load hook asks a save", B::Playback,
     {A::SnapshotDamaged, A::PlaybackStop}, Replay, Replay, {StartDamaged, Kept, StandInSaveNotWritten},
     {{"s", Absent}, {Snapshot, Player}}, -1, -1, {{Hook::Load, Replay, A::Save}}},
    {"the snapshot damaged, exit", B::Playback, {A::SnapshotDamaged, A::Exit}, nullptr, nullptr,
     {StartDamaged, Kept, StandInSaveNotWritten}, {{"s", Absent}, {Snapshot, Player}}, -1, -1,
     {{Hook::Shutdown, Replay, A::Save}}},
    {"the snapshot damaged, exit, the put-back's Load hook asks a playback and its stop", B::Playback,
     {A::SnapshotDamaged, A::Exit}, nullptr, nullptr, {StartDamaged, Kept, ReturnAtExit}, {{Snapshot, Player}}, -1,
     -1, {{Hook::Load, Replay, A::SecondPlayback}, {Hook::Load, Replay, A::PlaybackStop}}},
    {"the snapshot damaged, stop, the put-back's Load hook asks a load", B::Playback,
     {A::SnapshotDamaged, A::PlaybackStop}, Replay, Loaded, {StartDamaged, Kept}, {{"s", Loaded}}, -1, -1,
     {{Hook::Load, Replay, A::Load}, {Hook::Load, Loaded, A::Save}}},
    {"the snapshot damaged, stop, the put-back's Load hook asks a recording", B::Playback,
     {A::SnapshotDamaged, A::PlaybackStop}, Replay, Replay, {RecordingRefusedInAStandIn, StartDamaged, Kept},
     {{"n_gameSaved", Absent}}, -1, -1, {{Hook::Load, Replay, A::RecordingStart}}},
    {"the snapshot damaged, stop, the put-back's Load hook asks a playback", B::Playback,
     {A::SnapshotDamaged, A::PlaybackStop}, Replay, Second, {StartDamaged, Kept, StartDamaged, Kept},
     {{Snapshot, Player}}, -1, -1, {{Hook::Load, Replay, A::SecondPlayback}}},
    {"a second playback whose start is damaged", B::Playback, {A::DamagedStartPlayback}, Replay, Player,
     {StartDamaged}, {{Snapshot, Player}}},
    {"a second playback whose start is refused unread", B::Playback, {A::UnreadStartPlayback}, Replay, Player,
     {StartUnread}, {{Snapshot, Player}}},
    // Asked from the hooks of a save.
    {"a save's Save hook asks a save", B::Player, {A::SaveOther}, Player, Player, {}, {{"t", Player}, {"s", Player}},
     -1, -1, {{Hook::Save, Player, A::Save}}},
    {"a save's Save hook asks a load", B::Player, {A::Save}, Player, Loaded, {}, {{"s", Player}}, -1, -1,
     {{Hook::Save, Player, A::Load}}},
    {"a save's Save hook asks a level change", B::Player, {A::Save}, Player, Player, {}, {{"s", Player}}, 1, -1,
     {{Hook::Save, Player, A::Level}}},
    {"a save's Save hook asks a playback", B::Player, {A::Save}, Player, Player, {}, {{Snapshot, Player}}, -1, -1,
     {{Hook::Save, Player, A::PlaybackStart}}},
    {"a replay's save's Save hook asks a save", B::Playback, {A::SaveOther}, Replay, Player,
     {ReplaySaveNotWritten, ReplaySaveNotWritten}, {{"t", Absent}, {"s", Absent}}, -1, -1,
     {{Hook::Save, Replay, A::Save}}},
    // Asked from the hooks of a load: the leaving game's record and OnEnd,
    // the file's game's Load.
    {"a load's leaving OnEnd asks a save", B::Player, {A::Load}, Loaded, Loaded, {}, {{"s", Player}}, -1, -1,
     {{Hook::End, Player, A::Save}}},
    {"a load's leaving Save hook asks a load", B::Player, {A::Load}, Loaded, Loaded, {LoadGoesWithLoad}, {}, -1, -1,
     {{Hook::Save, Player, A::Load}}},
    {"a load's leaving OnEnd asks a level change", B::Player, {A::Load}, Loaded, Loaded, {LevelDroppedForLoad}, {},
     0, 0, {{Hook::End, Player, A::Level}}},
    {"a load's leaving OnEnd asks a playback", B::Player, {A::Load}, Loaded, Loaded,
     {"Replay playback refused, a load in the same step replaces the game it was asked in: "}, {{Snapshot, Absent}},
     -1, -1, {{Hook::End, Player, A::PlaybackStart}}},
    {"a load's Load hook asks a save", B::Player, {A::Load}, Loaded, Loaded, {}, {{"s", Loaded}}, -1, -1,
     {{Hook::Load, Loaded, A::Save}}},
    {"a load's Load hook asks a playback", B::Player, {A::Load}, Loaded, Loaded, {}, {{Snapshot, Loaded}}, -1, -1,
     {{Hook::Load, Loaded, A::PlaybackStart}}},
    {"a replay's load's leaving OnEnd asks a save", B::Playback, {A::Load}, Loaded, Player, {ReplaySaveNotWritten},
     {{"s", Absent}}, -1, -1, {{Hook::End, Replay, A::Save}}},
    {"a load's Load hook asks a level change", B::Player, {A::Load}, Loaded, Loaded, {}, {}, 1, 1,
     {{Hook::Load, Loaded, A::Level}}},
    {"a load's Load hook asks a level change where the record holds another", B::Player, {A::LoadLevelChange}, Loaded,
     Loaded, {LevelInPlaceOfTheRecords}, {}, 0, 1, {{Hook::Load, Loaded, A::FirstLevel}}},
    {"a load's Load hook asks a level change and the record proves damaged", B::Player, {A::LoadDamaged}, Player,
     Player, {LevelNotWhole, StartDamaged}, {}, 0, 0, {{Hook::Load, Second, A::Level}}},
    {"a load's Load hook asks a save and a level change", B::Player, {A::Load}, Loaded, Loaded, {}, {{"s", Loaded}},
     0, 0, {{Hook::Load, Loaded, A::Save}, {Hook::Load, Loaded, A::Level}}, 1},
    {"a load's Load hook asks a load and a level change", B::Player, {A::Load}, Loaded, Loaded, {LevelDroppedForLoad},
     {}, 0, 0, {{Hook::Load, Loaded, A::Load}, {Hook::Load, Loaded, A::Level}}, 0},
    // Beside a load or a playback whose file proves damaged once read: the
    // game they were asked in stays, and so do they.
    {"level, a load that proves damaged", B::Player, {A::Level, A::LoadDamaged}, Player, Player, {StartDamaged}, {},
     1, 1},
    {"a load that proves damaged, level", B::Player, {A::LoadDamaged, A::Level}, Player, Player, {StartDamaged}, {},
     1, 1},
    {"level, a playback whose start proves damaged", B::Player, {A::Level, A::DamagedStartPlayback}, Player, Player,
     {StartDamaged}, {{Snapshot, Player}}, 1, 1},
    {"a load that proves damaged, its leaving OnEnd asks a load", B::Player, {A::LoadDamaged}, Player, Loaded,
     {StartDamaged}, {}, -1, -1, {{Hook::End, Player, A::Load}}},
    // Asked from the hooks of a level change: the outgoing level's OnEnd,
    // the new level's build and OnStart.
    {"the ending level's OnEnd asks another level", B::Player, {A::Level}, Player, Player, {}, {}, 0, 1,
     {{Hook::End, Player, A::FirstLevel}}, 0},
    {"a level's build asks a level change", B::Player, {A::Level}, Player, Player, {LevelInALevelChange}, {}, 1, 1,
     {{Hook::Build, Player, A::FirstLevel}}, 1},
    {"a new level's OnStart asks a level change", B::Player, {A::Level}, Player, Player, {LevelInALevelChange}, {}, 1,
     1, {{Hook::Start, Player, A::FirstLevel}}, 1},
    // Asked from the hooks of a recording's start: its snapshot's Save, or
    // a save's beside it.
    {"a recording's start snapshot's Save hook asks a playback", B::Player, {A::RecordingStart}, Player, Player,
     {PlaybackRefusedInARecordingStart}, {{"n_gameSaved", Player}, {"n_replayData", Absent}, {Snapshot, Absent}}, -1,
     -1, {{Hook::Save, Player, A::PlaybackStart}}},
    {"a recording's start snapshot's Save hook asks a recording", B::Player, {A::RecordingStart}, Player, Player,
     {RecordingRefusedInARecordingStart}, {{"n_gameSaved", Player}, {"n_replayData", Absent}}, -1, -1,
     {{Hook::Save, Player, A::RecordingStart}}},
    {"a recording's start snapshot's Save hook stops it", B::Player, {A::RecordingStart}, Player, Player,
     {EmptyRecording}, {{"n_gameSaved", Player}, {"n_replayData", Present}}, -1, -1,
     {{Hook::Save, Player, A::RecordingStop}}},
    {"a save's Save hook asks a playback beside a recording's start", B::Player, {A::Save, A::RecordingStart}, Player,
     Player, {PlaybackRefusedInARecordingStart}, {{"s", Player}, {"n_gameSaved", Player}, {Snapshot, Absent}}, -1, -1,
     {{Hook::Save, Player, A::PlaybackStart}}},
    // Asked from the hooks of a playback's start: the player's game's
    // snapshot and record, its OnEnd, the replay's Load.
    {"the player's OnEnd asks a save as a playback starts", B::Player, {A::PlaybackStart}, Replay, Player, {},
     {{"s", Player}, {Snapshot, Player}}, -1, -1, {{Hook::End, Player, A::Save}}},
    {"the player's Save hook asks a save as a playback starts", B::Player, {A::PlaybackStart}, Replay, Player, {},
     {{"s", Player}, {Snapshot, Player}}, -1, -1, {{Hook::Save, Player, A::Save}}},
    {"the player's Save hook asks a load as a playback starts", B::Player, {A::PlaybackStart}, Replay, Player,
     {LoadGoesWithPlayback}, {{Snapshot, Player}}, -1, -1, {{Hook::Save, Player, A::Load}}},
    {"the player's OnEnd asks a level change as a playback starts", B::Player, {A::PlaybackStart}, Replay, Player,
     {LevelDroppedForPlayback}, {}, 0, -1, {{Hook::End, Player, A::Level}}},
    {"the player's Save hook asks a playback as a playback starts", B::Player, {A::PlaybackStart}, Replay, Player,
     {PlaybackRefusedInItsStart}, {{Snapshot, Player}}, -1, -1, {{Hook::Save, Player, A::SecondPlayback}}},
    {"the replay's Load hook asks a save as its playback starts", B::Player, {A::PlaybackStart}, Replay, Player,
     {ReplaySaveNotWritten}, {{"s", Absent}, {Snapshot, Player}}, -1, -1, {{Hook::Load, Replay, A::Save}}},
    {"the replay's Load hook asks a stop as its playback starts", B::Player, {A::PlaybackStart}, Replay, Player, {},
     {{Snapshot, Player}}, -1, -1, {{Hook::Load, Replay, A::PlaybackStop}}},
    // Asked from the hooks of a playback's end: the replay's record and
    // OnEnd, the player's game's Load.
    {"the replay's OnEnd asks a load at the return", B::Playback, {A::PlaybackStop}, Player, Player,
     {LoadGoesWithReturn}, {}, -1, -1, {{Hook::End, Replay, A::Load}}},
    {"the replay's OnEnd asks a save at the return", B::Playback, {A::PlaybackStop}, Player, Player,
     {ReplaySaveNotWritten}, {{"s", Absent}}, -1, -1, {{Hook::End, Replay, A::Save}}},
    {"the replay's Save hook asks a level change at the return", B::Playback, {A::PlaybackStop}, Player, Player,
     {LevelDroppedForReturn}, {}, 0, -1, {{Hook::Save, Replay, A::Level}}},
    {"the player's Load hook asks a save at the return", B::Playback, {A::PlaybackStop}, Player, Player, {},
     {{"s", Player}}, -1, -1, {{Hook::Load, Player, A::Save}}},
    {"the replay's OnEnd asks a save as a second playback starts", B::Playback, {A::SecondPlayback}, Second, Player,
     {ReplaySaveNotWritten}, {{"s", Absent}}, -1, -1, {{Hook::End, Replay, A::Save}}},
    // Asked from the exit's hooks.
    {"the exit's OnEnd asks a save", B::Player, {A::Exit}, nullptr, nullptr, {}, {{"s", Player}}, -1, -1,
     {{Hook::End, Player, A::Save}}},
    {"the exit's OnShutdown asks a save", B::Player, {A::Exit}, nullptr, nullptr, {}, {{"s", Player}}, -1, -1,
     {{Hook::Shutdown, Player, A::Save}}},
    {"a save, and the exit's OnEnd asks another", B::Player, {A::SaveOther, A::Exit}, nullptr, nullptr, {},
     {{"t", Player}, {"s", Player}}, -1, -1, {{Hook::End, Player, A::Save}}},
    {"the exit's OnEnd asks a load", B::Player, {A::Exit}, nullptr, nullptr, {LoadAtExit}, {}, -1, -1,
     {{Hook::End, Player, A::Load}}},
    {"the exit's OnEnd asks a level change", B::Player, {A::Exit}, nullptr, nullptr, {LevelAtExit}, {}, -1, -1,
     {{Hook::End, Player, A::Level}}},
    {"the exit's OnEnd asks a playback", B::Player, {A::Exit}, nullptr, nullptr, {PlaybackAtExit},
     {{Snapshot, Absent}}, -1, -1, {{Hook::End, Player, A::PlaybackStart}}},
    {"the exit's OnEnd stops the recording", B::Recording, {A::Exit}, nullptr, nullptr, {},
     {{"m_replayData", Present}}, -1, -1, {{Hook::End, Player, A::RecordingStop}}},
    {"the exit's OnEnd in a playback asks a save", B::Playback, {A::Exit}, nullptr, nullptr, {ReplaySaveNotWritten},
     {{"s", Absent}, {Snapshot, Player}}, -1, -1, {{Hook::End, Replay, A::Save}}},
    // A quit during a playback: the player's game comes back, and its exit
    // runs as any exit does.
    {"the exit's OnEnd in a playback, the player's, asks a save", B::Playback, {A::Exit}, nullptr, nullptr, {},
     {{"s", Player}, {Snapshot, Player}}, -1, -1, {{Hook::End, Player, A::Save}}},
    {"the exit's OnShutdown in a playback asks a save", B::Playback, {A::Exit}, nullptr, nullptr, {},
     {{"s", Player}, {Snapshot, Player}}, -1, -1, {{Hook::Shutdown, Player, A::Save}}},
    {"the player's Load hook asks a save as a quit returns from a playback", B::Playback, {A::Exit}, nullptr, nullptr,
     {}, {{"s", Player}}, -1, -1, {{Hook::Load, Player, A::Save}}},
    {"the exit's last save's Save hook asks another", B::Player, {A::Exit}, nullptr, nullptr, {AfterTheLastSave},
     {{"s", Player}, {"t", Absent}}, -1, -1, {{Hook::End, Player, A::Save}, {Hook::Save, Player, A::SaveOther}}},
    {"the exit's last save's Save hook stops the recording", B::Recording, {A::Exit}, nullptr, nullptr, {},
     {{"s", Player}, {"m_replayData", Present}}, -1, -1,
     {{Hook::End, Player, A::Save}, {Hook::Save, Player, A::RecordingStop}}},
    // In a network game: a saved game holds one machine's side of it.
    {"a playback", B::Network, {A::PlaybackStart}, Player, Player, {PlaybackRefusedInANetworkGame},
     {{Snapshot, Absent}}},
    {"recording, stop", B::Network, {A::RecordingStart, A::RecordingStop}, Player, Player, {RecordingUnwritten},
     {{"n_gameSaved", Absent}, {"n_replayData", Absent}}},
    {"recording, exit", B::Network, {A::RecordingStart, A::Exit}, nullptr, nullptr, {RecordingUnwritten},
     {{"n_gameSaved", Absent}, {"n_replayData", Absent}}},
    {"recording, another recording", B::Network, {A::RecordingStart, A::RecordingStart}, Player, Player,
     {RecordingUnwritten}, {{"n_gameSaved", Absent}, {"n_replayData", Absent}}},
};

// The row whose hooks ask, each asking once, and the asking.
struct Armed {
  const std::vector<HookAsk>* asks = nullptr;
  std::vector<bool> asked;
  std::function<void(Ask)> ask;
};
Armed armed;

void HookRan(Hook hook, const std::string& game) {
  if (!armed.asks) return;
  for (std::size_t k = 0; k < armed.asks->size(); ++k) {
    const HookAsk& hookAsk = (*armed.asks)[k];
    if (armed.asked[k] || hookAsk.hook != hook || game != hookAsk.game) continue;
    armed.asked[k] = true;
    armed.ask(hookAsk.ask);
  }
}

std::string RunningTitle() { return Vantrel::Game::GetInstance()->GetTitle().ToStdString(); }

// Its record holds the title of the game it was saved in, which it knows
// as its Load hook runs (the title is read after the level).
class RequestProbe : public Vantrel::GameObject {
  CORE_DECLARE_CLASS(RequestProbe)

 public:
  void Save(Core::File& file) override {
    GameObject::Save(file);
    file << Core::String(RunningTitle());
    HookRan(Hook::Save, RunningTitle());
  }
  void Load(Core::File& file) override {
    GameObject::Load(file);
    Core::String title;
    file >> title;
    if (!file.HasFailed()) HookRan(Hook::Load, title.ToStdString());
  }
  void OnEnd() override {
    GameObject::OnEnd();
    HookRan(Hook::End, RunningTitle());
  }
};
CORE_REGISTER_CLASS(RequestProbe, "FrameworkTest::RequestPairs::RequestProbe")

bool Holds(const Bytes& bytes, const std::string& marker) {
  return std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end()) != bytes.end();
}

class RequestPairsTest : public SaveFolderTest {
 protected:
  // The replays and the saved game every row starts from, made once: two
  // replays of 20 steps, one with each marker, and a saved game.
  void MakeKit() {
    LoggingGame& game = StartProbedPile();
    Record(game, Replay, "r");
    Record(game, Second, "q");
    game.SetTitle(Loaded);
    game.RequestSave("l");
    harness->RunPasses(2);
    game.GoToLevel(1.0);
    game.RequestSave("lc");
    harness->RunPasses(2);
    ASSERT_TRUE(harness->GetReports().empty()) << ::testing::PrintToString(harness->GetReports());
    fs::copy_file(saves / "r_replayData", saves / "nostart_replayData");
    WriteAll(saves / "bad_replayData", Bytes{0xFF, 0xFF, 0xFF, 0xFF});
    fs::copy_file(saves / "r_gameSaved", saves / "bad_gameSaved");
    // The start's last value cut off; and its first.
    fs::copy_file(saves / "q_replayData", saves / "damagedstart_replayData");
    Bytes start = ReadAll(saves / "q_gameSaved");
    WriteAll(saves / "damagedstart_gameSaved", Bytes(start.begin(), start.end() - 4));
    fs::copy_file(saves / "q_replayData", saves / "unreadstart_replayData");
    WriteAll(saves / "unreadstart_gameSaved", Bytes(start.begin(), start.begin() + 4));
    kit = saves.string() + " kit";
    fs::remove_all(kit);
    fs::copy(saves, kit);
  }

  void Record(LoggingGame& game, const char* marker, const char* name) {
    game.SetTitle(marker);
    game.ReplayRecordingStart(name);
    harness->RunPasses(21);
    game.ReplayRecordingStop();
    harness->RunPass();
  }

  // A fresh game over a fresh copy of the kit, the player's marker in its title.
  LoggingGame& StartRow() {
    harness.reset();
    harness = std::make_unique<Harness::GameHarness>();
    OS::Headless::SetExecutableSaveFolder(saves.string());
    OS::Headless::SetDataHomeDirectory(data.string());
    fs::remove_all(saves);
    fs::copy(kit, saves);
    LoggingGame& game = StartProbedPile();
    game.SetTitle(Player);
    // The probe joins its layer, whose objects a level's end ends.
    harness->RunPass();
    game.onShutdown = [] { HookRan(Hook::Shutdown, RunningTitle()); };
    return game;
  }

  LoggingGame& StartProbedPile() {
    return StartPile(
        [](Vantrel::Level& level) {
          level.GetLayer(0)->AddGameObject(ENGINE_NEW RequestProbe());
          HookRan(Hook::Build, RunningTitle());
        },
        [] { HookRan(Hook::Start, RunningTitle()); });
  }

  void TearDown() override {
    OS::SetLocalAddressOverride("");
    armed = {};
    fs::remove_all(kit);
    SaveFolderTest::TearDown();
  }

  void Do(LoggingGame& game, Ask ask) {
    switch (ask) {
      case Ask::Save:
        return game.RequestSave("s");
      case Ask::Load:
        return game.RequestLoad("l");
      case Ask::LoadLevelChange:
        return game.RequestLoad("lc");
      case Ask::LoadDamaged:
        return game.RequestLoad("damagedstart_gameSaved");
      case Ask::Level:
        return game.GoToLevel(1.0);
      case Ask::FirstLevel:
        return game.GoToLevel(0.0);
      case Ask::Restart:
        return game.RestartLevel();
      case Ask::RecordingStart:
        return game.ReplayRecordingStart("n");
      case Ask::RecordingStop:
        return game.ReplayRecordingStop();
      case Ask::PlaybackStart:
        return game.ReplayStart("r");
      case Ask::SecondPlayback:
        return game.ReplayStart("q");
      case Ask::MissingPlayback:
        return game.ReplayStart("never");
      case Ask::StartlessPlayback:
        return game.ReplayStart("nostart");
      case Ask::DamagedPlayback:
        return game.ReplayStart("bad");
      case Ask::DamagedStartPlayback:
        return game.ReplayStart("damagedstart");
      case Ask::UnreadStartPlayback:
        return game.ReplayStart("unreadstart");
      case Ask::SaveOther:
        return game.RequestSave("t");
      case Ask::PlaybackStop:
        return game.ReplayStop();
      case Ask::SaveSnapshotName:
        return game.RequestSave(Snapshot);
      case Ask::LoadSnapshotName:
        return game.RequestLoad(Snapshot);
      case Ask::SnapshotRemoved:
        fs::remove(saves / Snapshot);
        return;
      case Ask::SnapshotDamaged: {
        const Bytes snapshot = ReadAll(saves / Snapshot);
        WriteAll(saves / Snapshot, Bytes(snapshot.begin(), snapshot.end() - 4));
        return;
      }
      case Ask::LoadFolder:
        fs::create_directory(saves / "folder");
        return game.RequestLoad("folder");
      case Ask::Exit:
        return harness->Shutdown();
    }
  }

  void Prepare(LoggingGame& game, Before before) {
    if (before == Before::Network) {
      OS::SetLocalAddressOverride("127.0.0.1");
      game.SetNetworkBroadcastPort(Testing::FreeDatagramPort());
      ASSERT_TRUE(game.NetworkStart("ZEPT"));
      ASSERT_TRUE(game.HostNetworkGame("Lobby", "Host", "", 4));
      ASSERT_TRUE(game.IsNetworkGame());
    }
    if (before == Before::Recording) {
      game.ReplayRecordingStart("m");
      harness->RunPasses(3);
      ASSERT_TRUE(game.IsRecording());
    }
    if (before == Before::Playback) {
      game.ReplayStart("r");
      harness->RunPasses(2);
      ASSERT_TRUE(game.IsPlayingBack());
      ASSERT_EQ(game.GetTitle().ToStdString(), Replay);
    }
  }

  ::testing::AssertionResult RunRow(const Row& row);

  static int Builds() { return static_cast<int>(std::count(CallLog().begin(), CallLog().end(), "CreateLevel 0") +
                                                std::count(CallLog().begin(), CallLog().end(), "CreateLevel 1")); }

  fs::path kit;
};

// The row's first fault, or success.
::testing::AssertionResult RequestPairsTest::RunRow(const Row& row) {
  using ::testing::AssertionFailure;
  LoggingGame& game = StartRow();
  Prepare(game, row.before);
  if (HasFatalFailure()) return AssertionFailure() << "the row's start did not run";
  harness->ClearReports();
  CallLog().clear();
  armed = {&row.hooks, std::vector<bool>(row.hooks.size(), false), [this, &game](Ask ask) { Do(game, ask); }};
  for (const Ask ask : row.asks) Do(game, ask);
  if (row.afterStep) {
    harness->RunPass();
    if (game.GetTitle().ToStdString() != row.afterStep) {
      return AssertionFailure() << "after the step the game is " << game.GetTitle().ToStdString();
    }
    if (row.level >= 0 && game.GetCurrentLevelIndex() != row.level) {
      return AssertionFailure() << "after the step the level is " << game.GetCurrentLevelIndex();
    }
    if (row.builds >= 0 && Builds() != row.builds) return AssertionFailure() << "the step built " << Builds();
    for (int pass = 0; pass < 60 && (game.IsPlayingBack() || !game.GetPendingStep().IsEmpty()); ++pass) {
      harness->RunPass();
    }
    if (game.IsPlayingBack()) return AssertionFailure() << "a playback still runs";
    if (game.GetTitle().ToStdString() != row.atEnd) {
      return AssertionFailure() << "at the end the game is " << game.GetTitle().ToStdString();
    }
    if (row.levelAtEnd >= 0 && game.GetCurrentLevelIndex() != row.levelAtEnd) {
      return AssertionFailure() << "at the end the level is " << game.GetCurrentLevelIndex();
    }
  }
  const std::vector<std::string>& said = harness->GetReports();
  for (std::size_t k = 0; k < std::max(said.size(), row.lines.size()); ++k) {
    if (k >= said.size() || k >= row.lines.size() || said[k].rfind(row.lines[k], 0) != 0) {
      return AssertionFailure() << "line " << k << " differs: " << ::testing::PrintToString(said);
    }
  }
  for (const File& file : row.files) {
    const fs::path path = saves / file.name;
    if (!file.holds) {
      if (fs::exists(path)) return AssertionFailure() << file.name << " is there";
      continue;
    }
    if (!fs::exists(path) || !Holds(ReadAll(path), file.holds)) {
      return AssertionFailure() << file.name << " holds no " << file.holds;
    }
  }
  if (std::count(armed.asked.begin(), armed.asked.end(), false) != 0) return AssertionFailure() << "a hook never asked";
  return ::testing::AssertionSuccess();
}

TEST_F(RequestPairsTest, EachRequestActsOnTheGameItWasAskedInAndNoneGoesWithoutALine) {
  MakeKit();
  for (const Row& row : Rows) {
    const char* const before = row.before == Before::Playback    ? " (in a playback)"
                               : row.before == Before::Recording ? " (while recording)"
                               : row.before == Before::Network   ? " (in a network game)"
                                                                 : "";
    const ::testing::AssertionResult result = RunRow(row);
    armed = {};
    ASSERT_TRUE(result) << row.what << before;
  }
}

}  // namespace RequestPairs
}  // namespace FrameworkTest

namespace FrameworkTest {
namespace RequestPairs {

// A save and a level change asked together save the game before the
// change, its record holding the change still to come, and the change runs
// after it: from a step's update as from a loaded game's Load hooks.
TEST_F(RequestPairsTest, ASaveAskedWithALevelChangeHoldsTheGameBeforeTheChange) {
  MakeKit();
  // The window's size, then the current, starting and requested level
  // indices, and the change pending.
  const std::int32_t fields[] = {800, 600, 0, 0, 1};
  Bytes beforeTheChange(sizeof fields + 1, 1);
  std::memcpy(beforeTheChange.data(), fields, sizeof fields);
  for (const bool fromLoadHook : {false, true}) {
    SCOPED_TRACE(fromLoadHook ? "from a Load hook" : "from an update");
    LoggingGame& game = StartRow();
    harness->ClearReports();
    const std::vector<HookAsk> asks = {{Hook::Load, Loaded, Ask::Save}, {Hook::Load, Loaded, Ask::Level}};
    armed = {&asks, std::vector<bool>(asks.size(), false), [this, &game](Ask ask) { Do(game, ask); }};
    bool asked = false;
    game.onUpdate = [&] {
      if (asked || fromLoadHook) return;
      asked = true;
      Do(game, Ask::Save);
      Do(game, Ask::Level);
    };
    if (fromLoadHook) Do(game, Ask::Load);
    for (int pass = 0; pass < 10 && !fs::exists(saves / "s"); ++pass) harness->RunPass();
    harness->RunPasses(2);
    game.onUpdate = nullptr;
    armed = {};
    ASSERT_TRUE(harness->GetReports().empty()) << ::testing::PrintToString(harness->GetReports());
    const Bytes saved = ReadAll(saves / "s");
    ASSERT_NE(std::search(saved.begin(), saved.end(), beforeTheChange.begin(), beforeTheChange.end()), saved.end())
        << "the save holds no level 0 with the change to level 1 to come";
    ASSERT_EQ(game.GetCurrentLevelIndex(), 1);
  }
}

// Where the return could not read the player's game back, its snapshot
// stays as it was and the game that stands in writes none of the player's
// files: a playback asked then follows without a snapshot of its own, and
// its end, once the snapshot reads again, brings the player's game back,
// whose saves are the player's once more.
TEST_F(RequestPairsTest, APlaybackAfterAFailedReturnEndsInThePlayersGame) {
  MakeKit();
  LoggingGame& game = StartRow();
  Prepare(game, Before::Playback);
  ASSERT_FALSE(HasFatalFailure());
  harness->ClearReports();
  const Bytes snapshot = ReadAll(saves / Snapshot);
  WriteAll(saves / Snapshot, Bytes(snapshot.begin(), snapshot.end() - 4));
  game.ReplayStop();
  harness->RunPasses(3);
  ASSERT_EQ(game.GetTitle().ToStdString(), Replay);
  ASSERT_EQ(harness->GetReports().size(), 2u) << ::testing::PrintToString(harness->GetReports());
  EXPECT_EQ(harness->GetReports()[1].rfind(Kept, 0), 0u) << harness->GetReports()[1];
  game.RequestSave("s");
  harness->RunPasses(2);
  EXPECT_FALSE(fs::exists(saves / "s"));

  WriteAll(saves / Snapshot, snapshot);
  harness->ClearReports();
  game.ReplayStart("q");
  for (int pass = 0; pass < 60 && (game.IsPlayingBack() || !game.GetPendingStep().IsEmpty()); ++pass) {
    harness->RunPass();
  }
  EXPECT_EQ(game.GetTitle().ToStdString(), Player);
  EXPECT_EQ(ReadAll(saves / Snapshot), snapshot);
  game.RequestSave("s");
  harness->RunPasses(2);
  EXPECT_TRUE(fs::exists(saves / "s") && Holds(ReadAll(saves / "s"), Player));
  EXPECT_TRUE(harness->GetReports().empty()) << ::testing::PrintToString(harness->GetReports());
}

// "Save and quit": game code that asks for a save and the exit in one step,
// at one step a pass, leaves the quit for the main loop to take after that
// pass, with the save still waiting for the next step: the exit writes it,
// in no line.
TEST_F(RequestPairsTest, ASaveAskedWithTheExitIsWrittenAtOneStepAPass) {
  LoggingGame& game = StartPile();
  game.SetTitle(Player);
  bool asked = false;
  game.onUpdate = [&game, &asked] {
    if (asked) return;
    asked = true;
    game.RequestSave("s");
    Engine::Application::Exit();
  };
  bool quit = false;
  for (int pass = 0; pass < 5 && !quit; ++pass) quit = !harness->RunPass();
  ASSERT_TRUE(quit);
  ASSERT_FALSE(fs::exists(saves / "s"));
  harness->Shutdown();
  ASSERT_TRUE(fs::exists(saves / "s"));
  EXPECT_TRUE(Holds(ReadAll(saves / "s"), Player));
  EXPECT_TRUE(harness->GetReports().empty()) << ::testing::PrintToString(harness->GetReports());
}

// A checkpoint a replay's game code saved while it was recorded is asked
// for again as the replay plays: its hooks run, and the player's newer
// save of that name stays as it was, in a line.
TEST_F(RequestPairsTest, ACheckpointSavedDuringAPlaybackLeavesThePlayersFile) {
  LoggingGame& game = StartPile();
  game.onUpdate = [&game] {
    if (game.GetKeyboard()->IsTriggered(Input::KeyCode::Letter('S'))) game.RequestSave("auto");
  };
  game.SetTitle(Replay);
  game.ReplayRecordingStart("r");
  harness->RunPasses(2);
  harness->PressKey(Input::KeyCode::Letter('S'));
  harness->RunPass();
  harness->ReleaseAllKeys();
  harness->RunPasses(3);
  game.ReplayRecordingStop();
  harness->RunPass();
  ASSERT_TRUE(Holds(ReadAll(saves / "auto"), Replay));

  game.SetTitle(Player);
  game.RequestSave("auto");
  harness->RunPass();
  ASSERT_TRUE(Holds(ReadAll(saves / "auto"), Player));
  harness->ClearReports();
  game.ReplayStart("r");
  for (int pass = 0; pass < 20 && (game.IsPlayingBack() || !game.GetPendingStep().IsEmpty()); ++pass) {
    harness->RunPass();
  }
  EXPECT_FALSE(game.IsPlayingBack());
  EXPECT_EQ(game.GetTitle().ToStdString(), Player);
  EXPECT_TRUE(Holds(ReadAll(saves / "auto"), Player));
  // The snapshot is the engine's: no saved game of the player's to list.
  ASSERT_TRUE(fs::exists(saves / Snapshot));
  EXPECT_EQ(game.GetSavedGameNames(), std::vector<Core::String>{"auto"});
  ASSERT_EQ(harness->GetReports().size(), 1u) << ::testing::PrintToString(harness->GetReports());
  EXPECT_EQ(harness->GetReports()[0].rfind(ReplaySaveNotWritten, 0), 0u) << harness->GetReports()[0];
}

}  // namespace RequestPairs
}  // namespace FrameworkTest
