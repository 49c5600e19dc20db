/*
 * Runs real threads through the thread manager to check stopping, sleeping, handing over at
 * destruction, and the locks. A thread function reports through a Shared object passed as user
 * data, and the test polls it or the manager's thread count with WaitUntil instead of relying on
 * timing. The Shared object lives on the test's stack, so a test waits for its thread to be gone
 * before leaving the scope. Threads that must outlast a stop request are held by the release flag.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "Core_Clock.h"
#include "OS_Clock.h"
#include "PAL_ThreadManager.h"
#include "RealTimeWait.h"

namespace {

// Written and read by the test and its thread at the same time, hence the atomics.
struct Shared {
  std::atomic<bool> finished{false};
  std::atomic<bool> release{false};
  std::atomic<int> loops{0};
  std::atomic<OS::ThreadId> self{0};
};

// The cast is unchecked, so a thread running one of the functions below must have been created
// with a Shared as its user data.
Shared& Of(PAL::Thread* thread) { return *static_cast<Shared*>(thread->GetUserData()); }

// Naps of ten minutes, far longer than any wait of the tests.
void LoopWithLongSleeps(PAL::Thread* thread) {
  while (thread->IsRunning()) {
    // Counted before the nap, so a test that sees a count above 0 knows the loop has been entered.
    Of(thread).loops++;
    PAL::ThreadManager::Sleep(600000, thread);
  }
  Of(thread).finished = true;
}

// Does not look at IsRunning, so a stop request has no effect and the test alone decides when the
// thread ends.
void IgnoreStopUntilReleased(PAL::Thread* thread) {
  Of(thread).self = OS::CurrentThreadId();
  while (!Of(thread).release.load()) OS::SleepMs(1);
  Of(thread).finished = true;
}

void EndAtOnce(PAL::Thread* thread) { Of(thread).finished = true; }

}  // namespace

// A stop request cuts a long Sleep short: the loop ends long before its nap.
TEST(ThreadManager, StopEndsASleepingLoop) {
  PAL::ThreadManager manager;
  Shared shared;
  PAL::Thread* thread = manager.CreateThread(nullptr, &LoopWithLongSleeps, &shared, 0, false);
  ASSERT_NE(thread, nullptr);
  // Without this wait the stop could arrive before the loop has begun, and no sleep would be cut
  // short.
  ASSERT_TRUE(Testing::WaitUntil([&] { return shared.loops.load() > 0; }));
  manager.StopThread(thread, false);
  EXPECT_TRUE(Testing::WaitUntil([&] { return shared.finished.load(); }));
  // The count falls to 0 when the thread has been taken off the manager's books, which comes after
  // its function has set finished.
  EXPECT_TRUE(Testing::WaitUntil([&] { return manager.GetThreadCount() == 0; }));
}

// The record of an ended thread is freed; stopping it again must not touch it.
TEST(ThreadManager, StoppingAnEndedThreadIsHarmless) {
  PAL::ThreadManager manager;
  Shared shared;
  PAL::Thread* thread = manager.CreateThread(nullptr, &EndAtOnce, &shared, 0, false);
  ASSERT_NE(thread, nullptr);
  ASSERT_TRUE(Testing::WaitUntil([&] { return manager.GetThreadCount() == 0; }));
  // By now the pointer may serve just as a value to look up, since the record behind it is gone.
  manager.StopThread(thread, true);
  manager.StopThread(nullptr, false);
  EXPECT_TRUE(shared.finished.load());
}

// Stopping with a lowered priority right after creation reaches the new thread
// by its handle, which must be known before the thread itself has run.
TEST(ThreadManager, HandleIsKnownAsSoonAsTheThreadIsCreated) {
  PAL::ThreadManager manager;
  for (int i = 0; i < 16; ++i) {
    Shared shared;
    PAL::Thread* thread = manager.CreateThread(nullptr, &IgnoreStopUntilReleased, &shared, 0, false);
    ASSERT_NE(thread, nullptr);
    // Reading the record is fine here because the thread cannot end before release is set.
    const OS::ThreadId handle = thread->id;
    EXPECT_NE(handle, 0u) << i;
    // Skipped when the handle is 0; the check above has then already failed, and the round goes on
    // so that the thread is still released.
    if (handle != 0) manager.StopThread(thread, true);
    ASSERT_TRUE(Testing::WaitUntil([&] { return shared.self.load() != 0; }));
    if (handle != 0) {
      EXPECT_EQ(handle, shared.self.load());
    }
    shared.release = true;
    ASSERT_TRUE(Testing::WaitUntil([&] { return manager.GetThreadCount() == 0; }));
  }
}

TEST(ThreadManager, StragglerMovesToTheOrphanManager) {
  // Held by pointer so that the test can destroy the manager at a chosen moment, while shared is
  // still alive.
  auto manager = std::make_unique<PAL::ThreadManager>();
  Shared shared;
  // The orphan manager is shared by the whole program, so the test compares with the count before
  // and not with 0.
  const std::size_t orphansBefore = PAL::ThreadManager::GetOrphanManager().GetThreadCount();
  ASSERT_NE(manager->CreateThread(nullptr, &IgnoreStopUntilReleased, &shared, 0, false), nullptr);

  Core::Stopwatch watch;
  watch.Start();
  manager.reset();  // waits its grace period, then hands the thread over
  // The thread ignores its stop request, so the destructor has to use up its grace period, at
  // least 450 ms here.
  EXPECT_GE(watch.GetElapsedMs(), 450.0);
  EXPECT_EQ(PAL::ThreadManager::GetOrphanManager().GetThreadCount(), orphansBefore + 1);

  // Not released until the handover has been seen; otherwise the thread could end first and never
  // reach the orphan manager.
  shared.release = true;
  EXPECT_TRUE(
      Testing::WaitUntil([&] { return PAL::ThreadManager::GetOrphanManager().GetThreadCount() == orphansBefore; }));
  EXPECT_TRUE(shared.finished.load());
}

// Uses a record filled in by hand, with no thread behind it. A sleep of 0 succeeds despite the
// stop request and leaves the result at 0; a sleep of 10 is refused and sets the result to -1.
// Without a record there is no stop request to see, so the sleep simply succeeds.
TEST(ThreadManager, SleepWithAStopRequested) {
  PAL::Thread record;
  record.stopRequested = 1;
  EXPECT_TRUE(PAL::ThreadManager::Sleep(0, &record));
  EXPECT_EQ(record.result.load(), 0);
  EXPECT_FALSE(PAL::ThreadManager::Sleep(10, &record));
  EXPECT_EQ(record.result.load(), -1);
  EXPECT_TRUE(PAL::ThreadManager::Sleep(1, nullptr));
}

TEST(ThreadManager, SynchronisationObjectsRejectNull) {
  EXPECT_FALSE(PAL::ThreadManager::LockMutex(nullptr));
  EXPECT_FALSE(PAL::ThreadManager::UnlockMutex(nullptr));
  EXPECT_FALSE(PAL::ThreadManager::ReadLock(nullptr));
  EXPECT_FALSE(PAL::ThreadManager::WaitCondition(nullptr, nullptr));

  PAL::ThreadManager manager;
  PAL::Mutex* mutex = manager.CreateMutex(0);
  PAL::RWLock* lock = manager.CreateRWLock();
  PAL::Condition* condition = manager.CreateCondition();
  ASSERT_TRUE(mutex && lock && condition);
  EXPECT_TRUE(PAL::ThreadManager::LockMutex(mutex));
  EXPECT_TRUE(PAL::ThreadManager::UnlockMutex(mutex));
  EXPECT_TRUE(PAL::ThreadManager::ReadLock(lock));
  // Refused because the read lock is still held, even though by this same thread; once it is
  // unlocked, the same call succeeds.
  EXPECT_FALSE(PAL::ThreadManager::TryWriteLock(lock));
  EXPECT_TRUE(PAL::ThreadManager::UnlockRWLock(lock));
  EXPECT_TRUE(PAL::ThreadManager::TryWriteLock(lock));
  EXPECT_TRUE(PAL::ThreadManager::UnlockRWLock(lock));
  // A condition alone is not enough: the wait needs a mutex as well.
  EXPECT_FALSE(PAL::ThreadManager::WaitCondition(condition, nullptr));
  EXPECT_TRUE(PAL::ThreadManager::LockMutex(mutex));
  EXPECT_TRUE(manager.DestroyMutex(mutex));  // releases a mutex still held
  EXPECT_FALSE(manager.DestroyMutex(nullptr));
}

// The guard holds its mutex for its scope and lets go on the way out; a null
// mutex is never held.
TEST(ThreadManager, MutexLockHoldsForItsScope) {
  EXPECT_FALSE(static_cast<bool>(PAL::MutexLock(nullptr)));

  PAL::ThreadManager manager;
  PAL::Mutex* mutex = manager.CreateMutex(0);
  ASSERT_NE(mutex, nullptr);
  {
    // The guard needs a name: an unnamed one would be destroyed at the end of the statement and
    // release the mutex at once.
    const PAL::MutexLock locked(mutex);
    EXPECT_TRUE(static_cast<bool>(locked));
    // A second lock fails even from the thread that holds the mutex, which is how the test sees
    // that it is held.
    EXPECT_FALSE(OS::TryLockMutex(mutex));
  }
  EXPECT_TRUE(OS::TryLockMutex(mutex));
  EXPECT_TRUE(OS::UnlockMutex(mutex));
}

// Neighbouring levels may be equal, so code using them must not count on a higher level being a
// different number.
TEST(ThreadManager, PriorityLevelsLieInTheRange) {
  const PAL::PriorityLevels& levels = PAL::ThreadManager::GetPriorityLevels();
  EXPECT_LE(levels.min, levels.low);
  EXPECT_LE(levels.low, levels.normal);
  EXPECT_LE(levels.normal, levels.high);
  EXPECT_LE(levels.high, levels.max);
}
