#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Math_Color.h"
#include "Math_Point2D.h"
#include "Math_Vector2D.h"
#include "Vantrel_ParticleEmitter.h"
#include "Vantrel_ParticleSystemBase.h"

namespace Vantrel {

// A fixed pool of particles simulated on the processor: emission at a random
// rate, a random lifetime, speed, scale, colour and spin per particle, gravity,
// and an emitter that says where each one starts and which way it leaves.
// Every random value is drawn from the engine generator in a fixed order, so
// a run repeats exactly from the same generator state.
class ParticleSystem : public ParticleSystemBase {
  CORE_DECLARE_CLASS(ParticleSystem)

 public:
  // One particle; on file 89 bytes in this order.
  struct Particle {
    Math::Color startingColor;
    Math::Color endingColor;
    Math::Point2D position;  // where it is drawn
    Math::Point2D startPosition;
    Math::Vector2D velocity;  // units per second
    Math::Vector2D startingScale;
    Math::Vector2D endingScale;
    float rotation = 0.0f;       // degrees
    float rotationSpeed = 0.0f;  // degrees per update
    float lifetime = 0.0f;       // seconds
    float age = 0.0f;            // seconds
    std::uint8_t alive = 0;
  };

  // Rotation modes.
  static constexpr std::int32_t FaceMotion = 0;
  static constexpr std::int32_t SpinAtDrawnSpeed = 1;

  // Everything the record keeps after the particles, bar the emitter. Ranges
  // are {first, second}; a value is drawn between them per particle.
  struct Settings {
    Math::Vector2D gravity;  // units per second squared
    Math::Point2D previousPosition;
    Math::Color startingColor[2];
    Math::Color endingColor[2];
    Math::Vector2D startingScale[2];
    Math::Vector2D endingScale[2];
    std::int32_t particleDirection = FaceMotion;
    std::uint32_t deadCount = 0;
    std::uint32_t emittedCount = 0;
    float lifetime[2] = {0.0f, 0.0f};
    float rotationSpeed[2] = {0.0f, 0.0f};  // degrees per update
    float speed[2] = {0.0f, 0.0f};          // units per second
    float emissionRate[2] = {0.0f, 0.0f};   // particles per second
    float emissionFraction = 0.0f;          // the part of a particle carried to the next update
    std::uint8_t recycleParticles = 0;
    std::uint8_t destroyIfNotRecycling = 0;
    // The next update takes the object's position as the previous one.
    std::uint8_t firstUpdate = 0;
  };

  // For object reading only: no particles, no emitter, no engine node.
  ParticleSystem();
  // The system the levels build: a point emitter at the origin over the
  // whole circle, white particles of scale 1 living 1 s without speed or
  // spin, emitting `maxParticles` a second and recycling them, every record
  // filled as by Reset.
  ParticleSystem(const Core::String& texturePath, int maxParticles, float boundsSize, const Math::Vector2D& gravity);
  // The same, under the builders' name for it.
  static ParticleSystem* ParticleSystemFromTexture(const Core::String& texturePath, int maxParticles,
                                                   float boundsSize, const Math::Vector2D& gravity);
  // Copies the particles and every setting; the emitter is the source
  // emitter's own copy.
  ParticleSystem(const ParticleSystem& source);
  ~ParticleSystem() override;

  int VovoToLua(lua_State* L) override;
  ParticleSystem* Clone() const override;
  // The base's count, and each particle's simulation record besides.
  std::size_t HeldBytes() const override;
  void Save(Core::File& file) override;
  // The particle list is replaced, never appended to. A particle count other
  // than the pool's fails the stream and leaves the system as it was.
  void Load(Core::File& file) override;

  // The particle step, then the game object's own update. A system that no
  // longer recycles destroys itself once every particle has lived and died,
  // and then does nothing more that step.
  void Update(float dt) override;
  // Particle updates of WarmUpStep, as many as fit in `seconds`
  // (CountWarmUpUpdates); nothing for 0 or less. Each walks the whole pool.
  void WarmUp(float seconds);
  static constexpr float WarmUpStep = 0.01f;
  static std::int64_t CountWarmUpUpdates(float seconds);
  // Every particle dead, counts and carry cleared, records refilled.
  void Reset();

  // False, and the emitter kept, for one that owns this system (through the
  // objects its script manages) or whose chain of owners would then be too
  // long (OwnerChainLimit). Several systems may share one emitter.
  bool SetEmitter(ParticleEmitter* newEmitter);
  ParticleEmitter* GetEmitter() const { return emitter.Get(); }

  void SetGravity(const Math::Vector2D& g) { settings.gravity = g; }
  const Math::Vector2D& GetGravity() const { return settings.gravity; }
  void SetEmissionRate(float first, float second) { SetRange(settings.emissionRate, first, second); }
  void SetRecycleParticles(bool on) { settings.recycleParticles = on ? 1 : 0; }
  bool GetRecycleParticles() const { return settings.recycleParticles != 0; }
  void SetDestroyIfNotRecycling(bool on) { settings.destroyIfNotRecycling = on ? 1 : 0; }
  bool GetDestroyIfNotRecycling() const { return settings.destroyIfNotRecycling != 0; }
  void SetParticleStartingColor(const Math::Color& a, const Math::Color& b) {
    settings.startingColor[0] = a;
    settings.startingColor[1] = b;
  }
  void SetParticleEndingColor(const Math::Color& a, const Math::Color& b) {
    settings.endingColor[0] = a;
    settings.endingColor[1] = b;
  }
  void SetParticleStartingScale(const Math::Vector2D& a, const Math::Vector2D& b) {
    settings.startingScale[0] = a;
    settings.startingScale[1] = b;
  }
  void SetParticleEndingScale(const Math::Vector2D& a, const Math::Vector2D& b) {
    settings.endingScale[0] = a;
    settings.endingScale[1] = b;
  }
  void SetParticleLifeTime(float first, float second) { SetRange(settings.lifetime, first, second); }
  void SetParticleRotationSpeed(float first, float second) { SetRange(settings.rotationSpeed, first, second); }
  void SetParticleSpeed(float first, float second) { SetRange(settings.speed, first, second); }
  void SetParticleDirection(std::int32_t mode) { settings.particleDirection = mode; }
  std::int32_t GetParticleDirection() const { return settings.particleDirection; }

  Settings& GetSettings() { return settings; }
  const Settings& GetSettings() const { return settings; }
  const std::vector<Particle>& GetParticles() const { return particles; }
  std::vector<Particle>& GetParticles() { return particles; }

 private:
  static void SetRange(float (&range)[2], float first, float second) {
    range[0] = first;
    range[1] = second;
  }
  // How many particles this update brings to life, 0..pool size.
  std::uint32_t TakeEmissionCount(float dt);
  void Emit(Particle& particle, float dt, const Math::Point2D& position, const Math::Vector2D& delta);
  void Advance(Particle& particle, float dt);
  // The record's draw record; a dead one only loses its size.
  static void Draw(const Particle& particle, Engine::Particle& record);
  // Fills a record as Reset does.
  void Refill(Particle& particle);
  // The draw record of particle `index`, when the node has one.
  Engine::Particle* DrawRecord(std::size_t index) const;
  // The emitter's holders follow its changes.
  void HoldEmitter(ParticleEmitter* newEmitter);

  std::vector<Particle> particles;
  Settings settings;
  Core::SmartPtr<ParticleEmitter> emitter;
};

}  // namespace Vantrel
