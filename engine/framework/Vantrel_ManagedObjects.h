#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <unordered_set>
#include <vector>

#include "Core_Bounds.h"
#include "Core_File.h"
#include "Core_Object.h"
#include "Core_String.h"

class LuaScript;

namespace Vantrel {

// Whether `file` lists its owners' managed objects (the record versions are
// the saved game's, in Core_Bounds.h): a stream that names no version is of
// the newest.
inline bool ListsManagedObjects(const Core::File& file) {
  return file.GetRecordVersion() == 0 || file.GetRecordVersion() >= Core::ListedManagedObjectsVersion;
}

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
// are not owner links and no chain counts them. They still keep what they
// hold alive: an owner held, through them, by an object it manages would
// keep it and be kept by it for ever (a level's end lets its layers go, but
// no layer lets its objects go), so no such loop is made (see
// CheckHoldingLink).
constexpr int OwnerChainLimit = Core::OwnerChainLimit;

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
  // already (here or elsewhere), owning none of the owner's owners, making
  // no chain longer than the limit, and holding the owner through no
  // container (CheckHoldingLink).
  OwnerLinkCheck Check(const Core::Object& object) const;
  // Adds the object under the name when the check lets it join; false, and
  // nothing changed, for null or a refused object.
  bool Add(Core::Object* object, const Core::String& name);
  // Lets every object go; each has no owner afterwards.
  void Clear();
  // Lets the one object go, leaving its place empty as a copy leaves the
  // place of an object it could not copy.
  void Release(const Core::Object& object);
  std::size_t Count() const { return objects.size(); }
  // The list of the objects `owner` manages; null where none has joined it
  // since it was last cleared.
  static const ManagedObjects* Of(const Core::Object& owner);
  // Whether a copy of the owner copies the list along: a level's copy is a
  // plain object, and what the level manages stays with the level.
  bool GoesWithCopies() const;

  // For the copy of a scripted owner: a clone of each of `source`'s objects,
  // in order, under the same name, owned here; each clone that is not null
  // becomes `script`'s global of that name. Each clone is made with its own
  // objects before the next, and before `script` runs.
  void CloneFrom(const ManagedObjects& source, LuaScript& script);
  // The list as the record holds it: how many, then each object's name and
  // a reference to it, whose first occurrence carries the object's record.
  void Save(Core::File& file) const;
  // The list read back. The objects the owner holds as it starts, those its
  // script made again, take the records of the entries of the same names,
  // in order, while the names and classes agree; every other entry's object
  // is the one the reference names, made anew or met before, and becomes
  // `script`'s global of its name where there is a script. The objects of
  // the owner that no entry took are let go: the list is the record's.
  void Load(Core::File& file, LuaScript* script);
  // A record of the first version: each object's record in list order, read
  // into the objects the owner's script has made again, as many as there are.
  void LoadInPlace(Core::File& file) const;

  // For the walks over owner links: the objects, in order.
  template <typename Visit>
  void ForEach(Visit visit) const {
    for (const auto& object : objects) {
      if (object) visit(*object);
    }
  }
  // The same with each object's name.
  template <typename Visit>
  void ForEachNamed(Visit visit) const {
    for (std::size_t i = 0; i < objects.size(); ++i) {
      if (objects[i]) visit(names[i], *objects[i]);
    }
  }

 private:
  // The objects as they are now, held for a pass that runs scripts: a hook
  // may add to the list or let it go while the pass goes on.
  std::vector<Core::SmartPtr<Core::Object>> Snapshot() const { return objects; }
  // Takes the objects of `leaving`, and every empty place, out of the list.
  void LetGo(const std::unordered_set<const Core::Object*>& leaving);

  const Core::Object& owner;
  std::vector<Core::SmartPtr<Core::Object>> objects;
  std::vector<Core::String> names;
};

// A particle system's emitter; null for any other object, and for a system
// without one.
const Core::Object* EmitterOf(const Core::Object& object);

// Which of an object's owner links a walk goes down: every one (the tree
// the chain limit bounds), or those its copy copies along.
enum class OwnerLinks { All, CopiedAlong };

// Visits the objects at the far ends of `object`'s owner links, in order:
// those it manages, then a particle system's emitter, the order in which a
// copy of the object copies them along. Every walk of the tree of owner
// links goes down these.
template <typename Visit>
void ForEachOwned(const Core::Object& object, Visit visit, OwnerLinks links = OwnerLinks::All) {
  const ManagedObjects* managed = ManagedObjects::Of(object);
  if (managed && (links == OwnerLinks::All || managed->GoesWithCopies())) managed->ForEach(visit);
  if (const Core::Object* emitter = EmitterOf(object)) visit(*emitter);
}

// The links along which one object keeps another: owner links, a particle
// system's emitter, a layer's objects, a level's layers and viewports, a
// viewport's camera, and a support's mounts (which hold no reference but
// carry their objects). A link from `holder` to `held` is refused when
// `held` holds `holder` already, through any chain of them ("the object
// holds its container"; an owner link's check says "its owner"); the
// check's work is the objects met.
OwnerLinkCheck CheckHoldingLink(const Core::Object& holder, const Core::Object& held);

// The first owner link, among those of the roots (a level, the game) and
// of everything they hold, whose object holds its owner through any chain
// of links: an owner link made while a record is read, before the
// container that closes the loop has read its own list. The link's owner,
// or null when there is none.
const Core::Object* FindHoldingLoop(std::initializer_list<const Core::Object*> roots);
// Lets go of every such link (as ManagedObjects::Release does): a loop
// would keep its objects for ever. Whether there was one.
bool CutHoldingLoops(std::initializer_list<const Core::Object*> roots);

// Every object the roots keep through the links that hold a counted
// reference (owner links and containers, not mounts), the roots included:
// what a saved game's record carries of them, and what its load makes again.
std::unordered_set<const Core::Object*> FindKeptObjects(std::initializer_list<const Core::Object*> roots);

class ParticleEmitter;
class ParticleSystem;

// A particle system's emitter is a link of the same tree: its copy copies
// the emitter, whose own copy copies its managed objects. Several systems
// may share one emitter; each keeps itself among its emitter's holders.
OwnerLinkCheck CheckEmitterLink(const ParticleSystem& system, const ParticleEmitter& emitter);

}  // namespace Vantrel
