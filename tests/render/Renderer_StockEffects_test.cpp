/*
 * Checks the ready-made render effects by building each one and applying its pass to a renderer
 * that records the calls and values it receives. Two tables drive two parameterised suites: one
 * holds the setters each effect must send, the other the texture sampling of the textured ones.
 * Passes are applied without being handed a renderer, so they act on the current instance, and a
 * recording renderer has to exist before a pass is applied. The tests cover the effect's
 * structure, the order and values of its states, save and restore, and independence between
 * builds.
 */
#include "Renderer_StockEffects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RecordingRenderer.h"
#include "Renderer_CurrentColorState.h"

namespace {

using namespace Renderer;
using Calls = std::vector<std::string>;

struct StockEffectCase {
  // Becomes the last part of the test's name, so it must be unique in its table and made only of
  // characters GoogleTest accepts there.
  const char* name;
  Core::SmartPtr<Effect> (*build)();
  // Its size is also the expected number of states and of restore states, and its entries choose
  // which values are checked after applying.
  Calls setters;  // what applying the pass sends, in order
  bool transparent;
};

// Gives both tables a function of exactly the type their build pointer needs.
Core::SmartPtr<Effect> BuildParticle() { return CreateParticleEffect(); }

const std::vector<StockEffectCase>& StockEffectCases() {
  // Built on the first call, so the rows are ready whenever the suite asks for its parameters.
  static const std::vector<StockEffectCase> cases = {
      {"Bounds", CreateBoundsEffect, {"SetDepthBufferState", "SetAlphaBlendingState", "SetCullingState"}, true},
      {"Text",
       CreateTextEffect,
       {"SetTextureUnit0State", "SetDepthBufferState", "SetAlphaBlendingState", "SetAlphaTestingState",
        "SetLightingState", "SetCullingState"},
       false},
      {"ScreenText",
       CreateScreenTextEffect,
       {"SetTextureUnit0State", "SetDepthBufferState", "SetAlphaBlendingState", "SetAlphaTestingState",
        "SetLightingState"},
       false},
      {"Background", CreateBackgroundEffect, {"SetTextureUnit0State", "SetDepthBufferState"}, false},
      {"Sprite",
       CreateSpriteEffect,
       {"SetColor", "SetTextureUnit0State", "SetDepthBufferState", "SetAlphaBlendingState", "SetAlphaTestingState",
        "SetLightingState", "SetCullingState"},
       true},
      {"Particle",
       BuildParticle,
       {"SetColor", "SetTextureUnit0State", "SetDepthBufferState", "SetAlphaBlendingState", "SetAlphaTestingState",
        "SetLightingState", "SetCullingState"},
       true},
      {"Line",
       CreateLineEffect,
       {"SetColor", "SetLightingState", "SetDepthBufferState", "SetAlphaBlendingState", "SetAlphaTestingState"},
       false},
      {"Point",
       CreatePointEffect,
       {"SetColor", "SetLightingState", "SetDepthBufferState", "SetAlphaBlendingState", "SetAlphaTestingState"},
       false},
  };
  return cases;
}

// Texture unit 0 as each textured effect sets it: environment, filter, wrap S, wrap T.
struct TextureCase {
  const char* name;
  Core::SmartPtr<Effect> (*build)();
  std::int32_t environmentMode;
  std::int32_t filter;
  // One number stands for both directions: wrapS and wrapT are each compared with it.
  std::int32_t wrap;
};

// Holds the effects whose setters include SetTextureUnit0State. A new textured effect needs a row
// here as well as in StockEffectCases.
const TextureCase TextureCases[] = {
    {"Text", CreateTextEffect, 2, 1, 0},
    {"ScreenText", CreateScreenTextEffect, 2, 0, 2},
    {"Background", CreateBackgroundEffect, 0, 1, 0},
    {"Sprite", CreateSpriteEffect, 2, 1, 2},
    {"Particle", BuildParticle, 2, 1, 0},
};

// Puts every record of the renderer away from both the renderer's initial
// values and the class defaults, so a restore that sends defaults, or sends
// nothing, shows.
void Disturb(Testing::RecordingRenderer& r) {
  r.depthBuffer.compareFunction = CompareGreater;
  r.depthBuffer.enabled = false;
  r.alphaBlending.enabled = true;
  r.alphaBlending.sourceFactor = BlendOne;
  r.alphaBlending.destinationFactor = BlendZero;
  r.alphaTesting.compareFunction = CompareLess;
  r.alphaTesting.reference = 0.5f;
  r.culling.face = 1;
  r.lighting.enabled = true;
  r.lighting.ambient = Math::Color(0.1f, 0.1f, 0.1f, 1.0f);
  r.textureUnits[0].enabled = true;
  // Mode 3, filter 2 and wraps 1 and 3 occur in no row of TextureCases, so a field that the pass
  // leaves alone fails the comparison. The two wraps differ so that a restore which swaps them
  // shows too.
  r.textureUnits[0].environmentMode = 3;
  r.textureUnits[0].filter = 2;
  r.textureUnits[0].wrapS = 1;
  r.textureUnits[0].wrapT = 3;
  r.textureUnits[0].textureGeneration = true;
  // Four different components, so channels restored in the wrong order are noticed.
  r.currentColor = Math::Color(0.3f, 0.4f, 0.5f, 0.6f);
}

// Compares also the records that Disturb leaves alone, such as fog and scissor, to catch a stray
// change. The checks are not fatal, so one run reports every record that differs.
void ExpectSameRecords(const Testing::RecordingRenderer& a, const Testing::RecordingRenderer& b) {
  EXPECT_TRUE(a.material == b.material);
  EXPECT_TRUE(a.normalizeNormals == b.normalizeNormals);
  EXPECT_TRUE(a.lighting == b.lighting);
  for (int unit = 0; unit < TextureUnitStateCount; ++unit) EXPECT_TRUE(a.textureUnits[unit] == b.textureUnits[unit]);
  EXPECT_TRUE(a.line == b.line);
  EXPECT_TRUE(a.point == b.point);
  EXPECT_TRUE(a.dithering == b.dithering);
  EXPECT_TRUE(a.triangleOffset == b.triangleOffset);
  EXPECT_TRUE(a.stencilBuffer == b.stencilBuffer);
  EXPECT_TRUE(a.depthBuffer == b.depthBuffer);
  EXPECT_TRUE(a.shading == b.shading);
  EXPECT_TRUE(a.filling == b.filling);
  EXPECT_TRUE(a.fog == b.fog);
  EXPECT_TRUE(a.culling == b.culling);
  EXPECT_TRUE(a.alphaTesting == b.alphaTesting);
  EXPECT_TRUE(a.alphaBlending == b.alphaBlending);
  EXPECT_TRUE(a.scissor == b.scissor);
  EXPECT_TRUE(a.colorMask == b.colorMask);
  EXPECT_EQ(a.currentColor, b.currentColor);
}

class StockEffectTest : public ::testing::TestWithParam<StockEffectCase> {
 protected:
  // A new renderer for each test keeps the call list free of what earlier tests sent.
  void SetUp() override { renderer = Testing::RecordingRenderer::Create(); }

