#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Core_Object.h"
#include "Core_String.h"

class LuaScript;

namespace Core {
class File;
}

namespace Vantrel {

// Owner links run from an owner (a game object of any kind, an emitter, a
// level, the game) to each object its script hands it with
// "AddManagedObject", and from a particle system to its emitter. Copying,
// saving, loading and releasing an owner follow them, each object's turn
// inside its owner's, so they form a tree: an object has at most one owner
// that manages it, is never its own, nor that of anything it owns, directly
// or through others, and no chain of links is longer than this. A link holds
// about 1.4 KB of the stack under the sanitizers while it is copied, and
// the copy's script runs at its end, where it may copy again up to the
// entry depth limit: 32 entries each copying a chain of 16 take 0.7 MB,
// beside the 3.3 MB the entries themselves may hold, inside the main
// thread's 8 MB. Owners that scripts build for their state are a link or
// two deep. Levels, layers and viewports hold what they hold by counted
// reference as well, but no copy or record goes down those links (a level
// is not copied, a record names a layer's objects by reference), so they
// are not owner links.
constexpr int OwnerChainLimit = 16;

// What a check of a new owner link found: the refusal (null when the link
// may be made) and how many objects the check met, which a script's budget
// is charged with.
struct OwnerLinkCheck {
  const char* refusal = nullptr;
  std::int64_t work = 0;
};

// An owner's managed objects, each held by a counted reference under the
// name that is its script global, in the order they came.
class ManagedObjects {
 public:
  explicit ManagedObjects(const Core::Object& owner) : owner(owner) {}
  ~ManagedObjects() { Clear(); }
  ManagedObjects(const ManagedObjects&) = delete;
  ManagedObjects& operator=(const ManagedObjects&) = delete;

  // Whether `object` may join: not the game, not the owner, not managed
  // already (here or elsewhere), owning none of the owner's owners, and
  // making no chain longer than the limit.
  OwnerLinkCheck Check(const Core::Object& object) const;
  // Adds the object under the name when the check lets it join; false, and
  // nothing changed, for null or a refused object.
  bool Add(Core::Object* object, const Core::String& name);
  // Lets every object go; each has no owner afterwards.
  void Clear();
  std::size_t Count() const { return objects.size(); }

  // For the copy of a scripted owner: a clone of each of `source`'s objects,
  // in order, under the same name, owned here; each clone that is not null
  // becomes `script`'s global of that name. Each clone is made with its own
  // objects before the next, and before `script` runs.
  void CloneFrom(const ManagedObjects& source, LuaScript& script);
  // Each object's own record in list order, and back: the reading objects
  // are those the owner's script has made again.
  void Save(Core::File& file) const;
  void Load(Core::File& file) const;

  // For the walks over owner links: the objects, in order.
  template <typename Visit>
  void ForEach(Visit visit) const {
    for (const auto& object : objects) {
      if (object) visit(*object);
    }
  }

 private:
  // The objects as they are now, held for a pass that runs scripts: a hook
  // may add to the list or let it go while the pass goes on.
  std::vector<Core::SmartPtr<Core::Object>> Snapshot() const { return objects; }

  const Core::Object& owner;
  std::vector<Core::SmartPtr<Core::Object>> objects;
  std::vector<Core::String> names;
};

class ParticleEmitter;
class ParticleSystem;

// A particle system's emitter is a link of the same tree: its copy copies
// the emitter, whose own copy copies its managed objects. Several systems
// may share one emitter; each keeps itself among its emitter's holders.
OwnerLinkCheck CheckEmitterLink(const ParticleSystem& system, const ParticleEmitter& emitter);

}  // namespace Vantrel
