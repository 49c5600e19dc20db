#pragma once

#include <cstdint>

#include "Collision_FlipVariant.h"
#include "Core_Base.h"
#include "Core_File.h"

namespace Collision2D {

// What the shapes of a collision frame share: one shape in the frame's local
// coordinates in its four flip variants and, when `Labelled`, the user id
// game code tells the shape by (hot spots have none). `ShapeFileBytes` is
// what one variant takes on file, so each class states its record size.
template <typename Shape, bool Labelled, int ShapeFileBytes>
class DynamicCollisionShape : public Core::Base {
 public:
  // The four variants in variant order, then the uint32 user id when labelled.
  void Save(Core::File& file) const {
    variants.Save(file);
    if constexpr (Labelled) file.WriteValue(userId);
  }

  // A short record returns false and changes nothing.
  bool Load(Core::File& file) {
    FlipVariantSet<Shape> loaded;
    FlipVariantSet<Shape>::Read(file, loaded);
    std::uint32_t loadedUserId = 0;
    if constexpr (Labelled) file.ReadValue(loadedUserId);
    if (file.HasFailed()) return false;
    variants = loaded;
    userId = loadedUserId;
    return true;
  }

  static constexpr int FileBytes = FlipVariantCount * ShapeFileBytes + (Labelled ? 4 : 0);

 protected:
  DynamicCollisionShape() = default;
  DynamicCollisionShape(const Shape& shape, std::uint32_t label, bool precomputeFlips)
      : variants(shape, precomputeFlips), userId(label) {}
  DynamicCollisionShape(const DynamicCollisionShape&) = default;
  DynamicCollisionShape& operator=(const DynamicCollisionShape&) = default;
  ~DynamicCollisionShape() = default;

  const Shape& GetVariant(FlipVariant variant) const { return variants.Get(variant); }
  void SetVariant(FlipVariant variant, const Shape& shape) { variants.Set(variant, shape); }
  // Public in the labelled classes only.
  std::uint32_t GetUserId() const { return userId; }
  void SetUserId(std::uint32_t id) { userId = id; }

 private:
  FlipVariantSet<Shape> variants;
  // Always 0 for an unlabelled shape.
  std::uint32_t userId = 0;
};

}  // namespace Collision2D
