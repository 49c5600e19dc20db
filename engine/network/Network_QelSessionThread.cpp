/*
 * Runs the session's network thread, which turns queued requests and socket readiness into events.
 * Each round CollectRound, under the session lock, removes closed entries, closes overdue ones,
 * starts connects and chooses the sockets to watch; the thread then polls them without the lock
 * and serves the readable ones before the writable ones. Table entries are erased by this thread
 * alone while it runs, and only at the start of a round, so the raw pointers of a round stay valid
 * to its end. Results go to the dispatcher through Post, outside the lock.
 */
#include <algorithm>

#include "Core_Clock.h"
#include "Network_Frame.h"
#include "Network_QelSession.h"
#include "OS_Clock.h"

namespace Network {

// The entries one round waits on, in the order they were added.
struct Qel_Session::Watch {
  std::vector<NetworkSocket*> reads;
  std::vector<NetworkSocket*> writes;

  void AddRead(NetworkSocket* entry) {
    // Past WatchLimit an entry is left out of this round. No test for duplicates is needed, as
    // CollectRound offers each table entry once.
    if (reads.size() < WatchLimit) reads.push_back(entry);
  }
  void AddWrite(NetworkSocket* entry) {
    // Several queued sends, or a connect and a send, can name the same socket, which must be
    // watched only once.
    if (writes.size() < WatchLimit && std::find(writes.begin(), writes.end(), entry) == writes.end()) {
      writes.push_back(entry);
    }
  }
  bool Empty() const { return reads.empty() && writes.empty(); }
};

void Qel_Session::NetworkThread() {
  Core::Stopwatch pacing;
  pacing.Start();
  double carry = 0.0;
  Watch watch;
  std::vector<NetworkEvent> posts;
  std::vector<OS::PollEntry> entries;
  std::vector<NetworkSocket*> owners;
  while (!stopNetwork.load()) {
    watch.reads.clear();
    watch.writes.clear();
    posts.clear();
    CollectRound(watch, posts);
    // Posted outside the session lock: a handler running under the
    // dispatcher's mutex may itself be waiting for that lock.
    for (const NetworkEvent& event : posts) Post(event);
    if (watch.Empty()) {
      // With nothing to watch the thread sleeps, and an overlong sleep is made up for afterwards.
      // With networkWaitMs 1 and a sleep that took 3 ms, carry is 2: for the next 2 ms the rounds
      // only yield, so new requests are seen sooner, and then it sleeps again.
      if (pacing.GetElapsedMs() <= carry) {
        OS::SleepZero();
        continue;
      }
      pacing.Reset();
      pacing.Start();
      OS::SleepMs(networkWaitMs);
      carry = pacing.GetElapsedMs() - networkWaitMs;
      pacing.Reset();
      pacing.Start();
      continue;
    }
    entries.clear();
    owners.clear();
    for (NetworkSocket* entry : watch.reads) {
      OS::PollEntry poll;
      poll.handle = entry->handle;
      poll.wantRead = true;
      entries.push_back(poll);
      owners.push_back(entry);
    }
    for (NetworkSocket* entry : watch.writes) {
      // A socket watched both ways gets one poll entry with both flags. The index found in owners
      // serves for entries too, since the two are filled in step.
      const auto at = std::find(owners.begin(), owners.end(), entry);
      if (at != owners.end()) {
        entries[static_cast<std::size_t>(at - owners.begin())].wantWrite = true;
        continue;
      }
      OS::PollEntry poll;
      poll.handle = entry->handle;
      poll.wantWrite = true;
      entries.push_back(poll);
      owners.push_back(entry);
    }
    // Nothing wakes this wait when a request is queued, so networkWaitMs is also about how long a
    // new request may go unseen.
    if (OS::PollSockets(entries.data(), entries.size(), networkWaitMs) <= 0) continue;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].readable) ServeReadable(owners[i]);
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].writable) ServeWritable(owners[i]);
    }
  }
}

