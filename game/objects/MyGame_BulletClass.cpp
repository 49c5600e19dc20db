#include "MyGame_BulletClass.h"

#include <vector>

#include "Core_String.h"
#include "Input_Mouse.h"
#include "Math_Color.h"
#include "MyGame_ContentSlots.h"
#include "MyGame_FindObject.h"
#include "MyGame_MyGame.h"
#include "MyGame_ParticleEffects.h"
#include "MyGame_PillarClass.h"
#include "MyGame_PusherClass.h"
#include "MyGame_SavedFields.h"
#include "MyGame_ShellQueue.h"
#include "MyGame_SoundFXClass.h"
#include "Vantrel_ParticleEmitter.h"
#include "Vantrel_Sound.h"
#include "Vantrel_Text.h"

CORE_REGISTER_CLASS(BulletClass, "BulletClass")

namespace {

using GameObjects::Find;

// The moving objects a shell may ride, in the order they are tried: the
// first one touched wins. Pillars count only as what they are.
struct Carrier {
  const char* name;
  bool pillar;
};
constexpr Carrier Carriers[] = {{"box1", false},      {"pillar", true},       {"pillar2", true}, {"chainPlat", false},
                                {"weightPlat1", false}, {"weightPlat2", false}, {"hinge", false}};

Vantrel::Sprite* FindCarrier(const Carrier& carrier) {
  if (carrier.pillar) return Find<PillarClass>(carrier.name);
  return Find<Vantrel::Sprite>(carrier.name);
}

// A shell's stick tests: wall and floor segments, and the segments of
// another object's shape that hold a shell.
constexpr std::int32_t StaticHoldIds[] = {0, 1};
constexpr std::int32_t ObjectHoldIds[] = {0, 1, 2};

// Destination blend factor codes: one minus source alpha, one.
constexpr int InverseSourceAlpha = 7;
constexpr int One = 1;

// Fields in the order of GameEffects::Recipe.
const GameEffects::Recipe TrailRecipe{
    "shellPSCopy", "shell_air0001.png",
    30, 0.0f, 0.0f,                                                            // particles, emitter angles
    5.0f, 0.9f,                                                                // lifetime, z order
    true, false, 64.0f, InverseSourceAlpha,                                    // recycled, rate, blend
    Math::Color(1.0f, 1.0f, 1.0f, 0.25f), Math::Color(1.0f, 1.0f, 1.0f, 0.0f),  // colours
    0.1f, 0.25f, 0.0f, Vantrel::ParticleSystem::FaceMotion,                    // particle life, spin
    Math::Vector2D(1.0f, 1.0f), Math::Vector2D(1.0f, 1.0f)};                   // scales

const GameEffects::Recipe BlastRecipe{
    "forceField", "Particle_Texture.png",
    1, 0.0f, 360.0f,                                                           // particles, emitter angles
    2.0f, 2.0f,                                                                // lifetime, z order
    false, true, 64.0f, One,                                                   // spent once, rate, blend
    Math::Color(1.0f, 1.0f, 1.0f, 1.0f), Math::Color(0.2f, 0.2f, 0.2f, 0.2f),  // colours
    0.25f, 0.25f, 16.0f, Vantrel::ParticleSystem::SpinAtDrawnSpeed,            // particle life, spin
    Math::Vector2D(0.1f, 0.1f), Math::Vector2D(8.0f, 8.0f)};                   // scales

bool IsTriggered(int button) {
  Input::Mouse* mouse = Input::Mouse::GetInstance();
  return mouse && mouse->IsTriggered(button);
}

Math::Vector2D Between(const Vantrel::GameObject& from, const Vantrel::GameObject& to) {
  return Math::Vector2D(to.GetPositionX() - from.GetPositionX(), to.GetPositionY() - from.GetPositionY());
}

void Restart(const char* soundName) {
  if (Vantrel::Sound* sound = Find<Vantrel::Sound>(soundName)) {
    sound->Stop();
    sound->Play(false);
  }
}

// Any of the user ids answers the query (a static or an object segment hit).
template <std::size_t N, typename Query>
bool AnyId(const std::int32_t (&ids)[N], Query query) {
  for (const std::int32_t id : ids) {
    if (query(id)) return true;
  }
  return false;
}

// The sum of the normals of every segment hit against other objects.
Math::Vector2D SumOfObjectNormals(const Vantrel::CollisionResults& results) {
  Math::Vector2D sum(0.0f, 0.0f);
  const std::int32_t count = results.GetNumberOfCollidedSprites(true);
  for (std::int32_t i = 0; i < count; ++i) {
    const Collision2D::DGEO_C* result = results.GetCollidedSpriteData(i, true).geometry;
    if (!result) continue;
    const std::int32_t hits = result->GetCurrentLineSegmentsNumber();
    for (std::int32_t k = 0; k < hits; ++k) {
      const Collision2D::LNS_C& hit = result->GetLineSegments()[static_cast<std::size_t>(k)];
      for (std::int32_t p = 0; p < hit.numberOfIntersectedPoints; ++p) sum += hit.normal[static_cast<std::size_t>(p)];
    }
  }
  return sum;
}

}  // namespace

