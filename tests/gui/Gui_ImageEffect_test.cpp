/*
 * Checks the render states that an ImageEffect sets up and how a filter mode travels into them.
 * The mode starts in the effect's filterMode field and reaches the texture unit state through
 * UpdateStates. An ImageRenderContext writes its own mode into the effect in PrepareEffect, and
 * the last test follows the same path through the drawing queue.
 */
#include <gtest/gtest.h>

#include "FakeTexture.h"
#include "GuiTestSupport.h"
#include "Gui_ImageEffect.h"
#include "Gui_ImageRenderContext.h"
#include "Renderer_AlphaBlendingState.h"
#include "Renderer_AlphaTestingState.h"
#include "Renderer_DepthBufferState.h"
#include "Renderer_LightingState.h"
#include "Renderer_Pass.h"
#include "Renderer_Technique.h"

namespace {

using GUI::ImageEffect;
using GUI::ImageRenderContext;

// Fetches a state of the only pass as the expected type. On a mismatch it records a failure and
// returns a default object, so the caller's field checks can go on without a null reference. The
// result refers to the state held by the pass, so the effect must outlive it.
template <typename T>
const T& StateAt(const ImageEffect& effect, int index) {
  const Core::SmartPtr<Renderer::State> state = effect.GetTechnique(0)->GetPass(0)->GetState(index);
  const auto* typed = dynamic_cast<const T*>(state.Get());
  EXPECT_NE(typed, nullptr) << "state " << index;
  static const T none;
  return typed ? *typed : none;
}

TEST(ImageEffect, OnePassOfFiveStatesInOrder) {
  const Core::SmartPtr<ImageEffect> effect(ENGINE_NEW ImageEffect());
  ASSERT_EQ(effect->GetTechniqueCount(), 1);
  const Core::SmartPtr<Renderer::Technique> technique = effect->GetTechnique(0);
  // The counts are asserted first because StateAt indexes technique 0, pass 0 and states 0 to 4
  // without checking.
  ASSERT_EQ(technique->GetPassCount(), 1);
  ASSERT_EQ(technique->GetPass(0)->GetStateCount(), 5);
  EXPECT_EQ(technique->GetRestoreStateCount(), 5);

  const auto& texture = StateAt<Renderer::TextureUnit0State>(*effect, 0);
  EXPECT_EQ(&texture, effect->GetTextureUnitState().Get()) << "the pass holds the very state the effect keeps";
  EXPECT_TRUE(texture.enabled);
  EXPECT_EQ(texture.environmentMode, 2);
  EXPECT_EQ(texture.filter, 0);
  EXPECT_EQ(texture.wrapS, 2);
  EXPECT_EQ(texture.wrapT, 2);

  const auto& depth = StateAt<Renderer::DepthBufferState>(*effect, 1);
  EXPECT_TRUE(depth.enabled);
  EXPECT_EQ(depth.compareFunction, 1);
  EXPECT_FALSE(depth.writeEnabled);

  const auto& blending = StateAt<Renderer::AlphaBlendingState>(*effect, 2);
  EXPECT_TRUE(blending.enabled);
  EXPECT_EQ(blending.sourceFactor, 6);
  EXPECT_EQ(blending.destinationFactor, 7);

  const auto& alphaTest = StateAt<Renderer::AlphaTestingState>(*effect, 3);
  EXPECT_TRUE(alphaTest.enabled);
  EXPECT_EQ(alphaTest.compareFunction, 6);
  EXPECT_EQ(alphaTest.reference, 0.0f);

  const auto& lighting = StateAt<Renderer::LightingState>(*effect, 4);
  EXPECT_FALSE(lighting.enabled);
  EXPECT_TRUE(lighting.localViewer);
  EXPECT_EQ(lighting.ambient, Math::Color(0.2f, 0.2f, 0.2f, 1.0f));
}

TEST(ImageEffect, UpdateStatesCarriesTheFilterModeIntoThePass) {
  const Core::SmartPtr<ImageEffect> effect(ENGINE_NEW ImageEffect());
  effect->filterMode = ImageEffect::FilterLinear;
  EXPECT_EQ(effect->GetTextureUnitState()->filter, 0) << "only UpdateStates moves it";
  effect->UpdateStates();
  EXPECT_EQ(StateAt<Renderer::TextureUnit0State>(*effect, 0).filter, 1);
}

TEST(ImageRenderContext, PreparingWritesItsFilterModeIntoAnImageEffect) {
  const Core::SmartPtr<ImageEffect> effect(ENGINE_NEW ImageEffect());
  // The effect starts out linear, so the 0 found below can only have come from the context's own
  // default mode.
  effect->filterMode = ImageEffect::FilterLinear;
  effect->UpdateStates();
  ImageRenderContext context;
  context.effect = effect.Get();
  context.PrepareEffect();
  EXPECT_EQ(effect->filterMode, 0);
  EXPECT_EQ(effect->GetTextureUnitState()->filter, 0);

  // A plain quad leaves the shared effect's mode alone.
  effect->filterMode = ImageEffect::FilterLinear;
  effect->UpdateStates();
  Engine::TextRenderContext plain;
  // The same effect is prepared by a text context this time, and the filter stays at 1 instead of
  // going back to 0.
  plain.effect = effect.Get();
  plain.PrepareEffect();
  EXPECT_EQ(effect->GetTextureUnitState()->filter, 1);

  // Mode, texture and the effect set above all hold something before Reset, so each check after it
  // proves a field was cleared.
  context.filterMode = 1;
  context.texture = ENGINE_NEW Testing::FakeTexture();
  context.Reset();
  EXPECT_EQ(context.filterMode, 0);
  EXPECT_FALSE(context.effect);
  EXPECT_FALSE(context.texture);
}

class ImageEffectQueueTest : public GuiDrawingTest {};

TEST_F(ImageEffectQueueTest, TheQueuePreparesAnImageContextBeforeApplyingItsEffect) {
  const Core::SmartPtr<ImageRenderContext> context(ENGINE_NEW ImageRenderContext());
  const Core::SmartPtr<Renderer::ITexture> texture(ENGINE_NEW Testing::FakeTexture(8, 8));
  graphics->SetAlternateEffect(true);  // the linear effect
  graphics->DrawImage(context, GUI::TRectangle(0, 0, 8, 8), texture);
  graphics->Submit(context);
  // The test itself calls neither PrepareEffect nor UpdateStates. The mode 0 found in the second
  // effect therefore shows that the queue prepared the context while drawing.
  queue->DrawScreenObjects();
  ASSERT_EQ(renderer->draws.size(), 1u);
  EXPECT_EQ(renderer->textureUnits[0].filter, 0) << "restored after the draw";
  EXPECT_EQ(graphics->GetSecondImageEffect()->filterMode, 0) << "the image context wrote its mode";
}

}  // namespace
