/*
 * Wraps POSIX threads, mutexes, read-write locks and condition variables. Each create function
 * returns a heap object or null, and the use and destroy functions answer false for null, so a
 * failed creation shows up as a failed call later. A new thread gets its entry and argument
 * through a heap record that passes from StartDetachedThread to ThreadStart. The core count comes
 * from the calling thread's affinity mask, with the hardware thread count as the fallback.
 */
#include "OS_Thread.h"

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <new>
#include <pthread.h>
#include <sched.h>
#include <thread>

namespace OS {

// The native objects live in the C heap: the allocator's own mutex is one of
// them, so making one must never go through the engine allocator.
struct NativeMutex {
  pthread_mutex_t handle;
};
struct NativeRWLock {
  pthread_rwlock_t handle;
};
struct NativeCondition {
  pthread_cond_t handle;
};

namespace {

// Value-initialises T in malloc memory and gives null when there is none. The callers release it
// with plain free and run no destructor, so T must stay trivially destructible.
template <typename T>
T* AllocateNative() {
  void* memory = std::malloc(sizeof(T));
  return memory ? new (memory) T{} : nullptr;
}

struct StartRecord {
  ThreadEntry entry;
  void* argument;
};

// The most CPUs an affinity mask is read for: past every kernel's limit.
constexpr int MostCpus = 1 << 16;

// A set from CPU_ALLOC has to go back through CPU_FREE, so the unique_ptr needs this deleter on
// every return path.
struct CpuSetFree {
  void operator()(cpu_set_t* set) const { CPU_FREE(set); }
};

// The count of the calling thread's mask, read into a set with room for
// `cpus`; 0 where it cannot be read, with `error` saying why.
int CountAffinity(int cpus, int& error) {
  const std::unique_ptr<cpu_set_t, CpuSetFree> set(CPU_ALLOC(cpus));
  if (!set) {
    error = ENOMEM;
    return 0;
  }
  // The size in bytes, rounded up to whole mask words. The kernel call and the count must both use
  // it, as the set is not a plain cpu_set_t.
  const std::size_t size = CPU_ALLOC_SIZE(cpus);
  if (sched_getaffinity(0, size, set.get()) != 0) {
    error = errno;
    return 0;
  }
  return CPU_COUNT_S(size, set.get());
}

// Runs first on the new thread and owns the record from here on. The record is copied and freed
// before the entry is called, so nothing is left to release however the entry ends.
void* ThreadStart(void* raw) {
  StartRecord record = *static_cast<StartRecord*>(raw);
  std::free(raw);
  record.entry(record.argument);
  return nullptr;
}

}  // namespace

// On Linux both ends are 0 for SCHED_OTHER.
PriorityRange GetPriorityRange() {
  return {sched_get_priority_min(SCHED_OTHER), sched_get_priority_max(SCHED_OTHER)};
}

// Each step runs only while `ok` holds, so the first failure skips the rest and falls through to
// the shared clean-up. `started` is 0 on every failure.
bool StartDetachedThread(ThreadEntry entry, void* argument, int priority, bool explicitPriority, ThreadId& started) {
  started = 0;
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  bool ok = pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED) == 0;
  sched_param parameter{};
  parameter.sched_priority = priority;
  ok = ok && pthread_attr_setschedparam(&attributes, &parameter) == 0;
  ok = ok && pthread_attr_setinheritsched(&attributes, explicitPriority ? PTHREAD_EXPLICIT_SCHED
                                                                         : PTHREAD_INHERIT_SCHED) == 0;
  if (ok && explicitPriority) ok = pthread_attr_setschedpolicy(&attributes, SCHED_OTHER) == 0;
  auto* record = static_cast<StartRecord*>(std::malloc(sizeof(StartRecord)));
  ok = ok && record != nullptr;
  if (ok) {
    *record = {entry, argument};
    pthread_t thread;
    ok = pthread_create(&thread, &attributes, ThreadStart, record) == 0;
    if (ok) {
      // The new thread may already be running, or even finished, before this is written, so the
      // entry must not count on `started` being filled in.
      started = static_cast<ThreadId>(thread);
    } else {
      // No thread took the record over, so it is still this function's to free.
      std::free(record);
    }
  } else {
    // The record may be null here, which free accepts.
    std::free(record);
  }
  pthread_attr_destroy(&attributes);
  return ok;
}

// The kernel refuses a set smaller than its own count of possible CPUs
// (EINVAL): the set doubles until it fits.
unsigned CountUsableCores() {
  // With glibc's CPU_SETSIZE of 1024 the sizes tried are 1024, 2048 and so on up to 65536, seven
  // at most.
  for (int cpus = CPU_SETSIZE; cpus <= MostCpus; cpus *= 2) {
    int error = 0;
    const int usable = CountAffinity(cpus, error);
    if (usable > 0) return static_cast<unsigned>(usable);
    // Only EINVAL means the set was too small. Any other error, or an empty mask that leaves
    // `error` at 0, would not change with a larger set.
    if (error != EINVAL) break;
  }
  const unsigned machine = std::thread::hardware_concurrency();
  // hardware_concurrency may return 0 when the count is unknown, and callers are promised at least
  // 1.
  return machine > 0 ? machine : 1;
}

