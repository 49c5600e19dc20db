#pragma once

#include "Physics_Joint.h"

namespace Physics2D {

// Holds the second body at its offset and relative turn from the first:
// two rows for the offset, one for the turn.
class JointFixed : public Joint {
  CORE_DECLARE_CLASS(JointFixed)

 public:
  static constexpr std::int32_t RowCount = 3;

  // Filled by Load: no rows until then; factor 0.7.
  JointFixed();
  explicit JointFixed(float factor);

  int VovoToLua(lua_State* L) override;

  void Initialize() override;
  void BuildRows() override;

  void Save(Core::File& file) override;
  void Load(Core::File& file) override;

 protected:
  bool AcceptsRowCount(std::int32_t count) const override { return count == 0 || count == RowCount; }

 private:
  Math::Vector2D localOffset;
  Math::Vector2D centerOffset;
  Math::Vector2D deviation;
  float referenceAngle = 0.0f;
};

}  // namespace Physics2D
