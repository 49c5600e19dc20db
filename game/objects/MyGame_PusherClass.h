#pragma once

#include <cstdint>

#include "Core_Object.h"
#include "Math_Point2D.h"
#include "MyGame_LevelRules.h"
#include "Vantrel_Sprite.h"
#include "Vantrel_StateMachine.h"

class PillarClass;
class PusherClass;

namespace Vantrel {
class Sound;
}

// "PlatformSM": whether the pusher stands or flies, and the forces of each.
Core::SmartPtr<Vantrel::StateMachine<PusherClass>> BuildPlatformSM(PusherClass* owner);

// The player character, the sprite "pusher". It walks and jumps under short
// forces handed to the physics engine each step, damps its own horizontal
// speed, carries the "head" and the "arm" mounted on it and kicks up dust.
// Its state machine "PlatformSM" decides whether it stands on the ground.
//
// The game counts steps, not seconds: forces, damping, dust and drift act
// once per update whatever dt; only the machine's hold times are in seconds.
// Other objects work on the pusher through its fields (the arm sets its
// facing and aim, a shell blast throws it), so they are public.
//
// Every object the pusher works with is found by name when it is needed and
// never kept; a step whose object is missing does nothing.
class PusherClass : public Vantrel::Sprite {
  CORE_DECLARE_CLASS(PusherClass)

 public:
  // Animation indices of the body; Death, Electrocuted and Crushed mark a
  // dying pusher.
  static constexpr std::int32_t IdleAnimation = 0;
  static constexpr std::int32_t RunAnimation = 1;
  static constexpr std::int32_t BackpedalAnimation = 2;
  static constexpr std::int32_t JumpForwardAnimation = 3;
  static constexpr std::int32_t JumpBackAnimation = 4;
  static constexpr std::int32_t DeathAnimation = 5;
  static constexpr std::int32_t VovoAnimation = 6;
  static constexpr std::int32_t ElectrocutedAnimation = 7;
  static constexpr std::int32_t CrushedAnimation = 8;

  // Seconds a drive force lives: shorter than a step, yet it acts for the
  // whole step it was added in.
  static constexpr float DriveForceLifetime = 0.0117647f;
  static constexpr double DampingDivisor = 1.41;
  // In the air a walking key gives walkForce / AirWalkDivisor, truncated.
  static constexpr double AirWalkDivisor = 1.5;
  static constexpr float GroundGravity = 1.0f;
  // The upward drive of a jump, given for the one step its press is seen.
  static constexpr std::int32_t JumpDrive = 1750;
  // Beyond this horizontal distance from "box1" a touching pusher pushes it
  // from the side, with a tenth of its drive.
  static constexpr float BoxSideDistance = 28.0f;
  static constexpr std::int32_t BoxPushDivisor = 10;
  // A box whose middle lies within this of the foot circle's middle, both
  // ways, is one the walking pusher pushes; one whose middle lies within
  // this of a switch plate's middle, both ways, lies on the plate.
  static constexpr float BoxReach = 36.0f;
  // How far short of the plate's middle a pushed box counts as there.
  static constexpr float PlateMiddle = 6.0f;
  // The middle of a box on the floor he stands on, below his position, and
  // how far a box he pushes may rise above that before it rides up his foot.
  static constexpr float BoxRestDrop = 42.0f;
  static constexpr float BoxRideUp = 5.0f;
  // The foot circle's middle below the pusher's position.
  static constexpr float FootCentreDrop = 54.0f;
  // The collision user id of a surface that crushes the pusher or the box.
  static constexpr std::int32_t CrushingSurface = 2;
  // The background's diagonal drift: units per step and its turning points.
  static constexpr float SkyPerStep = 0.1f;
  static constexpr float SkyTop = 231.0f;
  static constexpr float SkyBottom = -190.0f;
  static constexpr float DustRate = 75.0f;
  static constexpr float DustScale = 0.85f;
  static constexpr float DustOpacity = 0.25f;
  // How fast the effects' emission rates sink after a burst, per step.
  static constexpr float PusherDustDecay = 5.0f;
  static constexpr float BoxDustDecay = 5.0f;
  static constexpr float ChainDustDecay = 2.0f;

  // For the class registry and loading: "PlatformSM" is built, the sprite
  // has no animations until Load.
  PusherClass();
  // As the level builders make "pusher".
  explicit PusherClass(const AnimationList& animations);
  // The sprite's copy and a clone of the source's machine that calls this
  // pusher; the other fields start as a new pusher's until OnStart.
  PusherClass(const PusherClass& source);
  PusherClass& operator=(const PusherClass&) = delete;
  // The machine goes first, then the sprite.
  ~PusherClass() override = default;

  static PusherClass* PusherClassFromAnimations(const AnimationList& animations);
  static PusherClass* PusherClassCopy(const PusherClass& source);

  PusherClass* Clone() const override;
  // The sprite's record, the machine's, then the pusher's own fields.
  void Save(Core::File& file) override;
  void Load(Core::File& file) override;

  void OnStart() override;
  void OnEnd() override {}
  void OnUpdate(float dt) override;

