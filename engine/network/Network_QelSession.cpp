/*
 * Starts and ends a session and carries out what callers ask of its sockets. Entries are looked up
 * by id under sessionLock, held shared to read and exclusive to change; calls that work on a
 * handle outside the lock hold a use count, which keeps the network thread from removing the
 * entry. Closes and non-blocking connects are only queued here, in commands and pendingConnects,
 * for that thread to carry out. Init must succeed before a socket can be created, and Shutdown
 * takes things down in a fixed order: broadcaster, network thread, tables, dispatcher.
 */
#include "Network_QelSession.h"

#include "OS_Clock.h"

namespace Network {

// Shutdown leaves queued requests where they are, and each may own a buffer. They are freed here
// without the lock, since the network thread has been joined by then.
Qel_Session::~Qel_Session() {
  Shutdown();
  for (std::list<NetworkEvent>* queue : {&commands, &pendingConnects, &queuedSends}) {
    for (NetworkEvent& request : *queue) request.FreeBuffer();
    queue->clear();
  }
}

bool Qel_Session::Init(const char* sessionName, const char* sessionPassword, std::uint8_t isProtected,
                       NetworkHandler eventHandler, std::int32_t threadPriority, std::uint8_t threadedDelivery,
                       std::int32_t maxEventThreads, std::int32_t deliverySleepMs, std::int32_t waitMs) {
  if (active.load()) return false;
  hostName = OS::GetLocalHostName();
  SocketAddress local;
  local.SetAddressNet(OS::GetLocalAddress());
  local.UpdateHostText();
  localAddressText = local.GetHostText();
  local.SetHostText(Core::String());
  localAddress = local;
  // The dispatcher comes before the network thread, which may post to it from its first round.
  if (!dispatcher.Init(&NetworkEvent::Deliver, threadedDelivery != 0,
                       static_cast<std::uint32_t>(maxEventThreads < 0 ? 0 : maxEventThreads), deliverySleepMs)) {
    return false;
  }
  handler = eventHandler;
  priority = threadPriority;
  name = sessionName ? sessionName : "";
  password = sessionPassword ? sessionPassword : "";
  networkWaitMs = waitMs < 0 ? 0 : waitMs;
  passwordProtected = isProtected;
  // An earlier Shutdown leaves this true, and the thread's loop tests it before anything else.
  stopNetwork.store(false);
  try {
    networkThread = std::thread(&Qel_Session::NetworkThread, this);
  } catch (const std::system_error&) {
    dispatcher.Stop();
    return false;
  }
  // Set before SessionStarted goes out, so a handler that creates a socket in answer is not
  // refused by CreateSocket.
  active.store(true);
  Deliver(SessionStarted, -1, SocketAddress());
  return true;
}

bool Qel_Session::Shutdown() {
  // The exchange lets one caller through; a second call returns false at once, even if the first
  // is still at work.
  if (!active.exchange(false)) return false;
  // The broadcaster uses socket 0 without a use count: it ends before any socket goes.
  if (broadcastThread.joinable()) {
    {
      // Changed under the mutex the broadcaster waits with, so the flag cannot turn between its
      // test and its sleep and the wake-up get lost.
      const std::lock_guard<std::mutex> locked(broadcastStopMutex);
      stopBroadcast = true;
    }
    broadcastStop.notify_all();
    broadcastThread.join();
  }
  broadcast.reset();
  // The thread uses raw entry pointers outside the session lock, so it has to be joined before the
  // tables are cleared.
  stopNetwork.store(true);
  if (networkThread.joinable()) networkThread.join();
  std::vector<NetworkEvent> closed;
  {
    // The events are gathered under the lock but posted after it, because a handler may itself
    // need the lock.
    const std::unique_lock<std::shared_mutex> locked(sessionLock);
    for (SocketList* list : {&sockets, &connections}) {
      for (const std::unique_ptr<NetworkSocket>& entry : *list) {
        closed.push_back(MakeEvent(entry->isConnection ? ConnectionClosed : SocketClosed, entry->id, nullptr,
                                   entry->peerAddress, 0));
      }
      list->clear();
    }
    for (NetworkEvent& request : commands) {
      if (request.completion) request.completion->store(1);
    }
  }
  for (const NetworkEvent& event : closed) dispatcher.Post(event);
  // Events the dispatcher still holds after Stop are delivered by this thread, ahead of
  // SessionEnded.
  dispatcher.Stop();
  NetworkEvent event;
  while (dispatcher.PopFront(event)) NetworkEvent::Deliver(&event);
  listening.store(false);
  Deliver(SessionEnded, -1, SocketAddress());
  return true;
}

NetworkEvent Qel_Session::MakeEvent(std::int32_t type, std::int32_t socketId, NetworkSocket* reference,
                                    const SocketAddress& address, std::uint8_t failed, std::uint8_t* buffer,
                                    std::int32_t length) {
  return NetworkEvent(type, this, handler, socketId, reference, address, buffer, length, failed);
}

// Goes round the dispatcher's queue, so such an event can reach the handler before others that
// were posted earlier.
void Qel_Session::Deliver(std::int32_t type, std::int32_t socketId, const SocketAddress& address) {
  NetworkEvent event = MakeEvent(type, socketId, nullptr, address, 0);
  NetworkEvent::Deliver(&event);
}

void Qel_Session::Post(const NetworkEvent& event) {
  if (!dispatcher.Post(event)) {
    // A posted event may own a message buffer. When the dispatcher refuses it nobody else would
    // free that buffer; the copy is needed because the event itself is const.
    NetworkEvent refused = event;
    refused.FreeBuffer();
  }
}

// The caller holds sessionLock, in either mode. Closing entries are passed over, so an id can be
// taken again while its old entry still waits for removal; at most one entry per id is open.
NetworkSocket* Qel_Session::FindSocket(std::int32_t id) const {
  for (const std::unique_ptr<NetworkSocket>& entry : sockets) {
    if (entry->id == id && !entry->closing) return entry.get();
  }
  return nullptr;
}

// Accepted connections carry their listener's id, so the peer address is what tells them apart.
NetworkSocket* Qel_Session::FindConnection(std::int32_t listenerId, const SocketAddress& peer) const {
  for (const std::unique_ptr<NetworkSocket>& entry : connections) {
    if (entry->id == listenerId && !entry->closing && entry->peerAddress == peer) return entry.get();
  }
  return nullptr;
}

// CarryOutCloses reads the count under the exclusive lock, so raising it under the shared one
// leaves no gap in which the entry could vanish. Each non-null result needs one ReleaseUse, or the
// entry can never be removed.
NetworkSocket* Qel_Session::UseSocket(std::int32_t id) {
  const std::shared_lock<std::shared_mutex> locked(sessionLock);
  NetworkSocket* entry = FindSocket(id);
  if (entry) entry->AddUse();
  return entry;
}

// The returned pointer carries no use count: it holds only until the socket is closed.
NetworkSocket* Qel_Session::CreateSocket(std::int32_t id, std::int32_t type, const SocketAddress& bindAddress,
                                         std::uint32_t mode, std::uint32_t options) {
  if (!active.load()) return nullptr;
  NetworkSocket* entry = nullptr;
  bool opened = false;
  {
    const std::unique_lock<std::shared_mutex> locked(sessionLock);
    // Checked under the same exclusive lock as the insertion, so two callers cannot both take one
    // id.
    if (FindSocket(id)) return nullptr;
    sockets.push_back(std::make_unique<NetworkSocket>());
    entry = sockets.back().get();
    entry->id = id;
    opened = entry->Open(type, bindAddress, (options & SOCKET_OPTION_REUSEADDR) != 0);
    if (opened) {
      entry->localAddress = bindAddress;
      entry->mode = mode;
      entry->options = options;
      opened = entry->ApplyOptions(options);
    }
  }
  if (!opened) {
    // Removed through the network thread like any other socket, which
    // reports it closed; the id is free again at once.
    CloseSocket(id, false);
    return nullptr;
  }
  Deliver(SocketCreated, id, SocketAddress());
  return entry;
}

// The last two arguments are ignored: the listener is always watched and non-blocking.
bool Qel_Session::Listen(const SocketAddress& bindAddress, std::int32_t listenBacklog, std::uint32_t,
                         std::uint32_t) {
  if (listening.load()) return false;
  if (!CreateSocket(ListenerId, SocketTypeStream, bindAddress, SOCKET_MODE_WATCHED, SOCKET_OPTION_NONBLOCKING)) {
    return false;
  }
  backlog = listenBacklog;
  // The network thread may watch the socket before this call; ServeReadable accepts from it only
  // once the system reports it as listening.
  if (!ListenSocket(ListenerId, listenBacklog)) {
    CloseSocket(ListenerId, false);
    return false;
  }
  listening.store(true);
  return true;
}

// Connections already accepted stay open. Without wait, listening turns false while the socket may
// still await removal.
bool Qel_Session::StopListening(bool wait) {
  const bool closed = CloseSocket(ListenerId, wait);
  if (closed) listening.store(false);
  return closed;
}

bool Qel_Session::OpenBroadcastListener(std::uint16_t port) {
  SocketAddress any;
  any.SetPort(port);
  return CreateSocket(BroadcastListenerId, SocketTypeDatagram, any, SOCKET_MODE_WATCHED,
                      SOCKET_OPTION_BROADCAST | SOCKET_OPTION_REUSEADDR | SOCKET_OPTION_NONBLOCKING) != nullptr;
}

bool Qel_Session::CloseBroadcastListener(bool wait) { return CloseSocket(BroadcastListenerId, wait); }

bool Qel_Session::ListenSocket(std::int32_t id, std::int32_t listenBacklog) {
  NetworkSocket* entry = UseSocket(id);
  if (!entry) return false;
  const bool ok = OS::ListenSocket(entry->handle, listenBacklog);
  entry->ReleaseUse();
  return ok;
}

// For a non-blocking socket true means only that the request was queued, and the outcome follows
// as a ConnectResult event. A blocking one connects here, outside the lock, for at most WaitBound.
bool Qel_Session::Connect(std::int32_t id, const SocketAddress& destination) {
  NetworkSocket* entry = UseSocket(id);
  if (!entry) return false;
  bool ok = false;
  if (entry->IsNonBlocking()) {
    const std::unique_lock<std::shared_mutex> locked(sessionLock);
    // A stream connects once: a request still queued, one the network thread
    // has started, and one already through all refuse a second, whichever
    // of them the thread has reached by now.
    bool pending = entry->connecting.load() || entry->connected.load();
    for (const NetworkEvent& request : pendingConnects) pending = pending || request.socketId == id;
    if (!pending) {
      pendingConnects.push_back(MakeEvent(ConnectRequest, id, nullptr, destination, 0));
      // This is an order for the network thread and is not delivered to the user.
      pendingConnects.back().handler = nullptr;
      ok = true;
    }
  } else if (OS::ConnectWithin(entry->handle, destination.GetRaw(), WaitBound())) {
    const std::unique_lock<std::shared_mutex> locked(sessionLock);
    entry->connected = 1;
    entry->peerAddress = destination;
    ok = true;
  }
  entry->ReleaseUse();
  return ok;
}

void Qel_Session::RequestCloseLocked(NetworkSocket* entry, std::atomic<std::uint8_t>* completion) {
  // From here the lookups no longer find the entry. The handle is shut down but stays open until
  // CarryOutCloses finds the use count at zero.
  entry->closing = 1;
  OS::ShutdownSocket(entry->handle);
  // The failed field carries isConnection here; CarryOutCloses reads it to choose the table.
  NetworkEvent request = MakeEvent(CloseRequest, entry->id, entry, entry->peerAddress, entry->isConnection);
  request.handler = nullptr;
  request.completion = completion;
  commands.push_back(request);
}

// Never wait on the network thread or while holding a use of the entry: the removal waited for
// could not happen.
bool Qel_Session::CloseSocket(std::int32_t id, bool wait) {
  std::atomic<std::uint8_t> done{0};
  {
    const std::unique_lock<std::shared_mutex> locked(sessionLock);
    NetworkSocket* entry = FindSocket(id);
    if (!entry) return false;
    RequestCloseLocked(entry, wait ? &done : nullptr);
  }
  while (wait && !done.load() && active.load()) OS::SleepZero();
  return true;
}

bool Qel_Session::CloseConnection(std::int32_t listenerId, const SocketAddress& peer, bool wait) {
  std::atomic<std::uint8_t> done{0};
  {
    const std::unique_lock<std::shared_mutex> locked(sessionLock);
    NetworkSocket* entry = FindConnection(listenerId, peer);
    if (!entry) return false;
    RequestCloseLocked(entry, wait ? &done : nullptr);
  }
  while (wait && !done.load() && active.load()) OS::SleepZero();
  return true;
}

bool Qel_Session::GetLocalAddress(std::int32_t id, SocketAddress& out) {
  // Exclusive, because the stored address is refreshed. After a bind to port 0 the system's answer
  // holds the port it chose; if the query fails, the stored address is returned.
  const std::unique_lock<std::shared_mutex> locked(sessionLock);
  NetworkSocket* entry = FindSocket(id);
  if (!entry) return false;
  OS::InetAddress raw;
  if (OS::GetSocketName(entry->handle, raw)) {
    entry->localAddress = SocketAddress(raw);
    entry->localAddress.UpdateHostText();
  }
  out = entry->localAddress;
  return true;
}

bool Qel_Session::GetPeerAddress(std::int32_t id, SocketAddress& out) {
  const std::shared_lock<std::shared_mutex> locked(sessionLock);
  const NetworkSocket* entry = FindSocket(id);
  if (!entry) return false;
  out = entry->peerAddress;
  return true;
}

// The network thread reads the mode anew each round. Without SOCKET_MODE_WATCHED the socket is
// neither polled for reading nor held to the frame deadline.
bool Qel_Session::SetSocketMode(std::int32_t id, std::uint32_t mode) {
  const std::unique_lock<std::shared_mutex> locked(sessionLock);
  NetworkSocket* entry = FindSocket(id);
  if (!entry) return false;
  entry->mode = mode;
  return true;
}

std::size_t Qel_Session::GetSocketCount() {
  const std::shared_lock<std::shared_mutex> locked(sessionLock);
  return sockets.size();
}

std::size_t Qel_Session::GetConnectionCount() {
  const std::shared_lock<std::shared_mutex> locked(sessionLock);
  return connections.size();
}

}  // namespace Network
