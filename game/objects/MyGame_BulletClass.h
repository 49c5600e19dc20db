#pragma once

#include <cstdint>

#include "Core_Object.h"
#include "Math_Point2D.h"
#include "Math_Vector2D.h"
#include "MyGame_SavedFields.h"
#include "Vantrel_ParticleSystem.h"
#include "Vantrel_Sprite.h"

class ShellQueue;
class PusherClass;

// The vovo shell. Every level the player fires in holds one template of it,
// "vovoOrb"; the arm fires a clone. A shell flies 20 units a step in a
// straight line (whatever dt), sticks to the first suitable surface, waits
// in the arm's queue of live shells and ends by detonating (right button,
// the front shell only), dissipating (middle button, or leaving the play
// area) or being cancelled by a blast next to it.
//
// A shell reads the collision results of the step that ran after the
// previous step's updates, so it sticks the step after it touched, and it
// finds every object it deals with by name, afresh in every update.
//
// The trail and the object the shell rides are held by counted reference:
// either may leave the world first (a trail's lifetime runs while a paused
// shell stands still, a script may destroy a box), and is then read as gone.
// A shell that leaves the world by any path takes itself out of the arm's queue.
class BulletClass : public Vantrel::Sprite {
  CORE_DECLARE_CLASS(BulletClass)

 public:
  // Animation indices of the template.
  static constexpr std::int32_t ShotAnimation = 0;
  static constexpr std::int32_t Stuck1Animation = 1;
  static constexpr std::int32_t DetonateAnimation = 2;
  static constexpr std::int32_t Stuck2Animation = 3;
  static constexpr std::int32_t Stuck3Animation = 4;
  static constexpr std::int32_t Stuck4Animation = 5;
  static constexpr std::int32_t Stuck5Animation = 6;
  static constexpr std::int32_t DissipateAnimation = 7;

  // Values of `state`.
  static constexpr std::int32_t Flying = 0;
  static constexpr std::int32_t Stuck = 1;
  static constexpr std::int32_t Detonating = 2;
  static constexpr std::int32_t Dissipating = 3;

  // Frames of the last animations at which a shell leaves the queue or the world.
  static constexpr std::int32_t DetonateLeaveQueueFrame = 1;
  static constexpr std::int32_t DetonateEndFrame = 4;
  static constexpr std::int32_t DissipateEndFrame = 6;

  // A stuck shell stands this far off a wall; on a moving object it backs
  // off along its flight and then stands out from the object.
  static constexpr float StaticStickOffset = 5.0f;
  static constexpr float MovingBackOff = 5.0f;
  static constexpr float MovingStickOffset = 3.0f;
  // The play area, edges included.
  static constexpr float PlayLeft = -400.0f;
  static constexpr float PlayRight = 400.0f;
  static constexpr float PlayBottom = -350.0f;
  static constexpr float PlayTop = 300.0f;
  // Closer than this to the pusher a flying shell is not drawn.
  static constexpr float PusherHideDistance = 60.0f;
  static constexpr float TextDrop = 5.0f;
  static constexpr float TextDriftPerStep = 2.0f;
  static constexpr float TextOpacityPerStep = 0.1f;

  BulletClass() = default;
  explicit BulletClass(const AnimationList& animations) : Vantrel::Sprite(animations) {}
  // The sprite of the source, the own fields at their initial values, then
  // PlaceAtArm: a clone starts at the arm with a trail of its own.
  BulletClass(const BulletClass& source);
  BulletClass& operator=(const BulletClass&) = delete;

  static BulletClass* BulletClassFromAnimations(const AnimationList& animations);

  BulletClass* Clone() const override;
  // The base record, then the own fields (MyGame_SavedFields.h).
  void Save(Core::File& file) override;
  void Load(Core::File& file) override;
  void OnStart() override;
  void OnUpdate(float dt) override;
  // Out of the arm's queue first, its number taken down if it still fades
  // it, then the sprite's destroy.
  void Destroy() override;
  // The same for a removal that did not come through Destroy.
  void RemoveFromWorld() override;

  // --- Stages of the update -------------------------------------------------------
  void PlaceAtArm();
  void CheckOffScreen();
  void UpdateShellState();
  void UpdateVisibility();
  void UpdateNumberText();
  // One more box juggled: the count shows in "juggleText", when there is one.
  void CountJuggle();
  // The flash "forceField" where the shell stands, and its trail "shellPSCopy".
  void CreateBlastEffect();
  void CreateTrail();

  // The trail and the object the shell rides; null once they have left the world.
  Vantrel::ParticleSystem* GetTrail();
  Vantrel::GameObject* GetMountedOn();

  // Fields, with their initial values (OnStart sets the constants).
  std::int32_t fired = 0;
  // The arm's aim vector, not unit length while flying.
  Math::Vector2D direction;
  // 20 / |direction|: direction x step is one step's flight.
  float step = 0.0f;
  std::int32_t state = Flying;
  Math::Vector2D toPusher;
  std::int32_t blastRadius = 110;
  float pusherBlastSpeed = 44.0f;
  Math::Vector2D toBox;
  Math::Vector2D toChainPlatform;
  std::uint8_t offScreen = 0;
  std::int32_t objectBlastSpeed = 30;
  std::uint8_t leaveQueuePending = 1;
  Math::Vector2D textDrift;
  // 0 idle, 1 fading in and drifting, 2 fading out.
  std::int32_t textState = 0;
  Math::Vector2D toHinge;

 private:
  // The two stick stages; a shell that touched a wall and an object in one
  // step runs both and ends with the object's pose, riding it.
  void StickToStaticSurface(const Vantrel::CollisionResults& results);
  void StickToMovingObject(const Vantrel::CollisionResults& results);
  void Fly();
  void UpdateStuck(ShellQueue* queue, PusherClass* pusher);
  void Detonate(ShellQueue& queue, PusherClass& pusher);
  void BlastBox(PusherClass& pusher);
  void BlastChainPlatform(PusherClass& pusher);
  void BlastHinge(PusherClass& pusher);
  void CancelShellsNearby(ShellQueue& queue);
  void ShowQueuePlace(const ShellQueue* queue);
  void Dissipate(ShellQueue& queue);
  void UpdateDetonating(ShellQueue* queue, PusherClass* pusher);
  void UpdateDissipating();
  // The last animation is set to run once from its first frame.
  void PlayOnce(std::int32_t animation);
  void StartNumberText(const Math::Vector2D& drift);
  void TakeDownUnfinishedNumber();
  // Out of the queue of the arm, when it has one; nothing without an arm.
  void LeaveQueue();
  void DestroyTrail();
  void Move(const Math::Vector2D& by);

  // Counted: see the class comment.
  Core::SmartPtr<Vantrel::GameObject> mountedOn;
  Core::SmartPtr<Vantrel::ParticleSystem> trail;
  // The fields its record carries after the sprite's.
  auto OwnFields();
  void CheckRecordLinks(const Core::File& record) override;
  // A chain of shells longer than MaxRideChain counts as a ring.
  static constexpr std::int32_t MaxRideChain = 64;
  bool RidesRoundToItself() const;
  // As read from a record, until its end decides.
  SavedFields::ReadLink<Vantrel::GameObject> readMountedOn;
  SavedFields::ReadLink<Vantrel::ParticleSystem> readTrail;
};