void Qel_Session::CollectRound(Watch& watch, std::vector<NetworkEvent>& posts) {
  const std::unique_lock<std::shared_mutex> locked(sessionLock);
  // Closes come first, so that no entry removed in this round can get into the watch.
  CarryOutCloses(posts);
  CloseOverdueLocked(OS::RealMonotonicMs());
  for (auto request = pendingConnects.begin(); request != pendingConnects.end();) {
    NetworkSocket* entry = FindSocket(request->socketId);
    bool failed = !entry;
    // The connect is started once; in later rounds the request only keeps the socket watched for
    // writing. A connect that succeeds at once takes the same way, and ServeWritable reports it.
    if (entry && !entry->connecting.load()) {
      entry->connecting.store(1);
      if (OS::StartConnect(entry->handle, request->address.GetRaw()) == OS::ConnectStatus::Failed) {
        entry->connecting.store(0);
        failed = true;
      }
    }
    if (failed) {
      posts.push_back(MakeEvent(ConnectResult, request->socketId, nullptr, request->address, 1));
      request = pendingConnects.erase(request);
      continue;
    }
    watch.AddWrite(entry);
    ++request;
  }
  for (auto request = queuedSends.begin(); request != queuedSends.end();) {
    NetworkSocket* entry = FindSocket(request->socketId);
    NetworkSocket* target = nullptr;
    bool keep = false;
    // A datagram socket sends to any address, a connected stream only to its own peer. While a
    // stream is still connecting the request is kept but not watched for. Any other stream is
    // taken as a listener, and the address picks one of its connections. A request with no target
    // left fails.
    if (entry && !entry->IsStream()) {
      target = entry;
    } else if (entry && entry->connected.load()) {
      if (entry->peerAddress == request->address) target = entry;
    } else if (entry && entry->connecting.load()) {
      keep = true;
    } else if (entry) {
      target = FindConnection(request->socketId, request->address);
    }
    if (target) watch.AddWrite(target);
    if (target || keep) {
      ++request;
      continue;
    }
    // The request leaves the queue here, so its buffer must go with it; the SendResult carries
    // none.
    request->FreeBuffer();
    posts.push_back(MakeEvent(SendResult, request->socketId, nullptr, request->address, 1));
    request = queuedSends.erase(request);
  }
  for (SocketList* list : {&sockets, &connections}) {
    for (const std::unique_ptr<NetworkSocket>& entry : *list) {
      if ((entry->mode.load() & SOCKET_MODE_WATCHED) && entry->handle != OS::InvalidSocket &&
          !entry->closing.load()) {
        watch.AddRead(entry.get());
      }
    }
  }
}

void Qel_Session::CarryOutCloses(std::vector<NetworkEvent>& posts) {
  for (auto request = commands.begin(); request != commands.end();) {
    // RequestCloseLocked stored isConnection in failed.
    SocketList& list = request->failed ? connections : sockets;
    const auto at = std::find_if(list.begin(), list.end(), [&](const std::unique_ptr<NetworkSocket>& entry) {
      return entry.get() == request->socketReference;
    });
    if (at == list.end()) {
      request = commands.erase(request);
      continue;
    }
    // Someone still sends or receives on it: its handle stays open (shut
    // down, not closed) so the number cannot pass to another socket meanwhile.
    if ((*at)->useCount.load() > 0) {
      ++request;
      continue;
    }
    // Copied out because the erase destroys the entry and the event still needs them.
    const SocketAddress peer = (*at)->peerAddress;
    const std::int32_t id = (*at)->id;
    const bool connection = (*at)->isConnection != 0;
    for (auto pending = pendingConnects.begin(); pending != pendingConnects.end();) {
      // Connects waiting for the closed socket are dropped without a ConnectResult. If an open
      // socket has taken the id meanwhile, they may be its own and are kept.
      pending = !connection && pending->socketId == id && !FindSocket(id) ? pendingConnects.erase(pending)
                                                                          : std::next(pending);
    }
    list.erase(at);
    // Set after the erase, so a caller waiting for the close finds the entry gone.
    if (request->completion) request->completion->store(1);
    posts.push_back(MakeEvent(connection ? ConnectionClosed : SocketClosed, id, nullptr, peer, 0));
    request = commands.erase(request);
  }
}

// Deadlines run on real time: no manual clock of a test brings what a peer
// does not send. A closing entry is no longer watched, so each is closed once.
void Qel_Session::CloseOverdueLocked(double nowMs) {
  // A limit of zero or less turns its deadline off. With a frame limit of 5000, a frame begun at
  // 1000 ms is overdue once the clock passes 6000; a negative start time means that no frame is
  // held.
  const std::int32_t frameLimit = transferTimeoutMs.load();
  const std::int32_t greetingLimit = greetingDeadlineMs.load();
  for (SocketList* list : {&sockets, &connections}) {
    for (const std::unique_ptr<NetworkSocket>& entry : *list) {
      if (entry->closing.load() || !entry->IsStream() || !(entry->mode.load() & SOCKET_MODE_WATCHED)) continue;
      const bool frameOverdue =
          frameLimit > 0 && entry->frameStartedAtMs >= 0.0 && nowMs - entry->frameStartedAtMs > frameLimit;
      const bool greetingOverdue =
          greetingLimit > 0 && entry->isConnection && !entry->spoke && nowMs - entry->acceptedAtMs > greetingLimit;
      // This only marks the entry and adds to commands, so the list being walked does not change;
      // the removal comes in a later round.
      if (frameOverdue || greetingOverdue) RequestCloseLocked(entry.get(), nullptr);
    }
  }
}

