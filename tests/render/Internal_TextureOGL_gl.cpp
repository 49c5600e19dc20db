#include "Internal_TextureOGL.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <vector>

#include "GLRendererTest.h"
#include "OS_Path.h"
#include "Renderer_MipChain.h"
#include "Renderer_Surface.h"
#include "Renderer_TextureCoverage.h"
#include "ReportCapture.h"

namespace {

using Renderer::TextureOGL;

struct LevelSize {
  GLint width;
  GLint height;
};

LevelSize SizeOfLevel(const Renderer::ITexture& texture, int level) {
  glBindTexture(GL_TEXTURE_2D, texture.GetHandle());
  LevelSize size{0, 0};
  glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &size.width);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &size.height);
  return size;
}

std::vector<LevelSize> Levels(const Renderer::ITexture& texture) {
  std::vector<LevelSize> levels;
  for (int level = 0; level < 16; ++level) {
    const LevelSize size = SizeOfLevel(texture, level);
    if (size.width == 0) break;
    levels.push_back(size);
  }
  return levels;
}

// The texel at (x, y) of level 0, bottom row first.
Pixel Texel(const Renderer::ITexture& texture, int x, int y) {
  const LevelSize size = SizeOfLevel(texture, 0);
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size.width) * size.height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  const std::size_t offset = (static_cast<std::size_t>(y) * size.width + x) * 4;
  return Pixel{pixels[offset], pixels[offset + 1], pixels[offset + 2], pixels[offset + 3]};
}

bool operator==(const LevelSize& a, const LevelSize& b) { return a.width == b.width && a.height == b.height; }

void PrintTo(const LevelSize& size, std::ostream* out) { *out << size.width << " x " << size.height; }

using TextureOGLOnADisplay = GLRendererTest;

TEST_F(TextureOGLOnADisplay, AMipmappedImageCarriesEveryLevelDownToOnePixel) {
  const auto texture = TextureOGL::Create(Core::String(WriteFilledPng("wide.png", 256, 64, Red)), true);
  EXPECT_TRUE(texture->HasMipmaps());
  const std::vector<LevelSize> expected{{256, 64}, {128, 32}, {64, 16}, {32, 8}, {16, 4},
                                        {8, 2},    {4, 1},    {2, 1},   {1, 1}};
  EXPECT_EQ(Levels(*texture), expected);
  EXPECT_EQ(Texel(*texture, 0, 0), Red);
}

// Every level's texels, level 0 first, once a draw that samples them would
// have asked for them.
std::vector<std::vector<std::uint8_t>> LevelPixels(const Renderer::ITexture& texture) {
  texture.PrepareMipLevels();
  std::vector<std::vector<std::uint8_t>> levels;
  const std::vector<LevelSize> sizes = Levels(texture);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  for (std::size_t level = 0; level < sizes.size(); ++level) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(sizes[level].width) * sizes[level].height * 4);
    glGetTexImage(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    levels.push_back(std::move(pixels));
  }
  return levels;
}

// Stored mip levels of a 16 x 8 image that are all blue.
OS::Bitmap BlueStrip() {
  OS::Bitmap strip;
  strip.width = 8;
  strip.height = 4 + 2 + 1 + 1;
  for (int i = 0; i < strip.width * strip.height; ++i) strip.pixels.insert(strip.pixels.end(), Blue.begin(), Blue.end());
  return strip;
}

// A picture with colours and transparent pixels that resampling must weigh.
std::vector<Pixel> Picture(int width, int height) {
  std::vector<Pixel> pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      pixels.push_back(Pixel{static_cast<std::uint8_t>(x * 16), static_cast<std::uint8_t>(y * 30),
                             static_cast<std::uint8_t>(x * y), static_cast<std::uint8_t>((x + y) % 3 ? 255 : 0)});
    }
  }
  return pixels;
}

