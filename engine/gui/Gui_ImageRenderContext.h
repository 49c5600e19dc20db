#pragma once

#include <cstdint>

#include "Engine_TextRenderContext.h"

namespace GUI {

// The quad of one slice of a GUI image. Its effect is shared by every slice of
// every image, so each context writes its own filter mode into the effect
// just before its quad is drawn.
class ImageRenderContext : public Engine::TextRenderContext {
 public:
  void Reset() override;
  // Writes the filter mode into a GUI image effect and refreshes its states;
  // any other effect is left alone.
  void PrepareEffect() override;
  // Another slice context with the same filter mode.
  bool PreparesEffectLike(const Engine::ScreenObject& other) const override;

  std::int32_t filterMode = 0;
};

}  // namespace GUI
