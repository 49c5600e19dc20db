/*
 * Checks what Lua scripts can reach on text, camera, sound and sprite objects. The first test
 * compares the names in each table with an expected list. The others run Lua chunks on four
 * globals that the fixture binds to C++ objects, then often look at the same objects from C++ to
 * confirm that the calls landed. Objects and globals last for a whole test, so a later chunk sees
 * what an earlier one set.
 */
#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>
#include <vector>

#include "Core_File.h"
#include "FrameworkTableNames.h"
#include "Lua_ScriptEngine.h"
#include "ScriptFolderTest.h"
#include "ScriptCases.h"
#include "ScriptTestSupport.h"
#include "Vantrel_Camera.h"
#include "Vantrel_Sound.h"
#include "Vantrel_Sprite.h"
#include "Vantrel_Text.h"

namespace {

using ScriptTest::NamesOf;
using ScriptTest::SubclassNames;
using ScriptTest::WithoutCollisionData;

TEST(SubclassTables, HoldTheGameObjectsNamesAndTheirOwnInOrder) {
  struct Table {
    const char* name;
    std::vector<std::string> expected;
    // Written out by hand because the expected list is assembled by helpers: a name lost from both
    // the list and the table would still compare equal, but the size would no longer match.
    std::size_t count;
  };
  const Table tables[] = {
      {"Sound", SubclassNames(WithoutCollisionData, ScriptTest::SoundOwnNames), 123},
      {"Text", SubclassNames(WithoutCollisionData, ScriptTest::TextOwnNames), 113},
      {"Camera", SubclassNames(WithoutCollisionData, ScriptTest::CameraOwnNames), 114},
      {"Sprite", SubclassNames({"ChangeNetworkOwner"}, ScriptTest::SpriteOwnNames), 153},
  };
  for (const Table& table : tables) {
    EXPECT_EQ(NamesOf(table.name), table.expected) << table.name;
    EXPECT_EQ(table.expected.size(), table.count) << table.name;
  }
}

class SubclassTablesTest : public ScriptFolderTest, protected ScriptTest::Cases {
 protected:
  void SetUp() override {
    ScriptFolderTest::SetUp();
    // Cases starts with a null L and SetGlobal pushes through it, so L has to be set before the
    // four globals are made.
    L = Lua::GetState();
    SetGlobal("text", text.Get());
    SetGlobal("camera", camera.Get());
    SetGlobal("sound", sound.Get());
    SetGlobal("sprite", sprite.Get());
  }