ThreadId CurrentThreadId() { return static_cast<ThreadId>(pthread_self()); }

bool SetThreadPriority(ThreadId thread, int priority) {
  sched_param parameter{};
  parameter.sched_priority = priority;
  return pthread_setschedparam(static_cast<pthread_t>(thread), SCHED_OTHER, &parameter) == 0;
}

// `type` goes unchanged to pthread_mutexattr_settype, so it must be one of the platform's
// PTHREAD_MUTEX values; an unknown one gives null.
NativeMutex* CreateMutex(int type) {
  auto* mutex = AllocateNative<NativeMutex>();
  if (!mutex) return nullptr;
  pthread_mutexattr_t attributes;
  bool ok = pthread_mutexattr_init(&attributes) == 0;
  ok = ok && pthread_mutexattr_settype(&attributes, type) == 0;
  ok = ok && pthread_mutex_init(&mutex->handle, &attributes) == 0;
  pthread_mutexattr_destroy(&attributes);
  if (!ok) {
    std::free(mutex);
    return nullptr;
  }
  return mutex;
}

bool DestroyMutex(NativeMutex* mutex) {
  if (!mutex) return false;
  pthread_mutex_trylock(&mutex->handle);
  pthread_mutex_unlock(&mutex->handle);
  const bool ok = pthread_mutex_destroy(&mutex->handle) == 0;
  // The memory goes even when the destroy call failed, so the pointer is dead after either result.
  std::free(mutex);
  return ok;
}

bool LockMutex(NativeMutex* mutex) { return mutex && pthread_mutex_lock(&mutex->handle) == 0; }
// False covers both a mutex that is already held and a null one; the caller cannot tell them
// apart.
bool TryLockMutex(NativeMutex* mutex) { return mutex && pthread_mutex_trylock(&mutex->handle) == 0; }
bool UnlockMutex(NativeMutex* mutex) { return mutex && pthread_mutex_unlock(&mutex->handle) == 0; }

NativeRWLock* CreateRWLock() {
  auto* lock = AllocateNative<NativeRWLock>();
  if (!lock) return nullptr;
  if (pthread_rwlock_init(&lock->handle, nullptr) != 0) {
    std::free(lock);
    return nullptr;
  }
  return lock;
}

bool DestroyRWLock(NativeRWLock* lock) {
  if (!lock) return false;
  // Unlocks only if the try succeeded, since otherwise this call holds nothing to release.
  if (pthread_rwlock_trywrlock(&lock->handle) == 0) pthread_rwlock_unlock(&lock->handle);
  const bool ok = pthread_rwlock_destroy(&lock->handle) == 0;
  std::free(lock);
  return ok;
}

bool ReadLock(NativeRWLock* lock) { return lock && pthread_rwlock_rdlock(&lock->handle) == 0; }
bool WriteLock(NativeRWLock* lock) { return lock && pthread_rwlock_wrlock(&lock->handle) == 0; }
bool TryWriteLock(NativeRWLock* lock) { return lock && pthread_rwlock_trywrlock(&lock->handle) == 0; }
// Releases a read or a write hold alike; POSIX uses one unlock call for both.
bool UnlockRWLock(NativeRWLock* lock) { return lock && pthread_rwlock_unlock(&lock->handle) == 0; }

NativeCondition* CreateCondition() {
  auto* condition = AllocateNative<NativeCondition>();
  if (!condition) return nullptr;
  if (pthread_cond_init(&condition->handle, nullptr) != 0) {
    std::free(condition);
    return nullptr;
  }
  return condition;
}

bool DestroyCondition(NativeCondition* condition) {
  if (!condition) return false;
  // Wakes the threads still waiting before the condition is destroyed.
  pthread_cond_broadcast(&condition->handle);
  const bool ok = pthread_cond_destroy(&condition->handle) == 0;
  std::free(condition);
  return ok;
}

bool SignalCondition(NativeCondition* condition, bool broadcast) {
  if (!condition) return false;
  return (broadcast ? pthread_cond_broadcast(&condition->handle) : pthread_cond_signal(&condition->handle)) == 0;
}

// The caller must hold `mutex`. The wait releases it while sleeping and holds it again on return.
// Wake-ups can be spurious, so the caller has to test its own condition again in a loop.
bool WaitCondition(NativeCondition* condition, NativeMutex* mutex) {
  if (!condition || !mutex) return false;
  return pthread_cond_wait(&condition->handle, &mutex->handle) == 0;
}

}  // namespace OS
