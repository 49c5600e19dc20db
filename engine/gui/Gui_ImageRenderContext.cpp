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
  imageEffect->UpdateStates();
}

}  // namespace GUI
