#pragma once

// A deadline on the CPU time the calling thread spends between arming and
// disarming it: once the thread has used more than the limit of its own CPU
// time (not the wall clock: time it waits, or spends kept off a core by the
// rest of a loaded machine, does not count), a handler runs on that thread,
// from a signal, and again at every later tick while the deadline stays
// armed. Every thread has a deadline of its own; a deadline never interrupts
// another thread. The same on both back ends: the headless one's manual
// clock does not move it.
//
// Arming and disarming are cheap enough to do around every short stretch of
// work: while the thread's timer runs they are a few stores, no system call.
// The timer ticks every sixteenth of the limit and each tick counts against
// the armed deadline, but the first tick after an arming may belong to the
// time before it, so the handler first runs after one more tick: more than
// one limit and at most one and an eighth limits after arming (2.25 s for a
// 2-s limit), whether the arming started the timer or found it running,
// never before the limit. A tick that finds the deadline disarmed stops the
// timer, and the next arming starts it again (one system call), so a thread
// that no longer arms deadlines is no longer interrupted.
//
// The signal is SIGRTMIN + 3, with SA_RESTART: a tick that lands outside an
// armed deadline restarts the system calls that restart, but may end a
// wait (poll, nanosleep) early with EINTR.
namespace OS {

// Runs in a signal handler on the armed thread: only what is safe there
// (stores to lock-free atomics, async-signal-safe calls; no allocation, no
// lock). `data` is the value given when arming.
using CpuDeadlineHandler = void (*)(void* data);

// Arms the calling thread's deadline `limitSeconds` of its CPU time from now,
// in place of one already armed. False, with nothing armed, when the system
// gives the thread no CPU-time timer or the signal is taken by other code.
bool ArmCpuDeadline(double limitSeconds, CpuDeadlineHandler handler, void* data);
// The handler does not run again until the next arming.
void DisarmCpuDeadline();

}  // namespace OS
