#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <thread>
#include <vector>

#include "Core_Bounds.h"
#include "Core_Object.h"
#include "Core_String.h"
#include "Network_EventDispatcher.h"
#include "Network_NetworkEvent.h"
#include "Network_NetworkSocket.h"

namespace Network {

// While it lives, every wait of a session's synchronous calls on the
// calling thread (a blocking connect, a Receive, a stream send waiting to
// write) ends by `realMs` on the real clock (OS::RealMonotonicMs), or
// sooner by its own time-out; once that time has passed they look without
// waiting. It bounds the calls of whoever runs under a limit of its own (a
// script); other threads, and the session's own, keep their bounds. Scopes
// nest: the innermost holds.
class WaitDeadline {
 public:
  explicit WaitDeadline(double realMs);
  ~WaitDeadline();
  WaitDeadline(const WaitDeadline&) = delete;
  WaitDeadline& operator=(const WaitDeadline&) = delete;

  // `ownMs` (negative: no end) cut to what is left of the calling thread's
  // deadline, if one lives.
  static int Bound(int ownMs);

 private:
  const double previous;
};

// One session of the socket engine: a table of sockets named by small ids,
// the connections accepted on its listening sockets, the network thread that
// watches them, the event dispatcher and at most one periodic broadcast.
// Engine ids: 0 broadcast sender, 1 broadcast listener, 2 listening socket.
class Qel_Session : public Core::Object {
 public:
  static constexpr std::int32_t BroadcastSenderId = 0;
  static constexpr std::int32_t BroadcastListenerId = 1;
  static constexpr std::int32_t ListenerId = 2;
  // Sockets watched in one round of the network thread, per kind of wait.
  static constexpr std::size_t WatchLimit = 64;

  Qel_Session() = default;
  ~Qel_Session() override;

  bool Init(const char* name, const char* password, std::uint8_t passwordProtected, NetworkHandler handler,
            std::int32_t priority, std::uint8_t threadedDelivery, std::int32_t maxEventThreads,
            std::int32_t deliverySleepMs, std::int32_t networkWaitMs);
  bool Shutdown();
  bool IsActive() const { return active.load(); }

  NetworkSocket* CreateSocket(std::int32_t id, std::int32_t type, const SocketAddress& bindAddress,
                              std::uint32_t mode, std::uint32_t options);
  bool Listen(const SocketAddress& bindAddress, std::int32_t backlog, std::uint32_t mode, std::uint32_t options);
  bool StopListening(bool wait);
  bool OpenBroadcastListener(std::uint16_t port);
  bool CloseBroadcastListener(bool wait);
  bool ListenSocket(std::int32_t id, std::int32_t backlog);
  bool Connect(std::int32_t id, const SocketAddress& destination);
  bool CloseSocket(std::int32_t id, bool wait);
  bool CloseConnection(std::int32_t listenerId, const SocketAddress& peer, bool wait);
  bool GetLocalAddress(std::int32_t id, SocketAddress& out);
  bool GetPeerAddress(std::int32_t id, SocketAddress& out);
  bool SetSocketMode(std::int32_t id, std::uint32_t mode);
  // Connections a listening socket keeps at a time. A newcomer over the
  // limit takes the place of the oldest connection that has not yet sent a
  // whole message, so peers that connect and stay silent (or stop halfway
  // through their first frame) cannot keep a speaking one out; with no such
  // connection to drop, the newcomer is closed as soon as it is accepted.
  // 0: no limit.
  void SetConnectionLimit(std::uint32_t limit) { connectionLimit.store(limit); }
  // How long an accepted connection has for its first whole message before
  // the session closes it (its user has heard nothing it could answer). 0:
  // no deadline.
  void SetGreetingDeadline(std::int32_t ms) { greetingDeadlineMs.store(ms); }

  const Core::String& GetName() const { return name; }
  const Core::String& GetPassword() const { return password; }
  const Core::String& GetLocalAddressText() const { return localAddressText; }
  const SocketAddress& GetSessionLocalAddress() const { return localAddress; }
  bool IsPasswordProtected() const { return passwordProtected != 0; }
  bool IsListening() const { return listening.load(); }

  // Framing and transfer.
  bool Send(std::int32_t id, std::int32_t messageId, const void* data, std::int32_t size,
            const SocketAddress& destination, std::int32_t* bytesSent = nullptr, std::int32_t reserved = 1);
  bool Receive(std::int32_t id, std::vector<NetworkEvent>& out);
  // The longest a synchronous Receive or a whole-frame stream send waits,
  // and the longest a frame may lie half received on a watched stream: a
  // peer that stops mid-frame is closed then. Core::TransferTimeoutMs until
  // set.
  void SetTransferTimeout(std::int32_t ms) { transferTimeoutMs.store(ms); }
  static void DispatchEvents(std::vector<NetworkEvent>& events);
  static void ReleaseEvents(std::vector<NetworkEvent>& events);
  void PollEvents(std::uint32_t budgetMs, std::uint32_t idleBudgetMs, std::int32_t* delivered = nullptr,
                  std::int32_t* remaining = nullptr);

