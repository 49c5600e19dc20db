#pragma once

#include <cstdint>
#include <vector>

#include "Core_Object.h"
#include "Network_QelSession.h"

namespace Network {

// The root of the socket engine: it owns any number of sessions. BSD sockets
// need no start-up; StartUp keeps the started flag the callers rely on.
class Qel_Network_Manager : public Core::Object {
 public:
  Qel_Network_Manager() = default;
  ~Qel_Network_Manager() override;
  Qel_Network_Manager(const Qel_Network_Manager&) = delete;
  Qel_Network_Manager& operator=(const Qel_Network_Manager&) = delete;

  bool StartUp();
  bool IsStarted() const { return started != 0; }
  Qel_Session* CreateSession(const char* name, const char* password, std::uint8_t passwordProtected,
                             NetworkHandler handler, std::int32_t priority, std::uint8_t threadedDelivery,
                             std::int32_t maxEventThreads, std::int32_t deliverySleepMs, std::int32_t networkWaitMs);
  bool DestroySession(Qel_Session* session);
  void DestroyAllSessions();

 private:
  std::uint8_t started = 0;
  std::vector<Qel_Session*> sessions;
};

}  // namespace Network
