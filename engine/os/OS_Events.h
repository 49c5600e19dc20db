#pragma once

// The process's event pump. A quit request is a queued message: posting it
// never interrupts the frame that posts it; the next pump answers false.
namespace OS {

// Hands every waiting event to its window; false as soon as a quit request is
// met (events behind it stay queued), true when the queue is empty.
bool PumpEvents();
// Safe from any thread; posting twice before a pump quits once.
void PostQuit();

}  // namespace OS
