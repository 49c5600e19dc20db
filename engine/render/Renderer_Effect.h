#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Core_Object.h"
#include "Renderer_ITexture.h"
#include "Renderer_Technique.h"

namespace Renderer {

constexpr int EffectTextureSlotCount = 32;

// How a drawable is rendered: alternative techniques (only the first is
// drawn), 32 texture slots and the transparency flag. Slot 1 holds the texture
// drawn on texture unit 0; the other slots are free.
class Effect : public Core::Object {
 public:
  Effect() = default;

  // Shares the textures; clones every technique, so the copy's states are its own.
  Effect* Clone() const override;
  // Copies the effect's own parameters into its states before a draw.
  virtual void UpdateStates();

  Core::SmartPtr<Technique> GetTechnique(std::int32_t index) const;
  void AddTechnique(const Core::SmartPtr<Technique>& technique);
  std::int32_t GetTechniqueCount() const { return static_cast<std::int32_t>(techniques.size()); }

  // Slot 0 to 31; an empty texture clears the slot.
  void SetTexture(std::int32_t slot, const Core::SmartPtr<ITexture>& texture);
  Core::SmartPtr<ITexture> GetTexture(std::int32_t slot) const;

  // Items drawn with a transparent effect go to the render queue's
  // depth-sorted blended list.
  bool transparent = false;

 protected:
  void CopyInto(Effect& copy) const;

 private:
  // Declared in this order so that the textures are released before the techniques.
  std::vector<Core::SmartPtr<Technique>> techniques;
  std::array<Core::SmartPtr<ITexture>, EffectTextureSlotCount> textures;
};

}  // namespace Renderer
