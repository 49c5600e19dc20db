/*
 * Sends one framed message again and again from a thread of its own until Shutdown stops it.
 * StartBroadcast opens the sender socket, keeps the destination as its peer address and hands both
 * to the thread in a BroadcastJob; SetBroadcastMessage swaps the message under the job's mutex,
 * which the thread holds during each send. While a job exists, another start is refused.
 */
#include "Network_Frame.h"
#include "Network_QelSession.h"

namespace Network {

SocketAddress Qel_Session::BroadcastDestination(const SocketAddress& local, std::int32_t scope, std::uint16_t port) {
  // The address is in network byte order: its first byte in memory is the
  // first octet, so the last octets are the high bytes of the host value.
  std::uint32_t mask = 0xFFFFFFFFu;
  if (scope == 1) mask = OS::HostToNet32(0x000000FFu);
  if (scope == 2) mask = OS::HostToNet32(0x0000FFFFu);
  if (scope == 3) mask = OS::HostToNet32(0x00FFFFFFu);
  SocketAddress destination;
  destination.SetAddressNet(scope >= 1 && scope <= 3 ? (local.GetAddressNet() | mask) : mask);
  destination.SetPort(port);
  destination.UpdateHostText();
  return destination;
}

bool Qel_Session::StartBroadcast(std::uint16_t port, std::int32_t scope, std::int32_t intervalMs,
                                 std::int32_t messageId, const void* data, std::int32_t size, std::int32_t) {
  if (broadcast || size < 0 || size > MaxFrameSize - FrameHeaderSize || (size > 0 && !data)) return false;
  NetworkSocket* sender = CreateSocket(BroadcastSenderId, SocketTypeDatagram, SocketAddress(), 0,
                                       SOCKET_OPTION_BROADCAST | SOCKET_OPTION_REUSEADDR | SOCKET_OPTION_NONBLOCKING);
  if (!sender) return false;
  {
    const std::unique_lock<std::shared_mutex> locked(sessionLock);
    sender->peerAddress = BroadcastDestination(localAddress, scope, port);
  }
  auto job = std::make_unique<BroadcastJob>();
  job->socket = sender;
  job->message.resize(static_cast<std::size_t>(size + FrameHeaderSize));
  WriteFrame(job->message.data(), messageId, data, size);
  job->intervalMs = intervalMs;
  // The job and the flag are set before the thread starts, as it reads both at once.
  broadcast = std::move(job);
  stopBroadcast = false;
  try {
    broadcastThread = std::thread(&Qel_Session::BroadcastThread, this);
  } catch (const std::system_error&) {
    broadcast.reset();
    CloseSocket(BroadcastSenderId, false);
    return false;
  }
  return true;
}

bool Qel_Session::SetBroadcastMessage(const void* data, std::int32_t size) {
  if (!broadcast || size < 0 || size > MaxFrameSize - FrameHeaderSize || (size > 0 && !data)) return false;
  const std::lock_guard<std::mutex> locked(broadcast->mutex);
  // The message id sits in the frame's first four bytes; it is read before WriteFrame overwrites
  // them, so a new message keeps the old id.
  const std::int32_t messageId = ReadInt32LE(broadcast->message.data());
  broadcast->message.resize(static_cast<std::size_t>(size + FrameHeaderSize));
  WriteFrame(broadcast->message.data(), messageId, data, size);
  return true;
}

void Qel_Session::BroadcastThread() {
  BroadcastJob& job = *broadcast;
  std::unique_lock<std::mutex> stopLocked(broadcastStopMutex);
  while (!stopBroadcast) {
    // Released during the send, so Shutdown can set the flag meanwhile.
    stopLocked.unlock();
    {
      const std::lock_guard<std::mutex> locked(job.mutex);
      // Send errors change nothing: the next announcement follows on time.
      OS::SendBytesTo(job.socket->handle, job.message.data(), job.message.size(), job.socket->peerAddress.GetRaw());
    }
    stopLocked.lock();
    // Sleeps for the interval but ends early when Shutdown notifies; the predicate keeps a
    // spurious wake-up from sending too soon.
    broadcastStop.wait_for(stopLocked, std::chrono::milliseconds(job.intervalMs), [this] { return stopBroadcast; });
  }
}

}  // namespace Network
