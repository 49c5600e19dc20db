#pragma once

#include <cstddef>
#include <cstdint>

#include "Core_String.h"

// Every bound a script or a peer meets: the lengths, counts, durations and
// bytes the engine keeps or works by at their asking, and the sizes and
// versions of the saved game a script loads. Each is many times what any
// game's own use of its kind needs and small beside what the engine spends
// at the bound. The code and its tests read them from here; a class whose
// constant names one defines it from here.
namespace Core {

// Lengths. A script that gives a longer string is refused in one line; a
// peer's is cut to its bound, said once a session. A kept string costs more
// than its bytes: a text is laid out again at every draw, into about 120
// bytes of mesh a byte, and a name is kept twice, by its object and by its
// layer's index of names.

// A name: an object's, a layer's, a level's, a viewport's, an animation's, a
// control's, a managed object's, a player's, a group's, a session's, the
// window's title, and a base name a host sends, which names no object past
// it. The game's longest are about 30 bytes.
constexpr std::size_t MaxNameLength = 256;

// A text shown or sent: a text object's string, a control's caption, a text
// message. Four pages of 50 lines of 80 characters; the game's longest, an
// intro page, is 130 bytes. Laid out, one is 2 MB of mesh and a few tenths
// of a millisecond of every drawn pass.
constexpr std::size_t MaxTextLength = 16384;

// A file's name or path as a script or a peer gives it: the system's own
// bound on a path.
constexpr std::size_t MaxPathLength = 4096;

// Script source compiled at once (a script file, loadstring, load): the
// compiler's work grows with the square of a chain of `or` terms, and at
// this length the worst chain compiles in about a tenth of a second; the
// engine's scripts are a few kilobytes.
constexpr std::size_t MaxScriptChunkBytes = 32u * 1024u;

// Cuts `text` to its first `length` bytes; true when it was longer.
inline bool CutToLength(String& text, std::size_t length) {
  if (text.size() <= length) return false;
  text.resize(length);
  return true;
}

// Counts.

// Lua instructions one script entry runs: 0.05 to 0.15 s of the costliest
// counted work.
constexpr std::int64_t ScriptInstructionBudget = 10000000;
// Script entries nested inside one another: each holds up to 100 KB of the
// main thread's 8 MB stack, and a script's own work nests three or four deep.
constexpr int EntryDepthLimit = 32;
// Pattern items one match nests in (Lua_StringPatterns.cpp): each optional
// item, repetition and capture holds a frame of the matcher's C stack while
// the rest of the pattern is tried after it, so a long pattern of them would
// take the main thread's stack; a deeper one is "pattern too complex". As
// deep as Lua nests its own C calls, and far past the few items a game's
// patterns nest.
constexpr int MaxPatternDepth = 200;
// Owner links in one chain (Vantrel_ManagedObjects.h): each holds about
// 1.4 KB of stack while it is copied; scripts' owners are a link or two deep.
constexpr int OwnerChainLimit = 16;
// Full collections made before a new script once the heap is over half its
// limit: four walks of a full heap take about a tenth of a second.
constexpr int ScriptCollectionRounds = 4;
// Results one script asks of another's function: no more than a C call may
// leave on a stack.
constexpr std::int64_t MostObjectFunctionResults = 200;
// Values one call of unpack returns: as many as a C call may leave on the
// stack (Lua's LUAI_MAXCSTACK), so that a longer range is the library's
// "too many results to unpack", never a push past the stack.
constexpr int MostUnpackedValues = 8000;
// Links in a chain of supports (Vantrel::GameObject::Mount): each pose
// change carries down the chain a call per link, and a saved record nests
// one object's record inside the last at each link, far inside
// MaxObjectDepth; the game's own mounts are a link deep.
constexpr int MountChainLimit = 32;
// Players of a network game a script hosts: each is a connection the host
// serves and a roll every member keeps; a game of this engine has a handful.
constexpr std::int32_t MostScriptPlayers = 64;
// The last slot of a layer's static circles and of its static segments:
// each kind's collision ids, its base plus the slot, fill the kind's range.
constexpr std::int32_t LastStaticCircleSlot = 2999;
constexpr std::int32_t LastStaticLineSegmentSlot = 2999;
// The level builders' grid cell, whatever a script asks for.
constexpr int ScriptCellSize = 100;
// The side of a grid a script sets: 128 cells of a few hundred bytes a row
// and a column (2 MB), six times the widest level's.
constexpr std::int32_t LongestScriptGridSide = 128 * ScriptCellSize;
// What one collision step spends on crowds of dynamic objects, all its
// layers together. A pair of boxes handed to the narrow phase takes 1 to 15
// microseconds, a pair of bodies 12 to 16 with its contact, a moved object's
// sweep against a static shape 0.1 to 0.5 over a step of one sub-step and
// ten times that over the most sub-steps.
// - What an object rests on is never cut: a pair one of whose objects
//   overlaps fewer than CrowdedPairs others is handed to the narrow phase
//   in every step, and a moved object near fewer than CrowdedStatics static
//   shapes, each counted once however many cells list it, is swept against
//   every one, whatever the step's total. A body of a pile, a bucket or a
//   platform of thousands overlaps at most 25 others, a box of two thousand
//   moving about 1,000 by 600 units as many, and the pairs of two such
//   objects each overlapping CrowdedPairs others or more number at most 80
//   a step; a body of side 40 on a floor of one-unit segments and as many
//   circles comes near 128 statics.
// - Only crowds share: the pairs of two objects each overlapping
//   CrowdedPairs others or more share MaxCrowdedPairs, and the objects near
//   CrowdedStatics statics or more share MaxStaticSweeps, those near the
//   fewest served whole first. An object is counted up to CrowdedPairs
//   overlaps and CrowdedStatics statics, so a stacked crowd of n moving
//   objects costs about n times CrowdedPairs meetings rather than all its
//   pairs: a thousand stacked moving boxes take about 2.5 ms a step, three
//   thousand 3.5 (Collision_CrowdedCell_bench).
// - The object limit bounds the rest. Its dearest step, each of the 3,209
//   boxes it counts overlapping CrowdedPairs - 1 others and near
//   CrowdedStatics - 1 statics, takes about 0.15 s on one core of a 2.1 GHz
//   EPYC while they creep a unit a step, so that a pass of four such steps
//   stays within a second, and 1.1 s when every box is driven 17 units a
//   step across its statics, the most sub-steps a step takes (the
//   ObjectLimit rows of Collision_CrowdedCell_bench).
// The game's own levels hand on at most 393 pairs and sweep at most 58
// statics a step. What a crowd leaves untested its layer says once.
constexpr std::int32_t CrowdedPairs = 20;
constexpr std::int64_t MaxCrowdedPairs = 1 << 11;
constexpr std::int64_t MaxStaticSweeps = 1 << 14;
constexpr std::int32_t CrowdedStatics = 160;
// Sweeps of a physics solve's rows: far past where a pile converges, and
// short of where one step takes minutes.
constexpr std::uint32_t MaximumAccuracy = 10000;
// Rows a physics solve sweeps, times its sweeps: a solve of more rows sweeps
// them fewer times than the accuracy asks, at least once, said once. A row
// sweep takes at most about 5 ns, so a solve stays within about 10 ms
// whatever the accuracy; at the game's accuracy the game's own levels sweep
// at most 48,600 and a pile of a thousand bodies about 1.2 million.
constexpr std::int64_t MaxSolveRowSweeps = std::int64_t{1} << 21;
// Collision sub-steps an object's refresh takes: each sweeps the object
// against everything on its path, so more would stall a step.
constexpr std::int32_t MaximumInterpolationValue = 1000;
// Sessions a client lists from announcements: a flood of forged ones stops
// here.
constexpr std::size_t MaxAnnouncements = 32;
// Connections a host keeps beyond its player limit, for joins in progress.
constexpr std::int32_t SpareConnections = 4;
// Groups the clients of one host make, all together.
constexpr std::size_t MaxGroups = 256;

// Bytes.

// A script's heap: every script of the one state.
constexpr std::size_t ScriptMemoryLimit = 64u * 1024u * 1024u;
// The engine objects scripts made and that are alive, by the bytes counted
// for each: 32,768 copies of a plain sprite, about 110 MB of the process.
constexpr std::size_t ObjectMemoryLimit = 128u * 1024u * 1024u;
// What one object scripts made is counted for beside its particles, its
// text, its collision object and its body: a plain sprite's copy takes about
// 2.3 KB of the process, and the rest leaves room for the names and links
// copies carry. A static shape a script adds to a layer counts the same. A
// collision object counts for what its lists and result records hold, some
// 40 KB for a box.
constexpr std::size_t BytesPerObject = 4096;
// What a rigid body, its forces and its kept contacts take beside: a copied
// box's body takes about 21 KB of the process.
constexpr std::size_t BytesPerBody = 24u * 1024u;
// A message on the wire, its header included: nothing the engine sends
// comes near it, so a longer one is a broken or hostile peer.
constexpr std::int32_t MaxFrameSize = 1 << 20;

// Durations.

// CPU seconds one script entry runs: ten times a whole instruction budget
// of the costliest work, so the budget, not this, ends a counted script.
constexpr double ScriptCpuTimeLimit = 2.0;
// CPU seconds of all a step's script entries: fifteen steps' time, so four
// steps of a pass hold the game a second at most.
constexpr double StepCpuBudget = 0.25;
// CPU seconds of what one pass runs at scripts' asking, their saves', loads'
// and builds' own work included: the game draws again within about a second.
constexpr double PassCpuBudget = 1.0;
// What the watchdog lets the main thread spend, in CPU seconds, once the
// game is asked to end from outside (a signal, a lost display; OS_Events.h)
// before it ends the process where it stands. The pass under way: its
// scripts' budget and a second for the engine's own steps and drawing. The
// exit, from the main loop's end to the process's: its scripts' budgets,
// two passes' at most (the return to the player's game where a playback
// runs, and the exit's own hooks and saves), and a second for the engine's
// own work (the save's record and file, the level unloaded, the engines, the
// display and the sound let go; the game's own exit spends 0.02 s of CPU
// time, 0.2 s under valgrind, and a load's record, end of the game and read
// about half a second at the object limit).
constexpr double EndingPassCpuBound = PassCpuBudget + 1.0;
constexpr double ExitCpuBound = 2 * PassCpuBudget + 1.0;
// Seconds of a particle system's warm-up a script asks for: a minute of
// updates, so that no number stalls a pass for hours.
constexpr float LongestScriptWarmUp = 60.0f;
// The slowest locked frame rate a script sets, in frames a second: the game
// draws again within a second whatever it asks.
constexpr double SlowestScriptFrameRate = 1.0;
// Milliseconds a peer has to finish what the other side waits for: a
// joiner's wait for the host's answer to its join, a synchronous receive or
// whole-frame send, a frame half received on a watched stream, and a new
// connection's join request, sent whole, at the host. One bound, so that a
// host never drops a joiner that is still waiting for it.
constexpr std::int32_t TransferTimeoutMs = 5000;

// The saved game.

// The largest saved game a load reads and a save writes: ten times what the
// fullest level of the game saves to (800 KB), so a file beyond it is no
// saved game and is refused by its size, before a byte of it is read.
constexpr std::uint64_t MaxSavedGameBytes = std::uint64_t{8} << 20;
// The largest replay data file, hours of play: a recording stops when it
// reaches it, and a file beyond it is refused unread.
constexpr std::uint64_t MaxReplayDataBytes = std::uint64_t{16} << 20;
// Objects whose data lies inside another's, nested in a saved file
// (Core::File::ReadObject): reading recurses once a level, some hundreds of
// bytes of stack each; no saved tree comes near, while a crafted file of
// tens of thousands of nested groups would overflow the stack. A deeper one
// fails the load.
constexpr int MaxObjectDepth = 512;
// The versions of a saved game's records, which a load reads both of. A
// record of the first holds an owner's managed objects in place, one after
// the other, and its load reads back as many as the owner's script makes
// again at its start; the second, which a save writes, lists them
// (Vantrel::ManagedObjects::Save).
constexpr std::int32_t FirstRecordVersion = 1;
constexpr std::int32_t ListedManagedObjectsVersion = 2;

}  // namespace Core
