#pragma once

#include <cstdint>

#include "Physics_Joint.h"

namespace Physics2D {

// One contact point between two bodies, made after collision detection. The
// normal points from the second body towards the first, so a positive
// multiplier pushes them apart. Two rows: the normal row, which never pulls
// (restitution in the velocity pass, the penetration in the position pass),
// and a friction row bounded by the friction coefficient times the normal
// row's multiplier.
class Contact : public Joint {
  CORE_DECLARE_CLASS(Contact)

 public:
  static constexpr std::int32_t RowCount = 2;

  // Filled by Load: no rows until then.
  Contact();
  // position1 and position2 are the bodies' positions when the contact was
  // found; the contact point travels with each body from there. `tag` is
  // stored only (1 between two moving objects, 0 against static geometry).
  Contact(const Math::Point2D& contactPoint, const Math::Vector2D& normal, const Math::Point2D& position1,
          const Math::Point2D& position2, float penetration, float restitution, float friction, int tag);

  int VovoToLua(lua_State* L) override;

  // How far each body has moved since the contact was found.
  void Initialize() override;
  void BuildRows() override;
  // The depth along the normal of the two material points of the last build,
  // as they stand now; 0 once they have separated or passed each other.
  float CurrentPenetration();

  const Math::Point2D& GetContactPoint() const { return contactPoint; }
  const Math::Vector2D& GetNormal() const { return normal; }
  const Math::Vector2D& GetTangent() const { return tangent; }
  void SetPosition1(const Math::Point2D& value) { position1 = value; }
  const Math::Point2D& GetPosition1() const { return position1; }
  void SetPosition2(const Math::Point2D& value) { position2 = value; }
  const Math::Point2D& GetPosition2() const { return position2; }
  void SetPenetration(float value) { penetration = value; }
  float GetPenetration() const { return penetration; }
  float GetRestitution() const { return restitution; }
  float GetFriction() const { return friction; }
  std::uint8_t GetTag() const { return tag; }

  void Save(Core::File& file) override;
  void Load(Core::File& file) override;

 protected:
  bool AcceptsRowCount(std::int32_t count) const override { return count == 0 || count == RowCount; }

 private:
  Math::Point2D contactPoint;
  Math::Vector2D normal;
  Math::Vector2D tangent;
  Math::Point2D position1;
  Math::Point2D position2;
  Math::Vector2D displacement1;
  Math::Vector2D displacement2;
  Math::Vector2D buildSeparation;
  Math::Vector2D currentSeparation;
  // Carried in the record, otherwise unused.
  Math::Point2D reservedPoint;
  float reserved1 = 0.0f;
  float reserved2 = 0.0f;
  Math::Point2D localPoint1;
  Math::Point2D localPoint2;
  Math::Point2D buildPoint1;
  Math::Point2D buildPoint2;
  Math::Point2D currentPoint1;
  Math::Point2D currentPoint2;
  Math::Vector2D r1;
  Math::Vector2D r2;
  float penetration = 0.0f;
  float restitution = 0.0f;
  float friction = 0.0f;
  std::uint8_t tag = 0;
};

}  // namespace Physics2D
