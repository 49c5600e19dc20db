/*
 * Carries framed messages between the session's sockets and its callers. Send puts a payload in a
 * frame and either queues it as an event or writes it at once through SendFrame; Receive turns
 * waiting stream bytes or datagrams back into frames and appends an event with its own heap buffer
 * for each. A socket entry is held from UseSocket to ReleaseUse, while sessionLock covers only
 * lookups and queueing here, not socket transfers. A receive that returns false leaves no events
 * of its own in the caller's list.
 */
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "Network_Frame.h"
#include "Network_QelSession.h"
#include "OS_Clock.h"

namespace Network {

namespace {

// The calling thread's deadline; none while negative.
thread_local double waitDeadlineMs = -1.0;

// Frees what a failed receive had gathered, so a false result owns nothing.
void DropFrom(std::vector<NetworkEvent>& out, std::size_t first) {
  // Starts at `first`, so events the caller already had in the list keep their buffers.
  for (std::size_t i = first; i < out.size(); ++i) out[i].FreeBuffer();
  out.resize(first);
}

}  // namespace

// The old deadline is kept, so scopes can nest; the inner one replaces the outer even when it is
// later. Negative times become 0 because a negative value would mean no deadline.
WaitDeadline::WaitDeadline(double realMs) : previous(waitDeadlineMs) { waitDeadlineMs = std::max(realMs, 0.0); }

// Scopes must end in reverse order, on the thread that made them, for the right deadline to come
// back.
WaitDeadline::~WaitDeadline() { waitDeadlineMs = previous; }

// Shortens a wait to what the deadline leaves; a negative `ownMs` is a wait with no limit of its
// own. With the deadline at 1000 and the clock at 989.5, 10.5 rounds up to 11: own limits of 50
// and -1 both give 11, and 5 stays 5.
int WaitDeadline::Bound(int ownMs) {
  if (waitDeadlineMs < 0) return ownMs;
  const double left = std::ceil(waitDeadlineMs - OS::RealMonotonicMs());
  if (left <= 0) return 0;
  // Compared as doubles first, since converting a double beyond the range of int is undefined.
  const int cut = left < static_cast<double>(INT_MAX) ? static_cast<int>(left) : INT_MAX;
  return ownMs < 0 ? cut : std::min(ownMs, cut);
}

bool Qel_Session::Send(std::int32_t id, std::int32_t messageId, const void* data, std::int32_t size,
                       const SocketAddress& destination, std::int32_t* bytesSent, std::int32_t) {
  // The header is subtracted from the maximum rather than added to `size`, so a huge size cannot
  // overflow. Null data is accepted only for an empty payload.
  if (size < 0 || size > MaxFrameSize - FrameHeaderSize || (size > 0 && !data)) return false;
  NetworkSocket* entry = UseSocket(id);
  if (!entry) return false;
  bool ok = false;
  if (entry->mode & SOCKET_MODE_QUEUED_SEND) {
    // The payload is copied into a frame now, so the caller may reuse its data on return. True on
    // this path means queued, not sent, and `bytesSent` is not written.
    auto* buffer = new std::uint8_t[static_cast<std::size_t>(size + FrameHeaderSize)];
    WriteFrame(buffer, messageId, data, size);
    const std::unique_lock<std::shared_mutex> locked(sessionLock);
    queuedSends.push_back(MakeEvent(SendRequest, id, nullptr, destination, 0, buffer, size + FrameHeaderSize));
    ok = true;
  } else if (!entry->IsStream()) {
    ok = SendFrame(*entry, *entry, messageId, data, size, &destination, bytesSent);
  } else if (entry->connected) {
    // A connected stream has one peer, so any other destination is refused.
    ok = entry->peerAddress == destination && SendFrame(*entry, *entry, messageId, data, size, nullptr, bytesSent);
  } else {
    NetworkSocket* connection = nullptr;
    {
      const std::shared_lock<std::shared_mutex> locked(sessionLock);
      connection = FindConnection(id, destination);
      // The use is taken before the lock is dropped, because the write below runs without it.
      if (connection) connection->AddUse();
    }
    if (connection) {
      // The listening entry lends its buffer and send mutex, the connection its handle; sends from
      // one listening entry to different peers therefore take turns.
      ok = SendFrame(*entry, *connection, messageId, data, size, nullptr, bytesSent);
      connection->ReleaseUse();
    }
  }
  entry->ReleaseUse();
  return ok;
}

bool Qel_Session::SendFrame(NetworkSocket& framing, NetworkSocket& target, std::int32_t messageId, const void* data,
                            std::int32_t size, const SocketAddress* datagramDestination, std::int32_t* bytesSent) {
  const std::int32_t total = size + FrameHeaderSize;
  bool ok = false;
  {
    // Held through the write as well as the framing: another send would otherwise overwrite the
    // shared buffer while its bytes are still going out.
    const std::lock_guard<std::mutex> locked(framing.sendMutex);
    if (framing.sendBuffer.size() < static_cast<std::size_t>(total)) {
      framing.sendBuffer.assign(static_cast<std::size_t>(total), 0);
    }
    WriteFrame(framing.sendBuffer.data(), messageId, data, size);
    if (datagramDestination) {
      // A datagram goes whole or not at all; a short one is a failure.
      const OS::IoResult sent = OS::SendBytesTo(target.handle, framing.sendBuffer.data(),
                                                static_cast<std::size_t>(total), datagramDestination->GetRaw());
      ok = sent.status == OS::IoStatus::Done && sent.bytes == total;
    } else {
      ok = WriteWhole(target, framing.sendBuffer.data(), static_cast<std::size_t>(total));
    }
  }
  // The count includes the frame header; on failure the caller's value is left alone.
  if (ok && bytesSent) *bytesSent = total;
  return ok;
}

// Repeats short writes until the whole frame is out. If 60 of 100 bytes go, the next call offers
// the 40 from offset 60. A failure before the first byte leaves the socket open, as the peer has
// seen nothing of the frame.
bool Qel_Session::WriteWhole(NetworkSocket& target, const std::uint8_t* bytes, std::size_t size) {
  std::size_t written = 0;
  while (written < size) {
    const OS::IoResult sent = OS::SendBytes(target.handle, bytes + written, size - written);
    if (sent.status == OS::IoStatus::Done) {
      written += static_cast<std::size_t>(sent.bytes);
    } else if (sent.status != OS::IoStatus::WouldBlock ||
               !OS::WaitWritable(target.handle, WaitBound())) {
      break;
    }
  }
  if (written == size) return true;
  // Part of a frame is on the wire: the stream cannot be resynchronised.
  if (written > 0) {
    if (target.isConnection) {
      CloseConnection(target.id, target.peerAddress, false);
    } else {
      CloseSocket(target.id, false);
    }
  }
  return false;
}

bool Qel_Session::Receive(std::int32_t id, std::vector<NetworkEvent>& out) {
  NetworkSocket* entry = UseSocket(id);
  if (!entry) return false;
  bool ok = false;
  // A watched socket is not read here: the call returns false with `out` unchanged.
  if (!(entry->mode & SOCKET_MODE_WATCHED)) {
    const int waitMs = entry->IsNonBlocking() ? 0 : WaitBound();
    if (entry->IsStream() && entry->connected) {
      ok = OS::WaitReadable(entry->handle, waitMs) && ReceiveStream(*entry, out);
    } else if (!entry->IsStream()) {
      ok = OS::WaitReadable(entry->handle, waitMs) && ReceiveDatagrams(*entry, out);
    } else {
      // A listening stream has no data of its own, so its connections are polled in turn. They are
      // collected and marked in use under the lock, then read without it.
      std::vector<NetworkSocket*> used;
      {
        const std::shared_lock<std::shared_mutex> locked(sessionLock);
        for (const std::unique_ptr<NetworkSocket>& connection : connections) {
          if (connection->id == id && !connection->closing) {
            connection->AddUse();
            used.push_back(connection.get());
          }
        }
      }
      // Real time, as the peer's: a game on the manual clock must not wait for ever.
      const double start = OS::RealMonotonicMs();
      // The body runs before the time is checked, so a wait of 0 still makes one full pass.
      do {
        for (NetworkSocket* connection : used) {
          // ReceiveStream stands before `ok` in the expression so that an earlier success does not
          // skip the remaining connections.
          if (OS::WaitReadable(connection->handle, 0)) ok = ReceiveStream(*connection, out) || ok;
        }
        if (!ok && waitMs > 0) OS::SleepMs(1);
      } while (!ok && OS::RealMonotonicMs() - start < waitMs);
      for (NetworkSocket* connection : used) connection->ReleaseUse();
    }
  }
  entry->ReleaseUse();
  return ok;
}

// Cuts what is waiting into messages and finishes the last one before returning, so no partial
// frame is carried to the next call. With 250 bytes read and frames of 100 and 300, the first is
// copied whole; the second starts with 150 bytes and reads 150 more straight into its own buffer.
// A failure midway also discards the messages already cut in this call.
bool Qel_Session::ReceiveStream(NetworkSocket& entry, std::vector<NetworkEvent>& out) {
  const std::lock_guard<std::mutex> locked(entry.receiveMutex);
  const std::int64_t waiting = OS::BytesWaiting(entry.handle);
  if (waiting <= 0) return false;
  std::vector<std::uint8_t>& bytes = entry.receiveBuffer;
  if (bytes.size() < static_cast<std::size_t>(waiting)) bytes.assign(static_cast<std::size_t>(waiting), 0);
  const OS::IoResult got = OS::ReceiveBytes(entry.handle, bytes.data(), static_cast<std::size_t>(waiting));
  if (got.status != OS::IoStatus::Done || got.bytes == 0) return false;
  const std::size_t first = out.size();
  std::size_t count = static_cast<std::size_t>(got.bytes);
  std::size_t position = 0;
  while (position < count) {
    // A header cut off at the end of what was read: fetch the rest of it.
    if (count - position < static_cast<std::size_t>(FrameHeaderSize)) {
      // This must be resize, not assign: the start of the header is already in the buffer.
      bytes.resize(std::max(bytes.size(), position + FrameHeaderSize));
      while (count - position < static_cast<std::size_t>(FrameHeaderSize)) {
        if (!OS::WaitReadable(entry.handle, WaitBound())) return DropFrom(out, first), false;
        // Asks only for the missing header bytes, so nothing of the body lands in the shared
        // buffer.
        const OS::IoResult more = OS::ReceiveBytes(entry.handle, bytes.data() + count, position + FrameHeaderSize - count);
        if (more.status != OS::IoStatus::Done || more.bytes == 0) return DropFrom(out, first), false;
        count += static_cast<std::size_t>(more.bytes);
      }
    }
    const std::int32_t total = ReadInt32LE(bytes.data() + position + 4);
    // Checked before the allocation, because the length comes from the peer.
    if (!IsValidFrameLength(total)) return DropFrom(out, first), false;
    auto* message = new std::uint8_t[static_cast<std::size_t>(total)];
    const std::size_t have = std::min(count - position, static_cast<std::size_t>(total));
    std::memcpy(message, bytes.data() + position, have);
    std::size_t filled = have;
    while (filled < static_cast<std::size_t>(total)) {
      const OS::IoResult more = OS::WaitReadable(entry.handle, WaitBound())
                                    ? OS::ReceiveBytes(entry.handle, message + filled, total - filled)
                                    : OS::IoResult{};
      if (more.status != OS::IoStatus::Done || more.bytes == 0) {
        // The message is not in `out` yet, so DropFrom would not free it.
        delete[] message;
        return DropFrom(out, first), false;
      }
      filled += static_cast<std::size_t>(more.bytes);
    }
    out.push_back(MakeEvent(DataReceived, entry.id, &entry, entry.peerAddress, 0, message, total));
    // A message that reached past what was read ends the cutting.
    if (have < static_cast<std::size_t>(total)) break;
    position += static_cast<std::size_t>(total);
  }
  return out.size() > first;
}

// Reads until no datagram is ready. The result is true once one has been read, even if its
// contents were skipped.
bool Qel_Session::ReceiveDatagrams(NetworkSocket& entry, std::vector<NetworkEvent>& out) {
  const std::lock_guard<std::mutex> locked(entry.receiveMutex);
  const std::size_t first = out.size();
  bool readAny = false;
  while (OS::WaitReadable(entry.handle, 0)) {
    const std::int64_t waiting = OS::BytesWaiting(entry.handle);
    // At least one byte, because an empty datagram reports 0 waiting and still has to be taken off
    // the queue.
    const std::size_t capacity = static_cast<std::size_t>(std::max<std::int64_t>(waiting, 1));
    if (entry.receiveBuffer.size() < capacity) entry.receiveBuffer.assign(capacity, 0);
    OS::InetAddress raw;
    const OS::IoResult got = OS::ReceiveBytesFrom(entry.handle, entry.receiveBuffer.data(), capacity, raw);
    if (got.status != OS::IoStatus::Done) break;
    readAny = true;
    if (got.bytes < FrameHeaderSize) continue;
    const std::int32_t total = ReadInt32LE(entry.receiveBuffer.data() + 4);
    // A declared length of 40 in a 32-byte datagram is skipped; 24 in 32 is accepted and the last
    // 8 bytes are ignored.
    if (!IsValidFrameLength(total) || total > got.bytes) continue;
    auto* message = new std::uint8_t[static_cast<std::size_t>(total)];
    std::memcpy(message, entry.receiveBuffer.data(), static_cast<std::size_t>(total));
    SocketAddress sender(raw);
    // An address built from a raw one has no host text until this call.
    sender.UpdateHostText();
    out.push_back(MakeEvent(DataReceived, entry.id, &entry, sender, 0, message, total));
  }
  return readAny && out.size() >= first;
}

void Qel_Session::DispatchEvents(std::vector<NetworkEvent>& events) {
  for (NetworkEvent& event : events) NetworkEvent::Deliver(&event);
}

// Buffers are freed one by one before the list is emptied, as in DropFrom; DispatchEvents leaves
// the list as it is.
void Qel_Session::ReleaseEvents(std::vector<NetworkEvent>& events) {
  for (NetworkEvent& event : events) event.FreeBuffer();
  events.clear();
}

void Qel_Session::PollEvents(std::uint32_t budgetMs, std::uint32_t idleBudgetMs, std::int32_t* delivered,
                             std::int32_t* remaining) {
  dispatcher.Poll(budgetMs, idleBudgetMs, delivered, remaining);
}

}  // namespace Network
