#pragma once

// The one time source of the engine. The real clock is CLOCK_MONOTONIC; the
// headless back end swaps in a manual clock that only moves when a test says so.
namespace OS {

// Milliseconds, with fractions, from an arbitrary fixed origin.
double MonotonicMs();

// The real clock, also on the thread that runs the manual one: for waits on
// the world outside the process (a peer's packets), which no manual time ends.
double RealMonotonicMs();

// Manual clock for tests and simulation: while enabled, MonotonicMs answers the
// manual value, which starts where the real clock stood when it was enabled.
// Only the thread that enabled it sees and moves it; on every other thread
// MonotonicMs, the sleeps and the yields keep real time.
void UseManualClock(bool enabled);
bool IsManualClock();
void AdvanceManualClock(double ms);
// Places the manual clock at `ms`, for a run that must start from a fixed time.
void SetManualClock(double ms);

// Milliseconds the manual clock moves on every YieldThread/SleepMs call, so a
// loop that idles until time has passed also terminates on the manual clock.
void SetManualClockIdleStep(double ms);

// 0 (or less) is SleepZero.
void SleepMs(int ms);
// The same with a fraction of a millisecond, ending as close to its time as
// the kernel can make it; the manual clock moves by the idle step times
// `ms`, as for SleepMs.
void SleepFractionalMs(double ms);
// A zero-length sleep: the processor goes to whatever waits for it and comes
// back as soon as the scheduler allows; the manual clock moves by one idle step.
void SleepZero();
// sched_yield: the caller waits behind every runnable thread on its processor.
void YieldThread();

}  // namespace OS
