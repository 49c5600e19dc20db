#pragma once

#include <cstdint>

// Threads and synchronisation objects over POSIX threads. The engine's thread
// manager owns the objects; this layer only makes, uses and destroys them.
namespace OS {

struct NativeMutex;
struct NativeRWLock;
struct NativeCondition;

using ThreadId = std::uint64_t;
using ThreadEntry = void (*)(void* argument);

struct PriorityRange {
  int min;
  int max;
};

// The SCHED_OTHER priority range.
PriorityRange GetPriorityRange();

// Starts a detached thread and reports its handle in `started`. With
// explicitPriority false the thread inherits the creator's scheduling and
// `priority` is ignored.
bool StartDetachedThread(ThreadEntry entry, void* argument, int priority, bool explicitPriority, ThreadId& started);
ThreadId CurrentThreadId();
// Sets SCHED_OTHER at `priority` for the given thread.
bool SetThreadPriority(ThreadId thread, int priority);

// The cores the calling thread may run on: those of its CPU affinity mask,
// which a process held to some cores (taskset, a container's cpuset) hands to
// every thread it starts. Where the system cannot tell, the machine's
// hardware threads; at least 1.
unsigned CountUsableCores();

NativeMutex* CreateMutex(int type);  // 0: default (non-recursive)
bool DestroyMutex(NativeMutex* mutex);  // try-lock, unlock, destroy
bool LockMutex(NativeMutex* mutex);
bool TryLockMutex(NativeMutex* mutex);
bool UnlockMutex(NativeMutex* mutex);

NativeRWLock* CreateRWLock();
bool DestroyRWLock(NativeRWLock* lock);  // try write-lock, unlock, destroy
bool ReadLock(NativeRWLock* lock);
bool WriteLock(NativeRWLock* lock);
bool TryWriteLock(NativeRWLock* lock);
bool UnlockRWLock(NativeRWLock* lock);

NativeCondition* CreateCondition();
bool DestroyCondition(NativeCondition* condition);  // broadcast, destroy
bool SignalCondition(NativeCondition* condition, bool broadcast);
bool WaitCondition(NativeCondition* condition, NativeMutex* mutex);

}  // namespace OS
