/*
 * Checks how texture sides round to powers of two, then how TextureOGL behaves when nothing can be
 * uploaded. The fixture supplies a renderer without OpenGL plus files that vanish with it. Tests
 * write a file, create a texture by path and compare its sizes, its flags or its identity with
 * another texture of that path. What decides the outcome is who still holds a texture, and whether
 * the renderer is alive, at the moment of the next Create.
 */
#include "Internal_TextureOGL.h"

#include <gtest/gtest.h>

#include <vector>

#include "HeadlessRendererTest.h"
#include "RenderTestFiles.h"
#include "Renderer_TextureManager.h"

namespace {

using Renderer::TextureOGL;

// A value halfway between two powers goes to the upper one: 3 becomes 4, 48 becomes 64 and 192
// becomes 256, while 191, one short of the tie, drops to 128. Zero gives 1, so the result is
// usable as a side.
TEST(NearestPowerOfTwo, RoundsToTheNearerPowerWithTiesUp) {
  const std::pair<std::int32_t, std::int32_t> cases[] = {{0, 1},   {1, 1},    {2, 2},    {3, 4},     {5, 4},
                                                         {6, 8},   {48, 64},  {96, 128}, {100, 128}, {60, 64},
                                                         {64, 64}, {191, 128}, {192, 256}};
  for (const auto& [n, expected] : cases) EXPECT_EQ(Renderer::NearestPowerOfTwo(n), expected) << "n = " << n;
}

// The top bit of 32 counts as a power too, and zero, with no bit set, does not.
TEST(NearestPowerOfTwo, PowersOfTwoHaveOneBitSet) {
  EXPECT_TRUE(Renderer::IsPowerOfTwo(1));
  EXPECT_TRUE(Renderer::IsPowerOfTwo(0x80000000u));
  EXPECT_FALSE(Renderer::IsPowerOfTwo(0));
  EXPECT_FALSE(Renderer::IsPowerOfTwo(6));
}

// Without OpenGL textures decode for their sizes and upload nothing; the
// renderer's registry still shares them.
class TexturesWithoutOpenGL : public HeadlessRendererTest, protected RenderTestFiles {
 protected:
  TexturesWithoutOpenGL() : RenderTestFiles("texture_test_") {}
};

TEST_F(TexturesWithoutOpenGL, SizesComeFromTheDecodedSource) {
  std::vector<std::uint8_t> rawPixels(30 * 20 * 4, 255);
  struct Case {
    std::string path;
    std::int32_t width;
    std::int32_t height;
  };
  // The raw header is format, width, height and pitch, so 30 pixels of 4 bytes make 120. The
  // missing file still gives a texture, 256 by 256.
  const Case cases[] = {
      {WriteFilledPng("odd.PNG", 100, 60, Pixel{1, 2, 3, 255}), 100, 60},
      {WriteRaw("pixels.raw", {0, 30, 20, 120}, rawPixels), 30, 20},
      {PathFor("missing.png"), 256, 256},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.path);
    const auto texture = TextureOGL::Create(Core::String(test.path), true);
    EXPECT_EQ(texture->GetWidth(), test.width);
    EXPECT_EQ(texture->GetHeight(), test.height);
    EXPECT_EQ(texture->GetHandle(), 0u);
    EXPECT_EQ(texture->GetType(), 1);
    EXPECT_TRUE(texture->HasMipmaps());
    EXPECT_EQ(texture->GetFileName(), Core::String(test.path));
  }
}

TEST_F(TexturesWithoutOpenGL, OnePathOneTextureWhileHeld) {
  const Core::String path(WriteFilledPng("shared.png", 4, 4, Pixel{1, 2, 3, 255}));
  const auto first = TextureOGL::Create(path, true);
  // Rewriting the file while `first` holds the texture changes nothing: later calls get the same
  // object, and their false for mipmaps is ignored.
  WriteFilledPng("shared.png", 8, 2, Pixel{1, 2, 3, 255});
  EXPECT_EQ(TextureOGL::Create(path, false).Get(), first.Get());
  EXPECT_TRUE(TextureOGL::Create(path, false)->HasMipmaps());
  EXPECT_NE(TextureOGL::Create(Core::String(path + "x"), false).Get(), first.Get());
}

// The factory the folders above the renderer use hands out the same shared
// texture, decoded for its size.
TEST_F(TexturesWithoutOpenGL, TheFrontsFactoryHandsOutTheSharedDecodedTexture) {
  const Core::String path(WriteFilledPng("front.png", 24, 12, Pixel{1, 2, 3, 255}));
  const auto fromFront = Renderer::TextureManager::CreateTexture(path, false);
  EXPECT_EQ(fromFront->GetWidth(), 24);
  EXPECT_EQ(fromFront->GetHeight(), 12);
  EXPECT_FALSE(fromFront->HasMipmaps());
  EXPECT_EQ(TextureOGL::Create(path, true).Get(), fromFront.Get());
  EXPECT_EQ(Renderer::TextureManager::CreateTexture(path, true).Get(), fromFront.Get());
}

TEST_F(TexturesWithoutOpenGL, ALetGoTextureIsLoadedAgain) {
  const Core::String path(WriteFilledPng("again.png", 4, 4, Pixel{1, 2, 3, 255}));
  // The returned pointer dies with this statement, so no holder is left and the next Create reads
  // the new file, 8 wide.
  TextureOGL::Create(path, false);
  WriteFilledPng("again.png", 8, 2, Pixel{1, 2, 3, 255});
  EXPECT_EQ(TextureOGL::Create(path, false)->GetWidth(), 8);
}

// Without a registry (no renderer, or after it) textures still load, unshared,
// and one that outlives the registry leaves it alone when it goes.
TEST_F(TexturesWithoutOpenGL, TexturesOutsideARenderersLifeAreNotShared) {
  const Core::String path(WriteFilledPng("late.png", 4, 4, Pixel{1, 2, 3, 255}));
  Core::SmartPtr<Renderer::ITexture> kept = TextureOGL::Create(path, false);
  renderer = nullptr;
  const auto unshared = TextureOGL::Create(path, false);
  EXPECT_NE(unshared.Get(), kept.Get());
  // `unshared` is still held here, so the temporary cannot reuse its address and the comparison
  // means something.
  EXPECT_NE(TextureOGL::Create(path, false).Get(), unshared.Get());
  kept = nullptr;
}

}  // namespace
