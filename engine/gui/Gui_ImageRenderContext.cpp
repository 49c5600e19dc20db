/*
 * Lets quads that share one ImageEffect differ in filter: the mode is kept here, and PrepareEffect
 * copies it into the effect.
 */
#include "Gui_ImageRenderContext.h"

#include "Gui_ImageEffect.h"

namespace GUI {

void ImageRenderContext::Reset() {
  filterMode = 0;
  TextRenderContext::Reset();
}

void ImageRenderContext::PrepareEffect() {
  auto* imageEffect = dynamic_cast<ImageEffect*>(effect.Get());
  if (!imageEffect) return;
  imageEffect->filterMode = filterMode;
  // Must follow the assignment, since UpdateStates reads the effect's filterMode.
  imageEffect->UpdateStates();
}

bool ImageRenderContext::PreparesEffectLike(const Engine::ScreenObject& other) const {
  const auto* slice = dynamic_cast<const ImageRenderContext*>(&other);
  return slice && slice->filterMode == filterMode;
}

}  // namespace GUI
