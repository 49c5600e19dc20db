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

// From now on the first SIGTERM or SIGINT posts the quit, as closing the
// window asks the game to end, and a second one ends the process at once
// (status 128 + the signal), whatever the main loop is doing or waiting on.
// A signal the process was started with ignored (a background job's
// interrupt) stays ignored. Once per process; later calls do nothing.
void HandleTerminationSignals();

}  // namespace OS