  Core::SmartPtr<Testing::RecordingRenderer> renderer;
};

TEST_P(StockEffectTest, IsOneTechniqueOfOnePassWithAResetCopyPerState) {
  const Core::SmartPtr<Effect> effect = GetParam().build();
  EXPECT_EQ(effect->transparent, GetParam().transparent);
  // Fatal, because the lines below index technique 0, and likewise pass 0 after the next count.
  ASSERT_EQ(effect->GetTechniqueCount(), 1);
  const auto technique = effect->GetTechnique(0);
  ASSERT_EQ(technique->GetPassCount(), 1);
  EXPECT_EQ(technique->GetPass(0)->GetStateCount(), static_cast<std::int32_t>(GetParam().setters.size()));
  EXPECT_EQ(technique->GetRestoreStateCount(), static_cast<std::int32_t>(GetParam().setters.size()));
  for (std::int32_t slot = 0; slot < EffectTextureSlotCount; ++slot) EXPECT_FALSE(effect->GetTexture(slot));
}

TEST_P(StockEffectTest, ApplyingThePassSendsExactlyItsStatesInOrder) {
  GetParam().build()->GetTechnique(0)->GetPass(0)->Apply();
  // Compares whole lists, so a missing, extra, repeated or reordered call fails.
  EXPECT_EQ(renderer->GetCalls(), GetParam().setters);
}

// What every stock effect that holds the state sets: depth tested with less
// and not written, source-alpha blending, alpha test passing non-zero alpha,
// lighting and culling off, white colour.
TEST_P(StockEffectTest, AppliedStatesHaveTheSharedStockValues) {
  Disturb(*renderer);
  GetParam().build()->GetTechnique(0)->GetPass(0)->Apply();
  // Looks in the expected list, not in the recorded calls; the test before this one shows that the
  // two agree. For Background only the depth block below runs, for Bounds the depth, blending and
  // culling blocks.
  const auto sent = [&](const char* setter) {
    const Calls& setters = GetParam().setters;
    return std::find(setters.begin(), setters.end(), setter) != setters.end();
  };
  if (sent("SetDepthBufferState")) {
    EXPECT_TRUE(renderer->depthBuffer.enabled);
    EXPECT_EQ(renderer->depthBuffer.compareFunction, CompareLess);
    EXPECT_FALSE(renderer->depthBuffer.writeEnabled);
  }
  if (sent("SetAlphaBlendingState")) {
    EXPECT_TRUE(renderer->alphaBlending.enabled);
    EXPECT_EQ(renderer->alphaBlending.sourceFactor, BlendSourceAlpha);
    EXPECT_EQ(renderer->alphaBlending.destinationFactor, BlendOneMinusSourceAlpha);
  }
  if (sent("SetAlphaTestingState")) {
    EXPECT_TRUE(renderer->alphaTesting.enabled);
    EXPECT_EQ(renderer->alphaTesting.compareFunction, CompareNotEqual);
    EXPECT_EQ(renderer->alphaTesting.reference, 0.0f);
  }
  if (sent("SetLightingState")) {
    EXPECT_FALSE(renderer->lighting.enabled);
    EXPECT_TRUE(renderer->lighting.localViewer);
    EXPECT_EQ(renderer->lighting.ambient, Math::Color(0.2f, 0.2f, 0.2f, 1.0f));
  }
  if (sent("SetCullingState")) {
    EXPECT_FALSE(renderer->culling.enabled);
  }
  if (sent("SetColor")) {
    EXPECT_EQ(renderer->currentColor, Math::Color(1.0f, 1.0f, 1.0f, 1.0f));
  }
}

TEST_P(StockEffectTest, SaveApplyRestoreLeavesEveryRecordAsItWas) {
  Disturb(*renderer);
  // A second renderer put through the same Disturb serves as the picture of the state before the
  // pass.
  const Core::SmartPtr<Testing::RecordingRenderer> before = Testing::RecordingRenderer::Create();
  Disturb(*before);
  // Makes the renderer under test current again after `before` was created; save, apply and
  // restore must not act on the reference copy.
  IRenderer::SetInstance(renderer.Get());

  // The temporary pointer to the effect ends with this statement, so the calls below rest on the
  // technique alone.
  const auto technique = GetParam().build()->GetTechnique(0);
  // Has to come before Apply: saved afterwards, the stock values would be what RestoreStates puts
  // back.
  technique->SaveStates();
  technique->GetPass(0)->Apply();
  technique->RestoreStates();
  ExpectSameRecords(*renderer, *before);
}

TEST_P(StockEffectTest, EachCallBuildsAnIndependentEffect) {
  const Core::SmartPtr<Effect> first = GetParam().build();
  const Core::SmartPtr<Effect> second = GetParam().build();
  // Both effects are still held here, so equal addresses could only mean a shared object, not
  // reused memory.
  ASSERT_NE(first.Get(), second.Get());
  const auto firstPass = first->GetTechnique(0)->GetPass(0);
  const auto secondPass = second->GetTechnique(0)->GetPass(0);
  for (std::int32_t i = 0; i < firstPass->GetStateCount(); ++i) {
    // Separate effects could still share state objects, and then a change to one effect's state
    // would reach the other.
    EXPECT_NE(firstPass->GetState(i).Get(), secondPass->GetState(i).Get());
  }
}

// Runs each of the five tests above once per row, 40 in all for the eight effects.
INSTANTIATE_TEST_SUITE_P(AllStockEffects, StockEffectTest, ::testing::ValuesIn(StockEffectCases()),
                         [](const ::testing::TestParamInfo<StockEffectCase>& info) { return info.param.name; });

class StockTextureTest : public ::testing::TestWithParam<TextureCase> {};

TEST_P(StockTextureTest, EnablesUnitZeroWithItsSampling) {
  const auto renderer = Testing::RecordingRenderer::Create();
  Disturb(*renderer);
  GetParam().build()->GetTechnique(0)->GetPass(0)->Apply();
  const TexturingState& unit = renderer->textureUnits[0];
  EXPECT_TRUE(unit.enabled);
  // For ScreenText the pass must turn the disturbed 3, 2, 1, 3 into mode 2, filter 0 and wrap 2
  // both ways.
  EXPECT_EQ(unit.environmentMode, GetParam().environmentMode);
  EXPECT_EQ(unit.filter, GetParam().filter);
  EXPECT_EQ(unit.wrapS, GetParam().wrap);
  EXPECT_EQ(unit.wrapT, GetParam().wrap);
  // Disturb turned generation on, so the pass itself must have switched it off.
  EXPECT_FALSE(unit.textureGeneration);
}

INSTANTIATE_TEST_SUITE_P(TexturedStockEffects, StockTextureTest, ::testing::ValuesIn(TextureCases),
                         [](const ::testing::TestParamInfo<TextureCase>& info) { return info.param.name; });

}  // namespace
