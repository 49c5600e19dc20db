/*
 * Checks the chain from effect to technique to pass to state: how states are added, replaced,
 * applied, saved, restored and cloned. Passes own the states that are set on the renderer, while a
 * technique keeps separate restore states that SaveStates fills from the renderer and
 * RestoreStates sets back. A recording renderer logs the calls and keeps the last blending it was
 * given, so tests can compare both. Reference counts and pointer comparisons show who holds what,
 * above all after a clone.
 */
#include "Renderer_Effect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <typeinfo>
#include <vector>

#include "FakeTexture.h"
#include "RecordingRenderer.h"
#include "Renderer_CurrentColorState.h"
#include "Renderer_ParticleEffect.h"
#include "Renderer_StockEffects.h"

namespace {

using namespace Renderer;

using Testing::FakeTexture;

// Wraps a new object in a counted pointer at once, so it is released when the test ends.
template <typename T>
Core::SmartPtr<T> Make() {
  return Core::SmartPtr<T>(ENGINE_NEW T());
}

// Each inner list becomes one pass, in order. The passes take over the raw states given to them.
// The restore states are built last because they are derived from the states of the passes already
// added.
Core::SmartPtr<Technique> TechniqueOf(std::initializer_list<std::initializer_list<State*>> passes) {
  const auto technique = Make<Technique>();
  for (const auto& states : passes) {
    const auto pass = Make<Pass>();
    for (State* state : states) pass->AddState(state);
    technique->AddPass(pass);
  }
  technique->BuildRestoreStates();
  return technique;
}

TEST(PassAddState, ASecondStateOfOneClassTakesThePlaceOfTheFirst) {
  const auto pass = Make<Pass>();
  pass->AddState(ENGINE_NEW LineState());
  const Core::SmartPtr<State> firstDepth(ENGINE_NEW DepthBufferState());
  // AddState returns the state's index in the list. The count is 2 afterwards: this test's pointer
  // and the pass. Once the second depth state takes over index 1, the count falls back to 1, which
  // shows that the pass let go.
  ASSERT_EQ(pass->AddState(firstDepth), 1);
  pass->AddState(ENGINE_NEW CullingState());
  ASSERT_EQ(firstDepth->GetReferenceCount(), 2);

  const Core::SmartPtr<State> secondDepth(ENGINE_NEW DepthBufferState());
  EXPECT_EQ(pass->AddState(secondDepth), 1);
  EXPECT_EQ(pass->GetStateCount(), 3);
  EXPECT_EQ(pass->GetState(1).Get(), secondDepth.Get());
  EXPECT_EQ(firstDepth->GetReferenceCount(), 1);
  EXPECT_NE(dynamic_cast<CullingState*>(pass->GetState(2).Get()), nullptr);
}

// Replacement goes by the exact class, so states for two units, being two classes, both stay.
TEST(PassAddState, DifferentTextureUnitsStandSideBySide) {
  const auto pass = Make<Pass>();
  EXPECT_EQ(pass->AddState(ENGINE_NEW TextureUnit0State()), 0);
  EXPECT_EQ(pass->AddState(ENGINE_NEW TextureUnit1State()), 1);
  EXPECT_EQ(pass->GetStateCount(), 2);
}

// The states a draw asks about are found as they are added, replaced or
// cloned, never left pointing at a state the pass no longer holds.
TEST(PassAddState, TheStatesADrawAsksAboutFollowTheList) {
  const auto pass = Make<Pass>();
  EXPECT_EQ(pass->GetDepthBufferState(), nullptr);
  EXPECT_EQ(pass->GetAlphaTestingState(), nullptr);
  EXPECT_EQ(pass->GetLastTexturingState(), nullptr);
  const Core::SmartPtr<DepthBufferState> depth(ENGINE_NEW DepthBufferState());
  const Core::SmartPtr<AlphaTestingState> test(ENGINE_NEW AlphaTestingState());
  const Core::SmartPtr<TextureUnit0State> unit0(ENGINE_NEW TextureUnit0State());
  const Core::SmartPtr<TextureUnit1State> unit1(ENGINE_NEW TextureUnit1State());
  // Unit 1 is added before unit 0 so that the last texturing state in the list differs from the
  // one with the highest unit. The order also fixes the indices used on the clone below: depth 1,
  // alpha test 2, unit 0 at 3.
  pass->AddState(Core::SmartPtr<State>(unit1.Get()));
  pass->AddState(Core::SmartPtr<State>(depth.Get()));
  pass->AddState(Core::SmartPtr<State>(test.Get()));
  pass->AddState(Core::SmartPtr<State>(unit0.Get()));
  EXPECT_EQ(pass->GetDepthBufferState(), depth.Get());
  EXPECT_EQ(pass->GetAlphaTestingState(), test.Get());
  EXPECT_EQ(pass->GetLastTexturingState(), unit0.Get()) << "unit 0 comes after unit 1 in the list";

  const Core::SmartPtr<DepthBufferState> otherDepth(ENGINE_NEW DepthBufferState());
  pass->AddState(Core::SmartPtr<State>(otherDepth.Get()));
  EXPECT_EQ(pass->GetDepthBufferState(), otherDepth.Get());

  // The clone's shortcuts must point at its own copies; pointers carried over from the source
  // would dangle once the source pass is gone.
  const Core::SmartPtr<Pass> copy(pass->Clone());
  EXPECT_EQ(copy->GetDepthBufferState(), copy->GetState(1).Get());
  EXPECT_EQ(copy->GetAlphaTestingState(), copy->GetState(2).Get());
  EXPECT_EQ(copy->GetLastTexturingState(), copy->GetState(3).Get());
}

TEST(PassApply, AppliesStatesInListOrderAndChangesNone) {
  const auto renderer = Testing::RecordingRenderer::Create();
  const auto pass = Make<Pass>();
  // The raw pointer stays valid because the pass holds the state until the test ends.
  auto* blend = ENGINE_NEW AlphaBlendingState();
  blend->enabled = true;
  pass->AddState(ENGINE_NEW CullingState());
  pass->AddState(blend);
  pass->AddState(ENGINE_NEW CurrentColorState());
  pass->Apply();
  EXPECT_EQ(renderer->GetCalls(), (std::vector<std::string>{"SetCullingState", "SetAlphaBlendingState", "SetColor"}));
  EXPECT_TRUE(renderer->alphaBlending.enabled);
  EXPECT_TRUE(blend->enabled);
}

TEST(TechniqueRestoreStates, HoldOneResetCloneOfEveryClassThePassesUse) {
  auto* depth = ENGINE_NEW DepthBufferState();
  depth->writeEnabled = false;
  // Three states of two classes over two passes give two restore states.
  const auto technique = TechniqueOf({{depth, ENGINE_NEW CullingState()}, {ENGINE_NEW DepthBufferState()}});
  ASSERT_EQ(technique->GetRestoreStateCount(), 2);

  int depthStates = 0;
  for (std::int32_t i = 0; i < technique->GetRestoreStateCount(); ++i) {
    const Core::SmartPtr<State> state = technique->GetRestoreState(i);
    EXPECT_NE(state.Get(), depth);
    if (auto* restoreDepth = dynamic_cast<DepthBufferState*>(state.Get())) {
      ++depthStates;
      // The source state has writing turned off, so a true here shows that the clone was reset to
      // defaults and not merely copied.
      EXPECT_TRUE(restoreDepth->writeEnabled);
    }
  }
  EXPECT_EQ(depthStates, 1);

  // Building again replaces the earlier restore states; appending would make 4.
  technique->BuildRestoreStates();
  EXPECT_EQ(technique->GetRestoreStateCount(), 2);
}

TEST(TechniqueRestoreStates, NoStatesMeansNothingToSaveOrRestore) {
  const auto renderer = Testing::RecordingRenderer::Create();
  const auto technique = TechniqueOf({{}, {}});
  EXPECT_EQ(technique->GetRestoreStateCount(), 0);
  technique->SaveStates();
  technique->RestoreStates();
  EXPECT_TRUE(renderer->GetCalls().empty());
}

TEST(TechniqueRestoreStates, SaveFetchesAndRestoreAppliesOncePerClass) {
  const auto renderer = Testing::RecordingRenderer::Create();
  const auto technique = TechniqueOf({{ENGINE_NEW DepthBufferState(), ENGINE_NEW CurrentColorState()}});
  technique->SaveStates();
  technique->RestoreStates();
  std::vector<std::string> calls = renderer->GetCalls();
  ASSERT_EQ(calls.size(), 4u);
  // The order of the classes within a save or a restore is left open, so each half is sorted by
  // itself. Sorting all four together would hide a set that came before a get.
  std::sort(calls.begin(), calls.begin() + 2);
  std::sort(calls.begin() + 2, calls.end());
  EXPECT_EQ(calls, (std::vector<std::string>{"GetColor", "GetDepthBufferState", "SetColor", "SetDepthBufferState"}));
}

TEST(TechniqueRestoreStates, DoNothingWithoutARenderer) {
  // Guards the premise: a renderer left alive by an earlier test would make the calls below prove
  // nothing.
  ASSERT_FALSE(IRenderer::GetInstance());
  const auto technique = TechniqueOf({{ENGINE_NEW DepthBufferState()}});
  technique->SaveStates();
  technique->RestoreStates();
  technique->GetPass(0)->Apply();
}

TEST(EffectTextures, SlotsHoldCountedReferencesAndEmptyClears) {
  const auto effect = Make<Effect>();
  const Core::SmartPtr<ITexture> texture(ENGINE_NEW FakeTexture());
  effect->SetTexture(1, texture);
  EXPECT_EQ(effect->GetTexture(1).Get(), texture.Get());
  // One reference is this test's, the other the slot's. Clearing the slot must give its reference
  // back.
  EXPECT_EQ(texture->GetReferenceCount(), 2);
  effect->SetTexture(1, nullptr);
  EXPECT_FALSE(effect->GetTexture(1));
  EXPECT_EQ(texture->GetReferenceCount(), 1);
  EXPECT_FALSE(effect->GetTexture(31));
}

TEST(EffectClone, SharesTexturesButNotTechniquesPassesOrStates) {
  const Core::SmartPtr<Effect> source = CreateSpriteEffect();
  const Core::SmartPtr<ITexture> texture(ENGINE_NEW FakeTexture());
  source->SetTexture(1, texture);

  const Core::SmartPtr<Effect> clone(source->Clone());
  EXPECT_EQ(clone->GetTexture(1).Get(), texture.Get());
  EXPECT_EQ(clone->transparent, source->transparent);
  ASSERT_EQ(clone->GetTechniqueCount(), 1);

  const auto sourceTechnique = source->GetTechnique(0);
  const auto cloneTechnique = clone->GetTechnique(0);
  EXPECT_NE(cloneTechnique.Get(), sourceTechnique.Get());
  EXPECT_EQ(cloneTechnique->GetRestoreStateCount(), sourceTechnique->GetRestoreStateCount());
  const auto sourcePass = sourceTechnique->GetPass(0);
  const auto clonePass = cloneTechnique->GetPass(0);
  EXPECT_NE(clonePass.Get(), sourcePass.Get());
  ASSERT_EQ(clonePass->GetStateCount(), sourcePass->GetStateCount());
  for (std::int32_t i = 0; i < clonePass->GetStateCount(); ++i) {
    EXPECT_NE(clonePass->GetState(i).Get(), sourcePass->GetState(i).Get());
    // Bound to references, typeid reports the dynamic class of each state; applied to the
    // pointers, it would compare only the pointer types.
    const State& cloneState = *clonePass->GetState(i);
    const State& sourceState = *sourcePass->GetState(i);
    EXPECT_EQ(typeid(cloneState), typeid(sourceState));
  }

  // Changing the clone's colour must leave the source white. A state shared between them would
  // turn both red.
  auto* cloneColour = dynamic_cast<CurrentColorState*>(clonePass->GetState(0).Get());
  ASSERT_NE(cloneColour, nullptr);
  cloneColour->colour = Math::Color(1.0f, 0.0f, 0.0f, 1.0f);
  EXPECT_EQ(static_cast<CurrentColorState&>(*sourcePass->GetState(0)).colour, Math::Color(1.0f, 1.0f, 1.0f, 1.0f));
}

// Finds the first blending state in the first pass of the first technique, or null if there is
// none. The pointer is borrowed: the effect's pass keeps the state alive, so the effect must
// outlive its use.
AlphaBlendingState* PassBlend(const Effect& effect) {
  const auto pass = effect.GetTechnique(0)->GetPass(0);
  for (std::int32_t i = 0; i < pass->GetStateCount(); ++i) {
    if (auto* blend = dynamic_cast<AlphaBlendingState*>(pass->GetState(i).Get())) return blend;
  }
  return nullptr;
}

TEST(ParticleEffect, UpdateStatesSteersThePassButNotTheRestoreCopy) {
  const auto renderer = Testing::RecordingRenderer::Create();
  const Core::SmartPtr<ParticleEffect> effect = CreateParticleEffect();
  ASSERT_EQ(effect->blendState.Get(), PassBlend(*effect));
  effect->sourceBlend = BlendOne;
  effect->destinationBlend = BlendOne;
  // The blend factors set on the effect reach the pass's state only through this call.
  effect->UpdateStates();

  const auto technique = effect->GetTechnique(0);
  // Saving writes the renderer's current blending into the restore copy. If that copy were the
  // pass's own state, the save would overwrite BlendOne before Apply could set it.
  technique->SaveStates();
  technique->GetPass(0)->Apply();
  EXPECT_TRUE(renderer->alphaBlending.enabled);
  EXPECT_EQ(renderer->alphaBlending.sourceFactor, BlendOne);
  EXPECT_EQ(renderer->alphaBlending.destinationFactor, BlendOne);

  technique->RestoreStates();
  EXPECT_FALSE(renderer->alphaBlending.enabled);
  EXPECT_EQ(renderer->alphaBlending.sourceFactor, BlendSourceAlpha);
  EXPECT_EQ(renderer->alphaBlending.destinationFactor, BlendOneMinusSourceAlpha);
}

TEST(ParticleEffect, CloneBlendsThroughItsOwnPass) {
  const Core::SmartPtr<ParticleEffect> source = CreateParticleEffect();
  source->sourceBlend = BlendOne;
  source->destinationBlend = BlendOne;

  const Core::SmartPtr<ParticleEffect> clone(source->Clone());
  EXPECT_EQ(clone->sourceBlend, BlendOne);
  EXPECT_EQ(clone->destinationBlend, BlendOne);
  ASSERT_TRUE(clone->blendState);
  // A clone that kept the source's `blendState` would steer the source's pass and leave its own
  // unchanged.
  EXPECT_EQ(clone->blendState.Get(), PassBlend(*clone));
  EXPECT_NE(clone->blendState.Get(), source->blendState.Get());

  clone->UpdateStates();
  EXPECT_EQ(clone->blendState->sourceFactor, BlendOne);
  // The source asks for BlendOne as well, but its own UpdateStates has not run, so its pass state
  // still has the default factor.
  EXPECT_EQ(source->blendState->sourceFactor, BlendSourceAlpha);
}

// An effect made directly has no passes and no blend state, so both UpdateStates and Clone have to
// cope with a null `blendState`.
TEST(ParticleEffect, UpdateStatesWithoutABlendStateDoesNothing) {
  const auto bare = Make<ParticleEffect>();
  bare->UpdateStates();
  EXPECT_FALSE(bare->blendState);
  const Core::SmartPtr<ParticleEffect> clone(bare->Clone());
  clone->UpdateStates();
  EXPECT_FALSE(clone->blendState);
}

}  // namespace
