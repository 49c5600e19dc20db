/*
 * Turns a point shared by two bodies into solver rows. Initialize stores the anchors, the axis and
 * the starting angle relative to the bodies, so both must be attached and placed by then.
 * Afterwards CountRows picks two rows or three from the current turn, and BuildRows carries the
 * stored values back to the world and writes the rows, adding the limit row only where CountRows
 * made room for it.
 */
#include "Physics_JointNail.h"

#include <cmath>

#include "Core_File.h"
#include "Physics_Settings.h"

namespace Physics2D {

CORE_REGISTER_CLASS(JointNail, "Physics2D::JointNail")

namespace {

// How close to the limit the turn must come before the limit row appears.
constexpr float LimitMargin = 0.01f;

}  // namespace

JointNail::JointNail() : Joint(UnknownType, 0, 0.0f, false) {}

JointNail::JointNail(const Math::Point2D& anchor, float factor) : JointNail(NailType, anchor, FullTurn, factor) {}

JointNail::JointNail(Type type, const Math::Point2D& anchor, float angleLimit, float factor)
    : Joint(type, RowCount, factor, false), angleLimit(angleLimit), worldAnchor1(anchor), worldAnchor2(anchor) {}

int JointNail::VovoToLua(lua_State* L) { return PushToLua(L, "JointNail"); }

void JointNail::Initialize() {
  // Against the world the axis stays fixed in the world; between two bodies
  // it turns with the first.
  localAxis = HasStaticBody() ? worldAxis : Turn(body1->GetInverseMatrix(), worldAxis);
  // BuildRows projects the anchor separation onto this axis, which gives a true distance only at
  // unit length.
  localAxis.Normalize();
  localAnchor1 = body1->GetInverseMatrix() * worldAnchor1;
  localAnchor2 = body2->GetInverseMatrix() * worldAnchor2;
  // Makes the present pose the zero that TurnAngle measures from.
  referenceAngle = RelativeAngle();
}

// fmod drops whole turns and keeps the sign: a difference of 725 degrees gives 5, one of -370
// gives -10.
float JointNail::TurnAngle() const { return std::fmod(RelativeAngle() - referenceAngle, FullTurn); }

JointNail::Limit JointNail::ReachedLimit(float turn) const {
  if (turn < LimitMargin - angleLimit) return Limit::Below;
  if (turn > angleLimit - LimitMargin) return Limit::Above;
  return Limit::None;
}

std::int32_t JointNail::CountRows() {
  // A nail made for loading has no rows until its record arrives.
  if (baseRowCount != RowCount) {
    activeRowCount = 0;
    return activeRowCount;
  }
  // BuildRows reads this count again before it writes row 2, so it has to be current by then.
  activeRowCount = baseRowCount + (ReachedLimit(TurnAngle()) == Limit::None ? 0 : 1);
  return activeRowCount;
}

void JointNail::BuildRows() {
  axis = HasStaticBody() ? localAxis : Turn(body1->GetRotationMatrix(), localAxis);
  normal = Math::Vector2D(-axis.y, axis.x);
  worldAnchor1 = body1->GetMatrix() * localAnchor1;
  worldAnchor2 = body2->GetMatrix() * localAnchor2;
  r1 = Between(body1->GetCenterOfMass(), worldAnchor1);
  r2 = Between(body2->GetCenterOfMass(), worldAnchor2);
  const Math::Vector2D separation = Between(worldAnchor1, worldAnchor2);

  const float beta = Settings::SimulationInverseStep * factor;
  float axisBeta = beta;
  float axisSoftness = 0.0f;
  if (stiffness != 0.0f) {
    const float stepStiffness = Settings::SimulationStep * stiffness;
    // The spring replaces `factor` on the axis row only. With a step of 0.01, an inverse step of
    // 100, stiffness 200 and damping 2, stepStiffness is 2, axisBeta 100 * 2 / 4 = 50 and
    // axisSoftness 1 / 4 = 0.25.
    axisBeta = Settings::SimulationInverseStep * stepStiffness / (stepStiffness + damping);
    axisSoftness = 1.0f / (stepStiffness + damping);
  }
  const float infinity = Settings::PlusInfinity;
  WriteRow(0, axis, Math::Cross(r1, axis), -Math::Cross(r2, axis), axisBeta * separation.Dot(axis), axisSoftness,
           -infinity, infinity);
  WriteRow(1, normal, Math::Cross(r1, normal), -Math::Cross(r2, normal), beta * separation.Dot(normal), 0.0f,
           -infinity, infinity);
  // The lever arm's field keeps the anchor separation of this build.
  r1 = separation;

  const float turn = TurnAngle();
  const Limit limit = ReachedLimit(turn);
  if (limit != Limit::None && activeRowCount > RowCount) BuildLimitRow(turn, limit, beta);
}

void JointNail::BuildLimitRow(float turn, Limit limit, float beta) {
  const float infinity = Settings::PlusInfinity;
  const bool below = limit == Limit::Below;
  // Inside the margin but short of the limit, the error is the gap left: with a limit of 360, a
  // turn of -359.995 gives 0.005 and one of 359.995 gives -0.005.
  const float error = below ? turn + angleLimit : turn - angleLimit;
  // A purely angular row, bounded on one side so that it acts in one direction only.
  WriteRow(2, Math::Vector2D(), 1.0f, -1.0f, beta * error * DegreesToRadians, 0.0f, below ? -infinity : 0.0f,
           below ? 0.0f : infinity);
}

void JointNail::Save(Core::File& file) {
  Joint::Save(file);
  for (const Math::Vector2D* v : {&axis, &normal, &localAxis, &worldAxis}) file << *v;
  file.WriteValue(stiffness);
  file.WriteValue(damping);
  file.WriteValue(angleLimit);
  for (const Math::Point2D* p : {&localAnchor1, &localAnchor2, &worldAnchor1, &worldAnchor2}) file << *p;
  file << r1 << r2;
  file.WriteValue(referenceAngle);
}

// Reads the fields in exactly the order Save writes them; a change to one needs the same change in
// the other.
void JointNail::Load(Core::File& file) {
  Joint::Load(file);
  for (Math::Vector2D* v : {&axis, &normal, &localAxis, &worldAxis}) file >> *v;
  file.ReadValue(stiffness);
  file.ReadValue(damping);
  file.ReadValue(angleLimit);
  for (Math::Point2D* p : {&localAnchor1, &localAnchor2, &worldAnchor1, &worldAnchor2}) file >> *p;
  file >> r1 >> r2;
  file.ReadValue(referenceAngle);
}

}  // namespace Physics2D
