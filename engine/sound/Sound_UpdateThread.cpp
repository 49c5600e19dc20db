#include "Sound_Backend.h"
#include "Sound_Engine.h"
#include "Sound_Source.h"

// The update thread: every interval one pass over the source list, in which
// the back end notices ended sounds, drops played intros and refills streams.

void SoundEngine::UpdateThread(PAL::Thread* thread) {
  auto* engine = static_cast<SoundEngine*>(thread->GetUserData());
  const int interval = engine->updateInterval;
  while (thread->IsRunning()) {
    {
      const PAL::MutexLock locked(engine->engineMutex);
      if (locked) engine->Pass();
    }
    PAL::ThreadManager::Sleep(interval, thread);
  }
  const PAL::MutexLock locked(engine->stopMutex);
  engine->threadLeft = true;
  PAL::ThreadManager::SignalCondition(engine->stopCondition, false);
}

void SoundEngine::StopThread() {
  if (!thread) return;
  {
    // Held from before the stop request until the wait, and taken by the
    // thread before it signals, so the signal cannot be lost.
    const PAL::MutexLock locked(stopMutex);
    threads.StopThread(thread, false);
    while (locked && !threadLeft) {
      if (!PAL::ThreadManager::WaitCondition(stopCondition, stopMutex)) break;
    }
  }
  thread = nullptr;
}

// A silent engine has no thread and no mutex: it makes no pass.
void SoundEngine::UpdateSources() {
  const PAL::MutexLock locked(engineMutex);
  if (locked) Pass();
}

// The back end is read for a source only: the mutex orders every source after
// the device it was made on, and the thread ends before that device closes.
void SoundEngine::Pass() {
  passCount.fetch_add(1);
  for (SoundSource& source : sources) backend->Update(source);
}
