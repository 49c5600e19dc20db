#include "PAL_ThreadManager.h"

#include <algorithm>

#include "Core_Allocator.h"
#include "Core_Clock.h"
#include "OS_Clock.h"

namespace PAL {
namespace {

// Guards the hand-over of a straggler to the orphan manager against that thread
// leaving at the same moment: a leaving thread holds it from reading its manager
// until it has unlisted itself, so the manager it locks cannot be destroyed
// meanwhile. Made once, never destroyed (threads may end during exit).
OS::NativeMutex* HandOverLock() {
  static OS::NativeMutex* const lock = OS::CreateMutex(0);
  return lock;
}

}  // namespace

// Declared in this order so that the orphan manager outlives the core manager.
static ThreadManager orphanManager;
static ThreadManager coreManager;

ThreadManager& ThreadManager::GetCoreManager() { return coreManager; }
ThreadManager& ThreadManager::GetOrphanManager() { return orphanManager; }

const PriorityLevels& ThreadManager::GetPriorityLevels() {
  static const PriorityLevels levels = [] {
    const OS::PriorityRange range = OS::GetPriorityRange();
    PriorityLevels l{};
    l.min = range.min;
    l.max = range.max;
    l.normal = (range.min + range.max) / 2;
    l.low = l.min + (l.normal - l.min) / 2;
    l.high = l.normal + (l.max - l.normal) / 2;
    return l;
  }();
  return levels;
}

bool Thread::IsRunning() {
  if (!stopRequested.load() && manager.load()) return true;
  result.store(-1);
  return false;
}

ThreadManager::ThreadManager() {
  GetPriorityLevels();
  HandOverLock();
  mutex = CreateMutex(0);
}

ThreadManager::~ThreadManager() {
  shuttingDown = true;
  StopAllThreads(false);
  // Threads still running now (the orphan manager's stragglers at exit) are
  // let go: with no manager they find nothing to unlist themselves from and
  // never touch this object or its mutex once it is gone. Their records leak.
  {
    const MutexLock handOver(HandOverLock());
    const MutexLock locked(mutex);
    if (locked) {
      for (Thread* thread : threads) thread->manager.store(nullptr);
      threads.clear();
    }
  }
  while (!mutexes.empty()) DestroyMutex(mutexes.front());
  while (!rwLocks.empty()) DestroyRWLock(rwLocks.front());
  while (!conditions.empty()) DestroyCondition(conditions.front());
  mutex = nullptr;
}

Thread* ThreadManager::CreateThread(ThreadCallback initCallback, ThreadCallback mainCallback, void* userData,
                                    int priority, bool explicitPriority) {
  auto* record = ENGINE_NEW Thread();
  record->initCallback = initCallback;
  record->mainCallback = mainCallback;
  record->userData = userData;
  record->manager.store(this);
  const MutexLock locked(mutex);
  if (!locked) {
    delete record;
    return nullptr;
  }
  threads.push_back(record);
  // The new thread cannot unlist (and free) itself before we let go of the lock.
  OS::ThreadId started = 0;
  if (OS::StartDetachedThread(&ThreadManager::EntryRoutine, record, priority, explicitPriority, started)) {
    record->id.store(started);
  } else {
    threads.remove(record);
    delete record;
    record = nullptr;
  }
  return record;
}

void ThreadManager::EntryRoutine(void* raw) {
  auto* record = static_cast<Thread*>(raw);
  record->id.store(OS::CurrentThreadId());
  if (record->initCallback) record->initCallback(record);
  if (record->mainCallback) record->mainCallback(record);

  const MutexLock handOver(HandOverLock());
  ThreadManager* owner = record->manager.load();
  if (!owner) return;
  bool unlisted = false;
  {
    const MutexLock locked(owner->mutex);
    if (locked) {
      owner->threads.remove(record);
      unlisted = true;
    }
  }
  if (unlisted) delete record;
}

bool ThreadManager::IsListed(Thread* thread) const {
  return std::find(threads.begin(), threads.end(), thread) != threads.end();
}

void ThreadManager::Lower(Thread* thread) { OS::SetThreadPriority(thread->id.load(), GetPriorityLevels().min); }

void ThreadManager::StopThread(Thread* thread, bool lowerPriority) {
  if (!thread) return;
  const MutexLock locked(mutex);
  // A thread that has ended has freed its record: touch it only while listed.
  if (locked && IsListed(thread)) {
    thread->stopRequested.store(1);
    if (lowerPriority) Lower(thread);
  }
}

void ThreadManager::StopAllThreads(bool lowerPriority) {
  {
    const MutexLock locked(mutex);
    if (locked) {
      for (Thread* thread : threads) {
        thread->stopRequested.store(1);
        if (lowerPriority) Lower(thread);
      }
    }
  }
  if (!shuttingDown) return;
  for (int i = 0; i < waitCount && GetThreadCount() != 0; ++i) OS::SleepMs(1);

  const MutexLock handOver(HandOverLock());
  const MutexLock locked(mutex);
  ThreadManager& orphans = GetOrphanManager();
  if (!locked || &orphans == this) return;
  const MutexLock orphansLocked(orphans.mutex);
  if (!orphansLocked) return;
  for (Thread* thread : threads) {
    thread->manager.store(&orphans);
    orphans.threads.push_back(thread);
  }
  threads.clear();
}

std::size_t ThreadManager::GetThreadCount() {
  const MutexLock locked(mutex);
  return threads.size();
}

bool ThreadManager::Sleep(int ms, Thread* thread) {
  if (!thread || ms == 0) {
    OS::SleepMs(ms);
    return true;
  }
  Core::Stopwatch stopwatch;
  stopwatch.Start();
  for (;;) {
    if (thread->stopRequested.load()) {
      thread->result.store(-1);
      return false;
    }
    if (stopwatch.GetElapsedMs() >= ms) return true;
    OS::SleepMs(1);
  }
}

Mutex* ThreadManager::CreateMutex(int type) {
  Mutex* created = OS::CreateMutex(type);
  if (created) mutexes.push_back(created);
  return created;
}

bool ThreadManager::DestroyMutex(Mutex* target) {
  if (!target) return false;
  mutexes.remove(target);
  if (target == mutex) mutex = nullptr;
  return OS::DestroyMutex(target);
}

RWLock* ThreadManager::CreateRWLock() {
  RWLock* created = OS::CreateRWLock();
  if (created) rwLocks.push_back(created);
  return created;
}

bool ThreadManager::DestroyRWLock(RWLock* lock) {
  if (!lock) return false;
  rwLocks.remove(lock);
  return OS::DestroyRWLock(lock);
}

Condition* ThreadManager::CreateCondition() {
  Condition* created = OS::CreateCondition();
  if (created) conditions.push_back(created);
  return created;
}

bool ThreadManager::DestroyCondition(Condition* condition) {
  if (!condition) return false;
  conditions.remove(condition);
  return OS::DestroyCondition(condition);
}

}  // namespace PAL
