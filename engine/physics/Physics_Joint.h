#pragma once

#include <cstdint>

#include "Core_Object.h"
#include "Math_Angles.h"
#include "Math_Matrix3x3.h"
#include "Math_Point2D.h"
#include "Math_Vector2D.h"
#include "Physics_ConstraintRows.h"
#include "Physics_RigidBody.h"

namespace Physics2D {

// A constraint between two rigid bodies: it contributes a few rows to the
// constraint solver. The engine attaches the bodies (the world's static body
// standing in for a missing one), runs Initialize, asks CountRows how many
// rows this step needs, hands over views of those rows and runs BuildRows.
//
// Angles are degrees in the joints' own fields (orientations, reference
// angles, limits) and radians in the rows.
class Joint : public Core::Object {
 public:
  enum Type : std::int32_t { UnknownType = 0, NailType = 1, HingeType = 2, FixedType = 5, ContactType = 7 };

  // No joint writes more rows than this; a record claiming more is refused.
  static constexpr std::int32_t MaximumRowCount = 3;

  Joint(const Joint&) = delete;
  Joint& operator=(const Joint&) = delete;

  // Takes the bodies' current poses as the ones the joint holds.
  virtual void Initialize() {}
  // Sets and returns the number of rows this step needs.
  virtual std::int32_t CountRows();
  // Writes the active rows into the views handed over by SetRows.
  virtual void BuildRows() = 0;

  void SetRows(const ConstraintRows& rows) { this->rows = rows; }

  std::int32_t GetType() const { return type; }
  std::int32_t GetBaseRowCount() const { return baseRowCount; }
  std::int32_t GetActiveRowCount() const { return activeRowCount; }
  // An inactive joint takes no part in a solve. Scripts' IsLimit reads this too.
  void SetActive(bool value) { active = value; }
  bool IsActive() const { return active; }
  // Fraction of the positional error corrected per step, in [0, 1].
  void SetFactor(float value);
  float GetFactor() const { return factor; }
  bool IsContact() const { return contact; }

  void SetBodies(RigidBody* first, RigidBody* second);
  void SetBody1(RigidBody* body) { body1 = body; }
  void SetBody2(RigidBody* body) { body2 = body; }
  RigidBody* GetBody1() const { return body1.Get(); }
  RigidBody* GetBody2() const { return body2.Get(); }

  // The record carries the process-wide position-pass flag, and loading a
  // joint sets that flag from it. A record whose row count this class cannot
  // build is refused (the stream is failed and the joint has no rows).
  void Save(Core::File& file) override;
  void Load(Core::File& file) override;

 protected:
  Joint(Type type, std::int32_t baseRowCount, float factor, bool contact);

  // Whether a loaded base row count is one this class can write.
  virtual bool AcceptsRowCount(std::int32_t count) const { return count >= 0 && count <= MaximumRowCount; }

  // Every row couples the bodies with opposite linear parts: (linear,
  // angular1 | -linear, angular2).
  void WriteRow(int row, const Math::Vector2D& linear, float angular1, float angular2, float bias, float softness,
                float lower, float upper);

  bool HasStaticBody() const;

  static Math::Vector2D Between(const Math::Point2D& from, const Math::Point2D& to) {
    return Math::Vector2D(to.x - from.x, to.y - from.y);
  }
  // The matrix's linear part applied to v; body matrices keep their offset
  // in m2 and m5, so the bottom-row transform leaves it out.
  static Math::Vector2D Turn(const Math::Matrix3x3& m, const Math::Vector2D& v) {
    const Math::Point2D p = Math::TransformPointBottomRow(m, Math::Point2D(v.x, v.y));
    return Math::Vector2D(p.x, p.y);
  }
  // B's orientation minus A's, in degrees.
  float RelativeAngle() const { return body2->GetOrientation() - body1->GetOrientation(); }

  static constexpr float DegreesToRadians = Math::DegreesToRadians;

  std::int32_t type;
  std::int32_t baseRowCount;
  std::int32_t activeRowCount;
  bool active = true;
  ConstraintRows rows;
  float factor = 0.0f;
  bool contact;
  Core::SmartPtr<RigidBody> body1;
  Core::SmartPtr<RigidBody> body2;
};

}  // namespace Physics2D
