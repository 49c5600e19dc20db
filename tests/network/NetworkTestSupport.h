#pragma once

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackSocket.h"
#include "Network_Frame.h"
#include "Network_QelSession.h"
#include "RealTimeWait.h"

namespace NetTest {

// What a handler saw of one event; the payload is copied, the buffer is the engine's.
struct Seen {
  std::int32_t type;
  std::int32_t socketId;
  std::uint8_t failed;
  std::int32_t messageId;
  std::vector<std::uint8_t> payload;
  std::uint16_t port;
  Network::NetworkSocket* reference;
};

// Events of every session whose handler is Record, from whatever thread
// delivers them.
class EventLog {
 public:
  static EventLog& Get() {
    static EventLog log;
    return log;
  }
  static bool Record(Network::NetworkEvent* event) {
    EventLog& log = Get();
    Seen seen{event->type, event->socketId, event->failed, event->messageId, {}, event->address.GetPort(),
              event->socketReference};
    if (event->data) seen.payload.assign(event->data, event->data + event->dataLength);
    const std::lock_guard<std::mutex> locked(log.mutex);
    log.events.push_back(std::move(seen));
    return true;
  }
  void Clear() {
    const std::lock_guard<std::mutex> locked(mutex);
    events.clear();
  }
  std::vector<Seen> Of(std::int32_t type) {
    const std::lock_guard<std::mutex> locked(mutex);
    std::vector<Seen> found;
    for (const Seen& seen : events) {
      if (seen.type == type) found.push_back(seen);
    }
    return found;
  }
  std::size_t Count(std::int32_t type) { return Of(type).size(); }

 private:
  std::mutex mutex;
  std::vector<Seen> events;
};

// One try of a wait on sessions: those that deliver in mode 0 are polled,
// each poll waiting up to a millisecond for events; without them the
// sessions' own threads deliver and the try is a pause of a millisecond.
inline void PollOrPause(const std::vector<Network::Qel_Session*>& polled) {
  for (Network::Qel_Session* session : polled) session->PollEvents(1, 1);
  if (polled.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Waits, polling `polled`, until `done` holds; false when it still does not
// after the shared bound.
inline bool WaitUntil(const std::function<bool()>& done, const std::vector<Network::Qel_Session*>& polled = {}) {
  return Testing::StepUntil([&] { PollOrPause(polled); }, done, Testing::WaitBound, std::chrono::milliseconds(0));
}

// Polls `polled` for the short while of a wait for something that must not
// come.
inline void WaitWhileNothingComes(const std::vector<Network::Qel_Session*>& polled) {
  Testing::StepWhileNothingComes([&] { PollOrPause(polled); }, std::chrono::milliseconds(0));
}

inline std::vector<std::uint8_t> Frame(std::int32_t messageId, const std::vector<std::uint8_t>& payload) {
  std::vector<std::uint8_t> bytes(payload.size() + 8);
  Network::WriteFrame(bytes.data(), messageId, payload.data(), static_cast<std::int32_t>(payload.size()));
  return bytes;
}

// A 32-bit field as the wire carries it, little-endian.
inline std::vector<std::uint8_t> Int32(std::int32_t value) {
  std::vector<std::uint8_t> bytes(4);
  Network::WriteInt32LE(bytes.data(), value);
  return bytes;
}

inline std::size_t OpenDescriptors() {
  std::size_t count = 0;
  if (DIR* folder = opendir("/proc/self/fd")) {
    while (readdir(folder)) ++count;
    closedir(folder);
  }
  return count;
}

}  // namespace NetTest
