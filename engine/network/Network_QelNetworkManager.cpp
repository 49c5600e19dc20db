/*
 * Keeps the list of live sessions and holds one reference on each. CreateSession lists a session
 * only once its Init has succeeded; destroying one shuts it down before the reference is released.
 */
#include "Network_QelNetworkManager.h"

#include <algorithm>

#include "Core_Allocator.h"

namespace Network {

Qel_Network_Manager::~Qel_Network_Manager() { DestroyAllSessions(); }

// Succeeds once; later calls return false.
bool Qel_Network_Manager::StartUp() {
  if (started) return false;
  started = 1;
  return true;
}

Qel_Session* Qel_Network_Manager::CreateSession(const char* name, const char* password,
                                                std::uint8_t passwordProtected, NetworkHandler handler,
                                                std::int32_t priority, std::uint8_t threadedDelivery,
                                                std::int32_t maxEventThreads, std::int32_t deliverySleepMs,
                                                std::int32_t networkWaitMs) {
  auto* session = ENGINE_NEW Qel_Session();
  session->AddReference();
  if (!session->Init(name, password, passwordProtected, handler, priority, threadedDelivery, maxEventThreads,
                     deliverySleepMs, networkWaitMs)) {
    // Gives back the reference taken above, as the failed session never reached the list.
    session->Release();
    return nullptr;
  }
  sessions.push_back(session);
  return session;
}

bool Qel_Network_Manager::DestroySession(Qel_Session* session) {
  // Compares pointers only, so an unknown session is turned down without being touched.
  const auto at = std::find(sessions.begin(), sessions.end(), session);
  if (!session || at == sessions.end()) return false;
  // A refused shutdown leaves the session listed with its reference held, so the call can be
  // repeated.
  if (!session->Shutdown()) return false;
  sessions.erase(at);
  session->Release();
  return true;
}

void Qel_Network_Manager::DestroyAllSessions() {
  // Shutting a session down delivers its last events, whose handlers may ask
  // this manager about its sessions: each leaves the list first.
  while (!sessions.empty()) {
    Qel_Session* session = sessions.front();
    sessions.erase(sessions.begin());
    // The result is not checked here: the session is released either way.
    session->Shutdown();
    session->Release();
  }
}

}  // namespace Network
