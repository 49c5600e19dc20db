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

// The watchdog ends a game asked to end from outside (PostEndFromOutside)
// only where it is stuck, never where it is slow: a busy or slow machine
// stretches the game's wall time, not its work, so the main thread's work
// is measured by its own CPU clock. From the ask, the pass under way may
// spend what WatchMainLoop gave it before the loop begins the exit; from the
// exit's start, the exit may spend what BeginExit gave it. A main thread
// that waits rather than works (on a display that is gone, a peer, a lock)
// spends no CPU time: the grace bounds each of the two stretches by the wall
// clock instead, far past what a loaded machine takes for them (the game's
// own pass and exit under valgrind, beside a program that keeps their core
// busy: 0.6 s and 1.7 s, of 0.003 s and 0.2 s of CPU time). The
// environment variable ZEPT_END_GRACE_MS, read once when the watchdog
// starts, sets another grace: tests put the wall clock's bound out of reach
// of a slow machine, or within a test's patience of a thread that waits.
// ZEPT_END_CPU_MS likewise sets both CPU bounds, for tests of the other
// ends to put out of reach of a crowded machine.
constexpr int EndGraceMs = 30000;

// The status the watchdog ends the process with when a lost window or
// display asked for the end (a signal's is 128 + the signal).
constexpr int LostDisplayStatus = 1;

// The game is asked to end by something other than the player: a termination
// signal, its window destroyed by another program, its display gone. The
// quit is posted, as a close posts it, and the first such ask arms the
// watchdog: a pass under way, or an exit, past its bounds is ended by it
// with one line on standard error and `lateStatus`, whatever the main
// thread is doing or waiting on; an exit within them runs to its end. Safe
// from a signal handler and from any thread. Before StartWatchdog, only the
// quit is posted.
void PostEndFromOutside(int lateStatus);
// Whether the game was asked to end from outside: nothing is left to wait for
// a player's answer (a message box goes to standard error instead).
bool IsEndingFromOutside();

// The calling thread runs the main loop: once the game is asked to end from
// outside, the pass under way may spend `cpuSeconds` more of this thread's
// CPU time before the loop begins the exit. Without it, only the grace
// bounds the pass under way.
void WatchMainLoop(double cpuSeconds);
// The calling thread has left the main loop and begins the game's exit,
// whatever ended the loop: the exit's scripts, its saves, the engine's
// teardown and the process's exit handlers after main returns, all on this
// thread, may spend `cpuSeconds` of its CPU time, and wait up to the grace,
// before the watchdog ends the process (once it is asked to end from
// outside). Called again, the exit starts again from there.
void BeginExit(double cpuSeconds);

// The watchdog's thread, which sleeps until the first end from outside and
// then watches the end as PostEndFromOutside says. Once per process; later
// calls do nothing.
void StartWatchdog();

// From now on the first SIGTERM, SIGINT or SIGHUP ends the game from outside
// (PostEndFromOutside, late status 128 + the signal), and the same signal a
// second time (an interrupt typed again, a second kill) ends the process at
// once (the same status), whatever the main loop is doing or waiting on.
// Another of the three after the first belongs to the same end: a log-out
// sends SIGHUP right after SIGTERM, to every program of the session. A
// signal the process was started with ignored (a background job's
// interrupt, a hang-up under nohup) stays ignored. Once per process; later
// calls do nothing.
void HandleTerminationSignals();

// From now on a write to a connection whose far side is gone (the display's,
// a peer's) fails instead of killing the process before its exit runs.
void IgnoreBrokenPipes();

// Once the game's ordered exit has run and main is about to return `status`:
// where the display connection was lost, the process ends here with that
// status, its standard streams flushed, before the exit handlers that a
// lost display leaves undone (the SDL back end's IsDisplayLost says why).
void EndProcessIfDisplayLost(int status);

}  // namespace OS
