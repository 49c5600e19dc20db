/*
 * Runs a pool of particles and writes particle i of the list to draw record i. Each update turns
 * the emission rate into a whole number of births, hands them to dead records in list order, moves
 * the live ones and fills the draw records. The settings hold the random ranges together with the
 * counters that carry from one update to the next. All random draws share one generator, so their
 * order is part of the behaviour. Saving and loading must walk the same fields in the same order.
 */
#include "Vantrel_ParticleSystem.h"

#include <cmath>

#include "Core_File.h"
#include "Math_Angles.h"
#include "Vantrel_FileFields.h"
#include "Vantrel_ManagedObjects.h"

namespace Vantrel {
namespace {

using Math::DegreesToRadians;
using Math::RadiansToDegrees;
// One particle as WriteParticle lays it out: two colours, five pairs, four floats and the alive
// byte, 32 + 40 + 16 + 1 = 89. A field added there must be counted here, or Load's size check no
// longer fits the record.
constexpr int ParticleFileBytes = 89;
// Gravity, previous position, four colours, four scales, the emitter's null
// reference, direction, two counts, nine floats, three flags: what a record
// holds after its particles at the least.
constexpr int SettingsFileBytes = 8 + 8 + 64 + 32 + 1 + 4 + 8 + 36 + 3;

// (x, y) turned about the origin by `degrees`, as length and angle.
Math::Vector2D TurnPolar(float x, float y, float degrees) {
  const float length = std::sqrt(x * x + y * y);
  // (3, 4) turned by 90 has length 5 and angle 53.13 + 90 = 143.13 degrees, giving (-4, 3).
  const float angle = std::atan2(y, x) + degrees * DegreesToRadians;
  return Math::Vector2D(length * std::cos(angle), length * std::sin(angle));
}

void ReadColor(Core::File& file, Math::Color& c) {
  // Pointers, because an initializer list holds const copies and the read must reach the colour
  // itself.
  for (float* v : {&c.r, &c.g, &c.b, &c.a}) file.ReadValue(*v);
}
template <typename V>
void WritePair(Core::File& file, const V& v) {
  file.WriteValue(v.x);
  file.WriteValue(v.y);
}
template <typename V>
void ReadPair(Core::File& file, V& v) {
  file.ReadValue(v.x);
  file.ReadValue(v.y);
}

void WriteParticle(Core::File& file, const ParticleSystem::Particle& p) {
  WriteColor(file, p.startingColor);
  WriteColor(file, p.endingColor);
  WritePair(file, p.position);
  WritePair(file, p.startPosition);
  WritePair(file, p.velocity);
  WritePair(file, p.startingScale);
  WritePair(file, p.endingScale);
  for (const float v : {p.rotation, p.rotationSpeed, p.lifetime, p.age}) file.WriteValue(v);
  file.WriteValue(p.alive);
}

// Nothing in the file names the fields, so this order and WriteParticle's change together.
void ReadParticle(Core::File& file, ParticleSystem::Particle& p) {
  ReadColor(file, p.startingColor);
  ReadColor(file, p.endingColor);
  ReadPair(file, p.position);
  ReadPair(file, p.startPosition);
  ReadPair(file, p.velocity);
  ReadPair(file, p.startingScale);
  ReadPair(file, p.endingScale);
  for (float* v : {&p.rotation, &p.rotationSpeed, &p.lifetime, &p.age}) file.ReadValue(*v);
  file.ReadValue(p.alive);
}

// The settings around the emitter reference, split where it sits in the record.
void WriteSettingsHead(Core::File& file, const ParticleSystem::Settings& s) {
  WritePair(file, s.gravity);
  WritePair(file, s.previousPosition);
  for (const Math::Color& c : {s.startingColor[0], s.startingColor[1], s.endingColor[0], s.endingColor[1]}) {
    WriteColor(file, c);
  }
  for (const Math::Vector2D& v : {s.startingScale[0], s.startingScale[1], s.endingScale[0], s.endingScale[1]}) {
    WritePair(file, v);
  }
}

void ReadSettingsHead(Core::File& file, ParticleSystem::Settings& s) {
  ReadPair(file, s.gravity);
  ReadPair(file, s.previousPosition);
  for (Math::Color* c : {&s.startingColor[0], &s.startingColor[1], &s.endingColor[0], &s.endingColor[1]}) {
    ReadColor(file, *c);
  }
  for (Math::Vector2D* v : {&s.startingScale[0], &s.startingScale[1], &s.endingScale[0], &s.endingScale[1]}) {
    ReadPair(file, *v);
  }
}

// The counters and the emission fraction are saved too, so a loaded system carries on in mid-run.
void WriteSettingsTail(Core::File& file, const ParticleSystem::Settings& s) {
  file.WriteValue(s.particleDirection);
  file.WriteValue(s.deadCount);
  file.WriteValue(s.emittedCount);
  for (const float v : {s.lifetime[0], s.lifetime[1], s.rotationSpeed[0], s.rotationSpeed[1], s.speed[0], s.speed[1],
                        s.emissionRate[0], s.emissionRate[1], s.emissionFraction}) {
    file.WriteValue(v);
  }
  file.WriteValue(s.recycleParticles);
  file.WriteValue(s.destroyIfNotRecycling);
  file.WriteValue(s.firstUpdate);
}

void ReadSettingsTail(Core::File& file, ParticleSystem::Settings& s) {
  file.ReadValue(s.particleDirection);
  file.ReadValue(s.deadCount);
  file.ReadValue(s.emittedCount);
  for (float* v : {&s.lifetime[0], &s.lifetime[1], &s.rotationSpeed[0], &s.rotationSpeed[1], &s.speed[0],
                   &s.speed[1], &s.emissionRate[0], &s.emissionRate[1], &s.emissionFraction}) {
    file.ReadValue(*v);
  }
  file.ReadValue(s.recycleParticles);
  file.ReadValue(s.destroyIfNotRecycling);
  file.ReadValue(s.firstUpdate);
}

}  // namespace

CORE_REGISTER_CLASS(ParticleSystem, "Vantrel::ParticleSystem")

ParticleSystem::ParticleSystem() = default;

// The list is sized from GetMaxParticles(), not from the argument, because that is the bound used
// for the draw records.
ParticleSystem::ParticleSystem(const Core::String& texturePath, int maxParticles, float boundsSize,
                               const Math::Vector2D& gravity)
    : ParticleSystemBase(texturePath, maxParticles, boundsSize),
      particles(GetMaxParticles()),
      emitter(ENGINE_NEW PointEmitter(Math::Point2D(0.0f, 0.0f))) {
  emitter->AddHolder(*this);
  const Math::Color white(1.0f, 1.0f, 1.0f, 1.0f);
  const Math::Vector2D one(1.0f, 1.0f);
  // With the lifetime of 1 set below, a pool of 200 emits 200 a second that live one second each,
  // which keeps about the whole pool in use.
  const float rate = static_cast<float>(GetMaxParticles());
  settings.gravity = gravity;
  settings.recycleParticles = 1;
  settings.destroyIfNotRecycling = 1;
  SetParticleStartingColor(white, white);
  SetParticleEndingColor(white, white);
  SetParticleStartingScale(one, one);
  SetParticleEndingScale(one, one);
  SetParticleLifeTime(1.0f, 1.0f);
  SetEmissionRate(rate, rate);
  // Comes last, because Refill draws from the ranges set above and asks the emitter.
  Reset();
}

ParticleSystem* ParticleSystem::ParticleSystemFromTexture(const Core::String& texturePath, int maxParticles,
                                                          float boundsSize, const Math::Vector2D& gravity) {
  return ENGINE_NEW ParticleSystem(texturePath, maxParticles, boundsSize, gravity);
}

// The copy takes over live particles, counters and carry as they stand, but gets an emitter of its
// own. That clone starts without holders, so the body notes this system.
ParticleSystem::ParticleSystem(const ParticleSystem& source)
    : ParticleSystemBase(source),
      particles(source.particles),
      settings(source.settings),
      emitter(source.emitter ? source.emitter->Clone() : nullptr) {
  if (emitter) emitter->AddHolder(*this);
}

// The emitter keeps plain pointers to its holders and may outlive this system, so the note must be
// taken back.
ParticleSystem::~ParticleSystem() { HoldEmitter(nullptr); }

// Null is accepted and leaves the system without an emitter. A refused emitter changes nothing:
// the present one stays.
bool ParticleSystem::SetEmitter(ParticleEmitter* newEmitter) {
  if (newEmitter && CheckEmitterLink(*this, *newEmitter).refusal) return false;
  HoldEmitter(newEmitter);
  return true;
}

void ParticleSystem::HoldEmitter(ParticleEmitter* newEmitter) {
  if (newEmitter == emitter.Get()) return;
  if (newEmitter) newEmitter->AddHolder(*this);
  // The old emitter is told while the pointer still leads to it; the assignment below may release
  // its last reference.
  if (emitter) emitter->RemoveHolder(*this);
  emitter = newEmitter;
}

// The force field, derived from this class, answers to the same script table.
int ParticleSystem::VovoToLua(lua_State* L) { return PushToLua(L, "ParticleSystem"); }

ParticleSystem* ParticleSystem::Clone() const { return ENGINE_NEW ParticleSystem(*this); }

std::size_t ParticleSystem::HeldBytes() const {
  return ParticleSystemBase::HeldBytes() + std::size_t{GetMaxParticles()} * sizeof(Particle);
}

Engine::Particle* ParticleSystem::DrawRecord(std::size_t index) const {
  Engine::Particle* records = GetDrawRecords();
  return records && index < GetMaxParticles() ? records + index : nullptr;
}

// Draws one rate for the step, returns the whole births due and keeps the fraction. At 30 a second
// and dt = 1/60, b is 0.5: no birth, carry 0.5. The next call reaches 1.0: one birth, carry 0.
// Without the carry such a rate would emit nothing.
std::uint32_t ParticleSystem::TakeEmissionCount(float dt) {
  const float rate = RandomFloat(settings.emissionRate[0], settings.emissionRate[1]);
  const float b = rate * dt + settings.emissionFraction;
  const float whole = std::floor(b);
  settings.emissionFraction = b - whole;
  // A non-finite carry would poison every later update: start afresh.
  if (!std::isfinite(settings.emissionFraction)) settings.emissionFraction = 0.0f;
  // Clamped while still a float: a huge or NaN count must not reach the
  // integer conversion.
  const float pool = static_cast<float>(particles.size());
  // Negated so that NaN also gives 0. Infinity passes and is cut to the pool size. Births above
  // the pool size are dropped, not carried over.
  if (!(whole > 0.0f)) return 0;
  return static_cast<std::uint32_t>(whole < pool ? whole : pool);
}

void ParticleSystem::Update(float dt) {
  // Stands before the early exit, so the rate's random draw happens even on an update that emits
  // nothing.
  std::uint32_t toEmit = TakeEmissionCount(dt);
  const std::uint32_t n = static_cast<std::uint32_t>(particles.size());
  if (settings.recycleParticles) {
    settings.emittedCount = 0;
    settings.deadCount = 0;
  } else if (settings.emittedCount >= n) {
    toEmit = 0;
    if (settings.destroyIfNotRecycling && settings.deadCount >= n) {
      Destroy();
      return;
    }
  }
  // Runs before any birth, so a script's Update has run by the time Emit asks it for a position.
  if (emitter) emitter->Update(dt);

  const Math::Point2D p = GetPosition();
  // Makes the first displacement zero, so a system moved after Reset does not fling its first
  // particles by that jump.
  if (settings.firstUpdate) {
    settings.previousPosition = p;
    settings.firstUpdate = 0;
  }
  // The system's displacement since the last update, in units per update.
  const Math::Vector2D delta(p.x - settings.previousPosition.x, p.y - settings.previousPosition.y);
  settings.previousPosition = p;

  // Taken once for the whole loop: nothing in it changes the draw records.
  Engine::Particle* const records = GetDrawRecords();
  const std::size_t recordCount = records ? GetMaxParticles() : 0;
  // A newborn is advanced in the same pass, so it is first drawn one step old. A record that dies
  // here can be reborn at the next update at the earliest.
  for (std::size_t i = 0; i < particles.size(); ++i) {
    Particle& particle = particles[i];
    if (!particle.alive && toEmit > 0) {
      Emit(particle, dt, p, delta);
      --toEmit;
    }
    if (particle.alive) Advance(particle, dt);
    if (i < recordCount) Draw(particle, records[i]);
  }
  GameObject::Update(dt);
}

// Age and rotation carry over from the record's last life.
void ParticleSystem::Emit(Particle& particle, float dt, const Math::Point2D& p, const Math::Vector2D& delta) {
  if (emitter) emitter->GetPositionAndDirection(dt, particle.startPosition, particle.velocity);
  const Math::Vector2D direction = particle.velocity;
  // Local particles stay in the system's own frame, so neither its rotation nor its movement is
  // applied.
  if (GetUseLocalCoordinates()) {
    particle.velocity = RandomFloat(settings.speed[0], settings.speed[1]) * direction;
  } else {
    const float angle = GetRotationAngle();
    // Turned first, then shifted: with the system at (10, 0) and an angle of 90, a start of (5, 0)
    // becomes (0, 5), then (10, 5). The direction is turned but not shifted.
    const Math::Vector2D start = TurnPolar(particle.startPosition.x, particle.startPosition.y, angle);
    particle.startPosition = Math::Point2D(start.x + p.x, start.y + p.y);
    const Math::Vector2D turned = TurnPolar(direction.x, direction.y, angle);
    // The system's displacement since its last update is added to a velocity
    // per second: the units differ, and the trails' look is tuned to this sum.
    particle.velocity = RandomFloat(settings.speed[0], settings.speed[1]) * turned + delta;
  }
  particle.lifetime = RandomFloat(settings.lifetime[0], settings.lifetime[1]);
  particle.startingScale = RandomPoint(settings.startingScale[0], settings.startingScale[1]);
  particle.endingScale = RandomPoint(settings.endingScale[0], settings.endingScale[1]);
  particle.startingColor = RandomColor(settings.startingColor[0], settings.startingColor[1]);
  particle.endingColor = RandomColor(settings.endingColor[0], settings.endingColor[1]);
  particle.alive = 1;
  // This extra draw happens in this mode alone, so switching the mode shifts every later draw from
  // the generator.
  if (settings.particleDirection == SpinAtDrawnSpeed) {
    particle.rotationSpeed = RandomFloat(settings.rotationSpeed[0], settings.rotationSpeed[1]);
  }
  ++settings.emittedCount;
}

void ParticleSystem::Advance(Particle& particle, float dt) {
  particle.age += dt;
  // An age equal to the lifetime still draws.
  if (particle.age > particle.lifetime) {
    particle.alive = 0;
    // Emit does not reset the age, so it goes back to 0 here for the record's next life.
    particle.age = 0.0f;
    particle.startingScale = Math::Vector2D();
    particle.endingScale = Math::Vector2D();
    ++settings.deadCount;
    return;
  }
  const float age = particle.age;
  const Math::Vector2D& g = settings.gravity;
  // Computed from the start point each time, so rounding does not pile up over the steps. With
  // start 0, velocity 100, gravity -50 and age 2: 0 + 200 - 100 = 100. Gravity is read from the
  // settings, so a change also bends the paths of particles already in flight.
  particle.position.x = particle.startPosition.x + particle.velocity.x * age + 0.5f * g.x * age * age;
  particle.position.y = particle.startPosition.y + particle.velocity.y * age + 0.5f * g.y * age * age;
  if (settings.particleDirection == FaceMotion) {
    // The velocity at this age; the stored one stays as it was at birth, which the position
    // formula needs.
    const float vx = particle.velocity.x + g.x * age;
    const float vy = particle.velocity.y + g.y * age;
    particle.rotation = std::atan2(vy, vx) * RadiansToDegrees;
  } else {
    // Per update, not per second.
    particle.rotation += particle.rotationSpeed;
  }
}

void ParticleSystem::Draw(const Particle& particle, Engine::Particle& record) {
  if (!particle.alive) {
    // Scale 0 hides the dead particle; the record's other fields keep their last values.
    record.scaleX = 0.0f;
    record.scaleY = 0.0f;
    return;
  }
  // A lifetime of 0 or less has nothing to interpolate over: the start values.
  const float t = particle.lifetime > 0.0f ? particle.age / particle.lifetime : 0.0f;
  const Math::Color& c0 = particle.startingColor;
  const Math::Color& c1 = particle.endingColor;
  record.x = particle.position.x;
  record.y = particle.position.y;
  record.z = 0.0f;
  // Advance has retired any age past the lifetime, so t does not exceed 1. From scale 1 to 3 at
  // age 0.5 of 2, t is 0.25 and the scale 1.5.
  record.scaleX = particle.startingScale.x + (particle.endingScale.x - particle.startingScale.x) * t;
  record.scaleY = particle.startingScale.y + (particle.endingScale.y - particle.startingScale.y) * t;
  record.rotation = particle.rotation;
  record.r = c0.r + (c1.r - c0.r) * t;
  record.g = c0.g + (c1.g - c0.g) * t;
  record.b = c0.b + (c1.b - c0.b) * t;
  record.a = c0.a + (c1.a - c0.a) * t;
}

// A hundred updates per second of warm-up, fraction dropped: 2.5 gives 250, 0.005 gives 0. Zero,
// negative and NaN durations give 0.
std::int64_t ParticleSystem::CountWarmUpUpdates(float seconds) {
  if (!(seconds > 0.0f)) return 0;
  // Clamped in float: a huge duration must not overflow the conversion.
  const float steps = std::trunc(seconds * 100.0f);
  const float most = 2147483520.0f;  // the largest float below 2^31
  return static_cast<std::int64_t>(steps < most ? steps : most);
}

// Runs full updates, emitter script and random draws included, so 10 seconds cost 1000 passes over
// the pool.
void ParticleSystem::WarmUp(float seconds) {
  const std::int64_t n = CountWarmUpUpdates(seconds);
  for (std::int64_t i = 0; i < n; ++i) Update(WarmUpStep);
}

// Leaves the record dead but filled. Emit draws lifetime, scales and colours again at birth, yet
// the draws here still advance the generator.
void ParticleSystem::Refill(Particle& particle) {
  particle.age = 0.0f;
  particle.alive = 0;
  particle.rotation = 0.0f;
  if (emitter) emitter->GetPositionAndDirection(0.0f, particle.startPosition, particle.velocity);
  particle.velocity = RandomFloat(settings.speed[0], settings.speed[1]) * particle.velocity;
  particle.lifetime = RandomFloat(settings.lifetime[0], settings.lifetime[1]);
  particle.startingScale = RandomPoint(settings.startingScale[0], settings.startingScale[1]);
  particle.endingScale = RandomPoint(settings.endingScale[0], settings.endingScale[1]);
  particle.startingColor = RandomColor(settings.startingColor[0], settings.startingColor[1]);
  particle.endingColor = RandomColor(settings.endingColor[0], settings.endingColor[1]);
  // Advance adds this on each update, so zero keeps the angle still in a mode that draws no speed.
  particle.rotationSpeed = 0.0f;
}

void ParticleSystem::Reset() {
  settings.emissionFraction = 0.0f;
  settings.emittedCount = 0;
  settings.deadCount = 0;
  settings.previousPosition = GetPosition();
  settings.firstUpdate = 1;
  for (std::size_t i = 0; i < particles.size(); ++i) {
    Refill(particles[i]);
    // The particle is dead after Refill, so Draw zeroes the scale and nothing from before the
    // reset stays visible.
    if (Engine::Particle* record = DrawRecord(i)) Draw(particles[i], *record);
  }
}

void ParticleSystem::Save(Core::File& file) {
  ParticleSystemBase::Save(file);
  file.WriteValue(static_cast<std::uint32_t>(particles.size()));
  for (const Particle& particle : particles) WriteParticle(file, particle);
  WriteSettingsHead(file, settings);
  // The emitter sits between the two halves of the settings, and Load reads it at that same place.
  file.WriteObject(emitter.Get());
  WriteSettingsTail(file, settings);
}

void ParticleSystem::Load(Core::File& file) {
  GameObject::Load(file);
  BaseRecord base;
  if (!ReadBaseRecord(file, base)) return;
  std::uint32_t count = 0;
  file.ReadValue(count);
  // Particle i writes draw record i: the list must be exactly the pool.
  const std::int64_t needed = std::int64_t{count} * ParticleFileBytes + SettingsFileBytes;
  // Tested before the list is allocated, so a damaged count cannot ask for a huge block. 1000
  // particles need 1000 * 89 + 164 = 89164 bytes; the sum is 64-bit because 32 bits could wrap.
  if (file.HasFailed() || count != base.maxParticles || needed > file.GetRemaining()) {
    file.MarkFailed();
    return;
  }
  std::vector<Particle> loaded(count);
  for (Particle& particle : loaded) ReadParticle(file, particle);
  Settings loadedSettings;
  ReadSettingsHead(file, loadedSettings);
  Core::SmartPtr<ParticleEmitter> loadedEmitter;
  Core::ReadSmartPtr(file, loadedEmitter);
  ReadSettingsTail(file, loadedSettings);
  // An emitter that owns this system, through the objects its script
  // manages, would copy it without end: the record is damaged.
  if (!file.HasFailed() && loadedEmitter && CheckEmitterLink(*this, *loadedEmitter).refusal) file.MarkFailed();
  // The last exit: up to here the particles, settings and emitter are untouched, and below they
  // are replaced together.
  if (file.HasFailed()) return;
  ApplyBaseRecord(base);
  particles = std::move(loaded);
  settings = loadedSettings;
  // HoldEmitter, not a plain assignment, so the old emitter drops its note of this system and the
  // new one gains it.
  HoldEmitter(loadedEmitter.Get());
}

}  // namespace Vantrel
