// A font's glyph file is its name with an ending, opened only where it
// really leads inside Resources at that moment: through a link below that
// folder to a file outside, or one that leads nowhere until the file is made
// outside, the font opens nothing and keeps no metric; through a link that
// stays inside, it reads. The links lie in a scratch copy of the game's
// folder, whose copy of this binary runs the cases.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Engine_BitmapFont.h"
#include "OpenWatch.h"
#include "ScratchGameFolder.h"

namespace {
// Apart from the names of the other files built with this one.
namespace font_links {

namespace fs = std::filesystem;

constexpr const char* ScratchVariable = "ZEPT_SCRATCH_FONT_FOLDER";
constexpr const char* ScratchSuite = "ScratchFontLinks";

constexpr const char* GlyphFile = "Fonts/DefaultFont/DefaultFont.fbf";

TEST(FontLinks, GlyphFilesOpenOnlyWhereTheyReallyLead) {
  const ScratchGameFolder folder("zept font links", ScratchVariable);
  folder.CopyResource(GlyphFile);
  fs::copy_file(ScratchGameFolder::Built() / "Resources" / GlyphFile, folder.Outside() / "Outside.fbf");
  folder.Link("Fonts/Inside/Inside.fbf", "../DefaultFont/DefaultFont.fbf");
  folder.Link("Fonts/Linked/Linked.fbf", "@/outside/Outside.fbf");
  folder.Link("Fonts/Later/Later.fbf", "@/outside/Later.fbf");
  folder.RunSuite(ScratchSuite);
}

class ScratchFontLinks : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!ScratchGameFolder::IsCopyRun(ScratchVariable)) {
      GTEST_SKIP() << "run by FontLinks from the scratch copy of the game's folder";
    }
  }
};

TEST_F(ScratchFontLinks, AFontReadsItsGlyphFileOnlyInsideResources) {
  const fs::path outside = ScratchGameFolder::OutsideOfCopy();
  struct Case {
    const char* what;
    const char* name;  // below Resources, as a text's record keeps its font
    bool read;
    const char* madeOutside;  // the file made outside after the first font, and a second font made
  };
  const Case cases[] = {
      {"plain name", "Fonts\\DefaultFont\\DefaultFont", true, nullptr},
      {"link to a file inside", "Fonts\\Inside\\Inside", true, nullptr},
      {"link to a file outside", "Fonts\\Linked\\Linked", false, nullptr},
      {"link to a file outside that is not there yet", "Fonts\\Later\\Later", false, "Later.fbf"},
  };
  OpenWatch watch(outside);
  ASSERT_TRUE(watch.Works());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Core::String name(OS::ExecutableFolder() + "\\Resources\\" + c.name);
    watch.Opened();
    EXPECT_EQ(Engine::BitmapFont(name).GetCellSize() != 0, c.read);
    if (c.madeOutside) {
      fs::copy_file(outside / "Outside.fbf", outside / c.madeOutside);
      watch.Opened();
      EXPECT_EQ(Engine::BitmapFont(name).GetCellSize(), 0) << "a font of the name made again";
      fs::remove(outside / c.madeOutside);
    }
    EXPECT_EQ(watch.Opened(), "");
  }
}

}  // namespace font_links
}  // namespace
