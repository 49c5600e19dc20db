/*
 * Counts nested scopes in a plain int, so that the outermost pair alone installs and removes the
 * allocator mutex.
 */
#include "Core_Core.h"

#include "Core_Allocator.h"
#include "Core_Clock.h"
#include "PAL_ThreadManager.h"

namespace Core {
namespace {

int nestingCount = 0;

}  // namespace

int CoreScope::GetNestingCount() { return nestingCount; }

void CoreScope::Initialize() {
  // A nested scope returns before the clock is chosen, leaving its own usesPerformanceCounter
  // unchanged.
  if (nestingCount++ != 0) return;
  SetAllocatorMutex(PAL::ThreadManager::GetCoreManager().CreateMutex(0));
  usesPerformanceCounter = ChooseClock();
}

void CoreScope::Shutdown() {
  if (nestingCount <= 0 || --nestingCount != 0) return;
  // Detached while held, then unlocked, since a locked mutex must not be destroyed.
  LockAllocator();
  OS::NativeMutex* mutex = DetachAllocatorMutex();
  OS::UnlockMutex(mutex);
  PAL::ThreadManager::GetCoreManager().DestroyMutex(mutex);
  // The whole-millisecond timer's resolution needs no restoring on this platform.
}

}  // namespace Core
