// A texture's file name, kept from the record or the script that named it,
// is opened again long after: at a reload, when a sheet is told its cells,
// and at the first use when the bytes read at the load do not decode. Each
// time it opens only where it really leads inside Resources at that moment;
// a link below that folder that led nowhere or inside at the load and leads
// to a file outside now gives the checkerboard, and the file outside is never
// opened. The stored levels beside a picture, named after it, are judged the
// same way. The links lie in a scratch copy of the game's folder, whose copy
// of this binary runs the cases.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "GLRendererTest.h"
#include "Internal_TextureOGL.h"
#include "OS_Image.h"
#include "OpenWatch.h"
#include "Renderer_MipChain.h"
#include "ScratchGameFolder.h"

namespace {
// Apart from the names of the other files built with this one.
namespace texture_links {

namespace fs = std::filesystem;

constexpr const char* ScratchVariable = "ZEPT_SCRATCH_TEXTURE_FOLDER";
constexpr const char* ScratchSuite = "ScratchTextureLinks";

TEST(TextureLinks, KeptNamesOpenNothingOutsideResources) {
  const ScratchGameFolder folder("zept texture links", ScratchVariable);
  fs::create_directories(folder.Resources() / "Inside");
  folder.Link("Pictures/Dangling.png", "@/outside/later.png");
  folder.Link("Inside/Striped.png.mips", "@/outside/Striped.png.mips");
  folder.RunSuite(ScratchSuite);
}

// The size of level 0 as the driver holds it, once the texture is used.
std::pair<GLint, GLint> LevelZero(const Renderer::ITexture& texture) {
  glBindTexture(GL_TEXTURE_2D, texture.GetHandle());
  GLint width = 0;
  GLint height = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
  return {width, height};
}

const std::pair<GLint, GLint> Checkerboard{256, 256};

// The cases, run only by the copy of the binary in the scratch folder.
class ScratchTextureLinks : public GLRendererTest {
 protected:
  void SetUp() override {
    if (!ScratchGameFolder::IsCopyRun(ScratchVariable)) {
      GTEST_SKIP() << "run by TextureLinks from the scratch copy of the game's folder";
    }
    GLRendererTest::SetUp();
  }

  // The engine's path of a place below Resources.
  static Core::String ResourcePath(const std::string& place) {
    return Core::String(OS::ExecutableFolder() + "\\Resources\\" + place);
  }

  RenderTestFiles inside{"Resources/Inside/"};
  RenderTestFiles outside{std::string("../") + ScratchGameFolder::OutsideName + "/"};
};

// The PNG at `path` with its compressed data spoiled behind an intact header:
// its size reads, its pixels do not decode.
void SpoilImageData(const std::string& path) {
  std::vector<char> bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const std::string text(bytes.begin(), bytes.end());
  const std::size_t data = text.find("IDAT");
  ASSERT_NE(data, std::string::npos);
  for (std::size_t i = data + 4; i < data + 12 && i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xFF);
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST_F(ScratchTextureLinks, AKeptNameOpensNothingOutsideOnceItsLinkLeadsThere) {
  const fs::path outsideFolder = ScratchGameFolder::OutsideOfCopy();
  const fs::path turning = fs::path(OS::ExecutableFolder()) / "Resources" / "Pictures" / "Turning";
  const auto turn = [&](const fs::path& target) {
    fs::remove(turning);
    fs::create_symlink(target, turning);
  };
  inside.WriteFilledPng("Red.png", 8, 4, Red);
  SpoilImageData(inside.WriteFilledPng("Spoilt.png", 8, 4, Red));

  enum class Again { Reload, CellFill, FirstUse };
  struct Case {
    const char* what;
    const char* place;  // below Resources
    bool turns;         // through Pictures\Turning, which leads inside at the load and outside after
    bool readAtLoad;    // the 8 x 4 picture inside, else the checkerboard
    const char* madeOutside;
    Again again;
  };
  const Case cases[] = {
      {"a link to a file outside that is not there yet, loaded again", "Pictures\\Dangling.png", false, false,
       "later.png", Again::Reload},
      {"a link to a file outside that is not there yet, told its cells", "Pictures\\Dangling.png", false, false,
       "later.png", Again::CellFill},
      {"a missing file behind a link that turns outside, loaded again", "Pictures\\Turning\\later.png", true,
       false, "later.png", Again::Reload},
      {"a read file behind a link that turns outside, loaded again", "Pictures\\Turning\\Red.png", true, true,
       "Red.png", Again::Reload},
      {"a read file behind a link that turns outside, told its cells", "Pictures\\Turning\\Red.png", true, true,
       "Red.png", Again::CellFill},
      {"a file that does not decode behind a link that turns outside before its first use",
       "Pictures\\Turning\\Spoilt.png", true, true, "Spoilt.png", Again::FirstUse},
  };
  OpenWatch watch(outsideFolder);
  ASSERT_TRUE(watch.Works());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.turns) turn("../Inside");
    const Core::SmartPtr<Renderer::ITexture> texture = Renderer::TextureOGL::Create(ResourcePath(c.place), true);
    EXPECT_EQ(texture->GetWidth(), c.readAtLoad ? 8 : Checkerboard.first);
    // Up with the driver, as a drawn texture is.
    if (c.again != Again::FirstUse) texture->GetHandle();
    if (c.turns) turn(outsideFolder);
    // Another size than any file inside, and than the checkerboard.
    outside.WriteFilledPng(c.madeOutside, 2, 2, Blue);
    watch.Opened();
    if (c.again == Again::Reload) texture->Reload();
    if (c.again == Again::CellFill) texture->FillCellsApart(1, 1);
    EXPECT_EQ(LevelZero(*texture), Checkerboard);
    EXPECT_EQ(watch.Opened(), "");
    fs::remove(outsideFolder / c.madeOutside);
  }
  fs::remove(turning);
}

// A picture inside whose stored levels' name is a link to a file outside: the
// levels are made from the picture, and the file outside is never opened.
TEST_F(ScratchTextureLinks, StoredLevelsOpenOnlyWhereTheyReallyLie) {
  const fs::path outsideFolder = ScratchGameFolder::OutsideOfCopy();
  inside.WriteFilledPng("Striped.png", 16, 8, Red);
  OS::Bitmap blue;
  ASSERT_TRUE(OS::DecodeImage(outside.WriteFilledPng("Striped.png", 16, 8, Blue), blue));
  ASSERT_TRUE(Renderer::MipChain::WriteStrip(outside.PathFor("Striped.png"), blue));
  outside.PathFor("Striped.png.mips");  // removed with the image
  OpenWatch watch(outsideFolder);
  ASSERT_TRUE(watch.Works());

  const Core::SmartPtr<Renderer::ITexture> texture =
      Renderer::TextureOGL::Create(ResourcePath("Inside\\Striped.png"), true);
  texture->PrepareMipLevels();
  glBindTexture(GL_TEXTURE_2D, texture->GetHandle());
  std::vector<std::uint8_t> level(8 * 4 * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 1, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
  EXPECT_EQ((Pixel{level[0], level[1], level[2], level[3]}), Red);
  EXPECT_EQ(watch.Opened(), "");
}

}  // namespace texture_links
}  // namespace