  // The fixture's members are destroyed after TearDown, so these pointers hold until the base
  // class has finished its own.
  Core::SmartPtr<Vantrel::Text> text{ENGINE_NEW Vantrel::Text()};
  Core::SmartPtr<Vantrel::Camera> camera{ENGINE_NEW Vantrel::Camera()};
  Core::SmartPtr<Vantrel::Sound> sound{ENGINE_NEW Vantrel::Sound()};
  Core::SmartPtr<Vantrel::Sprite> sprite{ENGINE_NEW Vantrel::Sprite()};
};

TEST_F(SubclassTablesTest, OwnMethodsReachTheirObjects) {
  // The calls without an argument change nothing: the text stays "score 10" after SetText() and
  // the intensity stays 3 after SetIntensity(). In the last case select('#') counts the values
  // returned, which tells a method that returns nothing from one that returns nil.
  ExpectAnswers({
      {"text:SetText('score 10') text:SetText() text:SetHUDObject(true) return text:GetText(), text:IsHUDObject()",
       "score 10 true"},
      {"text:SetPosition(3, 4) local copy = text:Clone() kept = copy "
       "return copy:GetText(), copy:GetPositionX(), copy == text, copy.SetText ~= nil",
       "score 10 3 false true"},
      {"camera:SetFOV(60) camera:MakeActiveListener() return camera:GetFOV(), camera:IsActiveListener()", "60 true"},
      {"sound:SetIntensity(3) sound:SetLooping(true) sound:SetIntensity() "
       "return sound:GetIntensity(), sound:GetLooping(), sound:IsPlaying()",
       "3 true false"},
      // The names each table leaves out are not found, even where a related class has them.
      {"return text.ChangeNetworkOwner, sound.GetCollidedSpriteData, camera.Play, text.SetPosition ~= nil",
       "nil nil nil true"},
      {"return select('#', sound:GetCollidedTileMap()), select('#', sound:Stop())", "0 0"},
  });
  EXPECT_EQ(text->GetText(), Core::String("score 10"));
  EXPECT_EQ(Vantrel::Camera::GetActiveListener(), camera.Get());
  // A table is no string, so the chunk ends in an error, and Answers hands back its message
  // instead of values.
  EXPECT_NE(Answers("text:SetText({})").find("string expected"), std::string::npos);
  camera->RemoveFromWorld();
  // The copy the script kept goes with the state.
  lua_pushnil(L);
  lua_setglobal(L, "kept");
}

// A sprite without animations: its own methods answer 0, and stray indexes too.
TEST_F(SubclassTablesTest, SpriteMethodsKeepToTheirAnimations) {
  // In the second case 0/0 is NaN, which must answer 0 like the index -1. Its last 0 is a count of
  // values, not a delay: GetFrameDelay without the frame index returns nothing.
  ExpectAnswers({
      // The flips and the HUD flag live in the engine sprite, which this one lacks.
      {"sprite:SetFlipHorizontal(true) sprite:SetHUDObject(true) sprite:SetCollisionActorIndex(2) "
       "return sprite:GetFlipHorizontal(), sprite:GetFlipVertical(), sprite:IsHUDObject()",
       "false false false"},
      {"return sprite:GetAnimationsCount(), sprite:GetFramesCount(0), sprite:GetFrameWidth(-1), "
       "sprite:GetFrameDelay(0, 0), sprite:GetFrameHeight(0/0), select('#', sprite:GetFrameDelay(0))",
       "0 0 0 0 0 0"},
      {"local c = CreateColor() c.R, c.G, c.B, c.A = 0, 1, 0, 1 sprite:SetCollisionDataColor(c) "
       "sprite:SetBoundingRectangleColor(1) local got = sprite:GetCollisionDataColor() return got.G, got.R",
       "1 0"},
      {"sprite:SetVisibleBoundingRectangle(true) return sprite:GetVisibleBoundingRectangle(), sprite:IsInViewport(0)",
       "true false"},
      {"return sprite.ChangeNetworkOwner, sprite.GetCollidedSpriteData ~= nil, sprite:Clone().SetFlipVertical ~= nil",
       "nil true true"},
  });
  EXPECT_TRUE(sprite->GetVisibleBoundingRectangle());
  // Set by the first case above: unlike the flips, the index is kept without an engine sprite.
  EXPECT_EQ(sprite->GetCollisionActorIndex(), 2);
  // An object of the wrong type raises an error, whereas the number 0 above simply answered false.
  EXPECT_NE(Answers("sprite:IsInViewport(sprite)").find("Viewport expected"), std::string::npos);
}

// The script's values travel in the record the object is writing or reading.
TEST_F(SubclassTablesTest, NetworkDataRoundTripsTheScriptsValues) {
  Core::MemoryFile written;
  text->SetNetworkFile(&written);
  // Writes two records, one of ten values and one of none, so that the reading below also shows
  // where the first ends.
  ExpectAnswers({
      {"local p = CreatePoint() p.X, p.Y = 1.5, -2 local c = CreateColor() c.R = 0.25 "
       "text:SaveNetworkData(1, true, 'a', p, c, nil, print, text, coroutine.create(function() end), {className = 'Other'})",
       ""},
      {"text:SaveNetworkData()", ""},
  });
  // Without a file, loading and saving both return no values and raise no error.
  text->SetNetworkFile(nullptr);
  ExpectAnswers({{"return select('#', text:LoadNetworkData()), select('#', text:SaveNetworkData(1))", "0 0"}});

  Core::MemoryFile read(written.GetBuffer().GetData(), written.GetBuffer().GetSize());
  text->SetNetworkFile(&read);
  // The local statement loads the first record before the return loads the second, whose zero
  // values give the leading 0. The nil, the function, the object, the coroutine and the plain
  // table all read back as nil, even though that table has a className.
  ExpectAnswers({{"local n, b, s, p, c, none, f, u, t, o = text:LoadNetworkData() "
                  "return select('#', text:LoadNetworkData()), n, b, s, p.X, p.Y, c.R, none, f, u, t, o",
                  "0 1 true a 1.5 -2 0.25 nil nil nil nil nil"}});
  // Nothing is left over, so the two loads consumed exactly what the two saves wrote.
  EXPECT_EQ(read.GetRemaining(), 0);
  text->SetNetworkFile(nullptr);

  // A count the bytes left cannot hold, and a record cut short, give nothing.
  const std::vector<std::vector<std::uint8_t>> broken = {
      {0xFF, 0xFF, 0xFF, 0x7F},
      {0x02, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 't', 'n', 'u', 'm'},
      {0x01, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 'w', 'h', 'a', 't'},
  };
  for (const auto& bytes : broken) {
    Core::MemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
    text->SetNetworkFile(&file);
    EXPECT_EQ(Answers("return select('#', text:LoadNetworkData())"), "0");
    // The file dies at the end of this iteration while the text lives on, so the text must let go
    // of it first.
    text->SetNetworkFile(nullptr);
  }
}

TEST_F(SubclassTablesTest, ASoundsCloneTellsTheSourcesScript) {
  const std::string name = Write("sound.lua", "function OnClone(source) cloned = source end");
  sound->SetScript(Core::String(name.c_str()));
  sound->SetScripted(true);
  sound->RunScript(false);
  ASSERT_NE(sound->GetScript(), nullptr);
  // The answer is taken before Destroy, while the copy can still be asked whether it plays.
  ExpectAnswers({{"local copy = sound:Clone() local silent = not copy:IsPlaying() copy:Destroy() return silent",
                  "true"}});
  // The hook stored its argument in the script of the sound that was cloned, and that argument is
  // the source itself, not the copy.
  EXPECT_EQ(ScriptFolderTest::UserdataObject(sound->GetScript(), "cloned"), sound.Get());
}

}  // namespace
