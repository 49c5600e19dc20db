/*
 * Checks a text object against a booted headless game: which font it resolves to, what it hands to
 * its engine text, and what its save and network records hold. Records are written to memory, and
 * only their closing bytes are compared with bytes laid out by hand, so the fields in front of
 * them stay open. The same bytes are then read into a second text, whose getters show what
 * arrived. Fonts are compared by pointer where sharing matters and by name where the path matters.
 */
#include <algorithm>

#include "ByteImage.h"
#include "Core_File.h"
#include "Engine_BitmapFont.h"
#include "FrameworkTestGame.h"
#include "NetworkRecordTest.h"
#include "Vantrel_Text.h"

namespace FrameworkTest {
namespace {

using Core::SmartPtr;
using Vantrel::Text;

// Texts inside a running headless game, whose font cache they share.
class TextTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    StartLogging(LoggingFactory(1));
    harness->Boot();
  }
  // The name serves as folder and as file, without an ending: "DefaultFont" gives the game
  // directory plus \Resources\Fonts\DefaultFont\DefaultFont.
  static Core::String FontPath(const char* name) {
    return Vantrel::Game::GetDirectory() + "\\Resources\\Fonts\\" + name + "\\" + name;
  }
};

TEST_F(TextTest, ATextHangsItsEngineTextUnderTheSceneNodeInTheGivenFont) {
  SmartPtr<Text> text(ENGINE_NEW Text("Level 1", FontPath("DefaultFont")));
  EXPECT_EQ(text->GetText(), "Level 1");
  EXPECT_EQ(text->GetEngineText()->GetParent(), text->GetSceneNode());
  EXPECT_FALSE(text->GetEngineText()->IsScreenText());
  EXPECT_FALSE(text->IsHUDObject());
  EXPECT_EQ(text->GetEngineText()->GetFont()->GetName(), FontPath("DefaultFont"));
  // One font per path: a second text of the same font shares it.
  SmartPtr<Text> other(ENGINE_NEW Text("", FontPath("DefaultFont")));
  EXPECT_EQ(other->GetEngineText()->GetFont().Get(), text->GetEngineText()->GetFont().Get());
}

TEST_F(TextTest, TheRegistryMakesAnEmptyTextInTheDefaultFont) {
  SmartPtr<Core::Object> object = Core::CreateObjectByName("Vantrel::Text");
  auto* text = dynamic_cast<Text*>(object.Get());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetText(), "");
  // Only the last part of the font's name is compared here, so the folder it came from is not part
  // of this check.
  EXPECT_EQ(Core::GetFileName(text->GetEngineText()->GetFont()->GetName()), "DefaultFont");
}

TEST_F(TextTest, TheRecordEndsWithStringFontNameAndHudFlagAndRoundTrips) {
  SmartPtr<Text> text(ENGINE_NEW Text("Photos: 3", Core::String()));
  text->SetHUDObject(true);
  Core::MemoryFile first;
  text->Save(first);
  // The tail is 4 + 9 bytes of string, 4 + 11 bytes of font name and one flag byte, 29 in all. The
  // strings carry a length and no terminator, and the font is written as a bare file name without
  // its folder.
  const std::vector<std::uint8_t> tail =
      Testing::ByteImage().I32(9).Raw("Photos: 3", 9).I32(11).Raw("DefaultFont", 11).U8(1).bytes;
  const auto& bytes = first.GetBuffer().bytes;
  // Must stop the test on a short record: the comparison below steps back from the end by the
  // tail's size and would otherwise leave the buffer.
  ASSERT_GE(bytes.size(), tail.size());
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.end() - static_cast<std::ptrdiff_t>(tail.size())));

  Core::MemoryFile reader(first.GetBuffer().GetData(), first.GetBuffer().GetSize());
  SmartPtr<Core::Object> made = Core::CreateObjectByName("Vantrel::Text");
  auto* loaded = dynamic_cast<Text*>(made.Get());
  loaded->Load(reader);
  EXPECT_FALSE(reader.HasFailed());
  // Nothing left over means that loading consumes exactly the bytes that saving wrote.
  EXPECT_EQ(reader.GetRemaining(), 0);
  EXPECT_EQ(loaded->GetText(), "Photos: 3");
  EXPECT_TRUE(loaded->IsHUDObject());
  // The record held just the bare name, so loading has to rebuild the full path.
  EXPECT_EQ(loaded->GetEngineText()->GetFont()->GetName(), FontPath("DefaultFont"));
  Core::MemoryFile second;
  loaded->Save(second);
  // Saving again and comparing all bytes also covers the leading fields that no getter checks
  // here.
  EXPECT_EQ(second.GetBuffer().bytes, first.GetBuffer().bytes);
}

