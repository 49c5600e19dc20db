#pragma once

#include <atomic>
#include <cstdint>
#include <list>

#include "OS_Thread.h"

namespace PAL {

class ThreadManager;
struct Thread;

using ThreadCallback = void (*)(Thread* thread);
using Mutex = OS::NativeMutex;
using RWLock = OS::NativeRWLock;
using Condition = OS::NativeCondition;

// Holds a mutex from construction to the end of its scope, so every way out of
// a block lets go. A null mutex, or one that cannot be locked, is not held:
// test the guard before touching what the mutex protects.
class MutexLock {
 public:
  explicit MutexLock(Mutex* mutex) : mutex(mutex), held(OS::LockMutex(mutex)) {}
  ~MutexLock() {
    if (held) OS::UnlockMutex(mutex);
  }
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

  explicit operator bool() const { return held; }

 private:
  Mutex* mutex;
  bool held;
};

// One record per running thread; the thread frees it itself when it ends, so a
// record pointer is valid only until then.
struct Thread {
  // Set by the creator before CreateThread returns, so that a stop with a
  // lowered priority can reach a thread that has not run yet; the thread
  // stores the same value when it starts.
  std::atomic<OS::ThreadId> id{0};
  ThreadCallback initCallback = nullptr;
  ThreadCallback mainCallback = nullptr;
  void* userData = nullptr;
  // Written under the manager's lock (hand-over to the orphan manager), read by
  // the thread itself on its way out.
  std::atomic<ThreadManager*> manager{nullptr};
  // Polled by the thread's loop without a lock.
  std::atomic<std::uint8_t> stopRequested{0};
  std::atomic<std::int32_t> result{0};

  // False once a stop was requested (and then result is -1).
  bool IsRunning();
  void* GetUserData() const { return userData; }
  void SetUserData(void* data) { userData = data; }
  ThreadManager* GetThreadManager() const { return manager.load(); }
};

struct PriorityLevels {
  int min;
  int low;
  int normal;
  int high;
  int max;
};

class ThreadManager {
 public:
  ThreadManager();
  ~ThreadManager();
  ThreadManager(const ThreadManager&) = delete;
  ThreadManager& operator=(const ThreadManager&) = delete;

  Thread* CreateThread(ThreadCallback initCallback, ThreadCallback mainCallback, void* userData, int priority,
                       bool explicitPriority);
  void StopThread(Thread* thread, bool lowerPriority);
  void StopAllThreads(bool lowerPriority);
  std::size_t GetThreadCount();

  // Sleeps `ms`, waking within about a millisecond when the thread is asked to
  // stop; false (and result -1) when it was.
  static bool Sleep(int ms, Thread* thread);

  Mutex* CreateMutex(int type);
  bool DestroyMutex(Mutex* mutex);
  static bool LockMutex(Mutex* mutex) { return OS::LockMutex(mutex); }
  static bool UnlockMutex(Mutex* mutex) { return OS::UnlockMutex(mutex); }

  RWLock* CreateRWLock();
  bool DestroyRWLock(RWLock* lock);
  static bool ReadLock(RWLock* lock) { return OS::ReadLock(lock); }
  static bool WriteLock(RWLock* lock) { return OS::WriteLock(lock); }
  static bool TryWriteLock(RWLock* lock) { return OS::TryWriteLock(lock); }
  static bool UnlockRWLock(RWLock* lock) { return OS::UnlockRWLock(lock); }

  Condition* CreateCondition();
  bool DestroyCondition(Condition* condition);
  static bool SignalCondition(Condition* condition, bool broadcast) { return OS::SignalCondition(condition, broadcast); }
  static bool WaitCondition(Condition* condition, Mutex* mutex) { return OS::WaitCondition(condition, mutex); }

  static const PriorityLevels& GetPriorityLevels();

  // The core's manager (it makes the allocator mutex) and the home of threads
  // that outlive their own manager.
  static ThreadManager& GetCoreManager();
  static ThreadManager& GetOrphanManager();

 private:
  static void EntryRoutine(void* record);
  bool IsListed(Thread* thread) const;
  void Lower(Thread* thread);

  std::list<Thread*> threads;
  std::list<Mutex*> mutexes;
  std::list<RWLock*> rwLocks;
  std::list<Condition*> conditions;
  Mutex* mutex = nullptr;
  bool shuttingDown = false;
  int waitCount = 500;
};

}  // namespace PAL