void Qel_Session::ServeReadable(NetworkSocket* entry) {
  // Another thread may have closed the entry since the round was collected.
  if (entry->closing.load()) return;
  if (entry->IsStream() && !entry->isConnection && !entry->connected.load()) {
    // A stream that is neither connected nor accepted may be bound without listening yet; then
    // there is nothing to accept.
    if (OS::IsListeningSocket(entry->handle)) Accept(entry);
    return;
  }
  if (!entry->IsStream()) {
    ReadDatagram(entry);
    return;
  }
  std::vector<std::uint8_t*> messages;
  const StreamBuffer::Outcome outcome = entry->stream.Receive(entry->handle, messages);
  if (!messages.empty()) entry->spoke = true;
  // A frame is timed from its first byte, so a peer that trickles bytes
  // cannot hold one open for ever; the bytes left after a cut begin a new one.
  if (entry->stream.GetHeld() == 0) {
    entry->frameStartedAtMs = -1.0;
  } else if (entry->frameStartedAtMs < 0.0 || !messages.empty()) {
    entry->frameStartedAtMs = OS::RealMonotonicMs();
  }
  for (std::uint8_t* message : messages) {
    // Each message buffer passes to its event. The length comes from bytes 4 to 7 of the frame and
    // counts the header too.
    Post(MakeEvent(DataReceived, entry->id, entry, entry->peerAddress, 0, message, ReadInt32LE(message + 4)));
  }
  // Comes after the posts, so messages that arrived ahead of the stream's end are queued before
  // its close.
  if (outcome != StreamBuffer::Outcome::Open) CloseEntry(entry);
}

// Never waits: this is the thread that carries out the closes, and it would be waiting for itself.
void Qel_Session::CloseEntry(NetworkSocket* entry) {
  if (entry->isConnection) {
    CloseConnection(entry->id, entry->peerAddress, false);
  } else {
    CloseSocket(entry->id, false);
  }
}

void Qel_Session::ReadDatagram(NetworkSocket* entry) {
  const std::int64_t waiting = OS::BytesWaiting(entry->handle);
  // FIONREAD gives the next datagram's size, 0 for an empty one, which must
  // still be read to take it off the queue.
  const std::size_t capacity = static_cast<std::size_t>(std::max<std::int64_t>(waiting, 1));
  // The buffer only grows, so it is reused for later datagrams.
  if (entry->receiveBuffer.size() < capacity) entry->receiveBuffer.assign(capacity, 0);
  OS::InetAddress raw;
  const OS::IoResult got = OS::ReceiveBytesFrom(entry->handle, entry->receiveBuffer.data(), capacity, raw);
  // Empty datagrams and errors (a reset reported for an earlier send) say
  // nothing about this socket: it stays open.
  if (got.status != OS::IoStatus::Done || got.bytes < FrameHeaderSize) return;
  const std::int32_t total = ReadInt32LE(entry->receiveBuffer.data() + 4);
  // A datagram must hold its whole frame: with 20 bytes received, a stated length of 24 is
  // dropped, while a valid length of 16 is delivered and the last 4 bytes are ignored.
  if (!IsValidFrameLength(total) || total > got.bytes) return;
  // The event needs a buffer of its own, as the next datagram overwrites receiveBuffer.
  auto* message = new std::uint8_t[static_cast<std::size_t>(total)];
  std::copy(entry->receiveBuffer.data(), entry->receiveBuffer.data() + total, message);
  SocketAddress sender(raw);
  sender.UpdateHostText();
  Post(MakeEvent(DataReceived, entry->id, entry, sender, 0, message, total));
}

