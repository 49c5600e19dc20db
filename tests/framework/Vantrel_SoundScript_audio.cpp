#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "Lua_ScriptEngine.h"
#include "SoundObjectTest.h"
#include "Vantrel_Text.h"

using namespace SoundObjectTest;

namespace {

// A script plays a sound through its table on OpenAL Soft's null driver and
// writes what the sound answers into a text, which the test reads.
class SoundScriptAudioTest : public SoundObjectFixture {
 protected:
  void SetUp() override {
    SoundObjectFixture::SetUp();
    StartEngine(true);
    sound = MakeSound(Blip, 0, true);
    ASSERT_TRUE(Lua::OpenState());
  }
  void TearDown() override {
    Lua::CloseState();
    sound = nullptr;
    SoundObjectFixture::TearDown();
  }

  std::string RunScript(const char* text) {
    const std::string path = testing::TempDir() + "sound_script.lua";
    std::ofstream(path, std::ios::binary) << text;
    LuaScript* script = CreateScript();
    script->SetGlobal("sound", sound.Get());
    script->SetGlobal("answer", answer.Get());
    script->Run(path.c_str());
    DestroyScript(script);
    return answer->GetText().ToStdString();
  }

  // Made once the engine runs: a sound takes its buffer from it.
  SoundHandle sound;
  Core::SmartPtr<Vantrel::Text> answer{ENGINE_NEW Vantrel::Text()};
};

TEST_F(SoundScriptAudioTest, PlayFromAScriptReportsPlaying) {
  EXPECT_EQ(RunScript("local before = sound:IsPlaying() sound:Play() "
                      "answer:SetText(tostring(before) .. ' ' .. tostring(sound:IsPlaying()))"),
            "false true");
  EXPECT_TRUE(sound->IsPlaying());
  EXPECT_EQ(RunScript("sound:Stop() answer:SetText(tostring(sound:IsPlaying()))"), "false");
  EXPECT_FALSE(sound->IsPlaying());
}

}  // namespace
