#include "Internal_SkippedDraws.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "Renderer_AlphaTestingState.h"
#include "Renderer_DepthBufferState.h"
#include "Renderer_Pass.h"
#include "Renderer_StockEffects.h"
#include "Renderer_Technique.h"
#include "Renderer_TextureUnitState.h"

namespace {

using Engine::RenderItem;

// An effect of one technique of one pass holding `states`.
Core::SmartPtr<Renderer::Effect> EffectOfStates(std::initializer_list<Renderer::State*> states) {
  const Core::SmartPtr<Renderer::Pass> pass(ENGINE_NEW Renderer::Pass());
  for (Renderer::State* state : states) pass->AddState(Core::SmartPtr<Renderer::State>(state));
  const Core::SmartPtr<Renderer::Technique> technique(ENGINE_NEW Renderer::Technique());
  technique->AddPass(pass);
  const Core::SmartPtr<Renderer::Effect> effect(ENGINE_NEW Renderer::Effect());
  effect->AddTechnique(technique);
  return effect;
}

Renderer::DepthBufferState* Depth(bool enabled, bool writes) {
  auto* state = ENGINE_NEW Renderer::DepthBufferState();
  state->enabled = enabled;
  state->writeEnabled = writes;
  return state;
}

TEST(SkippedDrawsDepth, APassMayWriteDepthUnlessItTurnsTheTestOrTheWritesOff) {
  struct Case {
    const char* what;
    Core::SmartPtr<Renderer::Effect> effect;
    bool writes;
  };
  const Case cases[] = {
      {"no effect", nullptr, true},
      {"an effect without a technique", Core::SmartPtr<Renderer::Effect>(ENGINE_NEW Renderer::Effect()), true},
      {"a pass without a depth state", EffectOfStates({ENGINE_NEW Renderer::AlphaTestingState()}), true},
      {"test and writes on", EffectOfStates({Depth(true, true)}), true},
      {"test off", EffectOfStates({Depth(false, true)}), false},
      {"writes off", EffectOfStates({Depth(true, false)}), false},
      {"the sprite effect", Renderer::CreateSpriteEffect(), false},
  };
  for (const Case& c : cases) EXPECT_EQ(Engine::MayWriteDepth(c.effect.Get()), c.writes) << c.what;
}

// The answer reads the pass's depth state as it is when asked: a state
// edited in place, or replaced, changes it.
TEST(SkippedDrawsDepth, TheDepthStateIsReadWhenAsked) {
  auto* depth = Depth(true, false);
  const Core::SmartPtr<Renderer::Effect> effect = EffectOfStates({depth});
  EXPECT_FALSE(Engine::MayWriteDepth(effect.Get()));
  depth->writeEnabled = true;
  EXPECT_TRUE(Engine::MayWriteDepth(effect.Get()));
  effect->GetTechnique(0)->GetPass(0)->AddState(Core::SmartPtr<Renderer::State>(Depth(false, true)));
  EXPECT_FALSE(Engine::MayWriteDepth(effect.Get()));
}

TEST(SkippedDrawsDepth, AnyItemOfAListThatMayWriteDepthIsFoundAfterARunOfQuietOnes) {
  const Core::SmartPtr<Renderer::Effect> quiet = EffectOfStates({Depth(true, false)});
  const Core::SmartPtr<Renderer::Effect> writing = EffectOfStates({Depth(true, true)});
  const auto items = [](std::initializer_list<Core::SmartPtr<Renderer::Effect>> effects) {
    std::vector<RenderItem> list;
    for (const auto& effect : effects) {
      list.emplace_back();
      list.back().effect = effect;
    }
    return list;
  };
  EXPECT_FALSE(Engine::AnyMayWriteDepth({}));
  EXPECT_FALSE(Engine::AnyMayWriteDepth(items({quiet, quiet, quiet})));
  EXPECT_TRUE(Engine::AnyMayWriteDepth(items({quiet, quiet, writing})));
  EXPECT_TRUE(Engine::AnyMayWriteDepth(items({writing, quiet})));
  EXPECT_TRUE(Engine::AnyMayWriteDepth(items({quiet, nullptr, quiet})));
}

// A faded-out sprite is skipped only where its pass drops the fragments its
// colour's alpha 0 makes: the alpha test passes only a non-zero alpha and
// the texture unit modulates the colour's alpha.
TEST(SkippedDrawsZeroAlpha, ASpriteFadedOutIsSkippedOnlyWhereItsPassDropsAlphaZero) {
  const auto alphaTest = [](bool enabled, std::int32_t compare, float reference) {
    auto* state = ENGINE_NEW Renderer::AlphaTestingState();
    state->enabled = enabled;
    state->compareFunction = compare;
    state->reference = reference;
    return state;
  };
  const auto unit = [](bool enabled, std::int32_t environment) {
    auto* state = ENGINE_NEW Renderer::TextureUnit0State();
    state->enabled = enabled;
    state->environmentMode = environment;
    return state;
  };
  constexpr std::int32_t Replace = 0;
  constexpr std::int32_t Decal = 1;
  constexpr std::int32_t Modulate = 2;
  struct Case {
    const char* what;
    Core::SmartPtr<Renderer::Effect> effect;
    float alpha;
    bool sprite;
    bool skipped;
  };
  const Case cases[] = {
      {"the sprite effect", Renderer::CreateSpriteEffect(), 0.0f, true, true},
      {"alpha below 0", Renderer::CreateSpriteEffect(), -0.5f, true, true},
      {"some alpha left", Renderer::CreateSpriteEffect(), 0.001f, true, false},
      {"not a sprite", Renderer::CreateSpriteEffect(), 0.0f, false, false},
      {"alpha test off", EffectOfStates({alphaTest(false, Renderer::CompareNotEqual, 0.0f), unit(true, Modulate)}),
       0.0f, true, false},
      {"alpha test against another value",
       EffectOfStates({alphaTest(true, Renderer::CompareNotEqual, 0.5f), unit(true, Modulate)}), 0.0f, true, false},
      {"texel alpha replaces the colour's",
       EffectOfStates({alphaTest(true, Renderer::CompareNotEqual, 0.0f), unit(true, Replace)}), 0.0f, true, false},
      {"decal", EffectOfStates({alphaTest(true, Renderer::CompareNotEqual, 0.0f), unit(true, Decal)}), 0.0f, true,
       false},
      {"texturing off", EffectOfStates({alphaTest(true, Renderer::CompareNotEqual, 0.0f), unit(false, Modulate)}),
       0.0f, true, false},
      {"no texture unit", EffectOfStates({alphaTest(true, Renderer::CompareNotEqual, 0.0f)}), 0.0f, true, false},
      {"no effect", nullptr, 0.0f, true, false},
  };
  for (const Case& c : cases) {
    RenderItem item;
    item.spriteQuad = c.sprite ? 1 : 0;
    item.effect = c.effect;
    item.color.a = c.alpha;
    EXPECT_EQ(Engine::DrawsFadedOut(item), c.skipped) << c.what;
  }
}

// A frame's texture is `texels` wide along the axis, opaque `fromC0` texels
// from its c0 end and `fromC1` from its c1 end. A pixel is hidden only where
// both texels its filtered sample reads, with a 1/64 texel of slack either
// way, are opaque.
TEST(SkippedDrawsFrame, PixelsAreHiddenWhereBothTexelsTheirSampleReadsAreOpaque) {
  struct Case {
    const char* what;
    float q0, q1, c0, c1;
    std::int32_t texels, fromC0, fromC1, pixels;
    std::int32_t low, high;
  };
  const Case cases[] = {
      // Pixel 1's sample lies on texel 1, but its neighbour texel 2 is clear.
      {"one to one, two texels deep", 0.0f, 10.0f, 0.0f, 1.0f, 10, 2, 2, 10, 1, 1},
      // Pixel p samples texel (p + 0.5) / 8 - 0.5; both texels are opaque up to p = 19.
      {"magnified 8 times, 3 texels deep", 0.0f, 800.0f, 0.0f, 1.0f, 100, 3, 3, 800, 20, 20},
      {"bands of different depths", 0.0f, 800.0f, 0.0f, 1.0f, 100, 1, 3, 800, 4, 20},
      {"texture coordinates reversed", 0.0f, 10.0f, 1.0f, 0.0f, 10, 2, 0, 10, 0, 1},
      {"no opaque band", 0.0f, 10.0f, 0.0f, 1.0f, 10, 0, 0, 10, 0, 0},
      {"all opaque", 0.0f, 10.0f, 0.0f, 1.0f, 10, 10, 0, 10, 10, 0},
      // Pixel p samples texel 2p - 4.5; past the image a sample takes its edge texel.
      {"texture coordinates past the image", 0.0f, 10.0f, -0.5f, 1.5f, 10, 1, 1, 10, 3, 3},
      {"a quad of no width", 5.0f, 5.0f, 0.0f, 1.0f, 10, 2, 2, 10, 0, 0},
      {"no texels", 0.0f, 10.0f, 0.0f, 1.0f, 0, 0, 0, 10, 0, 0},
  };
  for (const Case& c : cases) {
    const Engine::HiddenPixels hidden =
        Engine::HiddenAlong(c.q0, c.q1, c.c0, c.c1, c.texels, c.fromC0, c.fromC1, c.pixels);
    EXPECT_EQ(hidden.low, c.low) << c.what;
    EXPECT_EQ(hidden.high, c.high) << c.what;
  }
}

TEST(SkippedDrawsFrame, ScissorBoxesIntersectToWhatBothHoldAndNothingWhereTheyDoNotMeet) {
  const auto box = [](std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, bool enabled) {
    Renderer::ScissorState state;
    std::tie(state.x, state.y, state.width, state.height, state.enabled) = std::tie(x, y, width, height, enabled);
    return state;
  };
  const Renderer::ScissorState both = Engine::Intersection(box(0, 0, 100, 50, true), box(40, 10, 100, 100, false));
  EXPECT_TRUE(both == box(40, 10, 60, 40, true));
  const Renderer::ScissorState apart = Engine::Intersection(box(0, 0, 10, 10, false), box(20, 30, 5, 5, true));
  EXPECT_EQ(apart.width, 0);
  EXPECT_EQ(apart.height, 0);
  EXPECT_FALSE(apart.enabled);
}

}  // namespace
