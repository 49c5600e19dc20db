#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Core_String.h"
#include "Engine_ParticleSystem.h"
#include "Vantrel_GameObject.h"

namespace Engine {
class Camera;
}

namespace Vantrel {

class Viewport;

// A game object that owns an engine particle node under its scene node: the
// texture, the fixed pool of draw records, the blend factors, the HUD flag
// and whether the particles move with the object (local coordinates) or stay
// where they were drawn in the world. The simulation lives in ParticleSystem.
class ParticleSystemBase : public GameObject {
  CORE_DECLARE_CLASS(ParticleSystemBase)

 public:
  // For object reading only: no engine node until Load makes one.
  ParticleSystemBase();
  // The texture from the texture cache, a node of `maxParticles` draw records
  // (none for a negative count) and a square bounding box of side `boundsSize`.
  ParticleSystemBase(const Core::String& texturePath, int maxParticles, float boundsSize);
  // A game-object copy carrying a copy of the source's node.
  ParticleSystemBase(const ParticleSystemBase& source);
  ~ParticleSystemBase() override;

  ParticleSystemBase* Clone() const override;
  // After the game-object record: the texture's file name, the pool size,
  // every draw record, the bounds size, both blend factors, the HUD and
  // local-coordinates flags.
  void Save(Core::File& file) override;
  void Load(Core::File& file) override;

  void SetSrcBlendFactor(int factor);
  int GetSrcBlendFactor() const;
  void SetDstBlendFactor(int factor);
  int GetDstBlendFactor() const;
  void SetHUDObject(bool hud);
  bool IsHUDObject() const;
  void SetUseLocalCoordinates(bool use);
  bool GetUseLocalCoordinates() const { return useLocalCoordinates != 0; }
  // Whether the node's world box is at least partly inside what `camera`
  // shows in a viewport of width x height pixels; false without a camera.
  bool IsInCameraView(const Engine::Camera* camera, int width, int height);
  // The same through the viewport's camera at the viewport's size; false
  // without a viewport, or when its camera is missing or has left the world
  // (the viewport draws nothing through it then).
  bool IsInViewport(const Viewport* viewport);

  std::uint32_t GetMaxParticles() const { return maxParticles; }
  // What the pool holds beyond the object's own size: the node's draw
  // records and vertices for every particle (Engine::ParticleSystem::HeldBytes).
  virtual std::size_t HeldBytes() const;
  float GetBoundsSize() const { return boundsSize; }
  Engine::ParticleSystem* GetEngineParticleSystem() const { return engineParticleSystem.Get(); }
  // The node's draw records, one per particle; null without a node.
  Engine::Particle* GetDrawRecords() const { return drawRecords; }

  // The folder below the executable's where saved systems find their textures.
  static constexpr const char* TextureFolder = "\\Resources\\ParticleSystems\\";

 protected:
  // The record after the game object's, read whole before anything changes.
  struct BaseRecord {
    Core::String textureName;
    std::uint32_t maxParticles = 0;
    std::vector<Engine::Particle> drawRecords;
    float boundsSize = 0.0f;
    std::int32_t sourceBlend = 0;
    std::int32_t destinationBlend = 0;
    std::uint8_t hud = 0;
    std::uint8_t useLocalCoordinates = 1;
  };
  void WriteBaseRecord(Core::File& file);
  // False, the stream failed, when the record is short or its pool does not fit the bytes left.
  static bool ReadBaseRecord(Core::File& file, BaseRecord& record);
  // A new node for the stored texture and pool, holding the stored records.
  void ApplyBaseRecord(const BaseRecord& record);

 private:
  void AttachNode(const Core::SmartPtr<Engine::ParticleSystem>& node);

  Engine::Particle* drawRecords = nullptr;
  std::uint32_t maxParticles = 0;
  std::uint8_t useLocalCoordinates = 1;
  Core::SmartPtr<Engine::ParticleSystem> engineParticleSystem;
  float boundsSize = 0.0f;
};

}  // namespace Vantrel