  // --- Stages of the update --------------------------------------------------
  void HandleInput();
  void WalkLeft();
  void ApplyDriveForce();
  // The way he walks on the ground into `box`, standing within BoxReach
  // ahead of him and of his foot: 1 or -1, or 0 where he does not.
  float WayIntoBox(const Vantrel::Sprite& box) const;
  // Walking on the ground into a box that lies on a switch plate at, or
  // within PlateMiddle short of, the plate's middle.
  bool IsPushingBoxOverPlateMiddle(const Vantrel::Sprite& box, const Vantrel::Sprite& plate) const;
  // Walking on the ground into a box whose middle stands more than
  // BoxRideUp above where a box on his floor has it: it rides up his foot.
  bool IsPushingBoxUpHisFoot(const Vantrel::Sprite& box) const;
  void DampHorizontalVelocity();
  // Every force off, the airborne gravity on.
  void ResetForces();
  void UpdateDustEffects();
  void UpdateSkyDrift();
  // Crushing, electric fences and falls, crushing as the current level's
  // rules have it; a pusher that meets none shows the animation of its
  // motion, the head placed to match. The level's floor clamps run either way.
  void CheckHazardsAndAnimate();
  bool CrushedFromAbove(LevelRules::PusherCrush crush) const;
  // Kind 1 crushed, 2 electrocuted, any other fallen.
  void BeginDeath(std::int32_t kind);
  // The first row of the motion table that matches; a missing head only
  // loses its placing.
  void ChooseAnimation(Vantrel::Sprite* head);
  void CorrectPositions(const LevelRules::Rules& rules);
  // The box, the platforms and the camera; runs while dying too.
  void UpdateWorldInteraction();
  // A contact with a platform or the box keeps the body's animation and flip;
  // the hold restores them for a few steps after the contact ends.
  void RecordContact();
  void HoldAfterContact();
  void UpdateBoxSounds(Vantrel::Sprite& box);
  void ShakeCamera();
  // The current level's crush and put-back rules for the box.
  void ApplyBoxRules(Vantrel::Sprite& box, PillarClass* pillar, Vantrel::Sound* crushSound,
                     const LevelRules::BoxRules& rules);
  void CrushBox(Vantrel::Sprite& box, PillarClass& pillar, Vantrel::Sound* crushSound,
                const LevelRules::BoxRules& rules);
  // The blast of a shell on the hinge: a short-lived particle effect
  // "hingeEff" in "layer1". Uses neither the pusher nor its argument.
  void SpawnHingeEffect(float unused);

  // --- "PlatformSM" ----------------------------------------------------------
  bool IsOnGround(float dt);
  bool IsJumpRequested(float dt);
  bool IsGroundLost(float dt);
  void InTheAirEnter(float dt);
  void InTheAirUpdate(float dt);
  void OnTheGroundEnter(float dt);
  void OnTheGroundUpdate(float dt);
  // The foot is still within a unit of the top of the object it last stood on.
  bool IsFootingInReach() const;
  void RememberFooting();

  Vantrel::StateMachine<PusherClass>* GetPlatformSM() const { return platformSM.Get(); }
  // One of the death animations is current.
  bool IsDying() const;
  static bool IsDeathAnimation(std::int32_t index);

  // Fields, in the order and with the start values OnStart gives them.
  std::int32_t driveX = 0;
  std::int32_t driveY = 0;
  std::int32_t walkForce = 400;
  std::int32_t jumpForce = JumpDrive;
  std::uint8_t moving = 0;
  std::uint8_t facingLeft = 0;
  std::uint8_t inAir = 0;
  std::uint8_t jumpRequested = 0;
  std::int32_t jumpCount = 0;
  std::int32_t maxJumps = 1;
  std::int32_t gravityForce = 100;
  std::uint8_t aimingBackwards = 0;
  std::uint8_t thrownByBlast = 0;
  // 1: the sky drifts up and right; it starts rising.
  std::uint8_t skyRising = 1;
  // Contact checks that found no contact since the last one that did,
  // stopping at 30 (the first four restore the held animation): up to two a
  // step, the platform's or the pillar's and the box's.
  std::int32_t animHoldFrames = 5;
  std::int32_t heldAnimation = 0;
  std::uint8_t heldFlip = 0;
  float groundY = 0.0f;
  std::int32_t cameraShakeState = 0;
  float riseThreshold = 0.7f;
  std::uint8_t alive = 1;
  float crushedBoxX = 0.0f;
  std::int32_t pusherDustFrames = 0;
  std::int32_t pusherDustLength = 2;
  std::int32_t boxDustFrames = 0;
  std::int32_t boxDustLength = 2;
  std::uint8_t boxBlasted = 0;
  std::int32_t chainDustFrames = 0;
  std::int32_t chainDustLength = 6;
  std::uint8_t chainBlasted = 0;
  std::int32_t boxLandingHold = 0;
  std::int32_t boxLandingSound = 1;
  std::int32_t vovoSoundHold = 0;
  float vovoSoundVolume = 0.0f;
  Math::Point2D chainPrevPosition;
  Math::Point2D chainPosition;
  // The collision id of the object the pusher last stood on; 0 on static
  // ground or in the air.
  std::int32_t footingId = 0;

 private:
  // The table's start values; groundY is the pusher's own y.
  void ResetFields();
  void MountCompanions();
  void SetUpDustEffects();
  // The update's last stage, run paused or not.
  void RememberChainPosition();
  // A death animation has run to its end and the music has faded out.
  bool IsDeathOver() const;

  Core::SmartPtr<Vantrel::StateMachine<PusherClass>> platformSM;
  // The fields its record carries after the sprite's and the machine's.
  auto OwnFields();
};