BulletClass::BulletClass(const BulletClass& source) : Vantrel::Sprite(source) { PlaceAtArm(); }

BulletClass* BulletClass::BulletClassFromAnimations(const AnimationList& animations) {
  return ENGINE_NEW BulletClass(animations);
}

BulletClass* BulletClass::Clone() const { return ENGINE_NEW BulletClass(*this); }

void BulletClass::OnStart() {
  blastRadius = 110;
  pusherBlastSpeed = 44.0f;
  objectBlastSpeed = 30;
  offScreen = 0;
  leaveQueuePending = 1;
}

void BulletClass::Destroy() {
  LeaveQueue();
  TakeDownUnfinishedNumber();
  Vantrel::Sprite::Destroy();
}

// The counted links go with the shell: two shells a damaged saved game has
// riding each other would otherwise hold each other for ever.
void BulletClass::RemoveFromWorld() {
  LeaveQueue();
  mountedOn = nullptr;
  trail = nullptr;
  Vantrel::Sprite::RemoveFromWorld();
}

void BulletClass::LeaveQueue() {
  if (ShellQueue* queue = Find<ShellQueue>("arm")) queue->RemoveShell(this);
}

Vantrel::ParticleSystem* BulletClass::GetTrail() {
  if (trail && trail->IsDestroyed()) trail = nullptr;
  return trail.Get();
}

Vantrel::GameObject* BulletClass::GetMountedOn() {
  if (mountedOn && mountedOn->IsDestroyed()) mountedOn = nullptr;
  return mountedOn.Get();
}

void BulletClass::DestroyTrail() {
  if (Vantrel::ParticleSystem* live = GetTrail()) live->Destroy();
  trail = nullptr;
}

void BulletClass::Move(const Math::Vector2D& by) { SetPosition(GetPosition() + by); }

void BulletClass::PlayOnce(std::int32_t animation) {
  SetCurrentAnimationIndex(animation, false);
  SetLoop(false);
  SetPlaying(true);
}

// ---- placing and effects ----

void BulletClass::PlaceAtArm() {
  state = Flying;
  // The arm is the object named "arm" that keeps the queue.
  if (const auto* arm = dynamic_cast<const Vantrel::GameObject*>(Find<ShellQueue>("arm"))) {
    SetPosition(arm->GetPosition());
  }
  CreateTrail();
}

// The trail follows the shell while it flies; the flash stays where the
// shell detonated and shows one particle growing from 0.1 to 8 times its
// size in 0.25 s while it fades.
void BulletClass::CreateTrail() {
  Vantrel::ParticleSystem* system = GameEffects::Spawn(TrailRecipe, GetPosition(), ContentSlots::ShellPS);
  if (!system) return;
  trail = system;
  Mount(system);
}

void BulletClass::CreateBlastEffect() { GameEffects::Spawn(BlastRecipe, GetPosition(), ContentSlots::ForceField); }

void BulletClass::CountJuggle() {
  Vantrel::Text* text = Find<Vantrel::Text>("juggleText");
  MyGame* game = MyGame::GetInstance();
  if (!text || !game) return;
  game->juggleCounter += 1;
  text->SetText(Core::ToString(game->juggleCounter));
}

// ---- the update ----

void BulletClass::OnUpdate(float) {
  const MyGame* game = MyGame::GetInstance();
  if (game && game->paused) {
    RemoveAllForces();
    SetVelocity(Math::Vector2D(0.0f, 0.0f));
    Pause();
    return;
  }
  if (!(game && game->timeTrialLevel)) CheckOffScreen();
  UpdateShellState();
  UpdateVisibility();
  UpdateNumberText();
  SetPlaying(true);
}

