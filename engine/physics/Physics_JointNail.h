#pragma once

#include "Physics_Joint.h"

namespace Physics2D {

// Pins a point of the first body to a point of the second, both starting at
// the anchor: two rows hold the anchors together along an axis and its
// normal. A third row stops the relative turn at the angle limit; with the
// nail's limit of 360 degrees that row only appears within 0.01 degree of a
// full turn. A stiffness other than 0 makes the axis row a damped spring.
class JointNail : public Joint {
  CORE_DECLARE_CLASS(JointNail)

 public:
  static constexpr std::int32_t RowCount = 2;
  // The nail's own angle limit, in degrees.
  static constexpr float FullTurn = 360.0f;

  // Filled by Load: no rows until then.
  JointNail();
  JointNail(const Math::Point2D& anchor, float factor);

  int VovoToLua(lua_State* L) override;

  void Initialize() override;
  std::int32_t CountRows() override;
  void BuildRows() override;

  void SetStiffness(float value) { stiffness = value; }
  float GetStiffness() const { return stiffness; }
  void SetDamping(float value) { damping = value; }
  float GetDamping() const { return damping; }
  float GetAngleLimit() const { return angleLimit; }
  const Math::Point2D& GetWorldAnchor1() const { return worldAnchor1; }
  const Math::Point2D& GetWorldAnchor2() const { return worldAnchor2; }
  const Math::Point2D& GetLocalAnchor1() const { return localAnchor1; }
  const Math::Point2D& GetLocalAnchor2() const { return localAnchor2; }
  float GetReferenceAngle() const { return referenceAngle; }

  void Save(Core::File& file) override;
  void Load(Core::File& file) override;

 protected:
  JointNail(Type type, const Math::Point2D& anchor, float angleLimit, float factor);

  bool AcceptsRowCount(std::int32_t count) const override { return count == 0 || count == RowCount; }

 private:
  enum class Limit { None, Below, Above };

  // The relative turn since Initialize, in degrees, and which limit it has reached.
  float TurnAngle() const;
  Limit ReachedLimit(float turn) const;
  void BuildLimitRow(float turn, Limit limit, float beta);

  Math::Vector2D axis;
  Math::Vector2D normal;
  Math::Vector2D localAxis;
  Math::Vector2D worldAxis{1.0f, 0.0f};
  float stiffness = 0.0f;
  float damping = 0.0f;
  float angleLimit = 0.0f;
  Math::Point2D localAnchor1;
  Math::Point2D localAnchor2;
  Math::Point2D worldAnchor1;
  Math::Point2D worldAnchor2;
  Math::Vector2D r1;
  Math::Vector2D r2;
  float referenceAngle = 0.0f;
};

}  // namespace Physics2D
