#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Core_File.h"
#include "OS_Events.h"
#include "ScriptFolderTest.h"
#include "Vantrel_NetworkFile.h"
#include "Vantrel_Text.h"

// The scripts of networked objects: the values a script adds to its
// object's records, and the script names a peer's records carry.
namespace {

using Vantrel::Text;
using TextHandle = Core::SmartPtr<Text>;
using Bytes = std::vector<std::uint8_t>;

class NetworkScriptTest : public ScriptFolderTest {
 protected:
  TextHandle Scripted(const std::string& name) {
    TextHandle text(ENGINE_NEW Text("Score 20", Core::String()));
    text->SetScript(Core::String(name));
    text->SetScripted(true);
    text->RunScript(false);
    return text;
  }
  // What `operation` writes with the object's network file set to it.
  static Bytes Written(Text& object, void (Text::*operation)(Core::File&)) {
    Vantrel::NetworkFile file;
    object.SetNetworkFile(&file);
    (object.*operation)(file);
    object.SetNetworkFile(nullptr);
    const Core::MemoryBuffer& buffer = file.GetBuffer();
    return Bytes(buffer.GetData(), buffer.GetData() + buffer.GetSize());
  }
  static void Read(Text& object, void (Text::*operation)(Core::File&), const Bytes& bytes) {
    Vantrel::NetworkFile file(bytes.data(), static_cast<int>(bytes.size()));
    object.SetNetworkFile(&file);
    (object.*operation)(file);
    object.SetNetworkFile(nullptr);
  }
};

// The script's values come right after the game object's record and before
// the text's own fields; the copy's script reads them there, and the text's
// fields behind them still arrive.
TEST_F(NetworkScriptTest, ASyncCarriesTheScriptsValuesBetweenTheRecordsParts) {
  const TextHandle host = Scripted(Write("sync.lua", "ticks = 0\n"
                                                 "function NetworkSyncSend() ticks = ticks + 1 "
                                                 "self:SaveNetworkData(ticks, 'tick') end\n"
                                                 "function NetworkSyncReceive() got, label = self:LoadNetworkData() end\n"));
  host->SetHUDObject(true);
  host->SetPosition(5.0f, 6.0f);
  const Bytes sync = Written(*host, &Text::NetworkSyncSend);

  const TextHandle copy(ENGINE_NEW Text("", Core::String()));
  Read(*copy, &Text::NetworkSyncReceive, sync);
  EXPECT_EQ(Global(copy->GetScript(), "got"), "1");
  EXPECT_EQ(Global(copy->GetScript(), "label"), "tick");
  EXPECT_EQ(copy->GetText(), "Score 20");
  EXPECT_TRUE(copy->IsHUDObject());
  EXPECT_EQ(copy->GetNetworkTargetPosition(), Math::Point2D(5.0f, 6.0f));
  EXPECT_EQ(shownBoxes, 0);
}

// A record names the script its copy runs. One this side cannot read or
// compile is left out: no report, no quit, and the rest of the record reads.
TEST_F(NetworkScriptTest, AScriptAPeerNamesThatCannotRunIsLeftOut) {
  const TextHandle host = Scripted(Write("good.lua", "x = 1"));
  const Bytes full = Written(*host, &Text::NetworkSave);
  Write("bad_.lua", "this is not (lua");
  for (const char* replacement : {"gone", "bad_"}) {
    Bytes renamed = full;
    const std::string from = "good.lua";
    const auto at = std::search(renamed.begin(), renamed.end(), from.begin(), from.end());
    ASSERT_NE(at, renamed.end());
    std::copy(replacement, replacement + 4, at);
    const TextHandle copy(ENGINE_NEW Text("", Core::String()));
    Read(*copy, &Text::NetworkLoad, renamed);
    EXPECT_EQ(copy->GetText(), "Score 20") << replacement;
    EXPECT_EQ(shownBoxes, 0) << replacement;
    EXPECT_TRUE(OS::PumpEvents()) << "no quit for " << replacement;
  }
  // The game's own scripts are still reported.
  const TextHandle own(ENGINE_NEW Text("", Core::String()));
  own->SetScript(Core::String(sub + "\\gone.lua"));
  own->RunScript(false);
  EXPECT_EQ(shownBoxes, 1);
}

}  // namespace
