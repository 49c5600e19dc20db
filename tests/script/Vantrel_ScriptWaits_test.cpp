// What a script can make the game wait for on the network: a join to a
// host that accepts the connection and never answers waits no longer than
// the script may still run, and its wait counts against the script's
// limits, so that a loop of joins stops at the first limit it meets, in one
// line, and the scripts after it run. A host that answers is still joined.
#include <gtest/gtest.h>

#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "GameHarness.h"
#include "LoopbackSocket.h"
#include "Lua_ScriptEngine.h"
#include "Network_Frame.h"
#include "Network_QelSession.h"
#include "OS_Socket.h"
#include "OneLayerGame.h"
#include "RealTimeWait.h"
#include "ScriptLimits.h"
#include "ScriptLinesTest.h"
#include "Vantrel_Game.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Level.h"
#include "Vantrel_QelBroadcast.h"
#include "Vantrel_QelNet.h"
#include "Vantrel_Sprite.h"

namespace {

// Five joins in one Update; each answer is written down once the call
// returns, so a script stopped by a wait's charge writes none.
constexpr const char* JoinLoop = R"lua(
calls = 0
answers = ''
function Update()
  for i = 1, 5 do
    calls = calls + 1
    answers = answers .. tostring(game:JoinNetworkGame('Ann', host, '')) .. ' '
  end
end
)lua";

// A stream socket listening on the loopback: the system completes a
// connection to it in its backlog, and the host never reads or writes; or,
// when it answers, a thread of its own accepts one connection, reads the
// join request whole and accepts it.
class LoopbackHost {
 public:
  explicit LoopbackHost(bool answers) {
    listening = socket.Listen(4);
    port = socket.Port();
    if (listening && answers) answering = std::thread([this] { Answer(); });
  }
  ~LoopbackHost() {
    stop = true;
    if (answering.joinable()) answering.join();
  }
  LoopbackHost(const LoopbackHost&) = delete;
  LoopbackHost& operator=(const LoopbackHost&) = delete;

  bool listening = false;
  std::uint16_t port = 0;

 private:
  // Whether `from` turns readable within the shared bound; the test's end
  // stops the wait.
  bool Readable(const Testing::LoopbackSocket& from) const {
    for (int waited = 0; !stop && waited < Testing::WaitBoundMs; waited += 10) {
      if (from.Readable(std::chrono::milliseconds(10))) return true;
    }
    return false;
  }
  // The joiner sends its request in one frame: once its first bytes are in,
  // the rest follows at once.
  void Answer() {
    if (!Readable(socket)) return;
    peer.emplace(socket.Accept());
    if (peer->fd < 0 || !Readable(*peer)) return;
    std::vector<std::uint8_t> frame = peer->ReadExactly(Network::FrameHeaderSize);
    if (frame.size() != Network::FrameHeaderSize) return;
    const std::int32_t total = Network::ReadInt32LE(frame.data() + 4);
    if (!Network::IsValidFrameLength(total)) return;
    const std::size_t rest = static_cast<std::size_t>(total) - Network::FrameHeaderSize;
    if (peer->ReadExactly(rest).size() != rest) return;
    // The joiner's id: a positive one accepts it.
    std::vector<std::uint8_t> reply(Network::FrameHeaderSize + 4);
    std::uint8_t id[4];
    Network::WriteInt32LE(id, 7);
    Network::WriteFrame(reply.data(), Vantrel::QelNet::NETMSG_JOIN_REPLY, id, 4);
    peer->SendAll(reply);
  }

  Testing::LoopbackSocket socket{SOCK_STREAM};
  std::atomic<bool> stop{false};
  // Open until the host goes: the joined game keeps its connection.
  std::optional<Testing::LoopbackSocket> peer;
  std::thread answering;
};

// Where the join loop runs: in the Update of a game step, whose script
// entries share the step's budget, or in an Update the test calls outside
// any step, an entry of its own limits alone.
enum class Where { InAStep, OutsideAStep };

struct WaitCase {
  const char* name;
  std::function<Lua::Limits()> limits;
  Where where;
  bool hostAnswers;
  // The session's own bound on each wait, in milliseconds.
  int transferTimeoutMs;
  int calls;
  const char* answers;
  // The start of the one line the run says, or null for none.
  const char* line;
};

// The limits with the entry's CPU time limit in reach, shortened: a wait
// is charged to it as CPU time is.
Lua::Limits ShortCpuTimeLimit() {
  Lua::Limits limits = ScriptTest::Checking(&Lua::Limits::cpuTimeLimit);
  limits.cpuTimeLimit = 0.25;
  return limits;
}

// The step's budget in reach, as long as the tests' shared wait, with a
// session bound longer still: the script's is the bound in force.
Lua::Limits LongStepBudget() {
  Lua::Limits limits = ScriptTest::Checking(&Lua::Limits::stepCpuBudget);
  limits.stepCpuBudget = Testing::WaitBoundMs / 1000.0;
  return limits;
}

