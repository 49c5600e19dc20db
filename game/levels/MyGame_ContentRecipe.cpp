/*
 * Turns content rows into live objects: BuildLayer hands each row to the builder of its kind,
 * which constructs the object and passes it to Place together with a lambda of settings. Place
 * puts the object in its slot and its layer, in an order that lets a failure be undone.
 * BuildJoints has to run after BuildLayer with the same firstSlot, because it finds the bodies to
 * join by reading those slots back. NetworkAllows decides along the way whether collision objects,
 * bodies and joints are made at all. The builders share a few file-wide variables, which hold the
 * allocation count and the test seams.
 */
#include "MyGame_ContentRecipe.h"

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "Collision_DynamicObject.h"
#include "MyGame_ArmClass.h"
#include "MyGame_BulletClass.h"
#include "MyGame_ChainPlatformClass.h"
#include "MyGame_CollectClass.h"
#include "MyGame_ContentSlots.h"
#include "MyGame_HingeClass.h"
#include "MyGame_MouseMenuClass.h"
#include "MyGame_MyLevelFactory.h"
#include "MyGame_PillarClass.h"
#include "MyGame_PusherClass.h"
#include "MyGame_SoundFXClass.h"
#include "MyGame_SwitchClass.h"
#include "MyGame_TrackerClass.h"
#include "MyGame_WeightPlatformClass.h"
#include "Physics_Engine.h"
#include "Physics_GravityForce.h"
#include "Physics_JointHinge.h"
#include "Physics_JointNail.h"
#include "Physics_MassProperties.h"
#include "Vantrel_Game.h"
#include "Vantrel_Layer.h"
#include "Vantrel_ParticleEmitter.h"
#include "Vantrel_ParticleSystem.h"
#include "Vantrel_QelNet.h"
#include "Vantrel_Sound.h"
#include "Vantrel_Sprite.h"
#include "Vantrel_Text.h"

