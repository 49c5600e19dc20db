/*
 * Turns a record of settings into a live particle system in the running level. Spawn gets the
 * layer from PlayLayer before it builds anything, then makes the emitter and the system, copies
 * the recipe over the shared settings, and only then hands the finished system to the layer and,
 * if asked, to a content slot. Local smart pointers hold both objects until the function returns.
 */
#include "MyGame_ParticleEffects.h"

#include "Core_String.h"
#include "MyGame_ContentSlots.h"
#include "MyGame_ParticleTextures.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Level.h"
#include "Vantrel_ParticleEmitter.h"
#include "Vantrel_RunningGame.h"

namespace GameEffects {

namespace {

constexpr float ParticleBoxSize = 256.0f;
constexpr int SourceAlpha = 6;

}  // namespace

Vantrel::Layer* PlayLayer() {
  const Vantrel::RunningGame* game = Vantrel::GetRunningGame();
  const Vantrel::Level* level = game ? game->GetCurrentLevel() : nullptr;
  return level ? level->GetLayer(1) : nullptr;
}

Vantrel::ParticleSystem* Spawn(const Recipe& recipe, const Math::Point2D& position, int slot) {
  Vantrel::Layer* layer = PlayLayer();
  if (!layer) return nullptr;
  const Core::SmartPtr<Vantrel::PointEmitter> emitter(ENGINE_NEW Vantrel::PointEmitter(Math::Point2D(0.0f, 0.0f)));
  emitter->minimumAngle = recipe.minimumAngle;
  emitter->maximumAngle = recipe.maximumAngle;
  const Core::String texture = Vantrel::RunningGame::GetDirectory() + GameAssets::ParticleTextureFolder + recipe.texture;
  const Core::SmartPtr<Vantrel::ParticleSystem> effect(Vantrel::ParticleSystem::ParticleSystemFromTexture(
      texture, recipe.maxParticles, ParticleBoxSize, Math::Vector2D(0.0f, 0.0f)));
  effect->SetEmitter(emitter.Get());
  effect->SetName(Core::String(recipe.name));
  effect->SetLifeTime(recipe.lifeTime);
  effect->SetZOrder(recipe.zOrder);
  effect->SetPosition(position);
  effect->SetRotationAngle(0.0f);
  effect->SetScale(1.0f, 1.0f);
  effect->SetCenter(Math::Point2D(0.0f, 0.0f));
  effect->SetVisible(true);

  effect->SetRecycleParticles(recipe.recycle);
  if (recipe.destroyWhenSpent) effect->SetDestroyIfNotRecycling(true);
  // The setter takes a range; the same value at both ends makes the rate fixed, so a recipe rate
  // of 25 emits at 25 to 25. Colours, scales and rotation speed are fixed the same way.
  effect->SetEmissionRate(recipe.emissionRate, recipe.emissionRate);
  effect->SetSrcBlendFactor(SourceAlpha);
  effect->SetDstBlendFactor(recipe.destinationBlend);
  effect->SetParticleStartingColor(recipe.startingColor, recipe.startingColor);
  effect->SetParticleEndingColor(recipe.endingColor, recipe.endingColor);
  effect->SetParticleLifeTime(recipe.particleLifeMin, recipe.particleLifeMax);
  effect->SetParticleRotationSpeed(recipe.rotationSpeed, recipe.rotationSpeed);
  effect->SetParticleSpeed(0.0f, 0.0f);
  effect->SetParticleDirection(recipe.particleDirection);
  effect->SetParticleStartingScale(recipe.startingScale, recipe.startingScale);
  effect->SetParticleEndingScale(recipe.endingScale, recipe.endingScale);
  effect->SetUseLocalCoordinates(false);
  effect->WarmUp(0.0f);
  if (!layer->AddGameObject(effect.Get(), false, nullptr)) return nullptr;
  // Slot 0 counts as a real slot; the default -1 skips the write. Writing after the add means a
  // refused effect never replaces what the slot held.
  if (slot >= 0) ContentSlots::Write(slot, effect.Get());
  // The local reference ends here, so the pointer is good only while the level keeps the system.
  return effect.Get();
}

}  // namespace GameEffects