// Levels stored beside an image (as the asset generator writes them) are
// uploaded instead of being resampled, and they are the very texels the
// resampling gives; a stored strip that is not the image's chain shows that
// the loader really reads it.
TEST_F(TextureOGLOnADisplay, StoredMipLevelsAreTheResampledTexels) {
  const std::string resampledPath = WritePng("resampled.png", 16, 8, Picture(16, 8));
  const std::string storedPath = WritePng("stored.png", 16, 8, Picture(16, 8));
  const std::string markedPath = WritePng("marked.png", 16, 8, Picture(16, 8));
  OS::Bitmap image;
  ASSERT_TRUE(OS::DecodeImage(storedPath, image));
  PathFor("stored.png.mips");  // removed with the images
  ASSERT_TRUE(Renderer::MipChain::WriteStrip(storedPath, image));
  ASSERT_TRUE(OS::WritePng(PathFor("marked.png.mips"), BlueStrip()));

  const auto resampled = TextureOGL::Create(Core::String(resampledPath), true);
  const auto stored = TextureOGL::Create(Core::String(storedPath), true);
  const std::vector<std::vector<std::uint8_t>> expected = LevelPixels(*resampled);
  ASSERT_EQ(expected.size(), 5u);
  EXPECT_EQ(LevelPixels(*stored), expected);

  const auto marked = TextureOGL::Create(Core::String(markedPath), true);
  const std::vector<std::vector<std::uint8_t>> markedLevels = LevelPixels(*marked);
  ASSERT_EQ(markedLevels.size(), 5u);
  EXPECT_EQ(markedLevels[0], expected[0]);
  EXPECT_EQ(std::vector<std::uint8_t>(markedLevels[1].begin(), markedLevels[1].begin() + 4),
            std::vector<std::uint8_t>(Blue.begin(), Blue.end()));

  // Stored levels that do not decode are resampled after all, and named;
  // those of another chain (an older image's) are resampled over without a word.
  ReportCapture reports;
  const std::string brokenPath = WritePng("broken.png", 16, 8, Picture(16, 8));
  WriteBytes("broken.png.mips", {0x89, 'P', 'N', 'G', 0, 1, 2, 3});
  EXPECT_EQ(LevelPixels(*TextureOGL::Create(Core::String(brokenPath), true)), expected);
  EXPECT_EQ(reports.Take(), std::vector<std::string>{"Stored mip levels \"" + OS::NativePath(brokenPath) +
                                                      ".mips\": not an image"});
  const std::string stalePath = WritePng("stale.png", 16, 8, Picture(16, 8));
  WritePng("stale.png.mips", 3, 3, Picture(3, 3));
  EXPECT_EQ(LevelPixels(*TextureOGL::Create(Core::String(stalePath), true)), expected);
  EXPECT_TRUE(reports.Take().empty());
}

// The mip deviation is measured from the levels the driver holds: none
// without mipmaps, none for a flat image, and for an image whose stored
// levels are another colour, what those levels stray.
TEST_F(TextureOGLOnADisplay, TheMipDeviationIsMeasuredFromTheLevelsTheDriverHolds) {
  EXPECT_EQ(TextureOGL::Create(Core::String(WriteFilledPng("plain.png", 8, 8, Red)), false)->GetMipDeviation(),
            nullptr);
  const auto flatTexture = TextureOGL::Create(Core::String(WriteFilledPng("flat.png", 8, 8, Red)), true);
  const Renderer::MipDeviation* flat = flatTexture->GetMipDeviation();
  ASSERT_NE(flat, nullptr);
  EXPECT_EQ(flat->UpTo(9).colour, 0.0f);
  EXPECT_EQ(flat->UpTo(9).alpha, 0.0f);

  const std::string markedPath = WritePng("marked levels.png", 16, 8, Picture(16, 8));
  ASSERT_TRUE(OS::WritePng(PathFor("marked levels.png.mips"), BlueStrip()));
  const auto marked = TextureOGL::Create(Core::String(markedPath), true);
  const Renderer::MipDeviation* deviation = marked->GetMipDeviation();
  ASSERT_NE(deviation, nullptr);
  const std::vector<LevelSize> sizes = Levels(*marked);
  const std::vector<std::vector<std::uint8_t>> pixels = LevelPixels(*marked);
  ASSERT_EQ(sizes.size(), 5u);
  std::vector<Renderer::MipDeviation::Level> levels;
  for (std::size_t level = 0; level < sizes.size(); ++level) {
    levels.push_back({pixels[level].data(), sizes[level].width, sizes[level].height});
  }
  const Renderer::MipDeviation expected(levels);
  EXPECT_GT(expected.UpTo(1).colour, 100.0f) << "blue levels under a picture stray far";
  for (int level = 0; level <= 5; ++level) {
    EXPECT_EQ(deviation->UpTo(level).colour, expected.UpTo(level).colour) << "up to level " << level;
    EXPECT_EQ(deviation->UpTo(level).alpha, expected.UpTo(level).alpha) << "up to level " << level;
  }
}

// What converting a decoded picture whole gives: its surface's pixels.
std::vector<std::uint8_t> Converted(const OS::Bitmap& picture) {
  return Renderer::Surface::FromBitmap(picture)->GetPixels();
}

