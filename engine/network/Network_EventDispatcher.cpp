/*
 * Queues a session's network events and hands them to one deliver function: on the polling
 * caller's thread, on a single delivery thread, or on a detached thread per event. Init picks the
 * mode and must succeed before Post accepts anything. Posting, polling and the threads meet at one
 * deque under queueMutex, and events leave it from the front. Stop ends the threads but leaves
 * undelivered events queued, for PopFront or the destructor to take.
 */
#include "Network_EventDispatcher.h"

#include <system_error>

#include "OS_Clock.h"

namespace Network {

EventDispatcher::~EventDispatcher() {
  // Stopping first means no thread still takes events while the leftovers give up their buffers
  // undelivered.
  Stop();
  NetworkEvent left;
  while (PopFront(left)) left.FreeBuffer();
}

bool EventDispatcher::Init(DeliverFunction deliverFunction, bool threaded, std::uint32_t maximumThreads,
                           std::int32_t sleep) {
  if (!deliverFunction || initialised) return false;
  deliver = deliverFunction;
  sleepMs = sleep;
  initialised = true;
  if (!threaded) {
    mode = 0;
    return true;
  }
  maximum = maximumThreads;
  // A maximum of 0 gives one delivery thread (mode 1); 4 gives up to four event threads at once
  // (mode 2). Both fields are set before the thread starts, because DeliveryLoop reads them.
  mode = maximum != 0 ? 2 : 1;
  try {
    deliveryThread = std::thread(&EventDispatcher::DeliveryLoop, this);
  } catch (const std::system_error&) {
    initialised = false;
    deliver = nullptr;
    mode = 0;
    return false;
  }
  return true;
}

bool EventDispatcher::Post(const NetworkEvent& event) {
  const std::lock_guard<std::mutex> locked(queueMutex);
  if (!initialised || stopping) return false;
  queue.push_back(event);
  wake.notify_one();
  return true;
}

void EventDispatcher::Poll(std::uint32_t budgetMs, std::uint32_t idleBudgetMs, std::int32_t* delivered,
                           std::int32_t* remaining) {
  // Real time: the budgets wait for peers, and a game on the manual clock
  // would otherwise wait for ever.
  const double start = OS::RealMonotonicMs();
  const auto elapsed = [start] { return OS::RealMonotonicMs() - start; };
  double paced = start;
  double carry = 0.0;
  std::int32_t count = 0;
  do {
    {
      std::unique_lock<std::mutex> locked(queueMutex);
      if (!queue.empty()) {
        NetworkEvent event = queue.front();
        queue.pop_front();
        deliver(&event);
        ++count;
        if (remaining) *remaining = static_cast<std::int32_t>(queue.size());
        // Goes on to the loop condition, so a budget of 0 still delivers one waiting event.
        continue;
      }
    }
    if (elapsed() >= idleBudgetMs) break;
    if (OS::RealMonotonicMs() - paced > carry) {
      const double slept = OS::RealMonotonicMs();
      OS::SleepMs(sleepMs);
      paced = OS::RealMonotonicMs();
      // How far the sleep overran: 5 ms asked and 7 ms taken leaves 2, so later idle passes only
      // yield until more than 2 ms have gone by since waking.
      carry = paced - slept - sleepMs;
    } else {
      OS::SleepZero();
    }
  } while (elapsed() < budgetMs);
  if (delivered) *delivered = count;
}

void EventDispatcher::DeliveryLoop() {
  std::unique_lock<std::mutex> locked(queueMutex);
  while (!stopping) {
    const bool mayStart = mode == 1 || running < maximum;
    if (queue.empty() || !mayStart) {
      // Waiting releases the mutex, which lets Post and EventThread in; the 1 ms floor keeps a
      // zero or negative sleepMs from spinning.
      wake.wait_for(locked, std::chrono::milliseconds(sleepMs > 0 ? sleepMs : 1));
      continue;
    }
    NetworkEvent event = queue.front();
    queue.pop_front();
    if (mode == 1) {
      deliver(&event);
      continue;
    }
    ++running;
    try {
      std::thread(&EventDispatcher::EventThread, this, event).detach();
    } catch (const std::system_error&) {
      // No thread for it: the event waits for the next chance, the count
      // does not claim a thread that never ran.
      --running;
      queue.push_front(event);
    }
  }
}

void EventDispatcher::EventThread(NetworkEvent event) {
  deliver(&event);
  // Count and notifications change under the mutex, so Stop cannot see zero and return before both
  // notifications are made.
  const std::lock_guard<std::mutex> locked(queueMutex);
  --running;
  threadEnded.notify_all();
  wake.notify_one();
}

void EventDispatcher::Stop() {
  {
    std::unique_lock<std::mutex> locked(queueMutex);
    if (stopping) return;
    stopping = true;
    wake.notify_all();
  }
  // The mutex is free by now: DeliveryLoop needs it to see `stopping` and return.
  if (deliveryThread.joinable()) deliveryThread.join();
  // Event threads touch this dispatcher when they end: let them end first.
  std::unique_lock<std::mutex> locked(queueMutex);
  threadEnded.wait(locked, [this] { return running == 0; });
}

bool EventDispatcher::PopFront(NetworkEvent& out) {
  const std::lock_guard<std::mutex> locked(queueMutex);
  if (queue.empty()) return false;
  out = queue.front();
  queue.pop_front();
  return true;
}

std::size_t EventDispatcher::GetQueued() {
  const std::lock_guard<std::mutex> locked(queueMutex);
  return queue.size();
}

}  // namespace Network
