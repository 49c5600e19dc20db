// A name a record or a script gives for a file below Resources is judged in
// time linear in its length: a place there of more than 1,024 bytes is
// refused by its length, whatever it holds, before any look at the file
// system. For each kind of file a name stands for, a file of that kind is
// named by a place of 1,024 bytes (it opens), by one of 1,025 (refused,
// though the file is there), and behind 2,000 "." parts (refused, though
// they lead to the file).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Engine_BitmapFont.h"
#include "Lua_ScriptEngine.h"
#include "OS_Image.h"
#include "OS_Path.h"
#include "Renderer_TextureManager.h"
#include "SoundObjectTest.h"
#include "Vantrel_OwnScript.h"

using namespace SoundObjectTest;

namespace {

namespace fs = std::filesystem;

// The longest place below Resources a name may give.
constexpr std::size_t LongestPlace = 1024;

const fs::path Resources = fs::path(OS::ExecutableFolder()) / "Resources";

// A kind of file: its ending, how such a file is written, and whether what
// names it by its place below Resources opens it.
struct Kind {
  const char* what;
  const char* ending;
  std::function<void(const fs::path&)> write;
  std::function<bool(const std::string& place)> opens;
};

void CopyBuilt(const char* place, const fs::path& to) { fs::copy_file(Resources / place, to); }

const Kind Kinds[] = {
    {"sound", ".wav", [](const fs::path& to) { CopyBuilt("Sounds/Shoot FX2.wav", to); },
     [](const std::string& place) { return static_cast<bool>(LoadSoundNaming(place).first->GetBuffer()); }},
    {"music", ".wav", [](const fs::path& to) { CopyBuilt("Sounds/Shoot FX2.wav", to); },
     [](const std::string& place) {
       const auto jukebox = LoadJukeBoxNaming("\\Resources\\" + place).first;
       return jukebox && jukebox->GetSounds().size() == 1;
     }},
    {"texture", ".png",
     [](const fs::path& to) {
       OS::Bitmap pixels;
       pixels.width = 2;
       pixels.height = 2;
       pixels.pixels.assign(2 * 2 * 4, 255);
       const std::vector<std::uint8_t> png = OS::EncodePng(pixels);
       std::ofstream(to, std::ios::binary)
           .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
     },
     [](const std::string& place) {
       return Renderer::TextureManager::CreateTexture(ResourcePath(place.c_str()), false)->GetWidth() == 2;
     }},
    {"font", ".fbf",
     [](const fs::path& to) {
       CopyBuilt("Fonts/DefaultFont/DefaultFont.fbf", to);
       CopyBuilt("Fonts/DefaultFont/DefaultFont.png", fs::path(to).replace_extension(".png"));
     },
     [](const std::string& place) {
       // Named without the glyph file's ending.
       const Core::String name = ResourcePath(place.substr(0, place.size() - 4).c_str());
       return Core::SmartPtr<Engine::BitmapFont>(ENGINE_NEW Engine::BitmapFont(name))->GetCellSize() != 0;
     }},
    {"script", ".lua", [](const fs::path& to) { std::ofstream(to) << "function Opened() end"; },
     [](const std::string& place) {
       // Named below the scripts folder.
       Core::Object owner;
       ScriptHold hold;
       LuaScript* script = Vantrel::StartOwnScript(hold, owner, place.substr(8), false, false);
       return script && script->CallHook("Opened");
     }},
};

// Files of every kind in a folder of the test's own below the scripts
// folder, which every kind reads from: at places of a given length, and
// one at a short place.
class StoredNameLengthTest : public SoundObjectFixture {
 protected:
  void SetUp() override {
    SoundObjectFixture::SetUp();
    StartEngine(false);
    ASSERT_TRUE(Lua::OpenState());
    sub = "zept_names_" + std::to_string(getpid());
    fs::remove_all(Resources / "Scripts" / sub);
    // Four folders of 200 bytes leave room for a file name of some 200 bytes.
    deep = "Scripts\\" + sub;
    for (const char letter : {'a', 'b', 'c', 'd'}) deep += "\\" + std::string(200, letter);
    fs::create_directories(Native(deep));
  }
  void TearDown() override {
    fs::remove_all(Resources / "Scripts" / sub);
    Lua::CloseState();
    SoundObjectFixture::TearDown();
  }

  static fs::path Native(const std::string& place) { return OS::NativePath((Resources / place).string()); }

  // A file of the kind at a place of `length` bytes below Resources.
  std::string PlaceOfLength(const Kind& kind, std::size_t length) const {
    const std::string folder = deep + "\\";
    const std::size_t fill = length - folder.size() - std::char_traits<char>::length(kind.ending);
    const std::string place = folder + std::string(fill, kind.what[0]) + kind.ending;
    kind.write(Native(place));
    return place;
  }

  // A file of the kind at a short place, named behind `dots` "." parts.
  std::string BehindDots(const Kind& kind, int dots) const {
    const std::string file = std::string(kind.what) + kind.ending;
    kind.write(Native("Scripts\\" + sub + "\\" + file));
    std::string place = "Scripts\\";
    for (int i = 0; i < dots; ++i) place += ".\\";
    return place + sub + "\\" + file;
  }

  std::string sub;
  std::string deep;
};

TEST_F(StoredNameLengthTest, APlacePastTheBoundOpensNoFileOfAnyKind) {
  struct Case {
    const char* what;
    std::size_t length;  // of a place through long folders, or
    int dots;            // the "." parts before a short place
    bool opens;
  };
  const Case cases[] = {
      {"a place of 1,024 bytes", LongestPlace, 0, true},
      {"a place of 1,025 bytes", LongestPlace + 1, 0, false},
      {"2,000 \".\" parts before a short place", 0, 2000, false},
  };
  for (const Kind& kind : Kinds) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kind.what) + ", " + c.what);
      EXPECT_EQ(kind.opens(c.dots ? BehindDots(kind, c.dots) : PlaceOfLength(kind, c.length)), c.opens);
    }
  }
}

}  // namespace