// A picture taller than an upload's band (a few hundred kilobytes of rows)
// goes to the driver band by band, and so do its stored levels, whose rows
// are wider than all but the first: every level holds what converting it
// whole gives (transparent texels on a band's edge take their colour from
// the next band too), and the coverage is the whole level 0's.
TEST_F(TextureOGLOnADisplay, ATallPictureUploadsBandByBandAsItWouldWhole) {
  const int width = 1024;
  const int height = 150;
  std::vector<Pixel> pixels = Picture(width, height);
  // A clear stretch on the right, for blocks that do not show.
  for (int y = 0; y < height; ++y) {
    for (int x = 900; x < width; ++x) pixels[static_cast<std::size_t>(y) * width + x][3] = 0;
  }
  const std::string path = WritePng("tall.png", width, height, pixels);
  OS::Bitmap image;
  ASSERT_TRUE(OS::DecodeImage(path, image));
  PathFor("tall.png.mips");  // removed with the image
  ASSERT_TRUE(Renderer::MipChain::WriteStrip(path, image));
  OS::Bitmap strip;
  ASSERT_TRUE(OS::DecodeImage(path + ".mips", strip));

  const auto texture = TextureOGL::Create(Core::String(path), true);
  const std::vector<std::vector<std::uint8_t>> levels = LevelPixels(*texture);
  ASSERT_EQ(levels.size(), 11u);
  const std::vector<std::uint8_t> levelZero = Converted(image);
  EXPECT_TRUE(levels[0] == levelZero);
  for (int index = 1; index < static_cast<int>(levels.size()); ++index) {
    OS::Bitmap level;
    level.width = Renderer::MipChain::LevelSide(width, index);
    level.height = Renderer::MipChain::LevelSide(height, index);
    for (int y = 0; y < level.height; ++y) {
      const auto row = strip.pixels.begin() +
                       (static_cast<std::ptrdiff_t>(Renderer::MipChain::LevelTop(height, index) + y) * strip.width) * 4;
      level.pixels.insert(level.pixels.end(), row, row + static_cast<std::ptrdiff_t>(level.width) * 4);
    }
    EXPECT_TRUE(levels[static_cast<std::size_t>(index)] == Converted(level)) << "level " << index;
  }

  const Renderer::TextureCoverage* coverage = texture->GetCoverage();
  ASSERT_NE(coverage, nullptr);
  const Renderer::TextureCoverage whole(levelZero.data(), width, height);
  EXPECT_EQ(coverage->IsOpaque(), whole.IsOpaque());
  EXPECT_EQ(coverage->IsClear(), whole.IsClear());
  int differing = 0;
  int showing = 0;
  for (int row = 0; row * Renderer::TextureCoverage::BlockSide < height; ++row) {
    for (int column = 0; column * Renderer::TextureCoverage::BlockSide < width; ++column) {
      differing += coverage->Shows(column, row) != whole.Shows(column, row) ? 1 : 0;
      showing += whole.Shows(column, row) ? 1 : 0;
    }
  }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(showing, 0);
  for (const int alpha : {1, 128, 255}) {
    EXPECT_EQ(coverage->ReachOfAlpha(alpha).x, whole.ReachOfAlpha(alpha).x) << alpha;
    EXPECT_EQ(coverage->ReachOfAlpha(alpha).y, whole.ReachOfAlpha(alpha).y) << alpha;
  }
}

// A sheet told its cells fills each clear texel from its own cell alone, and
// band by band as it would whole: its cells, 16 rows high, meet where the
// bands of 64 rows of a picture 1024 wide do. Told after its first upload,
// the texture goes up again.
TEST_F(TextureOGLOnADisplay, ASheetFillsItsClearTexelsFromTheirOwnCells) {
  const int width = 1024;
  const int height = 150;
  std::vector<Pixel> pixels = Picture(width, height);
  // Every cell's outer texels clear in runs, beside visible texels of the next cell.
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool edge = y % 16 == 0 || y % 16 == 15 || x % 32 == 0 || x % 32 == 31;
      if (edge && (x / 3 + y / 2) % 2 == 0) pixels[static_cast<std::size_t>(y) * width + x][3] = 0;
    }
  }
  const std::string path = WritePng("cells.png", width, height, pixels);
  OS::Bitmap image;
  ASSERT_TRUE(OS::DecodeImage(path, image));
  std::vector<std::uint8_t> inCells = image.pixels;
  Renderer::Surface::ConvertInPlace(inCells.data(), width, height, static_cast<std::size_t>(width) * 4,
                                    Renderer::SheetCells{32, 16, 0});
  const auto levelZero = [](const Renderer::ITexture& texture) {
    texture.GetHandle();
    std::vector<std::uint8_t> texels(static_cast<std::size_t>(width) * height * 4);
    glBindTexture(GL_TEXTURE_2D, texture.GetHandle());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return texels;
  };

  const auto texture = TextureOGL::Create(Core::String(path), false);
  EXPECT_TRUE(levelZero(*texture) == Converted(image)) << "filled across the cells until told";
  ASSERT_FALSE(Converted(image) == inCells) << "cells that the fill would cross";
  texture->FillCellsApart(64, 48);
  texture->FillCellsApart(32, 16);
  EXPECT_TRUE(levelZero(*texture) == inCells);
}

