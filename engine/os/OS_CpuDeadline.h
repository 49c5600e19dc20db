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
// work: while the thread's timer runs at the same tick they are a few
// stores, no system call. The timer ticks every sixteenth of the limit (or
// of an open allowance's, below, when that is shorter) and each tick counts
// against the armed deadline, but the first tick after an arming may belong
// to the time before it, so the handler first runs after one more tick: more
// than one limit and at most one and an eighth limits after arming (2.25 s
// for a 2-s limit), whether the arming started the timer or found it
// running, never before the limit. A tick that finds the deadline disarmed
// and no allowance open stops the timer, and the next arming starts it again
// (one system call), so a thread that no longer arms deadlines is no longer
// interrupted.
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

// A CPU allowance: one limit on the CPU time the thread spends inside the
// stretches it marks (the script entries of one scope: a game step, a
// save), summed over all of them while the allowance is open. It shares the
// thread's timer with the deadline above, whose tick is then a sixteenth of
// the shorter of the two limits, and counts at those ticks: a tick that
// lands inside a stretch counts as one tick of CPU time spent there, one
// that lands between stretches counts nothing. For stretches of many ticks
// that is their time within a tick each; for many short ones it is a sample
// of it, and the time between them never counts, however long. The handler
// runs at the tick that brings the count past the limit, and again at every
// later tick inside a stretch while the allowance stays open. Opening starts
// the count at zero and is a few stores; the timer starts, if it does not
// run, at the first stretch. Marking a stretch is a store or two.
bool OpenCpuAllowance(double limitSeconds, CpuDeadlineHandler handler, void* data);
void CloseCpuAllowance();
void EnterCpuStretch();
void LeaveCpuStretch();
// The CPU time the allowance opened last has counted, in seconds.
double GetCpuAllowanceSpent();

// The CPU time the calling thread has used since it started, in seconds:
// its own clock, exact where the allowance samples, at the price of a
// system call, for work measured whole rather than stopped as it goes.
double GetThreadCpuSeconds();

// Time the thread spent waiting (on a peer, a socket) for code that a limit
// of CPU time bounds, counted as if it were CPU time: against the armed
// deadline, and against the open allowance when inside a stretch, so that
// waiting and computing share one limit. A handler whose limit the charge
// reaches runs at once, on this thread, outside any signal; later ticks
// count on from there.
void ChargeCpuTime(double seconds);
// What is left, in seconds, of the armed deadline's limit and of the open
// allowance's inside a stretch, whichever is less (0 when one is spent);
// negative when neither counts. Counted at the ticks, as the limits are:
// up to a tick of CPU time more than this may have gone already.
double GetCpuTimeLeft();

}  // namespace OS
