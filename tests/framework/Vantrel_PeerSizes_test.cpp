// Every string a peer's object records carry that the receiver keeps has
// the bound a script's has: a longer one keeps its first bytes to the bound,
// and the cut is said once in a network session, however many records
// carry one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "Core_Bounds.h"
#include "FrameworkTestGame.h"
#include "NetworkRecordTest.h"
#include "ReportCapture.h"
#include "Vantrel_NetworkFile.h"
#include "Vantrel_Text.h"

namespace FrameworkTest {
namespace {

using Core::SmartPtr;
using NetworkRecordTest::Bytes;
using Vantrel::Text;

// The placeholder a sender's record carries where the peer's long string goes.
const std::string Marker = "@@peer-string@@";

// `record` with the string Marker, its length field before it, replaced by
// `length` bytes of 'x'.
Bytes WithLongString(const Bytes& record, std::size_t length) {
  const auto at = std::search(record.begin(), record.end(), Marker.begin(), Marker.end());
  EXPECT_NE(at, record.end());
  Bytes spliced(record.begin(), at - 4);
  Vantrel::NetworkFile field;
  Vantrel::NetworkFile::WriteString(field, Core::String(length, 'x'));
  spliced.insert(spliced.end(), field.GetBuffer().bytes.begin(), field.GetBuffer().bytes.end());
  spliced.insert(spliced.end(), at + static_cast<std::ptrdiff_t>(Marker.size()), record.end());
  return spliced;
}

class PeerSizesTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    StartLogging(LoggingFactory(1));
    harness->Boot();
  }
};

// One string of a record: what the line names it, its bound, whether the
// receiver keeps it, the sender's record with Marker in its place, and the
// receiver's reading of a record, answering the length it kept.
struct Row {
  const char* what;
  std::size_t bound;
  bool kept;
  std::function<Bytes()> send;
  std::function<std::size_t(const Bytes&)> receive;
};

TEST_F(PeerSizesTest, EveryStringPastItsBoundIsCutAndSaidOnceASession) {
  using NetworkRecordTest::ReadBack;
  using NetworkRecordTest::Written;
  const SmartPtr<Text> copy(ENGINE_NEW Text("before", Core::String()));
  const auto sender = [](const std::function<void(Text&)>& mark, void (Text::*write)(Core::File&)) {
    return [mark, write] {
      const SmartPtr<Text> host(ENGINE_NEW Text("host", Core::String()));
      mark(*host);
      return Written([&](Core::File& f) { ((*host).*write)(f); });
    };
  };
  const auto markText = [](Text& host) { host.SetText(Marker.c_str()); };
  const auto markName = [](Text& host) { host.SetName(Marker.c_str()); };
  const auto markScript = [](Text& host) {
    host.SetScripted(true);
    host.SetScript(Marker.c_str());
  };
  const Row rows[] = {
      {"text", Core::MaxTextLength, true, sender(markText, &Text::NetworkSyncSend),
       [&](const Bytes& record) {
         EXPECT_TRUE(ReadBack(record, [&](Core::File& f) { copy->NetworkSyncReceive(f); }));
         return copy->GetText().size();
       }},
      {"text", Core::MaxTextLength, true, sender(markText, &Text::NetworkSave),
       [&](const Bytes& record) {
         EXPECT_TRUE(ReadBack(record, [&](Core::File& f) { copy->NetworkLoad(f); }));
         return copy->GetText().size();
       }},
      {"object name", Core::MaxNameLength, true, sender(markName, &Text::NetworkSyncSend),
       [&](const Bytes& record) {
         EXPECT_TRUE(ReadBack(record, [&](Core::File& f) { copy->NetworkSyncReceive(f); }));
         return copy->GetName().size();
       }},
      {"object name", Core::MaxNameLength, true, sender(markName, &Text::NetworkSave),
       [&](const Bytes& record) {
         EXPECT_TRUE(ReadBack(record, [&](Core::File& f) { copy->NetworkLoad(f); }));
         return copy->GetName().size();
       }},
      {"script file name", Core::MaxPathLength, true, sender(markScript, &Text::NetworkSave),
       [&](const Bytes& record) {
         EXPECT_TRUE(ReadBack(record, [&](Core::File& f) { copy->NetworkLoad(f); }));
         return copy->GetScriptFileName().size();
       }},
      // A class no one registers: nothing is made, and nothing after the
      // name can be read.
      {"class name", Core::MaxNameLength, false,
       [] {
         Vantrel::NetworkFile file;
         file.WriteValue<std::uint8_t>(1);
         Vantrel::NetworkFile::WriteString(file, Marker.c_str());
         return file.GetBuffer().bytes;
       },
       [](const Bytes& record) {
         Vantrel::NetworkFile file(record.data(), static_cast<int>(record.size()));
         EXPECT_EQ(file.ReadObject(), nullptr);
         return std::size_t{0};
       }},
  };
  ReportCapture capture;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Vantrel::ResetPeerCuts();
    const Bytes sent = row.send();
    // A megabyte, as long as a frame may be.
    const std::size_t length = std::size_t{1} << 20;
    for (int record = 0; record < 3; ++record) {
      EXPECT_EQ(row.receive(WithLongString(sent, length)), row.kept ? row.bound : 0u);
    }
    const std::vector<std::string> lines = capture.Take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(std::string("a peer's ") + row.what + " of " + std::to_string(length) +
                            " bytes is cut to its bound of " + std::to_string(row.bound)),
              std::string::npos)
        << lines[0];
    // A string at its bound is taken whole, and says nothing.
    Vantrel::ResetPeerCuts();
    EXPECT_EQ(row.receive(WithLongString(sent, row.bound)), row.kept ? row.bound : 0u);
    EXPECT_TRUE(capture.Take().empty());
  }
}

}  // namespace
}  // namespace FrameworkTest
