/*
 * Checks what scripts see of the jukebox and the particle emitters: first the names in their
 * tables, then the answers to calls on live objects. The fixture makes one jukebox, one point
 * emitter and one line emitter and hands them to the script state as globals. Each case runs a
 * chunk and compares its values, joined by spaces, or its error message with a string. The fixture
 * holds the objects in smart pointers, so a test can also look at them from C++ after a chunk has
 * changed them.
 */
#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>
#include <vector>

#include "Lua_ScriptEngine.h"
#include "ScriptCases.h"
#include "ScriptFolderTest.h"
#include "ScriptTestSupport.h"
#include "Vantrel_Jukebox.h"
#include "Vantrel_ParticleEmitter.h"

namespace {

using ScriptTest::NamesOf;
using Names = std::vector<std::string>;

TEST(MusicAndEmitterTables, HoldExactlyTheirNamesInOrder) {
  EXPECT_EQ(NamesOf("JukeBox"), (Names{"PlayMusic", "SetCurrentPlaylist", "StopMusic", "PauseMusic", "RewindMusic", "IsPlaying", "SetMusicVolume", "GetMusicVolume", "SetRepeat", "GetRepeat", "SetShuffle", "GetShuffle", "SetFadeTime", "GetFadeTime", "GetCurrentTrack", "NextTrack", "PreviousTrack"}));
  for (const char* emitter : {"ParticleEmitter", "PointEmitter", "LineEmitter", "CircleEmitter", "DiskEmitter",
                              "RectangleEmitter", "FilledRectangleEmitter"}) {
    EXPECT_EQ(NamesOf(emitter), (Names{"ObjectFunction", "GetPositionAndDirection", "Clone", "SetScript", "RunScript",
                                       "AddManagedObject"}))
        << emitter;
  }
}

class MusicAndEmitterTablesTest : public ScriptFolderTest, protected ScriptTest::Cases {
 protected:
  void SetUp() override {
    ScriptFolderTest::SetUp();
    L = Lua::GetState();
    SetGlobal("box", jukebox.Get());
    SetGlobal("point", point.Get());
    SetGlobal("line", line.Get());
  }

  Core::SmartPtr<Vantrel::JukeBox> jukebox{ENGINE_NEW Vantrel::JukeBox()};
  Core::SmartPtr<Vantrel::PointEmitter> point{ENGINE_NEW Vantrel::PointEmitter(Math::Point2D(3.0f, 4.0f))};
  Core::SmartPtr<Vantrel::LineEmitter> line{ENGINE_NEW Vantrel::LineEmitter()};
};

TEST_F(MusicAndEmitterTablesTest, AJukeBoxWithoutMusicKeepsItsSettings) {
  // A fade time of -2 reads back as 0, so a negative one is held at zero. In the second chunk
  // select('#', ...) counts the values returned: its 0 says that SetCurrentPlaylist without a name
  // returns nothing at all, which a printed nil would not tell.
  ExpectAnswers({
      {"box:SetRepeat(true) box:SetShuffle(true) box:SetFadeTime(-2) "
       "return box:GetRepeat(), box:GetShuffle(), box:GetFadeTime()",
       "true true 0"},
      {"box:PlayMusic() box:PlayMusic(0/0) box:NextTrack() box:PreviousTrack() box:PauseMusic() box:RewindMusic() "
       "box:StopMusic() return box:IsPlaying(), box:GetCurrentTrack(), box:GetMusicVolume(), "
       "box:SetCurrentPlaylist('none'), select('#', box:SetCurrentPlaylist())",
       "false -1 0 false 0"},
  });
  EXPECT_NE(Answers("box:SetMusicVolume('loud')").find("number expected"), std::string::npos);
}

TEST_F(MusicAndEmitterTablesTest, EmittersAnswerFromTheirShapeAndRunConfinedScripts) {
  ExpectAnswers({
      {"local p, d = point:GetPositionAndDirection(0) return p.X, p.Y, type(d.X)", "3 4 number"},
      {"local copy = point:Clone() local p = copy:GetPositionAndDirection() return p.X, copy.SetScript ~= nil",
       "3 true"},
      {"return select('#', line:GetPositionAndDirection()), select('#', line:ObjectFunction('Any', 1))", "2 0"},
  });
  // The file name reaches the chunk through a global, so a path needs no escaping inside Lua
  // source.
  const std::string name = Write("emitter.lua", "function Answer(x) return x + 1 end");
  lua_pushstring(L, name.c_str());
  lua_setglobal(L, "scriptName");
  ExpectAnswers({{"point:SetScript(scriptName) point:RunScript() return point:ObjectFunction('Answer', 1, 41)", "42"}});
  EXPECT_TRUE(point->IsScriptRunning());
  EXPECT_TRUE(point->GetRunOnLoad());
  for (const std::string& outside : NamesLeavingTheFolder()) {
    // The length is passed along because lua_pushstring would cut a name at its first zero byte.
    lua_pushlstring(L, outside.data(), outside.size());
    lua_setglobal(L, "outsideName");
    // The empty answer means that no error is raised: the refusal shows only in the script not
    // running.
    ExpectAnswers({{"line:SetScript(outsideName) line:RunScript()", ""}});
    EXPECT_FALSE(line->IsScriptRunning()) << outside;
  }
  ExpectAnswers({
      {"line:AddManagedObject(point, 'p') line:AddManagedObject(1, 'x')", ""},
      {"line:AddManagedObject(line, 'me')",
       "[string \"line:AddManagedObject(line, 'me')\"]:1: AddManagedObject refused: an object cannot manage itself"},
  });
  // Only the point emitter counts: the number 1 was ignored without an error, and the emitter
  // itself was refused with one.
  EXPECT_EQ(line->GetManagedObjectsCount(), 1u);
  EXPECT_EQ(shownBoxes, 0);
}

}  // namespace
