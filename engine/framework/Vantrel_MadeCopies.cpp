#include "Vantrel_MadeCopies.h"

#include <string>
#include <typeinfo>
#include <unordered_map>

#include "Collision_DynamicObject.h"
#include "Core_Bounds.h"
#include "Lua_Budget.h"
#include "Lua_MadeObjects.h"
#include "Vantrel_GameObject.h"
#include "Vantrel_ManagedObjects.h"
#include "Vantrel_ParticleSystemBase.h"
#include "Vantrel_Text.h"

namespace Vantrel {
namespace {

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

// The kinds of a made object whose parts hold more than the object's own
// bytes.
enum HeldParts : unsigned { OwnBytesOnly = 0, GameObjectParts = 1, ParticleParts = 2, TextParts = 4 };

// The kinds the objects of `object`'s class are, found by casts the first
// time the class is met and kept by the address of its type's record after:
// a copy a script asks for counts each of its objects twice (as it asks and
// as the copy is entered), its objects are of a few classes, and a cast
// costs some hundreds of instructions. A class with a second record would
// only be found once more.
unsigned HeldPartsOf(const Core::Object& object) {
  static std::unordered_map<const std::type_info*, unsigned> classes;
  const std::type_info* type = &typeid(object);
  if (const auto known = classes.find(type); known != classes.end()) return known->second;
  unsigned parts = OwnBytesOnly;
  if (dynamic_cast<const GameObject*>(&object)) parts |= GameObjectParts;
  if (dynamic_cast<const ParticleSystemBase*>(&object)) parts |= ParticleParts;
  if (dynamic_cast<const Text*>(&object)) parts |= TextParts;
  classes.emplace(type, parts);
  return parts;
}

}  // namespace

std::size_t MadeObjectBytes(const Core::Object& object) {
  const unsigned parts = HeldPartsOf(object);
  std::size_t bytes = Core::BytesPerObject;
  if (parts == OwnBytesOnly) return bytes;
  // The kinds are the class's own, so each cast below is the one a
  // dynamic_cast would make.
  if (parts & GameObjectParts) bytes += CollisionAndBodyBytes(static_cast<const GameObject&>(object));
  if (parts & ParticleParts) bytes += static_cast<const ParticleSystemBase&>(object).HeldBytes();
  if (parts & TextParts) bytes += Text::HeldBytes(static_cast<const Text&>(object).GetText().size());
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
