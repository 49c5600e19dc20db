#pragma once

#include "Physics_Joint.h"

namespace Physics2D {

// Lets the second body slide along an axis fixed in the first: one row locks
// the relative turn, one holds the centres on the axis. Saved data and
// scripts make sliders; it has no type code of its own (0).
class JointSlider : public Joint {
  CORE_DECLARE_CLASS(JointSlider)

 public:
  static constexpr std::int32_t RowCount = 2;

  // Filled by Load: no rows until then.
  JointSlider();
  // `direction` is the slide axis in world coordinates when Initialize runs.
  JointSlider(const Math::Vector2D& direction, float factor);

  int VovoToLua(lua_State* L) override;

  // Reads the slide axis from the world direction. BuildRows leaves the axis
  // normal there, so a later Initialize slides across the first axis.
  void Initialize() override;
  void BuildRows() override;

  const Math::Vector2D& GetWorldDirection() const { return worldDirection; }

  void Save(Core::File& file) override;
  void Load(Core::File& file) override;

 protected:
  bool AcceptsRowCount(std::int32_t count) const override { return count == 0 || count == RowCount; }

 private:
  Math::Vector2D localAxis;
  Math::Vector2D worldDirection;
  Math::Point2D localOffset;
  Math::Vector2D centerOffset;
  Math::Vector2D deviation;
  float referenceAngle = 0.0f;
};

}  // namespace Physics2D