void BulletClass::CheckOffScreen() {
  if (fired < 1) return;
  if (!offScreen) {
    if (!IsMounted()) {
      const float x = GetPositionX();
      const float y = GetPositionY();
      offScreen = x > PlayRight || x < PlayLeft || y > PlayTop || y < PlayBottom ? 1 : 0;
    } else if (const Vantrel::GameObject* carrier = GetMountedOn()) {
      offScreen = carrier->GetPositionY() < PlayBottom ? 1 : 0;
    }
  }
  if (!offScreen || GetCurrentAnimationIndex() == DetonateAnimation) return;
  // Gone without a blast or a sound: the detonation picture, unseen.
  PlayOnce(DetonateAnimation);
  state = Dissipating;
  SetOpacity(0.0f);
  if (!IsMounted() && !GetMountedOn()) DestroyTrail();
  LeaveQueue();
}

void BulletClass::UpdateShellState() {
  if (state == Flying) {
    const Vantrel::CollisionResults results = GetCollisionResults();
    StickToStaticSurface(results);
    StickToMovingObject(results);
  }
  if (state == Flying) {
    Fly();
    return;
  }
  ShellQueue* queue = Find<ShellQueue>("arm");
  PusherClass* pusher = Find<PusherClass>("pusher");
  if (state == Stuck) {
    UpdateStuck(queue, pusher);
  } else if (state == Detonating) {
    UpdateDetonating(queue, pusher);
  } else if (state == Dissipating) {
    UpdateDissipating();
  }
}

// A record missing for a reported hit leaves the shell flying this step.
void BulletClass::StickToStaticSurface(const Vantrel::CollisionResults& results) {
  if (!AnyId(StaticHoldIds, [&](std::int32_t id) { return results.IsCollidedWithLineSegment(id); })) return;
  const Collision2D::LNS_C* first = results.GetCollidedLineSegmentData(0);
  if (!first) return;
  SetCurrentAnimationIndex(Stuck1Animation, false);
  const Math::Vector2D normal = first->normal[0];
  SetRotationAngle(Math::GetAngleDegrees(normal));
  Move(normal * StaticStickOffset);
  StartNumberText(normal);
  DestroyTrail();
  state = Stuck;
}

void BulletClass::StickToMovingObject(const Vantrel::CollisionResults& results) {
  if (!AnyId(ObjectHoldIds, [&](std::int32_t id) { return results.IsCollidedWithSpriteLineSegment(id); })) return;
  SetCurrentAnimationIndex(Stuck1Animation, false);
  Math::Vector2D normal = SumOfObjectNormals(results);
  normal.Normalize();
  direction.Normalize();
  Move(direction * -MovingBackOff);
  Move(normal * MovingStickOffset);
  SetRotationAngle(Math::GetAngleDegrees(normal));
  StartNumberText(normal);
  for (const Carrier& candidate : Carriers) {
    Vantrel::Sprite* carrier = FindCarrier(candidate);
    if (!carrier || IsMounted() || !results.IsCollidedWithSprite(Core::String(candidate.name), true)) continue;
    carrier->Mount(this);
    mountedOn = carrier;
  }
  DestroyTrail();
  state = Stuck;
}

void BulletClass::Fly() {
  Move(direction * step);
  SetCurrentAnimationIndex(ShotAnimation, false);
}

void BulletClass::StartNumberText(const Math::Vector2D& drift) {
  Vantrel::Text* text = Find<Vantrel::Text>("orbNum_txt");
  if (!text) return;
  const ShellQueue* queue = Find<ShellQueue>("arm");
  const std::int32_t place = queue ? queue->IndexOfShell(this) : -1;
  text->SetText(Core::ToString(place + 1));
  text->SetPosition(GetPositionX(), GetPositionY() - TextDrop);
  text->SetOpacity(0.0f);
  textDrift = drift;
  textState = 1;
}

// ---- stuck ----

void BulletClass::UpdateStuck(ShellQueue* queue, PusherClass* pusher) {
  if (IsTriggered(Input::Mouse::RightButton) && queue && queue->IsFrontShell(this) && !queue->detonatedThisStep &&
      pusher && pusher->alive) {
    queue->detonatedThisStep = 1;
    Detonate(*queue, *pusher);
  }
  if (state == Stuck) ShowQueuePlace(queue);
  if (IsTriggered(Input::Mouse::MiddleButton) && queue && queue->IsFrontShell(this)) Dissipate(*queue);
}

