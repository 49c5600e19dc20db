/*
 * Builds the fixed render state for GUI quads. The constructor fills five state objects, gathers
 * them in one pass and hands that pass to the effect inside a technique. The texture-unit state is
 * also kept as a member, so a later change of filterMode reaches the pass through UpdateStates
 * without rebuilding anything.
 */
#include "Gui_ImageEffect.h"

#include "Renderer_AlphaBlendingState.h"
#include "Renderer_AlphaTestingState.h"
#include "Renderer_DepthBufferState.h"
#include "Renderer_LightingState.h"
#include "Renderer_Pass.h"
#include "Renderer_Technique.h"

namespace GUI {
namespace {

// The renderer's codes.
constexpr std::int32_t EnvironmentModulate = 2;
constexpr std::int32_t WrapClampToEdge = 2;

}  // namespace

ImageEffect::ImageEffect() : textureUnitState(ENGINE_NEW Renderer::TextureUnit0State()) {
  textureUnitState->enabled = true;
  textureUnitState->environmentMode = EnvironmentModulate;
  // filterMode already holds its default, FilterNearest, because member initializers run before
  // this body.
  textureUnitState->filter = filterMode;
  textureUnitState->wrapS = WrapClampToEdge;
  textureUnitState->wrapT = WrapClampToEdge;

  Core::SmartPtr<Renderer::DepthBufferState> depth(ENGINE_NEW Renderer::DepthBufferState());
  depth->enabled = true;
  depth->compareFunction = Renderer::CompareLess;
  // Blended quads leave no depth behind, so a quad drawn later is not rejected because of one
  // drawn earlier.
  depth->writeEnabled = false;

  Core::SmartPtr<Renderer::AlphaBlendingState> blending(ENGINE_NEW Renderer::AlphaBlendingState());
  blending->enabled = true;
  blending->sourceFactor = Renderer::BlendSourceAlpha;
  blending->destinationFactor = Renderer::BlendOneMinusSourceAlpha;

  Core::SmartPtr<Renderer::AlphaTestingState> alphaTest(ENGINE_NEW Renderer::AlphaTestingState());
  alphaTest->enabled = true;
  // Only alpha exactly 0 fails this test; a faint texel of alpha 0.01 still passes and is blended.
  alphaTest->compareFunction = Renderer::CompareNotEqual;
  alphaTest->reference = 0.0f;

  Core::SmartPtr<Renderer::LightingState> lighting(ENGINE_NEW Renderer::LightingState());
  lighting->enabled = false;
  lighting->localViewer = true;
  lighting->ambient = Math::Color(0.2f, 0.2f, 0.2f, 1.0f);

  const Core::SmartPtr<Renderer::Pass> pass(ENGINE_NEW Renderer::Pass());
  pass->AddState(textureUnitState.Get());
  pass->AddState(depth.Get());
  pass->AddState(blending.Get());
  pass->AddState(alphaTest.Get());
  pass->AddState(lighting.Get());
  const Core::SmartPtr<Renderer::Technique> technique(ENGINE_NEW Renderer::Technique());
  technique->AddPass(pass);
  technique->BuildRestoreStates();
  AddTechnique(technique);
}

void ImageEffect::UpdateStates() { textureUnitState->filter = filterMode; }

}  // namespace GUI
