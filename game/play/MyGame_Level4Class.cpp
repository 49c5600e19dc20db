/*
 * Builds the two hanging chains when the level starts, before the play level's own start runs. For
 * each side, one pass clones the placed link sprites into physical bodies, and a second pass
 * hinges neighbouring copies together, ties the second link to the bar and the last one to the
 * platform. The order matters, because a body has to exist before a force or a hinge can hold on
 * to it. Without a current level, its layer 1 or a physics engine, no chain is built and the
 * placed links are left as they are.
 */
#include "MyGame_Level4Class.h"

#include <string>
#include <vector>

#include "MyGame_FindObject.h"
#include "Physics_DragForce.h"
#include "Physics_Engine.h"
#include "Physics_GravityForce.h"
#include "Physics_JointHinge.h"
#include "Physics_MassProperties.h"
#include "Vantrel_Game.h"
#include "Vantrel_Layer.h"

CORE_REGISTER_CLASS(Level4Class, "Level4Class")

using GameObjects::Find;

namespace {

// The right chain's hinges sit off the corners: on the bar 20 right and 10
// up, on the platform 110 right (half of each shift, as the anchor is a middle).
constexpr float RightBarDx = 40.0f;
constexpr float RightBarDy = 20.0f;
constexpr float RightPlatformDx = 220.0f;

double HalfWidth(const Vantrel::Sprite& sprite) {
  return static_cast<double>(sprite.GetFrameWidth(0)) * sprite.GetScaleX() / 2.0;
}

double HalfHeight(const Vantrel::Sprite& sprite) {
  return static_cast<double>(sprite.GetFrameHeight(0)) * sprite.GetScaleY() / 2.0;
}

}  // namespace

void Level4Class::StartObjects() {
  BuildChain(true);
  BuildChain(false);
  PlayLevel::StartObjects();
}

// With a at (0, 0) and b at (30, 50), both 20 wide and 40 high, the corners are (10, 20) and (20,
// 30) and the result is (15, 25). A shift of (40, 20) moves b's corner to (60, 50) and the result
// to (35, 35), half the shift each way.
Math::Point2D Level4Class::CornerMidpoint(const Vantrel::Sprite& a, const Vantrel::Sprite& b, float dx, float dy) {
  const float aRight = static_cast<float>(a.GetPositionX() + HalfWidth(a));
  const float aTop = static_cast<float>(a.GetPositionY() + HalfHeight(a));
  const float bLeft = static_cast<float>(b.GetPositionX() - HalfWidth(b) + dx);
  const float bBottom = static_cast<float>(b.GetPositionY() - HalfHeight(b) + dy);
  return Math::Point2D(static_cast<float>((static_cast<double>(aRight) + bLeft) / 2.0),
                       static_cast<float>((static_cast<double>(aTop) + bBottom) / 2.0));
}

bool Level4Class::AttachHinge(Physics2D::PhysicsEngine& physics, int body1Id, int body2Id,
                              const Math::Point2D& anchor) {
  const Core::SmartPtr<Physics2D::JointHinge> hinge(
      ENGINE_NEW Physics2D::JointHinge(anchor, HingeAngleLimit, HingeFactor));
  return physics.AddJoint(body1Id, body2Id, hinge.Get()) != nullptr;
}

// Takes over a newly made force. The handle may drop the last reference on return, so a caller
// must not go on using its pointer.
bool Level4Class::AttachForce(Vantrel::GameObject& object, Physics2D::Force* force) {
  const Core::SmartPtr<Physics2D::Force> held(force);
  return object.AddForce(held.Get());
}

// The bar holds the chain by its second link: the first hangs from the
// second alone. The copies' class adds its own gravity when their layer
// attaches them.
void Level4Class::BuildChain(bool left) {
  Vantrel::Game* game = Vantrel::Game::GetInstance();
  Vantrel::Level* level = game ? game->GetCurrentLevel() : nullptr;
  Vantrel::Layer* layer = level ? level->GetLayer(1) : nullptr;
  Physics2D::PhysicsEngine* physics = game ? game->GetPhysicsEngine() : nullptr;
  if (!layer || !physics) return;
  const std::string prefix = left ? "chainL" : "chainR";
  std::vector<Core::SmartPtr<Vantrel::Sprite>> links;
  for (int k = 1; k <= MaxLinks; ++k) {
    Vantrel::Sprite* linkTemplate = Find<Vantrel::Sprite>((prefix + std::to_string(k)).c_str());
    if (!linkTemplate) break;
    const Core::SmartPtr<Vantrel::Sprite> copy(linkTemplate->Clone());
    layer->AddGameObject(copy.Get(), false, nullptr);
    copy->SetVisible(true);
    copy->SetZOrder(CopyZOrder);
    linkTemplate->SetVisible(false);
    // Keeps a handle on the copy for the hinge pass below.
    links.push_back(copy);
    Physics2D::MassProperties mass(LinkMass, LinkInertia, Math::Point2D(0.0f, 0.0f));
    // The body comes before the two forces, which are refused without one.
    copy->AddPhysicalProperties(&mass, 0);
    AttachForce(*copy, ENGINE_NEW Physics2D::DragForce(LinkDrag, LinkDrag));
    AttachForce(*copy, ENGINE_NEW Physics2D::GravityForce(Math::Vector2D(0.0f, -1.0f), LinkGravity));
  }
  const std::size_t n = links.size();
  // Written as i + 1 < n because n is unsigned: n - 1 would wrap round when no link was found. One
  // link alone gets no hinge.
  for (std::size_t i = 0; i + 1 < n; ++i) {
    Vantrel::Sprite& link = *links[i];
    Vantrel::Sprite& next = *links[i + 1];
    AttachHinge(*physics, link.GetPhysicsId(), next.GetPhysicsId(), CornerMidpoint(next, link, 0.0f, 0.0f));
    // With five links i runs from 0 to 3: the first pass ties link 2 to the bar, the last ties
    // link 5 to the platform. The platform branch needs at least three links, since with two the
    // single pass is the bar's.
    if (i == 0) {
      if (const Vantrel::Sprite* bar = Find<Vantrel::Sprite>("chainMain")) {
        const Math::Point2D anchor =
            CornerMidpoint(next, *bar, left ? 0.0f : RightBarDx, left ? 0.0f : RightBarDy);
        AttachHinge(*physics, bar->GetPhysicsId(), next.GetPhysicsId(), anchor);
      }
    } else if (i + 2 == n) {
      if (const Vantrel::Sprite* platform = Find<Vantrel::Sprite>("chainPlat")) {
        const Math::Point2D anchor = CornerMidpoint(next, *platform, left ? 0.0f : RightPlatformDx, 0.0f);
        AttachHinge(*physics, next.GetPhysicsId(), platform->GetPhysicsId(), anchor);
      }
    }
  }
}