void Qel_Session::Accept(NetworkSocket* listener) {
  OS::InetAddress raw;
  const OS::SocketHandle accepted = OS::AcceptConnection(listener->handle, raw);
  if (accepted == OS::InvalidSocket) {
    Post(MakeEvent(AcceptResult, listener->id, nullptr, SocketAddress(), 1));
    return;
  }
  SocketAddress peer(raw);
  peer.UpdateHostText();
  auto connection = std::make_unique<NetworkSocket>();
  connection->handle = accepted;
  connection->type = listener->type;
  // The shared id lets queued sends and closes reach the connection through its listener's id and
  // the peer address.
  connection->id = listener->id;
  connection->mode.store(listener->mode.load());
  connection->options = listener->options;
  connection->localAddress = listener->localAddress;
  connection->isConnection = 1;
  connection->connected.store(1);
  connection->peerAddress = peer;
  // The greeting deadline counts from here.
  connection->acceptedAtMs = OS::RealMonotonicMs();
  // Taken before the move below, which leaves connection empty.
  NetworkSocket* added = connection.get();
  {
    // Counting and adding under one lock keeps the limit exact.
    const std::unique_lock<std::shared_mutex> locked(sessionLock);
    if (MakeRoomLocked(*listener)) {
      connections.push_back(std::move(connection));
    } else {
      added = nullptr;
    }
  }
  if (!added) {
    // Over the limit: the descriptor closes with the discarded entry.
    Post(MakeEvent(AcceptResult, listener->id, nullptr, peer, 1));
    return;
  }
  Post(MakeEvent(AcceptResult, listener->id, added, peer, 0));
}

// Connections are kept in the order they were accepted: the first silent one
// found is the one that has been silent longest.
bool Qel_Session::MakeRoomLocked(const NetworkSocket& listener) {
  const std::uint32_t limit = connectionLimit.load();
  if (limit == 0) return true;
  std::uint32_t open = 0;
  NetworkSocket* oldestSilent = nullptr;
  for (const std::unique_ptr<NetworkSocket>& entry : connections) {
    // Closing entries do not count, so a connection just dropped makes room before it is removed.
    if (entry->id != listener.id || entry->closing.load()) continue;
    ++open;
    if (!entry->spoke && !oldestSilent) oldestSilent = entry.get();
  }
  // With a limit of 3 and three open, of which the second and third are silent, the second is
  // closed and the newcomer stays. If all three have spoken, the newcomer is refused.
  if (open < limit) return true;
  if (!oldestSilent) return false;
  RequestCloseLocked(oldestSilent, nullptr);
  return true;
}

void Qel_Session::ServeWritable(NetworkSocket* entry) {
  // A connecting socket turns writable when the attempt ends, whether well or badly, so the system
  // is asked which it was.
  if (entry->connecting.load()) {
    const bool succeeded = OS::ConnectSucceeded(entry->handle);
    SocketAddress peer;
    {
      const std::unique_lock<std::shared_mutex> locked(sessionLock);
      entry->connecting.store(0);
      entry->connected.store(succeeded ? 1 : 0);
      for (auto request = pendingConnects.begin(); request != pendingConnects.end();) {
        if (request->socketId != entry->id) {
          ++request;
          continue;
        }
        // The peer address is set under the lock together with connected, because CollectRound
        // compares it with the address of each queued send.
        if (succeeded) entry->peerAddress = request->address;
        peer = request->address;
        request = pendingConnects.erase(request);
        if (succeeded) break;
      }
    }
    Post(MakeEvent(ConnectResult, entry->id, succeeded ? entry : nullptr, peer, succeeded ? 0 : 1));
    return;
  }
  NetworkEvent request;
  bool found = false;
  {
    const std::unique_lock<std::shared_mutex> locked(sessionLock);
    for (auto queued = queuedSends.begin(); queued != queuedSends.end(); ++queued) {
      // Connections of one listener share its id, so a stream must match the address too;
      // otherwise the frame could go to another peer.
      if (queued->socketId == entry->id && (!entry->IsStream() || queued->address == entry->peerAddress)) {
        request = *queued;
        // Taken off the queue under the lock but sent after it is released, so a slow write does
        // not hold up other callers. One request is served per round and socket, the oldest first.
        queuedSends.erase(queued);
        found = true;
        break;
      }
    }
  }
  if (!found) return;
  bool sent = false;
  if (!entry->IsStream()) {
    const OS::IoResult result = OS::SendBytesTo(entry->handle, request.buffer,
                                                static_cast<std::size_t>(request.bufferLength),
                                                request.address.GetRaw());
    // A datagram sent only in part counts as failed.
    sent = result.status == OS::IoStatus::Done && result.bytes == request.bufferLength;
  } else if (entry->connected.load()) {
    sent = WriteWhole(*entry, request.buffer, static_cast<std::size_t>(request.bufferLength));
  }
  request.FreeBuffer();
  Post(MakeEvent(SendResult, request.socketId, nullptr, request.address, sent ? 0 : 1));
}

}  // namespace Network
