#include "Vantrel_MadeCopies.h"

#include <string>

#include "Collision_DynamicObject.h"
#include "Core_Bounds.h"
#include "Engine_ParticleSystem.h"
#include "Lua_Budget.h"
#include "Lua_MadeObjects.h"
#include "Vantrel_GameObject.h"
#include "Vantrel_ManagedObjects.h"
#include "Vantrel_ParticleSystem.h"
#include "Vantrel_Text.h"

namespace Vantrel {
namespace {

// What one particle of a system's pool takes: its simulation state, its
// draw record and its share of the drawing's work lists.
constexpr std::size_t BytesPerParticle = sizeof(ParticleSystem::Particle) + 2 * sizeof(Engine::Particle);

// Visits `object` and every object that a copy of it copies along, each
// before its own, until `visit` answers false: the objects at the ends of its
// owner links, theirs in turn. The links form a tree no deeper than the owner
// chain limit, but an emitter shared by systems is copied once for each, and
// visited so.
template <typename Visit>
bool ForEachCopied(const Core::Object& object, Visit& visit) {
  if (!visit(object)) return false;
  bool going = true;
  const auto copiedAlong = [&](const Core::Object& next) { going = going && ForEachCopied(next, visit); };
  ForEachOwned(object, copiedAlong, OwnerLinks::CopiedAlong);
  return going;
}

// What a game object's collision object and body hold: a dynamic object
// counts by its lists and result records, a rigid body as measured.
std::size_t CollisionAndBodyBytes(const GameObject& object) {
  std::size_t bytes = 0;
  if (const Collision2D::DynamicObject* collision = object.GetCollisionObject()) bytes += collision->HeldBytes();
  if (object.GetPhysicsId() != 0) bytes += Core::BytesPerBody;
  return bytes;
}

}  // namespace

std::size_t MadeObjectBytes(const Core::Object& object) {
  std::size_t bytes = Core::BytesPerObject;
  if (const auto* made = dynamic_cast<const GameObject*>(&object)) bytes += CollisionAndBodyBytes(*made);
  if (const auto* system = dynamic_cast<const ParticleSystemBase*>(&object)) {
    bytes += std::size_t{system->GetMaxParticles()} * BytesPerParticle;
  } else if (const auto* text = dynamic_cast<const Text*>(&object)) {
    bytes += Text::HeldBytes(text->GetText().size());
  }
  return bytes;
}

bool CopyFits(const Core::Object& source, std::size_t& bytes, std::int64_t& met) {
  const std::size_t limit = Lua::GetObjectMemoryLimit();
  const std::size_t used = Lua::GetMadeObjectBytes();
  const std::size_t room = used < limit ? limit - used : 0;
  bytes = 0;
  met = 0;
  auto count = [&](const Core::Object& object) {
    ++met;
    bytes += MadeObjectBytes(object);
    return bytes <= room;
  };
  ForEachCopied(source, count);
  return bytes <= room;
}

bool HasRoomToGrow(const Core::Object& object, std::size_t from, std::size_t to) {
  return to <= from || !Lua::IsMadeObject(object) || Lua::HasRoomForMadeObjects(to - from);
}

void NoteMadeObjects(const Core::Object& made) {
  auto note = [](const Core::Object& object) {
    Lua::NoteMadeObject(object, MadeObjectBytes(object));
    return true;
  };
  ForEachCopied(made, note);
}

Core::String ObjectLimitRefusal() {
  const std::string words = "the engine objects scripts and peers made would pass their limit of " +
                            std::to_string(Lua::GetObjectMemoryLimit()) + " bytes";
  return Core::String(words.c_str());
}

}  // namespace Vantrel