// A picture whose levels are stored beside it goes up as its full-size image
// alone: the levels follow when asked for (as a draw that samples them asks),
// all of them in one go, and the coverage stays the full-size image's.
TEST_F(TextureOGLOnADisplay, StoredLevelsGoUpWhenFirstAskedFor) {
  const std::string path = WritePng("later.png", 16, 8, Picture(16, 8));
  OS::Bitmap image;
  ASSERT_TRUE(OS::DecodeImage(path, image));
  PathFor("later.png.mips");  // removed with the image
  ASSERT_TRUE(Renderer::MipChain::WriteStrip(path, image));
  const auto texture = TextureOGL::Create(Core::String(path), true);
  EXPECT_EQ(Levels(*texture), (std::vector<LevelSize>{{16, 8}}));
  EXPECT_TRUE(texture->HasMipmaps());
  EXPECT_FALSE(texture->HoldsMipLevels());
  const Renderer::TextureCoverage* coverage = texture->GetCoverage();
  ASSERT_NE(coverage, nullptr);
  const Renderer::TextureCoverage whole(Converted(image).data(), 16, 8);

  EXPECT_TRUE(texture->PrepareMipLevels());
  EXPECT_TRUE(texture->HoldsMipLevels());
  EXPECT_FALSE(texture->PrepareMipLevels()) << "nothing is left to upload";
  EXPECT_EQ(Levels(*texture), (std::vector<LevelSize>{{16, 8}, {8, 4}, {4, 2}, {2, 1}, {1, 1}}));
  EXPECT_EQ(LevelPixels(*texture)[0], Converted(image));
  EXPECT_EQ(texture->GetCoverage(), coverage);
  EXPECT_EQ(coverage->IsOpaque(), whole.IsOpaque());
  EXPECT_EQ(coverage->Shows(0, 0), whole.Shows(0, 0));

  // Made anew, the levels wait again; without mipmaps there is nothing to wait for.
  texture->Reload();
  EXPECT_FALSE(texture->HoldsMipLevels());
  EXPECT_EQ(Levels(*texture).size(), 1u);
  const auto single = TextureOGL::Create(Core::String(WritePng("single.png", 16, 8, Picture(16, 8))), false);
  EXPECT_FALSE(single->PrepareMipLevels());
  EXPECT_EQ(Levels(*single).size(), 1u);
}

// The file is read when the texture is made, and decoded and uploaded at the
// first use of its name: that use shows the file as it was when the texture
// was made, gone since or not, and an unload before it leaves no name.
TEST_F(TextureOGLOnADisplay, AnImageIsReadWhenMadeAndUploadedAtItsFirstUse) {
  const std::string path = WriteFilledPng("first use.png", 8, 4, Red);
  const auto texture = TextureOGL::Create(Core::String(path), true);
  EXPECT_EQ(texture->GetWidth(), 8);
  EXPECT_EQ(texture->GetHeight(), 4);
  std::remove(OS::NativePath(path).c_str());
  EXPECT_EQ(Levels(*texture).size(), 4u);
  EXPECT_EQ(Texel(*texture, 5, 2), Red);

  const auto unloaded = TextureOGL::Create(Core::String(WriteFilledPng("unloaded.png", 4, 4, Red)), false);
  unloaded->Unload();
  EXPECT_EQ(unloaded->GetHandle(), 0u);
}

TEST_F(TextureOGLOnADisplay, AMissingFileBecomesTheCheckerboard) {
  const auto texture = TextureOGL::Create(Core::String(PathFor("missing.png")), true);
  EXPECT_EQ(texture->GetWidth(), 256);
  EXPECT_EQ(texture->GetHeight(), 256);
  EXPECT_NE(texture->GetHandle(), 0u);
  EXPECT_EQ(Levels(*texture).size(), 9u);
  EXPECT_EQ(Texel(*texture, 3, 5), (Pixel{6, 6, 6, 255}));
}

