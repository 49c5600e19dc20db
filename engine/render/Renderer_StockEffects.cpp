/*
 * Builds ready-made effects from tables of small functions, each of which allocates one render
 * state. A table lists the states of one pass; Build runs its functions in order, wraps the pass
 * in a technique, derives the restore list and hands back the finished effect. The functions set
 * only what differs from the state classes' defaults, so a changed default reaches the effects
 * too. A setting whose class is not in a table stays as the renderer has it during the draw.
 */
#include "Renderer_StockEffects.h"

#include <cstddef>

#include "Renderer_AlphaBlendingState.h"
#include "Renderer_AlphaTestingState.h"
#include "Renderer_CullingState.h"
#include "Renderer_CurrentColorState.h"
#include "Renderer_DepthBufferState.h"
#include "Renderer_LightingState.h"
#include "Renderer_TextureUnitState.h"

namespace Renderer {
namespace {

using StateMaker = State* (*)();

// Texture-unit codes: environment, filter and wrap.
constexpr std::int32_t Replace = 0;
constexpr std::int32_t Modulate = 2;
constexpr std::int32_t Nearest = 0;
constexpr std::int32_t Linear = 1;
constexpr std::int32_t Repeat = 0;
constexpr std::int32_t ClampToEdge = 2;

// Texture unit 0 on, with the given environment, filter and wrap in both directions.
template <std::int32_t Environment, std::int32_t Filter, std::int32_t Wrap>
State* Texture() {
  // The settings are template arguments, so each combination is a function without parameters and
  // fits a StateMaker table.
  auto* state = ENGINE_NEW TextureUnit0State();
  state->enabled = true;
  state->environmentMode = Environment;
  state->filter = Filter;
  state->wrapS = Wrap;
  state->wrapT = Wrap;
  return state;
}

// The colour is whatever the class defaults to; sprites, particles, lines and points all start
// from it.
State* WhiteColor() { return ENGINE_NEW CurrentColorState(); }

// Tested against the depth buffer (less) without writing to it.
State* DepthTestOnly() {
  // The less comparison comes from the class defaults; only writing is switched off here.
  auto* state = ENGINE_NEW DepthBufferState();
  state->writeEnabled = false;
  return state;
}

// Source alpha over one minus source alpha.
State* Blending() {
  // The two blend factors are the class defaults and are not set here.
  auto* state = ENGINE_NEW AlphaBlendingState();
  state->enabled = true;
  return state;
}

// Fragments of alpha exactly 0 are discarded.
State* AlphaNotZero() {
  auto* state = ENGINE_NEW AlphaTestingState();
  // With reference 0, a texel of alpha 0 is dropped while one of alpha 1/255 passes and is still
  // blended.
  state->compareFunction = CompareNotEqual;
  state->reference = 0.0f;
  state->enabled = true;
  return state;
}

// Listed explicitly, because a pass that leaves lighting out draws with whatever lighting is
// current.
State* LightingOff() {
  auto* state = ENGINE_NEW LightingState();
  state->enabled = false;
  return state;
}

State* CullingOff() {
  auto* state = ENGINE_NEW CullingState();
  state->enabled = false;
  return state;
}

// Each effect's states in the order its pass applies them.
constexpr StateMaker BoundsStates[] = {DepthTestOnly, Blending, CullingOff};
constexpr StateMaker TextStates[] = {
    Texture<Modulate, Linear, Repeat>, DepthTestOnly, Blending, AlphaNotZero, LightingOff, CullingOff};
constexpr StateMaker ScreenTextStates[] = {Texture<Modulate, Nearest, ClampToEdge>, DepthTestOnly, Blending,
                                           AlphaNotZero, LightingOff};
// No blending, alpha test, lighting or culling entry: those keep the renderer's current values
// while the background is drawn.
constexpr StateMaker BackgroundStates[] = {Texture<Replace, Linear, Repeat>, DepthTestOnly};
// Clamping keeps linear filtering at the image's border from mixing in texels of the opposite
// edge; particles repeat instead.
constexpr StateMaker SpriteStates[] = {
    WhiteColor, Texture<Modulate, Linear, ClampToEdge>, DepthTestOnly, Blending, AlphaNotZero, LightingOff, CullingOff};
constexpr StateMaker ParticleStates[] = {
    WhiteColor, Texture<Modulate, Linear, Repeat>, DepthTestOnly, Blending, AlphaNotZero, LightingOff, CullingOff};
// Lines and points share their states.
constexpr StateMaker LineAndPointStates[] = {WhiteColor, LightingOff, DepthTestOnly, Blending, AlphaNotZero};

// Fills `effect` with one technique of one pass holding the listed states.
template <typename EffectType, std::size_t Count>
Core::SmartPtr<EffectType> Build(EffectType* effect, const StateMaker (&makers)[Count], bool transparent) {
  Core::SmartPtr<EffectType> result(effect);
  const Core::SmartPtr<Pass> pass(ENGINE_NEW Pass());
  // Every call makes new state objects, so editing a state of one effect in place cannot change
  // another effect.
  for (const StateMaker make : makers) pass->AddState(make());
  const Core::SmartPtr<Technique> technique(ENGINE_NEW Technique());
  technique->AddPass(pass);
  // Has to follow the loop above and AddPass, since the list is gathered from the states the
  // passes hold now. TextStates, with six different classes, gives six restore states.
  technique->BuildRestoreStates();
  result->AddTechnique(technique);
  result->transparent = transparent;
  return result;
}

}  // namespace

Core::SmartPtr<Effect> CreateBoundsEffect() { return Build(ENGINE_NEW Effect(), BoundsStates, true); }

// The transparent flag is separate from blending: text blends, yet is flagged false.
Core::SmartPtr<Effect> CreateTextEffect() { return Build(ENGINE_NEW Effect(), TextStates, false); }

Core::SmartPtr<Effect> CreateScreenTextEffect() { return Build(ENGINE_NEW Effect(), ScreenTextStates, false); }

Core::SmartPtr<Effect> CreateBackgroundEffect() { return Build(ENGINE_NEW Effect(), BackgroundStates, false); }

Core::SmartPtr<Effect> CreateSpriteEffect() { return Build(ENGINE_NEW Effect(), SpriteStates, true); }

Core::SmartPtr<ParticleEffect> CreateParticleEffect() {
  Core::SmartPtr<ParticleEffect> effect = Build(ENGINE_NEW ParticleEffect(), ParticleStates, true);
  // Comes after Build, because until then the effect has no pass whose blend state it could adopt.
  effect->AdoptPassBlendState();
  return effect;
}

Core::SmartPtr<Effect> CreateLineEffect() { return Build(ENGINE_NEW Effect(), LineAndPointStates, false); }

Core::SmartPtr<Effect> CreatePointEffect() { return Build(ENGINE_NEW Effect(), LineAndPointStates, false); }

}  // namespace Renderer