namespace ContentRecipe {
namespace {

long long allocations = 0;
long long failAt = 0;
// Neither this nor callLog is owned here: whoever sets one keeps its target alive until it is
// replaced or set back to null.
NetworkQuestions* networkQuestions = nullptr;
std::vector<std::string>* callLog = nullptr;

// Picks the called member's (or made class's) name out of a call's text.
void LogCall(const char* call) {
  if (!callLog) return;
  const std::string text(call);
  // Cutting at the first parenthesis keeps names inside the arguments out of the search.
  // "ENGINE_NEW Sprite(animations)" gives "Sprite" and "collision->SetZCollision(0)" gives
  // "SetZCollision"; a bare name without separators is kept whole, since npos + 1 wraps to 0.
  const std::string callee = text.substr(0, text.find('('));
  // CALL's comma operator runs this before the call itself, so a call that throws is still the
  // last name in the log.
  callLog->push_back(callee.substr(callee.find_last_of(" .>:") + 1));
}

}  // namespace

// The log names each call from its own text, so it cannot drift from the
// calls the recipe makes.
#define CALL(call) (LogCall(#call), call)

namespace {

// Called before each allocation of the recipe, so a test can make any one
// of them fail.
void Allocating() {
  ++allocations;
  // Compared for equality, so exactly one allocation fails: with failAt 3 the third call throws
  // and a fourth would pass. The count is raised first, which makes n start at 1 and leaves 0 free
  // to mean off.
  if (failAt != 0 && allocations == failAt) throw std::bad_alloc();
}

using Vantrel::Sprite;

Sprite* Construct(Content::SpriteClass spriteClass, const Sprite::AnimationList& animations) {
  using Content::SpriteClass;
  // One count per sprite whichever class is chosen, made before the switch so that a forced
  // failure leaves nothing constructed.
  Allocating();
  switch (spriteClass) {
    case SpriteClass::Sprite: return CALL(ENGINE_NEW Sprite(animations));
    case SpriteClass::Arm: return CALL(ArmClass::ArmClassFromAnimations(animations));
    case SpriteClass::Pusher: return CALL(PusherClass::PusherClassFromAnimations(animations));
    case SpriteClass::Bullet: return CALL(BulletClass::BulletClassFromAnimations(animations));
    case SpriteClass::Collect: return CALL(CollectClass::CollectClassFromAnimations(animations));
    case SpriteClass::Tracker: return CALL(TrackerClass::TrackerClassFromAnimations(animations));
    case SpriteClass::Pillar: return CALL(PillarClass::PillarClassFromAnimations(animations));
    case SpriteClass::Switch: return CALL(SwitchClass::SwitchClassFromAnimations(animations));
    case SpriteClass::ChainPlatform: return CALL(ChainPlatformClass::ChainPlatformClassFromAnimations(animations));
    case SpriteClass::Hinge: return CALL(HingeClass::HingeClassFromAnimations(animations));
    case SpriteClass::WeightPlatform: return CALL(WeightPlatformClass::WeightPlatformClassFromAnimations(animations));
    case SpriteClass::MouseMenu: return CALL(MouseMenuClass::MouseMenuClassFromAnimations(animations));
  }
  return nullptr;
}

// Builds the sheets in row order, because the row's animationIndex later selects one by its place
// in this list.
Sprite::AnimationList MakeAnimations(const Content::SpriteRow& row) {
  Sprite::AnimationList animations;
  std::vector<float> durations;
  for (int i = 0; i < row.animationCount; ++i) {
    const Content::Animation& animation = row.animations[i];
    // Spreads the runs into one duration per frame: the door-light flicker's runs of 1, 5, 1, 1
    // and 1 frames give nine values for its 3 x 3 sheet. A run with count 0 adds nothing.
    for (const Content::FrameRun& run : animation.runs)
      for (int f = 0; f < run.count; ++f) durations.push_back(run.seconds);
    const Core::String name(animation.name);
    Allocating();
    // The handle owns the sheet at once, so if a later one throws, those already in the list are
    // released with it.
    Core::SmartPtr<Vantrel::SpriteAnimation> made(CALL(ENGINE_NEW Vantrel::SpriteAnimation(
        Vantrel::Game::GetDirectory() + "\\Resources\\Animations\\" + name + ".png", animation.columns,
        animation.rows, durations)));
    CALL(made->SetName(name));
    animations.push_back(made);
    // The vector is reused for the next sheet; without this a second animation would start with
    // the first one's durations.
    durations.clear();
  }
  return animations;
}

void AddCollisionObject(MyLevelFactory& factory, Vantrel::Layer& layer, Sprite& sprite,
                        const Content::SpriteRow& row) {
  // The collision engine owns the object once it is registered; until then
  // (or if the layer refuses it) it is ours.
  Allocating();
  std::unique_ptr<Collision2D::DynamicObject> collision(CALL(ENGINE_NEW Collision2D::DynamicObject()));
  // row.actor picks the shape from the factory here, and BuildSprite gives the sprite the same
  // number as its actor index; the two have to agree.
  CALL(collision->AddCollisionData(factory.collisionActors[row.actor], 0, 0));
  CALL(collision->SetCollisionType(row.geometry ? 1 : 0));
  CALL(collision->SetCollisionThickness(row.thickness));
  CALL(collision->SetBoundingRectangleCheckingTileMap(true));
  CALL(collision->SetZCollision(0));
  CALL(collision->SetCanCollid(0, 1));
  CALL(collision->SetUpdateOnIdle(row.testedWhenIdle));
  // A non-zero result means the object was accepted, and only then does the unique_ptr let go. On
  // 0, or on an exception, it deletes the object itself.
  if (CALL(sprite.AddCollision(collision.get(), layer.GetCollisionLayerIndex())) != 0) collision.release();
}

// Gives the sprite its mass, an optional gravity force and a standing start. The same centre goes
// to the sprite and to the mass properties, so the two agree on the point the body turns about.
void AddBody(Sprite& sprite, const Content::Body& body) {
  const Math::Point2D center(body.centerX, body.centerY);
  CALL(sprite.SetCenter(center));
  Physics2D::MassProperties mass(body.mass, body.inertia, center);
  CALL(sprite.AddPhysicalProperties(&mass, 0));
  // A body with gravity 0 gets no force object, and so adds nothing to the allocation count
  // either.
  if (body.gravity != 0.0f) {
    Allocating();
    // Straight down, as y grows upward; body.gravity supplies the strength.
    Core::SmartPtr<Physics2D::GravityForce> gravity(
        CALL(ENGINE_NEW Physics2D::GravityForce(Math::Vector2D(0.0f, -1.0f), body.gravity)));
    CALL(sprite.AddForce(gravity.Get()));
  }
  CALL(sprite.SetVelocity(Math::Vector2D(0.0f, 0.0f)));
  CALL(sprite.SetAngularVelocity(0.0f));
}

// The object is held until its layer takes it; on the way out of an
// exception its slot goes back to null before the handle releases it.
template <typename Object, typename Configure>
void Place(Vantrel::Layer& layer, int slot, Object* made, Configure&& configure) {
  // First statement of all, so that the raw pointer is already held when the slot write or a
  // setting throws.
  Core::SmartPtr<Object> object(made);
  CALL(ContentSlots::Write(slot, object.Get()));
  try {
    configure(*object);
    CALL(layer.AddGameObject(object.Get(), false, nullptr));
  } catch (...) {
    // This write and the final one bypass CALL, so the log shows a single Write per object, on
    // success and on failure alike.
    ContentSlots::Write(slot, nullptr);
    // BuildLayer does not catch this: rows before the failing one stay built in their layer and
    // slots, and the rows after it are not reached.
    throw;
  }
  // Now named and listed in its layer, which is how a read recognises it.
  ContentSlots::Write(slot, object.Get());
}

void BuildSprite(MyLevelFactory& factory, Vantrel::Layer& layer, const Content::SpriteRow& row, bool hud,
                 int slot) {
  // The sheets and the sprite are both made before Place touches the slot, so a failure in either
  // leaves the slot as it was.
  const Sprite::AnimationList animations = MakeAnimations(row);
  Place(layer, slot, Construct(row.spriteClass, animations), [&](Sprite& sprite) {
    // The row's own flag is tested first, so a sprite that does not collide never asks the network
    // question here.
    if (row.collides && NetworkAllows()) AddCollisionObject(factory, layer, sprite, row);
    CALL(sprite.SetName(row.name));
    CALL(sprite.SetCollisionActorIndex(row.actor));
    CALL(sprite.SetOpacity(row.opacity));
    CALL(sprite.SetPlaying(row.playing));
    CALL(sprite.SetPosition(row.x, row.y));
    CALL(sprite.SetCurrentAnimationIndex(row.animationIndex, false));
    CALL(sprite.SetCurrentFrameIndex(0, false));
    CALL(sprite.SetLoop(row.loop));
    CALL(sprite.SetAnimationSpeed(1.0f));
    CALL(sprite.SetFlipHorizontal(false));
    CALL(sprite.SetFlipVertical(false));
    CALL(sprite.SetLifeTime(0.0f));
    CALL(sprite.SetVisible(row.visible));
    CALL(sprite.SetRotationAngle(row.rotation));
    CALL(sprite.SetScale(row.scaleX, row.scaleY));
    CALL(sprite.SetCenter(Math::Point2D(0.0f, 0.0f)));
    CALL(sprite.SetZOrder(row.z));
    if (hud) CALL(sprite.SetHUDObject(true));
    // Has to follow the SetCenter above: AddBody sets the body's own centre, and the reset to (0,
    // 0) would wipe it out if it came later.
    if (row.body && NetworkAllows()) AddBody(sprite, *row.body);
  });
}

// The font's folder and its files share one name, so "EndFont" becomes
// "\Resources\Fonts\EndFont\EndFont", with no extension added.
void BuildText(Vantrel::Layer& layer, const Content::TextRow& row, bool hud, int slot) {
  const Core::String font(row.font);
  Allocating();
  Place(layer, slot,
        CALL(ENGINE_NEW Vantrel::Text(row.text,
                                      Vantrel::Game::GetDirectory() + "\\Resources\\Fonts\\" + font + "\\" + font)),
        [&](Vantrel::Text& text) {
          CALL(text.SetName(row.name));
          CALL(text.SetPosition(row.x, row.y));
          CALL(text.SetLifeTime(0.0f));
          CALL(text.SetVisible(true));
          CALL(text.SetRotationAngle(0.0f));
          CALL(text.SetScale(row.scaleX, row.scaleY));
          CALL(text.SetCenter(Math::Point2D(0.0f, 0.0f)));
          CALL(text.SetOpacity(1.0f));
          CALL(text.SetZOrder(row.z));
          if (hud) CALL(text.SetHUDObject(true));
        });
}

// Built silent: the object holds its buffer, and only a script's Play makes
// a source.
void BuildSound(Vantrel::Layer& layer, const Content::SoundRow& row, int slot) {
  // Unlike animation names, row.file carries its own extension, as in "lightFlicker1.wav".
  const Core::String path = Vantrel::Game::GetDirectory() + "\\Resources\\Sounds\\" + row.file;
  Allocating();
  // Both branches take the same arguments and differ only in the class made; any value other than
  // SoundFX gives a plain Sound.
  Vantrel::Sound* made =
      row.soundClass == Content::SoundClass::SoundFX
          ? CALL(SoundFXClass::SoundFXClassFromFile(path, row.mode, row.intensity, row.looping, row.split,
                                                    row.forceStatic))
          : CALL(Vantrel::Sound::SoundFromFile(path, row.mode, row.intensity, row.looping, row.split, row.forceStatic));
  Place(layer, slot, made, [&](Vantrel::Sound& sound) {
    CALL(sound.SetName(row.name));
    CALL(sound.SetPosition(row.x, row.y));
    CALL(sound.SetVolume(row.volume));
    CALL(sound.SetPitch(row.pitch));
    CALL(sound.SetLifeTime(0.0f));
  });
}

Math::Color ToColor(const Content::Rgba& c) { return Math::Color(c.r, c.g, c.b, c.a); }
Math::Vector2D ToVector(const Content::Pair& p) { return Math::Vector2D(p.x, p.y); }

// A line length of 0 selects the point emitter. Any other value gives a line from (0, 0) to
// (lineLength, 0), and the row's two angles are then not used.
Vantrel::ParticleEmitter* MakeEmitter(const Content::ParticleRow& row) {
  Allocating();
  if (row.lineLength != 0.0f)
    return CALL(ENGINE_NEW Vantrel::LineEmitter(Math::Point2D(0.0f, 0.0f), Math::Point2D(row.lineLength, 0.0f)));
  auto* point = CALL(ENGINE_NEW Vantrel::PointEmitter(Math::Point2D(0.0f, 0.0f)));
  // The angles are copied as the row gives them, without sorting, so the row decides which one is
  // the minimum.
  point->minimumAngle = row.firstAngle;
  point->maximumAngle = row.secondAngle;
  return point;
}

// The warm-up runs last, so its particles come from the final place and
// settings, and before the layer takes the system.
void BuildParticles(Vantrel::Layer& layer, const Content::ParticleRow& row, int slot) {
  // Held outside Place so the emitter lasts through the whole configuration and is released if
  // making the system throws.
  Core::SmartPtr<Vantrel::ParticleEmitter> emitter(MakeEmitter(row));
  // The second count for this row, after the one in MakeEmitter: a particle system takes two
  // numbers in FailAllocation's sequence.
  Allocating();
  Place(layer, slot,
        CALL(Vantrel::ParticleSystem::ParticleSystemFromTexture(
            Vantrel::Game::GetDirectory() + "\\Resources\\ParticleSystems\\" + row.texture, row.maxParticles,
            256.0f, ToVector(row.gravity))),
        [&](Vantrel::ParticleSystem& system) {
          CALL(system.SetEmitter(emitter.Get()));
          CALL(system.SetName(row.name));
          CALL(system.SetLifeTime(0.0f));
          CALL(system.SetZOrder(row.z));
          CALL(system.SetPosition(row.x, row.y));
          CALL(system.SetRotationAngle(0.0f));
          CALL(system.SetScale(1.0f, 1.0f));
          CALL(system.SetCenter(Math::Point2D(0.0f, 0.0f)));
          CALL(system.SetVisible(true));
          CALL(system.SetRecycleParticles(row.recycle));
          // Only a system that does not recycle is told to destroy itself; for a recycling one the
          // setting is left as the class has it.
          if (!row.recycle) CALL(system.SetDestroyIfNotRecycling(true));
          CALL(system.SetEmissionRate(row.emissionRate[0], row.emissionRate[1]));
          CALL(system.SetParticleStartingColor(ToColor(row.startingColor[0]), ToColor(row.startingColor[1])));
          CALL(system.SetParticleEndingColor(ToColor(row.endingColor[0]), ToColor(row.endingColor[1])));
          CALL(system.SetParticleLifeTime(row.lifeTime[0], row.lifeTime[1]));
          CALL(system.SetParticleSpeed(row.speed[0], row.speed[1]));
          // Without a rotation speed in the row the call is skipped, rather than made with zeros,
          // and the system keeps its own setting.
          if (row.hasRotationSpeed) CALL(system.SetParticleRotationSpeed(row.rotationSpeed[0], row.rotationSpeed[1]));
          CALL(system.SetParticleDirection(row.direction));
          CALL(system.SetParticleStartingScale(ToVector(row.startingScale[0]), ToVector(row.startingScale[1])));
          CALL(system.SetParticleEndingScale(ToVector(row.endingScale[0]), ToVector(row.endingScale[1])));
          CALL(system.SetSrcBlendFactor(6));
          CALL(system.SetDstBlendFactor(row.destinationBlend));
          CALL(system.SetUseLocalCoordinates(false));
          CALL(system.WarmUp(row.warmUp));
        });
}

// Joint rows name objects by their position in the layer table: with firstSlot 40, index 8 reads
// slot 48. A negative index means no object on that side, and an empty slot gives the same 0.
int PhysicsIdOf(const Content::RowRef& row, int firstSlot) {
  if (row.index < 0) return 0;
  const Vantrel::GameObject* object = ContentSlots::Read(firstSlot + row.index);
  return object ? object->GetPhysicsId() : 0;
}

// The engine holds what it accepts; a joint it refuses (neither side a body)
// goes with the handle.
void BuildJoint(Physics2D::PhysicsEngine& physics, const Content::JointRow& row, int firstSlot) {
  const Math::Point2D anchor(row.anchorX, row.anchorY);
  Allocating();
  // The cast gives the conditional a common type, as the two joint classes are not pointers to
  // each other. angleLimit matters to the hinge alone. Joints are made without CALL, so they do
  // not appear in the call log, though they do count as allocations.
  Core::SmartPtr<Physics2D::Joint> joint(
      row.kind == Content::JointKind::Hinge
          ? static_cast<Physics2D::Joint*>(ENGINE_NEW Physics2D::JointHinge(anchor, row.angleLimit, row.factor))
          : ENGINE_NEW Physics2D::JointNail(anchor, row.factor));
  physics.AddJoint(PhysicsIdOf(row.body, firstSlot), PhysicsIdOf(row.second, firstSlot), joint.Get());
}

}  // namespace

// With no replacement questions set, a missing game or network engine counts as not being in a
// network game, so the answer is true.
bool NetworkAllows() {
  if (networkQuestions) return !networkQuestions->IsNetworkGame() || networkQuestions->IsServer();
  Vantrel::Game* game = Vantrel::Game::GetInstance();
  Vantrel::QelNet* network = game ? game->GetNetworkEngine() : nullptr;
  if (!network || !network->IsNetworkGame()) return true;
  return network->IsServer();
}

void SetNetworkQuestions(NetworkQuestions* questions) { networkQuestions = questions; }

void SetCallLog(std::vector<std::string>* log) { callLog = log; }

// Restarts the count as well, so n is relative to this call and Allocations() starts again from 0.
void FailAllocation(long long n) {
  allocations = 0;
  failAt = n;
}

// Counts attempts, including the one made to fail. A sprite with eleven animations adds twelve,
// plus one each for a collision object and a gravity force.
long long Allocations() { return allocations; }

void BuildLayer(MyLevelFactory& factory, Vantrel::Layer& layer, const Content::LayerTable& table, int firstSlot) {
  for (int i = 0; i < table.count; ++i) {
    const Content::LayerRow& row = table.rows[i];
    // The slot follows the row's position, even past a row that builds nothing, which keeps the
    // indexes in joint rows valid. A row should set just one kind: two would write the same slot,
    // and the later would replace the earlier.
    const int slot = firstSlot + i;
    if (row.sprite) BuildSprite(factory, layer, *row.sprite, table.hud, slot);
    if (row.text) BuildText(layer, *row.text, table.hud, slot);
    // Sounds and particle systems are not told about table.hud; the flag reaches only sprites and
    // texts.
    if (row.sound) BuildSound(layer, *row.sound, slot);
    if (row.particle) BuildParticles(layer, *row.particle, slot);
  }
}

void BuildJoints(const Content::LayerTable* table, int firstSlot) {
  // The network question stands first so that it is asked even when the table is null or has no
  // joints.
  if (!NetworkAllows() || !table || table->jointCount == 0) return;
  Vantrel::Game* game = Vantrel::Game::GetInstance();
  Physics2D::PhysicsEngine* physics = game ? game->GetPhysicsEngine() : nullptr;
  // Without a physics engine the joints are skipped silently and the objects stay as built.
  if (!physics) return;
  for (int j = 0; j < table->jointCount; ++j) BuildJoint(*physics, table->joints[j], firstSlot);
}

}  // namespace ContentRecipe