// The session's bound, a second, lies past what a silent host leaves either
// limit, so that the script's limit ends the wait on any machine; without
// that limit five joins take five seconds.
const WaitCase WaitCases[] = {
    {"ASilentHostInAStepMeetsTheStepBudget", [] { return ScriptTest::Checking(&Lua::Limits::stepCpuBudget); },
     Where::InAStep, false, 1000, 1, "", "Script step over its CPU budget: "},
    {"ASilentHostOutsideAStepMeetsTheEntrysCpuTimeLimit", &ShortCpuTimeLimit, Where::OutsideAStep, false, 1000, 1,
     "", "Script stopped: "},
    {"AHostThatAnswersInAStepIsJoined", &LongStepBudget, Where::InAStep, true, 2 * Testing::WaitBoundMs, 5,
     "true false false false false ", nullptr},
};

void PrintTo(const WaitCase& c, std::ostream* out) { *out << c.name; }

class ScriptWaitTest : public ScriptLinesTest, public ::testing::WithParamInterface<WaitCase> {
 protected:
  void SetUp() override {
    ScriptLinesTest::SetUp();
    OS::SetLocalAddressOverride("127.0.0.1");
  }
  void TearDown() override {
    OS::SetLocalAddressOverride("");
    ScriptLinesTest::TearDown();
  }
  void Reopen(const Lua::Limits& limits) {
    Lua::CloseState();
    ASSERT_TRUE(Lua::OpenState(limits));
  }
};

// The CPU time a step's line says its entries spent.
bool ReadStepSpent(const std::string& line, double& spent) {
  const std::string head = "Script step over its CPU budget: ";
  if (line.compare(0, head.size(), head) != 0) return false;
  spent = std::stod(line.substr(head.size()));
  return true;
}

TEST_P(ScriptWaitTest, AJoinLoopWaitsWithinTheScriptsLimits) {
  const WaitCase& c = GetParam();
  const Lua::Limits limits = c.limits();
  Reopen(limits);
  LoopbackHost host(c.hostAnswers);
  ASSERT_TRUE(host.listening);
  ScriptTest::OneLayerGame joining("Join", {}, "seed", Core::String(Write("join.lua", JoinLoop)));
  Vantrel::Game& game = *joining.game;
  game.SetNetworkBroadcastPort(Testing::FreeDatagramPort());
  ASSERT_TRUE(game.NetworkStart(Core::String("ZEPT")));
  game.GetNetworkEngine()->GetSession()->SetTransferTimeout(c.transferTimeoutMs);
  const Vantrel::Layer::GameObjectList seeds = joining.Named("seed");
  ASSERT_EQ(seeds.size(), 1u);
  Vantrel::GameObject* seed = seeds.front();
  LuaScript* script = seed->GetScript();
  ASSERT_NE(script, nullptr);
  const Core::SmartPtr<Vantrel::QelBroadcast> announced(ENGINE_NEW Vantrel::QelBroadcast());
  announced->address = Network::SocketAddress("127.0.0.1", 0);
  announced->address.SetPort(host.port);
  script->SetGlobal("game", &game);
  script->SetGlobal("host", announced.Get());
  lines.clear();

  // Twice: the scripts of the pass after the stop run again.
  for (int round = 1; round <= 2 && !HasFatalFailure(); ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    lines.clear();
    if (c.where == Where::InAStep) {
      ASSERT_TRUE(joining.harness.RunPass());
    } else {
      seed->Update(1.0f / 60.0f);
    }
    EXPECT_EQ(Global(script, "calls"), std::to_string(round * c.calls));
    if (!c.line) {
      EXPECT_TRUE(lines.empty()) << Lines();
      break;
    }
    EXPECT_EQ(Global(script, "answers"), c.answers);
    ASSERT_EQ(lines.size(), 1u) << Lines();
    EXPECT_EQ(lines[0].compare(0, std::string(c.line).size(), c.line), 0) << lines[0];
    EXPECT_NE(lines[0].find("join.lua (Update)"), std::string::npos) << lines[0];
    // The step's entries spent its budget by the engine's count, the wait
    // with them, and were stopped then: within the budget again, the slack
    // the step storms are allowed.
    double spent = 0.0;
    if (ReadStepSpent(lines[0], spent)) {
      EXPECT_GE(spent, limits.stepCpuBudget);
      EXPECT_LT(spent, 2 * limits.stepCpuBudget);
    }
    // The join failed whole, as on a silent host.
    EXPECT_FALSE(game.IsNetworkGame());
    EXPECT_EQ(game.GetNetworkEngine()->GetLocalPlayer(), nullptr);
    EXPECT_EQ(game.GetNetworkEngine()->GetAllPlayers()->GetSize(), 0);
  }
  if (!c.line) {
    EXPECT_EQ(Global(script, "answers"), c.answers);
    EXPECT_TRUE(game.IsNetworkGame());
  }
  script->SetGlobal("host", nullptr);
  game.NetworkShutdown();
  ScriptTest::ExpectThreeNextScriptsRunWhole(Writer());
  EXPECT_EQ(shownBoxes, 0);
}

INSTANTIATE_TEST_SUITE_P(Joins, ScriptWaitTest, ::testing::ValuesIn(WaitCases),
                         [](const ::testing::TestParamInfo<WaitCase>& info) { return std::string(info.param.name); });

}  // namespace
