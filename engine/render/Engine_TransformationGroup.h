#pragma once

#include "Core_Object.h"
#include "Engine_Group.h"
#include "Math_Matrix4x4.h"
#include "Renderer_Effect.h"

namespace Engine {

// A group with a transform relative to its parent: every layer and every game
// object owns one, and the framework writes its local transform each step.
// Its world transform is the parent's world transform x the local transform
// (the local one acts first).
class TransformationGroup : public Group {
  CORE_DECLARE_CLASS(TransformationGroup)

 public:
  TransformationGroup();
  ~TransformationGroup() override;

  // The local transform is copied; the copy starts without a bounds effect
  // and makes the stock one the first time it shows its bounds.
  TransformationGroup* Clone() const override;
  // After the group's fields: the local, second and third matrices.
  void Save(Core::File& file) override;
  void Load(Core::File& file) override;

  std::int32_t GetNodeType() const override { return TypeTransformationGroup; }
  // Computed afresh from the parent's stored world transform.
  void GetWorldTransform(Math::Matrix4x4& out) const override;
  // Notifications stop here.
  void ForwardNotification() override {}
  void Update(float dt) override;
  // Queues the world box when bounds are shown.
  void Draw() override;

  void SetLocalTransform(const Math::Matrix4x4& matrix) { localTransform = matrix; }
  const Math::Matrix4x4& GetLocalTransform() const { return localTransform; }
  const Core::SmartPtr<Renderer::Effect>& GetBoundsEffect() const { return boundsEffect; }

 protected:
  TransformationGroup(const TransformationGroup& other);

 private:
  Math::Matrix4x4 localTransform;
  // Saved and loaded with the group; nothing reads them.
  Math::Matrix4x4 secondMatrix;
  Math::Matrix4x4 thirdMatrix;
  Core::SmartPtr<Renderer::Effect> boundsEffect;
};

}  // namespace Engine
