#pragma once

#include "Math_Point2D.h"
#include "MyGame_PlayLevel.h"
#include "Vantrel_Sprite.h"

namespace Physics2D {
class Force;
class PhysicsEngine;
}  // namespace Physics2D

// The chamber "Level_4": a platform hung from a bar by two chains. The
// builder places the links without bodies; OnStart puts a physical copy of
// each link in "layer1" and hinges the copies to each other, to the bar
// "chainMain" and to the platform "chainPlat". From then on the chain is the
// physics engine's; the copies' own class freezes them while paused.
class Level4Class : public PlayLevel {
  CORE_DECLARE_CLASS(Level4Class)

 public:
  // Links are tried from 1 up to this, stopping at the first gap.
  static constexpr int MaxLinks = 10;
  static constexpr float LinkMass = 10.0f;
  static constexpr float LinkInertia = 10.0f;
  static constexpr float LinkDrag = 3.5f;
  static constexpr float LinkGravity = 100.0f;
  static constexpr float HingeAngleLimit = 10.0f;
  static constexpr float HingeFactor = 0.3f;
  static constexpr float CopyZOrder = 0.1f;

  Level4Class() : PlayLevel(LevelSM::Kind::Level4, &PlayLevels::level4Row) {}

  // One chain of "chainL1".. (left) or "chainR1".. links.
  void BuildChain(bool left);
  // The middle between a's upper right corner and b's lower left corner, b's
  // first shifted by (dx, dy); half sizes are animation 0's frame times the
  // scale. Sums in double, each corner and the result rounded to float.
  static Math::Point2D CornerMidpoint(const Vantrel::Sprite& a, const Vantrel::Sprite& b, float dx, float dy);
  // A new chain hinge at the anchor between the two bodies (0: the world).
  // The engine keeps its own reference to a hinge it takes; one it refuses
  // (no body on either side) is released here. True when taken.
  static bool AttachHinge(Physics2D::PhysicsEngine& physics, int body1Id, int body2Id, const Math::Point2D& anchor);
  // The object's body takes its own reference to the force; a force it
  // cannot take (no body, no running world) is released here.
  static bool AttachForce(Vantrel::GameObject& object, Physics2D::Force* force);

 protected:
  void StartObjects() override;
};