void BulletClass::Detonate(ShellQueue& queue, PusherClass& pusher) {
  if (Vantrel::GameObject* carrier = GetMountedOn(); carrier && IsMounted()) carrier->UnMount(this);
  PlayOnce(DetonateAnimation);
  state = Detonating;
  pusher.cameraShakeState = Vantrel::RandomInt(1, 2);
  CreateBlastEffect();

  toPusher = Between(*this, pusher);
  if (toPusher.Length() < static_cast<float>(blastRadius) && !pusher.jumpRequested) {
    toPusher.Normalize();
    pusher.SetVelocity(toPusher * pusherBlastSpeed);
    pusher.thrownByBlast = 1;
    pusher.inAir = 1;
  }
  BlastBox(pusher);
  BlastChainPlatform(pusher);
  BlastHinge(pusher);
  CancelShellsNearby(queue);
  Restart("detFX");
}

void BulletClass::BlastBox(PusherClass& pusher) {
  Vantrel::Sprite* box = Find<Vantrel::Sprite>("box1");
  if (!box) return;
  toBox = Between(*this, *box);
  const LevelRules::Rules& rules = MyGame::CurrentLevelRules();
  if (!(toBox.Length() < static_cast<float>(blastRadius)) ||
      !(box->GetPositionY() - GetPositionY() < rules.box.blastHeight)) {
    return;
  }
  toBox.Normalize();
  box->SetVelocity(toBox * static_cast<float>(objectBlastSpeed));
  // The blast's direction as a spin rate: a box thrown up and left spins
  // faster than one thrown right.
  box->SetAngularVelocity(Math::GetAngleDegrees(toBox));
  pusher.boxBlasted = 1;
  if (rules.box.countsJuggles) CountJuggle();
}

// Only the shell riding the platform moves it, however far its centre.
void BulletClass::BlastChainPlatform(PusherClass& pusher) {
  Vantrel::Sprite* platform = Find<Vantrel::Sprite>("chainPlat");
  if (!platform) return;
  toChainPlatform = Between(*this, *platform);
  if (GetMountedOn() != platform) return;
  if (SoundFXClass* chainSound = Find<SoundFXClass>("chainFX")) chainSound->Play(false);
  toChainPlatform.Normalize();
  platform->SetVelocity(toChainPlatform * static_cast<float>(objectBlastSpeed));
  pusher.chainBlasted = 1;
}

void BulletClass::BlastHinge(PusherClass& pusher) {
  Vantrel::Sprite* hinge = Find<Vantrel::Sprite>("hinge");
  if (!hinge) return;
  toHinge = Between(*this, *hinge);
  if (GetMountedOn() != hinge) return;
  const float speedBefore = hinge->GetSpeed();
  toHinge.Normalize();
  hinge->SetVelocity(toHinge * static_cast<float>(objectBlastSpeed));
  if (hinge->GetPositionX() < GetPositionX()) pusher.SpawnHingeEffect(speedBefore);
}

// Stuck shells closer than a third of the blast radius (whole units) go
// with the blast, silently, and leave the queue at once.
void BulletClass::CancelShellsNearby(ShellQueue& queue) {
  const std::int32_t tooClose = blastRadius / 3;
  std::vector<BulletClass*> cancelled;
  for (BulletClass* other : queue.liveShells) {
    if (other == this || other->state != Stuck) continue;
    if (static_cast<std::int32_t>(GetPosition().DistanceTo(other->GetPosition())) < tooClose) {
      cancelled.push_back(other);
    }
  }
  for (BulletClass* other : cancelled) {
    other->PlayOnce(DissipateAnimation);
    other->state = Dissipating;
    queue.RemoveShell(other);
  }
}

// The stuck animation names the shell's place in the detonation order.
void BulletClass::ShowQueuePlace(const ShellQueue* queue) {
  struct Look {
    std::int32_t animation;
    std::int32_t frame;  // -1: the animation as it runs
  };
  static constexpr Look Looks[] = {
      {Stuck1Animation, -1}, {Stuck2Animation, 1}, {Stuck3Animation, 3}, {Stuck4Animation, 2}, {Stuck5Animation, -1},
  };
  const std::int32_t place = queue ? queue->IndexOfShell(this) : -1;
  if (place < 0) return;
  const Look& look = Looks[place < 4 ? place : 4];
  if (GetCurrentAnimationIndex() == look.animation) return;
  SetCurrentAnimationIndex(look.animation, false);
  if (look.frame >= 0) SetCurrentFrameIndex(look.frame, false);
}

void BulletClass::Dissipate(ShellQueue& queue) {
  PlayOnce(DissipateAnimation);
  state = Dissipating;
  queue.RemoveShell(this);
  Restart("dissipateFX");
}

// ---- ending ----

