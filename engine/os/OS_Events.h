#pragma once

// The process's event pump. A quit request is a queued message: posting it
// never interrupts the pass that posts it; the next pump answers false.
namespace OS {

// Hands every waiting event to its window; false as soon as a quit request is
// met (events behind it stay queued), true when the queue is empty.
bool PumpEvents();
// Safe from any thread, and from a signal handler; posting twice before a
// pump quits once.
void PostQuit();
// Whether a quit is posted and no pump has taken it yet: the game ends at
// the next pump. Safe from any thread.
bool IsQuitPending();

// How long a game asked to end from outside has to end in order (its exit's
// hooks run, its files written, main returned) before the watchdog ends the
// process where it stands. The environment variable ZEPT_END_GRACE_MS, read
// once when the watchdog starts, sets another length: tests that watch the
// ordered exit on a slow machine put the watchdog out of their reach.
constexpr int EndGraceMs = 1000;

// The game is asked to end by something other than the player: a termination
// signal, its window destroyed by another program, its display gone. The
// quit is posted, as a close posts it, and the first such ask arms the
// watchdog: unless the process has ended within the grace, the watchdog
// writes one line on standard error and ends it with `lateStatus`, whatever
// the main thread is doing or waiting on. Safe from a signal handler and
// from any thread. Before HandleTerminationSignals has started the watchdog,
// only the quit is posted.
void PostEndFromOutside(int lateStatus);
// Whether the game was asked to end from outside: nothing is left to wait for
// a player's answer (a message box goes to standard error instead).
bool IsEndingFromOutside();

// From now on the first SIGTERM, SIGINT or SIGHUP ends the game from outside
// (PostEndFromOutside, late status 128 + the signal), and a second one ends
// the process at once (the same status), whatever the main loop is doing or
// waiting on. A signal the process was started with ignored (a background
// job's interrupt, a hang-up under nohup) stays ignored. Starts the watchdog.
// Once per process; later calls do nothing. A write to a connection whose
// far side is gone (the display's, a peer's) fails from then on instead of
// killing the process before its exit runs.
void HandleTerminationSignals();

// Once the game's ordered exit has run and main is about to return `status`:
// where the display connection was lost, the process ends here with that
// status, its standard streams flushed, before the exit handlers that a
// lost display leaves undone (the SDL back end's IsDisplayLost says why).
void EndProcessIfDisplayLost(int status);

}  // namespace OS