// A new Create after the last holder let go reads the file again; while one
// still holds it, the first load is what everybody gets.
TEST_F(TextureOGLOnADisplay, TexturesAreSharedPerPathWhileHeldAndReloadedAfterwards) {
  const Core::String path(WriteFilledPng("shared.png", 4, 4, Red));
  Core::SmartPtr<Renderer::ITexture> first = TextureOGL::Create(path, false);
  WriteFilledPng("shared.png", 4, 4, Blue);
  const Core::SmartPtr<Renderer::ITexture> second = TextureOGL::Create(path, true);
  EXPECT_EQ(second.Get(), first.Get());
  EXPECT_FALSE(second->HasMipmaps());
  EXPECT_EQ(Texel(*second, 1, 1), Red);
  first = nullptr;
  EXPECT_EQ(Texel(*TextureOGL::Create(path, false), 1, 1), Red);

  const Core::String otherPath(WriteFilledPng("other.png", 4, 4, Blue));
  EXPECT_NE(TextureOGL::Create(otherPath, false).Get(), second.Get());
}

TEST_F(TextureOGLOnADisplay, ReleasedTexturesLoadAnew) {
  const Core::String path(WriteFilledPng("reload.png", 4, 4, Red));
  TextureOGL::Create(path, false);
  WriteFilledPng("reload.png", 4, 4, Blue);
  EXPECT_EQ(Texel(*TextureOGL::Create(path, false), 1, 1), Blue);
}

TEST_F(TextureOGLOnADisplay, ReloadAndUnloadGiveUpTheOldName) {
  const Core::String path(WriteFilledPng("names.png", 4, 4, Red));
  const auto texture = TextureOGL::Create(path, false);
  const GLuint loaded = texture->GetHandle();
  WriteFilledPng("names.png", 4, 4, Blue);
  texture->Reload();
  const GLuint reloaded = texture->GetHandle();
  EXPECT_NE(reloaded, 0u);
  EXPECT_TRUE(reloaded == loaded || !glIsTexture(loaded)) << "the name loaded first is still alive";
  EXPECT_EQ(Texel(*texture, 0, 0), Blue);
  texture->Unload();
  EXPECT_EQ(texture->GetHandle(), 0u);
  EXPECT_FALSE(glIsTexture(reloaded));
}

TEST_F(TextureOGLOnADisplay, WithNonPowerOfTwoTexturesImagesKeepTheirSize) {
  const auto texture = TextureOGL::Create(Core::String(WriteFilledPng("odd.png", 100, 60, Red)), false);
  EXPECT_EQ(Levels(*texture), (std::vector<LevelSize>{{100, 60}}));
}

// A texture can outlive the renderer (and its context and registry): letting
// it go afterwards must touch neither.
TEST_F(TextureOGLOnADisplay, ATextureReleasedAfterTheRendererTouchesNothing) {
  Core::SmartPtr<Renderer::ITexture> texture =
      TextureOGL::Create(Core::String(WriteFilledPng("late.png", 4, 4, Red)), false);
  renderer = nullptr;
  texture->Unload();
  texture = nullptr;
}

bool WithoutNonPowerOfTwoTextures(const Core::String& name) { return name != "GL_ARB_texture_non_power_of_two"; }

class TextureOGLOnAnOlderDriver : public GLRendererTest {
 protected:
  TextureOGLOnAnOlderDriver() : GLRendererTest(&WithoutNonPowerOfTwoTextures) {}
};

// Images and raw pixel files alike are brought to the nearest powers of two;
// the texture still reports the source size.
TEST_F(TextureOGLOnAnOlderDriver, SidesRoundToTheNearestPowerOfTwo) {
  std::vector<std::uint8_t> rawPixels(100 * 60 * 4, 255);
  const std::string sources[] = {WriteFilledPng("rounded.png", 100, 60, Red),
                                 WriteRaw("rounded.raw", {0, 100, 60, 400}, rawPixels)};
  for (const std::string& path : sources) {
    SCOPED_TRACE(path);
    const auto texture = TextureOGL::Create(Core::String(path), false);
    EXPECT_EQ(texture->GetWidth(), 100);
    EXPECT_EQ(texture->GetHeight(), 60);
    EXPECT_EQ(SizeOfLevel(*texture, 0), (LevelSize{128, 64}));
  }
}

}  // namespace