TEST_F(TextTest, AnEmptyStringOnFileLeavesTheTextAsItWas) {
  SmartPtr<Text> empty(ENGINE_NEW Text("", Core::String()));
  Core::MemoryFile file;
  empty->Save(file);
  Core::MemoryFile reader(file.GetBuffer().GetData(), file.GetBuffer().GetSize());
  SmartPtr<Text> loaded(ENGINE_NEW Text("kept", Core::String()));
  loaded->Load(reader);
  EXPECT_FALSE(reader.HasFailed());
  EXPECT_EQ(loaded->GetText(), "kept");
}

TEST_F(TextTest, ColourAndOpacityReachTheEngineTextAtTheNextUpdate) {
  SmartPtr<Text> text(ENGINE_NEW Text("x", Core::String()));
  const Math::Color blue(0.0f, 0.0f, 1.0f, 1.0f);
  text->SetModulationColor(blue);
  text->SetOpacity(0.25f);
  // The setters leave the engine text alone, so it still has its full opacity until Update passes
  // the values on.
  EXPECT_EQ(text->GetEngineText()->GetOpacity(), 1.0f);
  text->Update(0.01f);
  EXPECT_EQ(text->GetEngineText()->GetColor(), blue);
  EXPECT_EQ(text->GetEngineText()->GetOpacity(), 0.25f);
}

TEST_F(TextTest, ACopyHasItsOwnEngineTextWithTheSameStringFontAndHudFlag) {
  SmartPtr<Text> text(ENGINE_NEW Text("copy me", Core::String()));
  text->SetHUDObject(true);
  SmartPtr<Text> copy(text->Clone());
  EXPECT_NE(copy->GetEngineText(), text->GetEngineText());
  EXPECT_EQ(copy->GetEngineText()->GetParent(), copy->GetSceneNode());
  EXPECT_EQ(copy->GetText(), "copy me");
  EXPECT_TRUE(copy->IsHUDObject());
  EXPECT_EQ(copy->GetEngineText()->GetFont().Get(), text->GetEngineText()->GetFont().Get());
  // The font is shared but the string is not, so changing the copy must not reach the source.
  copy->SetText("changed");
  EXPECT_EQ(text->GetText(), "copy me");
}

TEST_F(TextTest, NetworkRecordsCarryTheStringAndTheSyncAlsoTheHudFlag) {
  using namespace NetworkRecordTest;
  SmartPtr<Text> host(ENGINE_NEW Text("Score 10", Core::String()));
  const SmartPtr<Text> copy(ENGINE_NEW Text("", Core::String()));
  const Bytes full = Written([&](Core::File& f) { host->NetworkSave(f); });
  Testing::ByteImage text;
  text.U32(8).Raw("Score 10", 8);
  EXPECT_EQ(Tail(full, text.bytes.size()), text.bytes);
  ASSERT_TRUE(ReadBack(full, [&](Core::File& f) { copy->NetworkLoad(f); }));
  EXPECT_EQ(copy->GetText(), "Score 10");

  host->SetText("Score 20");
  host->SetHUDObject(true);
  host->SetPosition(5.0f, 6.0f);
  const Bytes sync = Written([&](Core::File& f) { host->NetworkSyncSend(f); });
  Testing::ByteImage own;
  own.U32(8).Raw("Score 20", 8).U8(1);
  EXPECT_EQ(Tail(sync, own.bytes.size()), own.bytes);
  const auto receive = [&](Core::File& f) { copy->NetworkSyncReceive(f); };
  // Reading one byte less drops just the HUD flag. The string and position are complete by then,
  // so the copy can stay unchanged only if receiving applies nothing before the whole record has
  // been read.
  EXPECT_FALSE(ReadBack(sync, receive, sync.size() - 1));
  EXPECT_EQ(copy->GetText(), "Score 10") << "a sync cut before its HUD flag changes nothing";
  EXPECT_EQ(copy->GetPosition(), Math::Point2D());
  ASSERT_TRUE(ReadBack(sync, receive));
  EXPECT_EQ(copy->GetText(), "Score 20");
  EXPECT_TRUE(copy->IsHUDObject());
  EXPECT_EQ(copy->GetPosition(), Math::Point2D(5.0f, 6.0f));
}

}  // namespace
}  // namespace FrameworkTest