void BulletClass::UpdateDetonating(ShellQueue* queue, PusherClass* pusher) {
  if (GetCurrentAnimationIndex() != DetonateAnimation) return;
  const std::int32_t frame = GetCurrentFrameIndex();
  if (frame >= DetonateEndFrame) {
    if (pusher) {
      pusher->thrownByBlast = 0;
      pusher->boxBlasted = 0;
      pusher->chainBlasted = 0;
    }
    mountedOn = nullptr;
    // A frame jump past the queue's exit frame still leaves the queue.
    leaveQueuePending = 0;
    if (queue) queue->RemoveShell(this);
    Destroy();
  } else if (frame >= DetonateLeaveQueueFrame && leaveQueuePending) {
    leaveQueuePending = 0;
    if (queue) queue->RemoveShell(this);
  }
}

void BulletClass::UpdateDissipating() {
  const std::int32_t animation = GetCurrentAnimationIndex();
  const std::int32_t frame = GetCurrentFrameIndex();
  if ((animation == DetonateAnimation && frame >= DetonateEndFrame) ||
      (animation == DissipateAnimation && frame >= DissipateEndFrame)) {
    mountedOn = nullptr;
    Destroy();
  }
}

// ---- looks ----

void BulletClass::UpdateVisibility() {
  const PusherClass* pusher = Find<PusherClass>("pusher");
  if (!pusher) return;
  SetVisible(!(state == Flying && GetPosition().DistanceTo(pusher->GetPosition()) < PusherHideDistance));
}

// The one number text is faded step by step by the updates of the shells
// that started it. A detonation (0.32 s) can end before the fade's twenty
// steps: a shell that goes with its fade unfinished hides the number, which
// would otherwise stand until the next shell sticks, unless a shell still
// queued is fading it too.
void BulletClass::TakeDownUnfinishedNumber() {
  if (textState == 0) return;
  textState = 0;
  if (const ShellQueue* queue = Find<ShellQueue>("arm")) {
    for (const BulletClass* other : queue->liveShells) {
      if (other->textState != 0) return;
    }
  }
  if (Vantrel::Text* text = Find<Vantrel::Text>("orbNum_txt")) text->SetOpacity(0.0f);
}

void BulletClass::UpdateNumberText() {
  if (textState == 0) return;
  Vantrel::Text* text = Find<Vantrel::Text>("orbNum_txt");
  if (!text) return;
  if (textState == 1) {
    text->SetPosition(text->GetPosition() + textDrift * TextDriftPerStep);
    text->SetOpacity(text->GetOpacity() + TextOpacityPerStep);
    if (text->GetOpacity() >= 1.0f) textState = 2;
  } else if (textState == 2) {
    text->SetOpacity(text->GetOpacity() - TextOpacityPerStep);
    if (text->GetOpacity() <= 0.0f) textState = 0;
  }
}

auto BulletClass::OwnFields() {
  return std::tie(fired, direction, step, state, toPusher, blastRadius, pusherBlastSpeed, toBox, toChainPlatform,
                  offScreen, objectBlastSpeed, leaveQueuePending, textDrift, textState, toHinge);
}

void BulletClass::Save(Core::File& file) {
  Vantrel::Sprite::Save(file);
  SavedFields::Save(file, OwnFields());
  file.WriteObject(mountedOn.Get());
  file.WriteObject(trail.Get());
}

void BulletClass::Load(Core::File& file) {
  Vantrel::Sprite::Load(file);
  SavedFields::Load(file, OwnFields());
  SavedFields::Read(file, readMountedOn);
  SavedFields::Read(file, readTrail);
}

void BulletClass::CheckRecordLinks(const Core::File& record) {
  Vantrel::Sprite::CheckRecordLinks(record);
  SavedFields::Keep(record, readMountedOn, mountedOn);
  SavedFields::Keep(record, readTrail, trail);
  if (RidesRoundToItself()) mountedOn = nullptr;
}

// Shells a damaged file has riding one another in a ring would hold each
// other for ever; the other objects a shell rides hold no shell. The links
// of shells the record has not checked yet are still the ones read.
bool BulletClass::RidesRoundToItself() const {
  const Vantrel::GameObject* at = mountedOn.Get();
  for (std::int32_t hops = 0; at && hops < MaxRideChain; ++hops) {
    if (at == this) return true;
    const auto* shell = dynamic_cast<const BulletClass*>(at);
    if (!shell) return false;
    at = shell->mountedOn ? shell->mountedOn.Get() : shell->readMountedOn.object;
  }
  return at != nullptr;
}
