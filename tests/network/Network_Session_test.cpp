/*
 * Exercises the socket engine through its public classes, from address parsing and frame cutting
 * up to whole sessions that talk over loopback. Sessions record what they deliver in the
 * process-wide EventLog; a test acts on a session or a raw LoopbackSocket peer, waits until the
 * log holds enough events of a type, then checks their contents. Log counts add up over both ends
 * and over the whole test, so each fixture clears the log before it creates sessions. Sessions
 * that deliver in mode 0 hand over events only while the test polls them, which is why the waits
 * take the sessions to poll. Ports are ephemeral or found free at run time, so a test asks for the
 * bound port before it connects.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "Network_QelNetworkManager.h"
#include "NetworkTestSupport.h"
#include "OS_Socket.h"

namespace {

using Network::Qel_Session;
using Network::SocketAddress;
using NetTest::EventLog;
using Testing::LoopbackSocket;

// Passed together with NonBlocking for sockets the network thread serves. Tests that pass 0 and 0
// instead get a blocking socket they drive themselves with Connect, Send and Receive.
constexpr std::uint32_t Watched = Network::SOCKET_MODE_WATCHED;
constexpr std::uint32_t NonBlocking = Network::SOCKET_OPTION_NONBLOCKING;

// Counting values make a lost, repeated or shifted byte show up in a comparison: Bytes(4) is 0, 1,
// 2, 3 and Bytes(30, 100) runs from 100 to 129. The counter is a byte, so it wraps to 0 after 255.
std::vector<std::uint8_t> Bytes(std::size_t count, std::uint8_t first = 0) {
  std::vector<std::uint8_t> bytes(count);
  std::iota(bytes.begin(), bytes.end(), first);
  return bytes;
}

// Ephemeral ports lie above 32767, which SocketAddress::Set reads as none.
SocketAddress To(std::uint16_t port) {
  SocketAddress address("127.0.0.1", 0);
  // SetPort takes the full unsigned range, so a port such as 40000 survives here where the
  // constructor would have stored 0.
  address.SetPort(port);
  return address;
}

// Each case checks the host text twice: as it was given, and after UpdateHostText has rewritten it
// from the numeric address. The rewrite shows what was really parsed, so text that did not resolve
// turns into 0.0.0.0.
TEST(SocketAddress, SetReadsPortsAsSignedShortsAndKeepsUnresolvedText) {
  struct Case {
    const char* host;
    std::int32_t port;
    std::uint16_t expectedPort;
    const char* expectedDotted;
  };
  const Case cases[] = {
      {"192.168.0.5", 1234, 1234, "192.168.0.5"},
      {"192.168.0.5", 0, 0, "192.168.0.5"},
      {"192.168.0.5", 40000, 0, "192.168.0.5"},
      {"10.0.0.1", 32767, 32767, "10.0.0.1"},
      {"255.255.255.255", 80, 80, "0.0.0.0"},
      {"no-such-host.invalid", 80, 80, "0.0.0.0"},
      {nullptr, 99, 99, "0.0.0.0"},
  };
  for (const Case& c : cases) {
    SocketAddress address(c.host, c.port);
    EXPECT_EQ(address.GetPort(), c.expectedPort) << (c.host ? c.host : "null");
    EXPECT_EQ(address.GetHostText(), c.host ? c.host : "");
    address.UpdateHostText();
    EXPECT_EQ(address.GetHostText(), c.expectedDotted);
  }
  SocketAddress a("10.0.0.1", 5);
  SocketAddress b = a;
  // Only the host text differs now, and the two still compare equal: text takes no part in
  // equality, the port does.
  b.SetHostText("other");
  EXPECT_EQ(a, b);
  b.SetPort(6);
  EXPECT_NE(a, b);
}

TEST(BroadcastDestination, TheScopeSetsTheLastOctetsTo255) {
  struct Case {
    std::int32_t scope;
    const char* expected;
  };
  const SocketAddress local("10.1.2.3", 0);
  for (const Case& c : {Case{1, "10.1.2.255"}, Case{2, "10.1.255.255"}, Case{3, "10.255.255.255"},
                        Case{0, "255.255.255.255"}, Case{7, "255.255.255.255"}}) {
    const SocketAddress destination = Qel_Session::BroadcastDestination(local, c.scope, 3000);
    EXPECT_EQ(destination.GetHostText(), c.expected) << c.scope;
    EXPECT_EQ(destination.GetPort(), 3000);
  }
}

// Cuts what a stream carried, fed in the pieces given.
struct StreamCase {
  const char* name;
  std::vector<std::vector<std::uint8_t>> pieces;
  // Running totals, not messages per piece: Feed appends to one vector for the whole case. {0, 0,
  // 1} means the third piece completed the only frame.
  std::vector<std::size_t> messagesAfterEachPiece;
  Network::StreamBuffer::Outcome outcome;
};

// The first argument is taken by value and extended, so the caller's bytes stay as they were and
// calls can be nested.
std::vector<std::uint8_t> Join(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Takes the half-open range from `from` up to but without `to`, so neighbouring slices share a
// bound: 0 to 5, 5 to 20 and 20 to 38 make up 38 bytes exactly.
std::vector<std::uint8_t> Slice(const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t to) {
  return std::vector<std::uint8_t>(bytes.begin() + static_cast<long>(from), bytes.begin() + static_cast<long>(to));
}

// A frame is an 8-byte header, the message id followed by the total length, and then the payload;
// the total counts the header too. The cases put segment ends between frames, inside a payload and
// inside a header, and then try totals at and beyond the limits.
TEST(StreamBuffer, CutsFramesWhereverTheSegmentsEnd) {
  using Outcome = Network::StreamBuffer::Outcome;
  // 13 bytes in all: 8 of header and 5 of payload. The split-header case cuts it at byte 6, in the
  // middle of the length field.
  const auto first = NetTest::Frame(1, Bytes(5));
  const auto second = NetTest::Frame(2, Bytes(3));
  const auto empty = NetTest::Frame(3, {});
  const auto long_ = NetTest::Frame(4, Bytes(30));
  // Id 9 with a total of 7, one less than the header alone needs.
  std::vector<std::uint8_t> tooShort = {9, 0, 0, 0, 7, 0, 0, 0};
  // The length bytes 1, 0, 0x10, 0 read little-endian as 0x100001, which is 1048577, one byte more
  // than 1 MiB.
  std::vector<std::uint8_t> tooLong = {9, 0, 0, 0, 1, 0, 0x10, 0};
  const StreamCase cases[] = {
      {"two frames in one segment", {Join(first, second)}, {2}, Outcome::Open},
      {"one frame over three segments", {Slice(long_, 0, 5), Slice(long_, 5, 20), Slice(long_, 20, 38)}, {0, 0, 1},
       Outcome::Open},
      {"a header split across two receives", {Slice(first, 0, 6), Slice(first, 6, 13)}, {0, 1}, Outcome::Open},
      {"a frame of total length 8", {empty}, {1}, Outcome::Open},
      {"a total length below the header", {Join(first, tooShort)}, {1}, Outcome::ProtocolError},
      {"a total length above 1 MiB", {tooLong}, {0}, Outcome::ProtocolError},
  };
  for (const StreamCase& c : cases) {
    // A new buffer for each case, since bytes held over from an earlier case would shift where the
    // next frames are cut.
    Network::StreamBuffer stream;
    std::vector<std::uint8_t*> messages;
    Outcome last = Outcome::Open;
    for (std::size_t i = 0; i < c.pieces.size(); ++i) {
      last = stream.Feed(c.pieces[i].data(), c.pieces[i].size(), messages);
      EXPECT_EQ(messages.size(), c.messagesAfterEachPiece[i]) << c.name << " piece " << i;
    }
    EXPECT_EQ(last, c.outcome) << c.name;
    // After a protocol error the buffer has dropped its bytes, as the start of a next frame can no
    // longer be found. Messages cut before the error are still handed out: the case that joins a
    // good frame and a bad header yields one.
    if (last == Outcome::ProtocolError) {
      EXPECT_EQ(stream.GetHeld(), 0u) << c.name;
    }
    std::int32_t expectedId = 0;
    for (std::uint8_t* message : messages) {
      EXPECT_GT(Network::ReadInt32LE(message), expectedId) << c.name << ": messages come out in order";
      expectedId = Network::ReadInt32LE(message);
      // The caller owns the messages Feed hands out; each is an array of its own, beginning with
      // the frame's message id.
      delete[] message;
    }
  }
}

// The dispatcher runs without threads here, so nothing is delivered until Poll is called and the
// counts can be checked exactly.
TEST(EventDispatcher, PollDeliversOneEventWithoutBudgetAndReturnsAtOnceWhenIdle) {
  Network::EventDispatcher dispatcher;
  ASSERT_TRUE(dispatcher.Init(&Network::NetworkEvent::Deliver, false, 0, 1));
  EventLog::Get().Clear();
  for (int i = 0; i < 3; ++i) {
    Network::NetworkEvent event;
    event.type = Network::SendResult;
    event.handler = &EventLog::Record;
    ASSERT_TRUE(dispatcher.Post(event));
  }
  std::int32_t delivered = -1;
  std::int32_t remaining = -1;
  // With both budgets at 0 a poll still delivers one event, so of the three posted two remain.
  dispatcher.Poll(0, 0, &delivered, &remaining);
  EXPECT_EQ(delivered, 1);
  EXPECT_EQ(remaining, 2);
  // A budget no machine spends on two deliveries: the idle budget of 0 ends
  // the poll once the queue is empty.
  dispatcher.Poll(Testing::WaitBoundMs, 0, &delivered, &remaining);
  EXPECT_EQ(delivered, 2);
  // A marker value no poll here would produce, so the check below can tell an untouched output
  // from one that was set to 0.
  remaining = 77;
  dispatcher.Poll(0, 0, &delivered, &remaining);
  EXPECT_EQ(delivered, 0);
  EXPECT_EQ(remaining, 77) << "untouched when nothing was delivered";
  dispatcher.Stop();
  // A stopped dispatcher refuses new events instead of queueing what nobody would deliver.
  EXPECT_FALSE(dispatcher.Post(Network::NetworkEvent()));
}

std::atomic<int> concurrent{0};
std::atomic<int> mostConcurrent{0};
std::atomic<int> handled{0};

// Records the highest number of handlers inside it at one moment. The pause makes neighbouring
// calls overlap; without it even an unlimited dispatcher might run them one after another.
// `handled` goes up last, so once it reaches 5 every call has finished counting.
bool SlowHandler(Network::NetworkEvent*) {
  const int now = ++concurrent;
  int seen = mostConcurrent.load();
  // Raises the maximum without a lock. A failed exchange reloads `seen`, so the loop ends when
  // this thread has stored its value or another has stored one at least as large.
  while (now > seen && !mostConcurrent.compare_exchange_weak(seen, now)) {
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  --concurrent;
  ++handled;
  return true;
}

// Five events against a maximum of two: some must wait, and the test checks both that no more than
// two overlapped and that the waiting ones were still delivered.
TEST(EventDispatcher, OneThreadPerEventRunsAtMostTheMaximumAtOnce) {
  Network::EventDispatcher dispatcher;
  ASSERT_TRUE(dispatcher.Init(&Network::NetworkEvent::Deliver, true, 2, 1));
  for (int i = 0; i < 5; ++i) {
    Network::NetworkEvent event;
    event.type = Network::SendResult;
    event.handler = &SlowHandler;
    ASSERT_TRUE(dispatcher.Post(event));
  }
  EXPECT_TRUE(NetTest::WaitUntil([] { return handled.load() == 5; }));
  dispatcher.Stop();
  EXPECT_LE(mostConcurrent.load(), 2);
  EXPECT_EQ(handled.load(), 5);
}

// Two sessions in one process, over loopback, in each delivery mode.
struct Delivery {
  const char* name;
  // 0 means events are handed over only inside PollEvents on the test's own thread; otherwise
  // threads of the session deliver them.
  std::uint8_t threaded;
  // Above 0, events run on threads of their own, up to this many at once. 0 with `threaded` set
  // keeps delivery in stream order.
  std::int32_t maxThreads;
};

// Holds a listening and a connecting session that share one manager and one log, so an event count
// is the sum of both sides. Each test runs once per Delivery.
class SessionPair : public ::testing::TestWithParam<Delivery> {
 protected:
  void SetUp() override {
    // Must precede the creation of the sessions, so that they take loopback as the local address.
    // TearDown empties the override, since it is process-wide and would reach later tests.
    OS::SetLocalAddressOverride("127.0.0.1");
    EventLog::Get().Clear();
    ASSERT_TRUE(manager.StartUp());
    host = manager.CreateSession("host", "", 0, &EventLog::Record, 0, GetParam().threaded, GetParam().maxThreads,
                                 1, 1);
    client = manager.CreateSession("client", "", 0, &EventLog::Record, 0, GetParam().threaded,
                                   GetParam().maxThreads, 1, 1);
    ASSERT_TRUE(host && client);
  }
  void TearDown() override { OS::SetLocalAddressOverride(""); }

  std::vector<Qel_Session*> Polled() const {
    // Empty in the threaded modes: the waits then only pause and leave delivery to the sessions'
    // own threads.
    return GetParam().threaded ? std::vector<Qel_Session*>{} : std::vector<Qel_Session*>{host, client};
  }
  // Waits for at least `count` events since SetUp, from either session. A test that needs an exact
  // number has to settle first and count again.
  bool WaitFor(std::int32_t type, std::size_t count) {
    return NetTest::WaitUntil([&] { return EventLog::Get().Count(type) >= count; }, Polled());
  }
  std::uint16_t Listen() {
    // Port 0 lets the system choose, so tests do not collide; the real port is then read back from
    // the listener's local address.
    EXPECT_TRUE(host->Listen(SocketAddress("127.0.0.1", 0), 4, 1, 64));
    SocketAddress bound;
    EXPECT_TRUE(host->GetLocalAddress(Qel_Session::ListenerId, bound));
    return bound.GetPort();
  }
  // Thread-per-event delivery runs handlers side by side, so they may finish
  // in any order; the other modes keep the order of the stream.
  std::vector<NetTest::Seen> Received() const {
    auto received = EventLog::Get().Of(Network::DataReceived);
    if (GetParam().maxThreads > 0) {
      std::stable_sort(received.begin(), received.end(),
                       [](const auto& a, const auto& b) { return a.messageId < b.messageId; });
    }
    return received;
  }
  // Waits a little for something that must not come.
  void Settle() { NetTest::WaitWhileNothingComes(Polled()); }

  Network::Qel_Network_Manager manager;
  // Both sessions are created by the manager and the tests only borrow them. The manager is a
  // member, so it outlives TearDown and ends with the fixture.
  Qel_Session* host = nullptr;
  Qel_Session* client = nullptr;
};

TEST_P(SessionPair, StreamFramesCrossBothWaysAndAPeerCloseIsReported) {
  const std::uint16_t port = Listen();
  ASSERT_TRUE(client->CreateSocket(3, Network::SocketTypeStream, SocketAddress("127.0.0.1", 0), Watched,
                                   NonBlocking));
  // The two are the host's listener and the client's socket 3, as the log does not separate the
  // sessions.
  EXPECT_EQ(EventLog::Get().Count(Network::SocketCreated), 2u) << "delivered before CreateSocket returned";
  ASSERT_TRUE(client->Connect(3, To(port)));
  EXPECT_FALSE(client->Connect(3, To(port))) << "one connect at a time";
  ASSERT_TRUE(WaitFor(Network::ConnectResult, 1));
  ASSERT_TRUE(WaitFor(Network::AcceptResult, 1));
  EXPECT_EQ(EventLog::Get().Of(Network::ConnectResult)[0].failed, 0);
  EXPECT_FALSE(client->Connect(3, To(port))) << "a connected stream connects once";

  const auto payload = Bytes(100);
  EXPECT_FALSE(client->Send(3, 7, payload.data(), 100, To(port + 1)))
      << "a connected stream sends only to its peer";
  ASSERT_TRUE(client->Send(3, 7, payload.data(), 100, To(port)));
  // The host has no socket id for an accepted connection: it sends through the listener's id and
  // picks the connection by the peer's address, so the client's own bound address is needed here.
  SocketAddress clientAddress;
  ASSERT_TRUE(client->GetLocalAddress(3, clientAddress));
  ASSERT_TRUE(WaitFor(Network::DataReceived, 1));
  ASSERT_TRUE(host->Send(Qel_Session::ListenerId, 9, payload.data(), 10, clientAddress));
  ASSERT_TRUE(WaitFor(Network::DataReceived, 2));
  const auto received = Received();
  EXPECT_EQ(received[0].messageId, 7);
  EXPECT_EQ(received[0].payload, payload);
  EXPECT_EQ(received[1].messageId, 9);
  EXPECT_EQ(received[1].socketId, 3);
  EXPECT_EQ(received[1].payload.size(), 10u);

  ASSERT_TRUE(client->CloseSocket(3, false));
  ASSERT_TRUE(WaitFor(Network::ConnectionClosed, 1));
  // The host reports the close under the peer's address, which is the port the client's socket was
  // bound to.
  EXPECT_EQ(EventLog::Get().Of(Network::ConnectionClosed)[0].port, clientAddress.GetPort());
  EXPECT_TRUE(WaitFor(Network::SocketClosed, 1));
}

TEST_P(SessionPair, SegmentsOfARawPeerAreCutIntoFrames) {
  const std::uint16_t port = Listen();
  // A plain socket in place of a second session, so the test decides which bytes go out in which
  // send.
  LoopbackSocket peer(SOCK_STREAM);
  ASSERT_TRUE(peer.Connect(port));
  ASSERT_TRUE(WaitFor(Network::AcceptResult, 1));
  ASSERT_TRUE(peer.SendAll(Join(NetTest::Frame(1, Bytes(4)), NetTest::Frame(2, Bytes(6)))));
  ASSERT_TRUE(WaitFor(Network::DataReceived, 2));
  // 48 bytes, sent as 3, 17 and 28: the first cut falls inside the message id and the second 12
  // bytes into the payload.
  const auto split = NetTest::Frame(3, Bytes(40));
  for (auto [from, to] : {std::pair<std::size_t, std::size_t>{0, 3}, {3, 20}, {20, 48}}) {
    // Checked before each piece goes out, so it also proves that the piece before it did not
    // complete a frame. The Settle after each send gives the host time to read the pieces
    // separately.
    EXPECT_EQ(EventLog::Get().Count(Network::DataReceived), 2u);
    ASSERT_TRUE(peer.SendAll(Slice(split, from, to)));
    Settle();
  }
  ASSERT_TRUE(WaitFor(Network::DataReceived, 3));
  Settle();
  const auto received = Received();
  ASSERT_EQ(received.size(), 3u);
  EXPECT_EQ(received[0].messageId, 1);
  EXPECT_EQ(received[1].messageId, 2);
  EXPECT_EQ(received[2].messageId, 3);
  EXPECT_EQ(received[2].payload, Bytes(40));
  close(peer.fd);
  // Marks the descriptor as gone, since its number may be given to another file once it is closed.
  peer.fd = -1;
  EXPECT_TRUE(WaitFor(Network::ConnectionClosed, 1));
  EXPECT_EQ(host->GetConnectionCount(), 0u);
}

TEST_P(SessionPair, AConnectToAClosedPortFailsExactlyOnce) {
  LoopbackSocket bound(SOCK_STREAM);
  ASSERT_TRUE(bound.Bind(0));  // held, never listening: connects are refused
  ASSERT_TRUE(client->CreateSocket(3, Network::SocketTypeStream, SocketAddress(), Watched, NonBlocking));
  ASSERT_TRUE(client->Connect(3, To(bound.Port())));
  ASSERT_TRUE(WaitFor(Network::ConnectResult, 1));
  // Waiting for one result cannot show that there is only one; a second would have to arrive
  // during this pause to be counted below.
  Settle();
  const auto results = EventLog::Get().Of(Network::ConnectResult);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].failed, 1);
  EXPECT_EQ(results[0].reference, nullptr);
  // A new attempt is possible on the same socket.
  EXPECT_TRUE(client->Connect(3, To(bound.Port())));
  EXPECT_TRUE(WaitFor(Network::ConnectResult, 2));
}

TEST_P(SessionPair, ABroadcastAtScopeOneReachesAListenerOnTheLoopbackSubnet) {
  const std::uint16_t port = Testing::FreeDatagramPort();
  ASSERT_TRUE(client->OpenBroadcastListener(port));
  const auto payload = Bytes(12);
  ASSERT_TRUE(host->StartBroadcast(port, 1, 20, 0, payload.data(), 12, 0));
  EXPECT_FALSE(host->StartBroadcast(port, 1, 20, 0, payload.data(), 12, 0)) << "one broadcast per session";
  ASSERT_TRUE(WaitFor(Network::DataReceived, 1));
  const auto longer = Bytes(30, 100);
  ASSERT_TRUE(host->SetBroadcastMessage(longer.data(), 30));
  // Datagrams with the old message may still be on their way after the change, so the wait looks
  // for a newest event of the new length rather than for a count.
  ASSERT_TRUE(NetTest::WaitUntil(
      [] {
        const auto received = EventLog::Get().Of(Network::DataReceived);
        return !received.empty() && received.back().payload.size() == 30;
      },
      Polled()));
  const auto received = EventLog::Get().Of(Network::DataReceived);
  // Broadcasts arrive under the listener's fixed id and carry the bare payload; there is no frame
  // header to read an id from, so the message id is 0.
  EXPECT_EQ(received.front().socketId, Qel_Session::BroadcastListenerId);
  EXPECT_EQ(received.front().messageId, 0);
  EXPECT_EQ(received.front().payload, payload);
  EXPECT_EQ(received.back().payload, longer);
  EXPECT_FALSE(client->SetBroadcastMessage(longer.data(), 30)) << "no broadcast runs there";
}

// The bad datagrams are empty, shorter than a header, claiming 200 bytes while holding 28, and
// claiming 4 bytes, less than the header itself. A datagram stands alone, so a bad one costs
// nothing but itself, unlike a bad header in a stream.
TEST_P(SessionPair, MalformedDatagramsAreDroppedAndNeverCloseTheSocket) {
  ASSERT_TRUE(client->CreateSocket(5, Network::SocketTypeDatagram, SocketAddress("127.0.0.1", 0), Watched,
                                   NonBlocking));
  SocketAddress bound;
  ASSERT_TRUE(client->GetLocalAddress(5, bound));
  LoopbackSocket peer(SOCK_DGRAM);
  auto truncated = NetTest::Frame(4, Bytes(20));
  Network::WriteInt32LE(truncated.data() + 4, 200);
  auto tooShort = NetTest::Frame(4, Bytes(20));
  Network::WriteInt32LE(tooShort.data() + 4, 4);
  for (const auto& datagram : {std::vector<std::uint8_t>{}, Bytes(4), truncated, tooShort}) {
    ASSERT_TRUE(peer.SendTo(datagram, bound.GetPort()));
  }
  // The good frame goes last: once it has been received, the socket is shown to have outlived the
  // others, and the count of one shows that none of them was delivered.
  ASSERT_TRUE(peer.SendTo(NetTest::Frame(6, Bytes(2)), bound.GetPort()));
  ASSERT_TRUE(WaitFor(Network::DataReceived, 1));
  Settle();
  const auto received = EventLog::Get().Of(Network::DataReceived);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].messageId, 6);
  EXPECT_EQ(received[0].port, peer.Port()) << "the sender's address";
  EXPECT_EQ(EventLog::Get().Count(Network::SocketClosed), 0u);
}

TEST_P(SessionPair, HostileStreamHeadersCloseTheConnection) {
  const std::uint16_t port = Listen();
  // 4 is below the 8-byte header and 2 << 20 is 2 MiB, above the limit of 1 MiB.
  for (const std::int32_t total : {4, 2 << 20}) {
    LoopbackSocket peer(SOCK_STREAM);
    ASSERT_TRUE(peer.Connect(port));
    auto frame = NetTest::Frame(1, Bytes(8));
    Network::WriteInt32LE(frame.data() + 4, total);
    ASSERT_TRUE(peer.SendAll(frame));
    // Nothing polls while this read waits, so in the polled mode too the hang-up does not depend
    // on the test taking delivery of events.
    EXPECT_TRUE(peer.ReadExactly(1).empty()) << total << ": the host hung up";
  }
  EXPECT_TRUE(WaitFor(Network::ConnectionClosed, 2));
  EXPECT_EQ(EventLog::Get().Count(Network::DataReceived), 0u);
}

// Connections made, used from both ends and closed, round after round,
// while the network thread and the delivery threads run: the host's reply
// races the client's close. Every round's frame arrives, and afterwards no
// connection and no descriptor is left. A thread-sanitizer build (ZEPT_TSAN)
// runs this as the race check of the socket engine.
TEST_P(SessionPair, ConnectSendCloseChurnLeavesNothingOpen) {
  const std::uint16_t port = Listen();
  // Taken after Listen, so the listener's descriptor is part of the baseline. Entries the count
  // itself adds, such as the folder being read, appear in both counts and cancel out.
  const std::size_t descriptorsBefore = NetTest::OpenDescriptors();
  constexpr std::int32_t Rounds = 25;
  const auto payload = Bytes(32);
  for (std::int32_t round = 1; round <= Rounds; ++round) {
    // Id 3 is used again in each round without waiting for the last close to finish; an id is free
    // as soon as its close has begun.
    ASSERT_TRUE(client->CreateSocket(3, Network::SocketTypeStream, SocketAddress("127.0.0.1", 0), Watched,
                                     NonBlocking))
        << round;
    ASSERT_TRUE(client->Connect(3, To(port)));
    // The log is not cleared between rounds, so round 5 waits for the fifth result in total.
    ASSERT_TRUE(WaitFor(Network::ConnectResult, static_cast<std::size_t>(round)));
    SocketAddress clientAddress;
    ASSERT_TRUE(client->GetLocalAddress(3, clientAddress));
    ASSERT_TRUE(client->Send(3, round, payload.data(), 32, To(port)));
    ASSERT_TRUE(NetTest::WaitUntil(
        [&] {
          const auto received = EventLog::Get().Of(Network::DataReceived);
          // Looks through all events instead of the last one, because replies from the host may be
          // logged after this round's frame.
          return std::any_of(received.begin(), received.end(), [&](const auto& e) { return e.messageId == round; });
        },
        Polled()));
    // Sent or refused as the close falls: either way nothing breaks.
    host->Send(Qel_Session::ListenerId, 1000 + round, payload.data(), 32, clientAddress);
    ASSERT_TRUE(client->CloseSocket(3, false));
  }
  // The last close is still under way when the loop ends, so the host's side has to drain before
  // descriptors are compared.
  EXPECT_TRUE(NetTest::WaitUntil([&] { return host->GetConnectionCount() == 0; }, Polled()));
  Settle();
  std::vector<std::int32_t> fromClient;
  for (const auto& event : EventLog::Get().Of(Network::DataReceived)) {
    // Replies carry ids from 1001 to 1025 and may or may not have arrived; only the client's
    // frames are certain.
    if (event.messageId < 1000) fromClient.push_back(event.messageId);
  }
  std::sort(fromClient.begin(), fromClient.end());
  std::vector<std::int32_t> expected(Rounds);
  std::iota(expected.begin(), expected.end(), 1);
  // Sorted, the ids must be exactly 1 to 25, so a lost frame and a frame delivered twice both
  // fail.
  EXPECT_EQ(fromClient, expected);
  EXPECT_EQ(NetTest::OpenDescriptors(), descriptorsBefore);
}

// Runs each SessionPair test in all three delivery modes, with the name of the mode as the suffix
// of the test's name.
INSTANTIATE_TEST_SUITE_P(Modes, SessionPair,
                         ::testing::Values(Delivery{"Polled", 0, 0}, Delivery{"OneThread", 1, 0},
                                           Delivery{"ThreadPerEvent", 1, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// One session in the polled mode, with raw sockets as its peers. Delivery happens on the test's
// own thread, which makes the order in the log predictable.
class Session : public ::testing::Test {
 protected:
  void SetUp() override {
    OS::SetLocalAddressOverride("127.0.0.1");
    EventLog::Get().Clear();
    manager.StartUp();
    session = manager.CreateSession("one", "", 0, &EventLog::Record, 0, 0, 0, 1, 1);
    ASSERT_TRUE(session);
  }
  void TearDown() override { OS::SetLocalAddressOverride(""); }
  bool WaitFor(std::int32_t type, std::size_t count) {
    return NetTest::WaitUntil([&] { return EventLog::Get().Count(type) >= count; }, {session});
  }

  Network::Qel_Network_Manager manager;
  Qel_Session* session = nullptr;
};

TEST_F(Session, SendFramesTheWholeMessageOnStreamsAndDatagrams) {
  const auto payload = Bytes(100);
  std::vector<std::uint8_t> expected = NetTest::Frame(42, payload);
  // 8 bytes of header and 100 of payload: the length field counts both.
  ASSERT_EQ(Network::ReadInt32LE(expected.data() + 4), 108);

  LoopbackSocket listener(SOCK_STREAM);
  ASSERT_TRUE(listener.Bind(0));
  ASSERT_EQ(listen(listener.fd, 1), 0);
  ASSERT_TRUE(session->CreateSocket(3, Network::SocketTypeStream, SocketAddress(), 0, 0));
  ASSERT_TRUE(session->Connect(3, To(listener.Port())));
  // The outcome of a blocking connect is its return value, so there is nothing left to report by
  // event.
  EXPECT_EQ(EventLog::Get().Count(Network::ConnectResult), 0u) << "a blocking connect raises no event";
  LoopbackSocket accepted(SOCK_STREAM);
  // The helper opens a socket of its own when it is built; that one is closed before the accepted
  // descriptor takes its place, or it would leak.
  close(accepted.fd);
  accepted.fd = accept(listener.fd, nullptr, nullptr);
  std::int32_t sent = 0;
  ASSERT_TRUE(session->Send(3, 42, payload.data(), 100, To(listener.Port()), &sent));
  // The count given back includes the header, not just the caller's 100 bytes.
  EXPECT_EQ(sent, 108);
  EXPECT_EQ(accepted.ReadExactly(108), expected);

  LoopbackSocket receiver(SOCK_DGRAM);
  ASSERT_TRUE(receiver.Bind(0));
  ASSERT_TRUE(session->CreateSocket(5, Network::SocketTypeDatagram, SocketAddress(), Watched, NonBlocking));
  ASSERT_TRUE(session->Send(5, 42, payload.data(), 100, To(receiver.Port())));
  // Larger than the 108 bytes expected, so surplus bytes in the datagram would show up in the
  // comparison.
  std::vector<std::uint8_t> datagram(200);
  const ssize_t got = recv(receiver.fd, datagram.data(), datagram.size(), 0);
  datagram.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  EXPECT_EQ(datagram, expected);
}

TEST_F(Session, ASynchronousReceiveReturnsEveryFrameOfItsReadAndIsBounded) {
  LoopbackSocket listener(SOCK_STREAM);
  ASSERT_TRUE(listener.Bind(0));
  ASSERT_EQ(listen(listener.fd, 1), 0);
  ASSERT_TRUE(session->CreateSocket(3, Network::SocketTypeStream, SocketAddress(), 0, 0));
  ASSERT_TRUE(session->Connect(3, To(listener.Port())));
  LoopbackSocket peer(SOCK_STREAM);
  close(peer.fd);
  peer.fd = accept(listener.fd, nullptr, nullptr);
  // Short, because the Receive below is meant to run into it: nothing has been sent yet.
  session->SetTransferTimeout(100);
  std::vector<Network::NetworkEvent> events;
  EXPECT_FALSE(session->Receive(3, events)) << "nothing came within the bound";
  // Two whole frames and the first half of a third, whose rest follows.
  const auto third = NetTest::Frame(3, Bytes(50));
  // 10, 8 and 20 bytes, 38 in all; the third frame has 58, so 38 of its bytes are still to come.
  ASSERT_TRUE(peer.SendAll(Join(Join(NetTest::Frame(1, Bytes(2)), NetTest::Frame(2, {})), Slice(third, 0, 20))));
  // Sends the rest from a second thread, as this one is blocked in Receive. The delay lets Receive
  // find the two whole frames first and shows that it goes on waiting for the unfinished one.
  std::thread rest([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    peer.SendAll(Slice(third, 20, 58));
  });
  // The long bound replaces the 100 ms one before the call that should succeed, so a slow machine
  // does not turn the 30 ms gap into a time-out.
  session->SetTransferTimeout(Testing::WaitBoundMs);
  ASSERT_TRUE(session->Receive(3, events));
  rest.join();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[1].dataLength, 0);
  EXPECT_EQ(events[2].messageId, 3);
  EXPECT_EQ(std::vector<std::uint8_t>(events[2].data, events[2].data + 50), Bytes(50));
  // Calls the handlers on this thread before it returns, so the count below needs no wait and no
  // poll.
  Qel_Session::DispatchEvents(events);
  EXPECT_EQ(EventLog::Get().Count(Network::DataReceived), 3u);
  // The events hold their payload until this call, so it comes after the last use of `data`. The
  // log keeps copies and is not affected.
  Qel_Session::ReleaseEvents(events);
  EXPECT_TRUE(events.empty());

  // A total of 0 would move a naive reader forward by nothing, and it would meet the same header
  // again and again.
  auto hostile = NetTest::Frame(1, {});
  Network::WriteInt32LE(hostile.data() + 4, 0);
  ASSERT_TRUE(peer.SendAll(hostile));
  EXPECT_FALSE(session->Receive(3, events)) << "a zero total length is refused, not looped on";
  EXPECT_TRUE(events.empty());

  // The entry still exists after the refused frame. Once it is watched, a direct Receive would
  // compete with the network thread for the same bytes, so it is turned down.
  ASSERT_TRUE(session->SetSocketMode(3, Watched));
  EXPECT_FALSE(session->Receive(3, events)) << "the network thread owns a watched socket";
}

TEST_F(Session, SocketIdsAreFreeAgainOnceClosingAndListenIsSingle) {
  ASSERT_TRUE(session->CreateSocket(5, Network::SocketTypeDatagram, SocketAddress(), Watched, NonBlocking));
  EXPECT_FALSE(session->CreateSocket(5, Network::SocketTypeDatagram, SocketAddress(), Watched, NonBlocking));
  ASSERT_TRUE(session->CloseSocket(5, false));
  // Succeeds before the SocketClosed event of the first socket has been waited for: the id is
  // released when closing begins, not when it ends.
  EXPECT_TRUE(session->CreateSocket(5, Network::SocketTypeDatagram, SocketAddress(), Watched, NonBlocking));
  EXPECT_TRUE(WaitFor(Network::SocketClosed, 1));
  // Id 9 was never created, so there is nothing to close.
  EXPECT_FALSE(session->CloseSocket(9, false));

  ASSERT_TRUE(session->Listen(SocketAddress("127.0.0.1", 0), 4, 1, 64));
  SocketAddress bound;
  ASSERT_TRUE(session->GetLocalAddress(Qel_Session::ListenerId, bound));
  EXPECT_FALSE(session->Listen(SocketAddress("127.0.0.1", 0), 4, 1, 64));
  // Closing with wait from outside a handler returns once the entry is gone.
  ASSERT_TRUE(session->StopListening(true));
  EXPECT_FALSE(session->IsListening());
  EXPECT_TRUE(session->Listen(bound, 4, 1, 64)) << "the same address binds again";

  // A bind to an address in use fails, and the entry goes through the network thread.
  const std::size_t closedBefore = EventLog::Get().Count(Network::SocketClosed);
  // `bound` is the address the listener took again just above, so this bind has to fail.
  EXPECT_FALSE(session->CreateSocket(6, Network::SocketTypeStream, bound, Watched, NonBlocking));
  EXPECT_TRUE(WaitFor(Network::SocketClosed, closedBefore + 1));
}

// Ports of the peers whose connections the session has closed so far.
std::vector<std::uint16_t> ClosedPeerPorts() {
  std::vector<std::uint16_t> ports;
  for (const auto& event : EventLog::Get().Of(Network::ConnectionClosed)) ports.push_back(event.port);
  std::sort(ports.begin(), ports.end());
  return ports;
}

std::vector<std::uint16_t> PortsOf(std::initializer_list<const LoopbackSocket*> peers) {
  std::vector<std::uint16_t> ports;
  for (const LoopbackSocket* peer : peers) ports.push_back(peer->Port());
  std::sort(ports.begin(), ports.end());
  return ports;
}

// A full listener makes room for a newcomer by dropping the connection that
// has been silent longest (here one stopped inside its first header); a
// connection that has sent a whole message is never dropped, and with only
// such connections the newcomer is turned away.
TEST_F(Session, AtTheLimitANewcomerTakesTheOldestSilentPlaceNeverASpeakersPlace) {
  ASSERT_TRUE(session->Listen(SocketAddress("127.0.0.1", 0), 8, 1, 64));
  SocketAddress bound;
  ASSERT_TRUE(session->GetLocalAddress(Qel_Session::ListenerId, bound));
  // Two places: the speaker and the stalled peer fill them, so the third connection has to
  // displace one or be refused.
  session->SetConnectionLimit(2);
  LoopbackSocket speaker(SOCK_STREAM);
  ASSERT_TRUE(speaker.Connect(bound.GetPort()));
  ASSERT_TRUE(speaker.SendAll(NetTest::Frame(1, Bytes(4))));
  // The speaker's frame must have been read before others connect, or the session would still
  // count it as silent, and it is the older of the two.
  ASSERT_TRUE(WaitFor(Network::DataReceived, 1));
  LoopbackSocket stalled(SOCK_STREAM);
  ASSERT_TRUE(stalled.Connect(bound.GetPort()));
  // 3 of the 8 header bytes: some data has come, but not a whole message, so the peer still counts
  // as silent.
  ASSERT_TRUE(stalled.SendAll(Bytes(3)));
  ASSERT_TRUE(WaitFor(Network::AcceptResult, 2));

  LoopbackSocket newcomer(SOCK_STREAM);
  ASSERT_TRUE(newcomer.Connect(bound.GetPort()));
  ASSERT_TRUE(WaitFor(Network::ConnectionClosed, 1));
  EXPECT_EQ(ClosedPeerPorts(), PortsOf({&stalled}));
  ASSERT_TRUE(newcomer.SendAll(NetTest::Frame(2, {})));
  // With this whole message the newcomer has become a speaker too, so no silent connection is left
  // when the next peer arrives.
  ASSERT_TRUE(WaitFor(Network::DataReceived, 2));

  LoopbackSocket late(SOCK_STREAM);
  ASSERT_TRUE(late.Connect(bound.GetPort()));
  // Speaker, stalled, newcomer and late make four. A refusal is reported as an accept that failed,
  // and the refused peer gets no ConnectionClosed, as the last check shows.
  ASSERT_TRUE(WaitFor(Network::AcceptResult, 4));
  EXPECT_TRUE(late.ReadExactly(1).empty()) << "refused at once";
  const auto accepts = EventLog::Get().Of(Network::AcceptResult);
  EXPECT_EQ(accepts[2].failed, 0);
  EXPECT_EQ(accepts[3].failed, 1);
  EXPECT_EQ(session->GetConnectionCount(), 2u);
  EXPECT_EQ(ClosedPeerPorts(), PortsOf({&stalled})) << "both speakers stay";
}

// A connection that sends nothing whole by the greeting deadline, and a
// frame left unfinished past the transfer time-out (stopped, or trickled a
// byte at a time), end their connection; one that speaks in whole frames
// stays and is heard. The deadlines are set once the first frames are in: a
// machine slow to read them could otherwise count a peer that spoke in time
// as silent.
TEST_F(Session, SilentConnectionsAndUnfinishedFramesAreClosedAtTheirDeadlines) {
  ASSERT_TRUE(session->Listen(SocketAddress("127.0.0.1", 0), 8, 1, 64));
  SocketAddress bound;
  ASSERT_TRUE(session->GetLocalAddress(Qel_Session::ListenerId, bound));
  // Generous while the opening frames are on their way; the short deadline is set only after they
  // have been read.
  session->SetTransferTimeout(Testing::WaitBoundMs);
  LoopbackSocket quiet(SOCK_STREAM);
  LoopbackSocket halfHeader(SOCK_STREAM);
  LoopbackSocket halfFrame(SOCK_STREAM);
  LoopbackSocket trickler(SOCK_STREAM);
  LoopbackSocket keeper(SOCK_STREAM);
  for (LoopbackSocket* peer : {&quiet, &halfHeader, &halfFrame, &trickler, &keeper}) {
    ASSERT_TRUE(peer->Connect(bound.GetPort()));
  }
  // 5 of 8 header bytes. This peer and the quiet one never complete a frame, so the greeting
  // deadline is the one that applies to them.
  ASSERT_TRUE(halfHeader.SendAll(Bytes(5)));
  const auto frame = NetTest::Frame(7, Bytes(40));
  for (LoopbackSocket* peer : {&halfFrame, &trickler, &keeper}) ASSERT_TRUE(peer->SendAll(frame));
  ASSERT_TRUE(WaitFor(Network::DataReceived, 3));
  session->SetGreetingDeadline(200);
  // Applies to the half frame and the trickler, which have both greeted with a whole frame and
  // then leave one unfinished.
  session->SetTransferTimeout(300);
  // 20 bytes of 48: the header is complete, and the session is left waiting for 28 more.
  ASSERT_TRUE(halfFrame.SendAll(std::vector<std::uint8_t>(frame.begin(), frame.begin() + 20)));
  // A byte every 20 ms of 4 KB: the frame would be whole only after the wait's bound.
  const auto trickle = NetTest::Frame(9, Bytes(4000));
  std::size_t trickled = 0;
  const bool allClosed = NetTest::WaitUntil(
      [&] {
        // The result is ignored on purpose: once the session has closed this connection a send may
        // fail, and the loop still has to wait for the others.
        if (trickled < trickle.size()) trickler.SendAll({trickle[trickled++]});
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Four of the five peers have to go, two by each deadline; which ones they were is checked
        // by port below.
        return EventLog::Get().Count(Network::ConnectionClosed) >= 4;
      },
      {session});
  ASSERT_TRUE(allClosed);
  EXPECT_LT(trickled, trickle.size()) << "the trickled frame was cut off before it was whole";
  EXPECT_EQ(ClosedPeerPorts(), PortsOf({&quiet, &halfHeader, &halfFrame, &trickler}));
  // The keeper has been idle since its first frame. Silence between whole frames does not count
  // against a peer that has greeted, so it must still be heard.
  ASSERT_TRUE(keeper.SendAll(NetTest::Frame(8, {})));
  ASSERT_TRUE(WaitFor(Network::DataReceived, 4));
  EXPECT_EQ(EventLog::Get().Of(Network::DataReceived).back().messageId, 8);
  EXPECT_EQ(session->GetConnectionCount(), 1u);
}

// Shuts a session down while it has a listener, a running broadcast and an accepted connection,
// then checks that each was closed and reported once and that no descriptor stays open.
TEST(SessionLifetime, ShutdownClosesEverythingAndEndsOnce) {
  OS::SetLocalAddressOverride("127.0.0.1");
  EventLog::Get().Clear();
  const std::size_t descriptorsBefore = NetTest::OpenDescriptors();
  {
    Network::Qel_Network_Manager manager;
    manager.StartUp();
    EXPECT_FALSE(manager.StartUp());
    // This session delivers on a thread of its own, so the wait below is given nothing to poll.
    Qel_Session* session = manager.CreateSession("busy", "", 0, &EventLog::Record, 0, 1, 0, 1, 1);
    ASSERT_TRUE(session);
    // Read without waiting: the start event has been delivered by the time CreateSession returns.
    EXPECT_EQ(EventLog::Get().Count(Network::SessionStarted), 1u);
    ASSERT_TRUE(session->Listen(SocketAddress("127.0.0.1", 0), 4, 1, 64));
    SocketAddress bound;
    session->GetLocalAddress(Qel_Session::ListenerId, bound);
    const auto payload = Bytes(4);
    ASSERT_TRUE(session->StartBroadcast(Testing::FreeDatagramPort(), 1, 10, 0, payload.data(), 4, 0));
    LoopbackSocket peer(SOCK_STREAM);
    ASSERT_TRUE(peer.Connect(bound.GetPort()));
    ASSERT_TRUE(NetTest::WaitUntil([] { return EventLog::Get().Count(Network::AcceptResult) == 1; }));
    // An extra reference keeps the session object alive past its shutdown, so the calls that
    // follow still have an object to work on. Release gives it back at the end of the block.
    session->AddReference();
    // The event counts below are read straight after this, so Shutdown must have delivered every
    // closing event, the end included, before it returns.
    EXPECT_TRUE(session->Shutdown());
    EXPECT_FALSE(session->Shutdown());
    EXPECT_FALSE(manager.DestroySession(session)) << "its shutdown already ran";
    // Listener, broadcast sender and the connection, then the end.
    EXPECT_EQ(EventLog::Get().Count(Network::SocketClosed), 2u);
    EXPECT_EQ(EventLog::Get().Count(Network::ConnectionClosed), 1u);
    EXPECT_EQ(EventLog::Get().Count(Network::SessionEnded), 1u);
    session->Release();
  }
  // Compared outside the block, after the manager and the raw peer have been destroyed and their
  // descriptors with them.
  EXPECT_EQ(NetTest::OpenDescriptors(), descriptorsBefore);
  OS::SetLocalAddressOverride("");
}

}  // namespace