  // Periodic broadcast.
  bool StartBroadcast(std::uint16_t port, std::int32_t scope, std::int32_t intervalMs, std::int32_t messageId,
                      const void* data, std::int32_t size, std::int32_t priority);
  bool SetBroadcastMessage(const void* data, std::int32_t size);
  // The destination of a broadcast at `scope` from the local address.
  static SocketAddress BroadcastDestination(const SocketAddress& local, std::int32_t scope, std::uint16_t port);

  // For tests: entries in the tables (closing ones included).
  std::size_t GetSocketCount();
  std::size_t GetConnectionCount();

 private:
  using SocketList = std::list<std::unique_ptr<NetworkSocket>>;
  struct Watch;
  // The broadcaster thread's job: socket 0 (its peer address is the
  // destination) and the framed message, which SetBroadcastMessage may
  // replace between two sends but never during one.
  struct BroadcastJob {
    NetworkSocket* socket = nullptr;
    std::mutex mutex;
    std::vector<std::uint8_t> message;
    std::int32_t intervalMs = 0;
  };

  NetworkSocket* FindSocket(std::int32_t id) const;
  NetworkSocket* FindConnection(std::int32_t listenerId, const SocketAddress& peer) const;
  // Finds and raises the use count under the read lock.
  NetworkSocket* UseSocket(std::int32_t id);
  void Deliver(std::int32_t type, std::int32_t socketId, const SocketAddress& address);
  NetworkEvent MakeEvent(std::int32_t type, std::int32_t socketId, NetworkSocket* reference,
                         const SocketAddress& address, std::uint8_t failed, std::uint8_t* buffer = nullptr,
                         std::int32_t length = 0);
  void Post(const NetworkEvent& event);

  // The wait of a synchronous call: the transfer time-out, cut to the
  // calling thread's WaitDeadline.
  int WaitBound() const { return WaitDeadline::Bound(transferTimeoutMs.load()); }
  bool SendFrame(NetworkSocket& framing, NetworkSocket& target, std::int32_t messageId, const void* data,
                 std::int32_t size, const SocketAddress* datagramDestination, std::int32_t* bytesSent);
  bool WriteWhole(NetworkSocket& target, const std::uint8_t* bytes, std::size_t size);
  bool ReceiveStream(NetworkSocket& entry, std::vector<NetworkEvent>& out);
  bool ReceiveDatagrams(NetworkSocket& entry, std::vector<NetworkEvent>& out);

  // The network thread.
  void NetworkThread();
  void CollectRound(Watch& watch, std::vector<NetworkEvent>& posts);
  void CarryOutCloses(std::vector<NetworkEvent>& posts);
  // Marks the entry closing and queues its removal; the session lock is held.
  void RequestCloseLocked(NetworkSocket* entry, std::atomic<std::uint8_t>* completion);
  // Watched streams past their greeting or frame deadline, closed.
  void CloseOverdueLocked(double nowMs);
  // Whether `listener` may keep one more connection, after dropping the
  // oldest silent one when it is full; the session lock is held.
  bool MakeRoomLocked(const NetworkSocket& listener);
  void ServeReadable(NetworkSocket* entry);
  void ServeWritable(NetworkSocket* entry);
  void Accept(NetworkSocket* listener);
  void ReadDatagram(NetworkSocket* entry);
  void CloseEntry(NetworkSocket* entry);

  void BroadcastThread();

  EventDispatcher dispatcher;
  std::atomic<bool> active{false};
  std::uint8_t passwordProtected = 0;
  std::atomic<bool> listening{false};
  std::int32_t priority = 0;
  std::int32_t backlog = 0;
  Core::String hostName;
  Core::String localAddressText;
  SocketAddress localAddress;
  Core::String name;
  Core::String password;
  SocketList sockets;
  SocketList connections;
  std::list<NetworkEvent> commands;
  std::list<NetworkEvent> pendingConnects;
  std::list<NetworkEvent> queuedSends;
  mutable std::shared_mutex sessionLock;
  std::thread networkThread;
  std::atomic<bool> stopNetwork{false};
  std::int32_t networkWaitMs = 1;
  NetworkHandler handler = nullptr;
  std::atomic<std::uint32_t> connectionLimit{0};
  std::atomic<std::int32_t> transferTimeoutMs{Core::TransferTimeoutMs};
  std::atomic<std::int32_t> greetingDeadlineMs{0};

  std::unique_ptr<BroadcastJob> broadcast;
  std::thread broadcastThread;
  std::mutex broadcastStopMutex;
  std::condition_variable broadcastStop;
  bool stopBroadcast = false;
};

}  // namespace Network
