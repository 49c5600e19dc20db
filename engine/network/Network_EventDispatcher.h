#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

#include "Network_NetworkEvent.h"

namespace Network {

using DeliverFunction = bool (*)(NetworkEvent* event);

// A session's event queue and its delivery: polled by the user (mode 0), one
// delivery thread (mode 1), or one thread per event up to a maximum (mode 2).
// In modes 0 and 1 handlers run with the queue mutex held, so a handler must
// not wait for the network thread, which needs that mutex to post.
class EventDispatcher {
 public:
  EventDispatcher() = default;
  EventDispatcher(const EventDispatcher&) = delete;
  EventDispatcher& operator=(const EventDispatcher&) = delete;
  ~EventDispatcher();

  bool Init(DeliverFunction deliver, bool threaded, std::uint32_t maximum, std::int32_t sleepMs);
  // Copies the event into the queue; false once stopping (the caller keeps the buffer).
  bool Post(const NetworkEvent& event);
  // Delivers queued events until `budgetMs` has passed (at least one event
  // when there is one) or, with nothing queued, until `idleBudgetMs` has.
  void Poll(std::uint32_t budgetMs, std::uint32_t idleBudgetMs, std::int32_t* delivered, std::int32_t* remaining);
  // Refuses further posts and ends the delivery thread and every event thread.
  void Stop();
  // Takes the oldest queued event; false when none (after Stop, for Shutdown).
  bool PopFront(NetworkEvent& out);
  // Events given to Post and not yet delivered or popped.
  std::size_t GetQueued();
  std::int32_t GetMode() const { return mode; }

 private:
  void DeliveryLoop();
  void EventThread(NetworkEvent event);

  std::deque<NetworkEvent> queue;
  std::mutex queueMutex;
  std::condition_variable wake;
  std::condition_variable threadEnded;
  std::int32_t mode = 0;
  bool initialised = false;
  bool stopping = false;
  DeliverFunction deliver = nullptr;
  std::thread deliveryThread;
  std::uint32_t running = 0;
  std::uint32_t maximum = 0;
  std::int32_t sleepMs = 0;
};

}  // namespace Network
