/*
 * Hangs an engine particle node under a game object's scene node and keeps the two in step.
 * AttachNode is the one place that swaps the node, and it also refreshes the raw pointer through
 * which the draw records are read and written. Without a node the setters change nothing on the
 * engine side and the getters answer 0 or false. Loading reads the stream into a BaseRecord first
 * and builds a new node from it only when the whole record was read.
 */
#include "Vantrel_ParticleSystemBase.h"

#include "Core_File.h"
#include "Core_StoredPath.h"
#include "Engine_Camera.h"
#include "Math_ViewFrustum.h"
#include "PAL_FileSystem.h"
#include "Renderer_TextureManager.h"
#include "Vantrel_Viewport.h"

namespace Vantrel {
namespace {

// Ten floats of 4 bytes each. The size check in ReadBaseRecord relies on this matching what
// WriteDrawRecord writes.
constexpr int DrawRecordFileBytes = 40;
// Bounds size, two blend factors, HUD and local flags.
constexpr int BaseRecordTailBytes = 4 + 4 + 4 + 1 + 1;

// The order of this list is the stored format; ReadDrawRecord has to name the same fields in the
// same order.
void WriteDrawRecord(Core::File& file, const Engine::Particle& p) {
  for (const float value : {p.x, p.y, p.z, p.scaleX, p.scaleY, p.rotation, p.r, p.g, p.b, p.a}) {
    file.WriteValue(value);
  }
}

void ReadDrawRecord(Core::File& file, Engine::Particle& p) {
  for (float* value : {&p.x, &p.y, &p.z, &p.scaleX, &p.scaleY, &p.rotation, &p.r, &p.g, &p.b, &p.a}) {
    file.ReadValue(*value);
  }
}

Core::SmartPtr<Engine::ParticleSystem> MakeNode(const Core::String& texturePath, std::uint32_t count) {
  const Core::SmartPtr<Renderer::ITexture> texture = Renderer::TextureManager::CreateTexture(texturePath, true);
  return Core::SmartPtr<Engine::ParticleSystem>(
      ENGINE_NEW Engine::ParticleSystem(texture, static_cast<std::int32_t>(count)));
}

}  // namespace

CORE_REGISTER_CLASS(ParticleSystemBase, "Vantrel::ParticleSystemBase")

ParticleSystemBase::ParticleSystemBase() = default;

ParticleSystemBase::ParticleSystemBase(const Core::String& texturePath, int maxParticles, float boundsSize)
    : maxParticles(maxParticles > 0 ? static_cast<std::uint32_t>(maxParticles) : 0u), boundsSize(boundsSize) {
  // The parameter hides the member of the same name, so this-> is needed to get the clamped count:
  // -5 asks for a node of 0 records, not a huge unsigned number.
  AttachNode(MakeNode(texturePath, this->maxParticles));
  engineParticleSystem->SetBoundsSize(boundsSize);
  engineParticleSystem->SetUseLocalCoordinates(true);
}

ParticleSystemBase::ParticleSystemBase(const ParticleSystemBase& source)
    : GameObject(source),
      maxParticles(source.maxParticles),
      useLocalCoordinates(source.useLocalCoordinates),
      boundsSize(source.boundsSize) {
  // The copy gets a node of its own, so its draw records can change without touching the source's.
  if (source.engineParticleSystem) {
    AttachNode(Core::SmartPtr<Engine::ParticleSystem>(source.engineParticleSystem->Clone()));
  }
  StartClonedScript(source);
}

ParticleSystemBase::~ParticleSystemBase() = default;

ParticleSystemBase* ParticleSystemBase::Clone() const { return ENGINE_NEW ParticleSystemBase(*this); }

std::size_t ParticleSystemBase::HeldBytes() const { return Engine::ParticleSystem::HeldBytes(maxParticles); }

// Accepts null, which leaves the object without node and records. The cached record pointer
// belongs to the node's own vector, so it holds only while that vector is neither resized nor
// replaced.
void ParticleSystemBase::AttachNode(const Core::SmartPtr<Engine::ParticleSystem>& node) {
  // The old node must leave the scene before the member is overwritten, since afterwards nothing
  // here could name it.
  if (engineParticleSystem && GetSceneNode()) GetSceneNode()->RemoveChild(engineParticleSystem.Get());
  engineParticleSystem = node;
  drawRecords = node ? node->GetParticles().data() : nullptr;
  if (node && GetSceneNode()) GetSceneNode()->AddChild(node.Get());
}

void ParticleSystemBase::SetSrcBlendFactor(int factor) {
  if (engineParticleSystem) engineParticleSystem->SetSourceBlendFactor(factor);
}

int ParticleSystemBase::GetSrcBlendFactor() const {
  return engineParticleSystem ? engineParticleSystem->GetSourceBlendFactor() : 0;
}

void ParticleSystemBase::SetDstBlendFactor(int factor) {
  if (engineParticleSystem) engineParticleSystem->SetDestinationBlendFactor(factor);
}

int ParticleSystemBase::GetDstBlendFactor() const {
  return engineParticleSystem ? engineParticleSystem->GetDestinationBlendFactor() : 0;
}

void ParticleSystemBase::SetHUDObject(bool hud) {
  if (engineParticleSystem) engineParticleSystem->SetHudObject(hud);
}

bool ParticleSystemBase::IsHUDObject() const { return engineParticleSystem && engineParticleSystem->IsHudObject(); }

void ParticleSystemBase::SetUseLocalCoordinates(bool use) {
  // Kept on the object as well as on the node, so the flag can be read and saved when there is no
  // node.
  useLocalCoordinates = use ? 1 : 0;
  if (engineParticleSystem) engineParticleSystem->SetUseLocalCoordinates(use);
}

bool ParticleSystemBase::IsInCameraView(const Engine::Camera* camera, int width, int height) {
  if (!camera || !engineParticleSystem) return false;
  Math::ViewFrustum view;
  camera->ComputeFrustum(view, width, height);
  Math::Frustum box;
  engineParticleSystem->GetWorldBoundingVolume(box);
  return !view.IsOutside(box);
}

bool ParticleSystemBase::IsInViewport(const Viewport* viewport) {
  const Camera* camera = viewport ? viewport->GetCamera() : nullptr;
  if (!camera || camera->IsRemoved()) return false;
  return IsInCameraView(camera->GetEngineCamera(), viewport->GetWidth(), viewport->GetHeight());
}

void ParticleSystemBase::WriteBaseRecord(Core::File& file) {
  // Without a node or a texture an empty name is written, so the fields after it stay in their
  // places.
  const Renderer::ITexture* texture = engineParticleSystem ? engineParticleSystem->GetTexture().Get() : nullptr;
  file << (texture ? Core::StoredFileName(texture->GetFileName()) : Core::String());
  // The pool is the node's: a system read without a node has none to write.
  const std::uint32_t count = engineParticleSystem ? maxParticles : 0u;
  file.WriteValue(count);
  for (std::uint32_t i = 0; i < count; ++i) WriteDrawRecord(file, drawRecords[i]);
  file.WriteValue(boundsSize);
  file.WriteValue(static_cast<std::int32_t>(GetSrcBlendFactor()));
  file.WriteValue(static_cast<std::int32_t>(GetDstBlendFactor()));
  file.WriteValue(static_cast<std::uint8_t>(IsHUDObject() ? 1 : 0));
  file.WriteValue(useLocalCoordinates);
}

bool ParticleSystemBase::ReadBaseRecord(Core::File& file, BaseRecord& record) {
  file >> record.textureName;
  file.ReadValue(record.maxParticles);
  if (file.HasFailed()) return false;
  // Computed in 64 bits, as a large 32-bit count times 40 would wrap. For 100 particles 100 * 40 +
  // 14 = 4014 bytes must be left. The check comes before the resize, so a count the stream cannot
  // back never leads to an allocation.
  const std::int64_t needed = std::int64_t{record.maxParticles} * DrawRecordFileBytes + BaseRecordTailBytes;
  if (needed > file.GetRemaining()) {
    file.MarkFailed();
    return false;
  }
  record.drawRecords.resize(record.maxParticles);
  for (Engine::Particle& p : record.drawRecords) ReadDrawRecord(file, p);
  file.ReadValue(record.boundsSize);
  file.ReadValue(record.sourceBlend);
  file.ReadValue(record.destinationBlend);
  file.ReadValue(record.hud);
  file.ReadValue(record.useLocalCoordinates);
  return !file.HasFailed();
}

void ParticleSystemBase::ApplyBaseRecord(const BaseRecord& record) {
  // Only the file's name counts, below the particle texture folder; a name
  // that would still lead elsewhere gets the cache's placeholder.
  const Core::String name = Core::StoredFileName(record.textureName);
  const Core::String path = !name.empty()
                                ? Core::String(PAL::GetExecutableDirectory()) + TextureFolder + name
                                : Core::String();
  maxParticles = record.maxParticles;
  AttachNode(MakeNode(path, maxParticles));
  // Sets the visibility the object already has once more, so that it also reaches the node just
  // made.
  SetVisible(GetVisible());
  // The target is the pool of the new node, made for the same count just above; AttachNode has
  // already pointed drawRecords at it.
  std::copy(record.drawRecords.begin(), record.drawRecords.end(), drawRecords);
  boundsSize = record.boundsSize;
  engineParticleSystem->SetBoundsSize(boundsSize);
  engineParticleSystem->SetSourceBlendFactor(record.sourceBlend);
  engineParticleSystem->SetDestinationBlendFactor(record.destinationBlend);
  engineParticleSystem->SetHudObject(record.hud != 0);
  // Goes through the setter so that the member and the node change together; any nonzero byte
  // becomes 1.
  SetUseLocalCoordinates(record.useLocalCoordinates != 0);
}

void ParticleSystemBase::Save(Core::File& file) {
  GameObject::Save(file);
  WriteBaseRecord(file);
}

void ParticleSystemBase::Load(Core::File& file) {
  GameObject::Load(file);
  BaseRecord record;
  // A record that fails to read leaves the node, pool and settings of this class alone, though the
  // game object's part has been loaded by then.
  if (ReadBaseRecord(file, record)) ApplyBaseRecord(record);
}

}  // namespace Vantrel
