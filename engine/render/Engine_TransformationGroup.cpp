/*
 * Places a group relative to its parent. Update multiplies the parent's world transform by the
 * local one and passes the product on with the time step; GetWorldTransform computes the same
 * product on request.
 */
#include "Engine_TransformationGroup.h"

#include "Core_File.h"
#include "Renderer_StockEffects.h"

namespace Engine {

CORE_REGISTER_CLASS(TransformationGroup, "Engine::TransformationGroup")

TransformationGroup::TransformationGroup() : boundsEffect(Renderer::CreateBoundsEffect()) {}

TransformationGroup::~TransformationGroup() = default;

// The second and third matrices are not copied and keep their defaults in the copy.
TransformationGroup::TransformationGroup(const TransformationGroup& other)
    : Group(other), localTransform(other.localTransform) {}

TransformationGroup* TransformationGroup::Clone() const { return ENGINE_NEW TransformationGroup(*this); }

void TransformationGroup::Save(Core::File& file) {
  Group::Save(file);
  file << localTransform << secondMatrix << thirdMatrix;
}

void TransformationGroup::Load(Core::File& file) {
  Group::Load(file);
  file >> localTransform >> secondMatrix >> thirdMatrix;
}

void TransformationGroup::GetWorldTransform(Math::Matrix4x4& out) const {
  out = ParentWorldTransform() * localTransform;
}

void TransformationGroup::Update(float dt) {
  CallUpdateCallback(dt);
  UpdateControllers(dt);
  // The callback and controllers run first, so a local transform they set counts in this same
  // step.
  UpdateWithWorldTransform(ParentWorldTransform() * localTransform, dt);
}

void TransformationGroup::Draw() {
  if (IsShowingBoundingVolume()) QueueBoundsWithEffect(boundsEffect);
}

}  // namespace Engine
