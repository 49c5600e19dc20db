#include "Vantrel_ManagedObjects.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Core_File.h"
#include "Engine_Application.h"
#include "Lua_ScriptEngine.h"
#include "Vantrel_Level.h"
#include "Vantrel_ParticleEmitter.h"
#include "Vantrel_ParticleSystem.h"

namespace Vantrel {
namespace {

// The managed links as they stand, kept by the lists: an object is in the
// tables only while a list holds it, so each key is alive. The emitter
// links live in the systems and their emitters.
struct ManagedLinks {
  std::unordered_map<const Core::Object*, ManagedObjects*> listOf;
  std::unordered_map<const Core::Object*, const Core::Object*> managerOf;
};

// Never destroyed: objects held in static storage may let their links go
// after every other static has gone.
ManagedLinks& Links() {
  static ManagedLinks* const links = new ManagedLinks();
  return *links;
}

template <typename Visit>
void ForEachOwnerOf(const Core::Object& object, Visit visit) {
  ManagedLinks& links = Links();
  if (const auto manager = links.managerOf.find(&object); manager != links.managerOf.end()) visit(*manager->second);
  if (const auto* emitter = dynamic_cast<const ParticleEmitter*>(&object)) emitter->ForEachHolder(visit);
}

// Owner links first, then whichever container the object is: the links
// along which it keeps or carries others; without `mounts`, those along
// which it holds a counted reference alone.
template <typename Visit>
void ForEachHeld(const Core::Object& object, Visit visit, bool mounts = true) {
  ForEachOwned(object, visit);
  if (const auto* carrier = dynamic_cast<const GameObject*>(&object)) {
    for (std::int32_t m = 0; mounts && m < carrier->GetMountsCount(); ++m) {
      if (const GameObject* mounted = carrier->GetMount(m)) visit(*mounted);
    }
  } else if (const auto* layer = dynamic_cast<const Layer*>(&object)) {
    layer->ForEachHeldObject([&visit](const GameObject& held) { visit(held); });
  } else if (const auto* level = dynamic_cast<const Level*>(&object)) {
    for (std::uint32_t l = 0; l < level->GetLayersCount(); ++l) {
      if (const Layer* held = level->GetLayer(l)) visit(*held);
    }
    for (std::uint32_t v = 0; v < level->GetViewportsCount(); ++v) {
      if (const Viewport* held = level->GetViewport(v)) visit(*held);
    }
  } else if (const auto* viewport = dynamic_cast<const Viewport*>(&object)) {
    if (const Camera* camera = viewport->GetCamera()) visit(*camera);
  }
}

// Whether an object holds another through any chain of held links, each
// object met once: a level reaches every object of its layers.
class HoldWalk {
 public:
  bool Reaches(const Core::Object& from, const Core::Object& target) {
    met.clear();
    pending.clear();
    // Most objects hold nothing: their check makes no tables.
    bool holdsAny = false;
    ForEachHeld(from, [&holdsAny](const Core::Object&) { holdsAny = true; });
    if (!holdsAny) {
      ++work;
      return false;
    }
    met.insert(&from);
    pending.push_back(&from);
    while (!pending.empty()) {
      const Core::Object* next = pending.back();
      pending.pop_back();
      ++work;
      bool found = false;
      ForEachHeld(*next, [&](const Core::Object& held) {
        if (&held == &target) found = true;
        if (!found && met.insert(&held).second) pending.push_back(&held);
      });
      if (found) return true;
    }
    return false;
  }
  std::int64_t Work() const { return work; }

 private:
  std::unordered_set<const Core::Object*> met;
  std::vector<const Core::Object*> pending;
  std::int64_t work = 0;
};

const char* const HoldsItsOwner = "the object holds its owner";
const char* const HoldsItsContainer = "the object holds its container";

// The longest chains of links above and below objects, each object met once
// (an emitter shared by several systems is reached by several paths). Past
// the limit the length reads as one more than the limit; an object met again
// while its own length is still being found reads the same way, so a loop
// can only ever be refused.
class ChainWalk {
 public:
  static constexpr int TooLong = OwnerChainLimit + 1;

  int Above(const Core::Object& object, int depth = 0) {
    return Walk(above, object, depth, [](const Core::Object& from, auto each) { ForEachOwnerOf(from, each); });
  }
  int Below(const Core::Object& object, int depth = 0) {
    return Walk(below, object, depth, [](const Core::Object& from, auto each) { ForEachOwned(from, each); });
  }
  // After Above: whether `object` lies on a chain above the object walked.
  bool MetAbove(const Core::Object& object) const { return above.count(&object) != 0; }
  std::int64_t Work() const { return work; }

 private:
  using Lengths = std::unordered_map<const Core::Object*, int>;

  template <typename Links>
  int Walk(Lengths& lengths, const Core::Object& object, int depth, Links links) {
    const auto [known, fresh] = lengths.try_emplace(&object, TooLong);
    if (!fresh) return known->second;
    ++work;
    int longest = 0;
    if (depth >= TooLong) {
      longest = TooLong;
    } else {
      links(object, [&](const Core::Object& next) {
        longest = std::max(longest, std::min(Walk(lengths, next, depth + 1, links) + 1, TooLong));
      });
    }
    lengths[&object] = longest;
    return longest;
  }

  Lengths above;
  Lengths below;
  std::int64_t work = 0;
};

// A new link from `owner` to `object`: refused when the object already owns
// the owner, or when the chain through the link would be too long.
OwnerLinkCheck CheckLink(const Core::Object& owner, const Core::Object& object) {
  ChainWalk walk;
  const int above = walk.Above(owner);
  OwnerLinkCheck check;
  if (walk.MetAbove(object)) {
    check.refusal = "the object owns its owner";
  } else if (above + 1 + walk.Below(object) > OwnerChainLimit) {
    static const std::string tooLong = "the chain of owners would be longer than " + std::to_string(OwnerChainLimit);
    check.refusal = tooLong.c_str();
  }
  check.work = walk.Work();
  if (check.refusal) return check;
  const OwnerLinkCheck held = CheckHoldingLink(owner, object);
  if (held.refusal) check.refusal = HoldsItsOwner;
  check.work += held.work;
  return check;
}

}  // namespace

const ManagedObjects* ManagedObjects::Of(const Core::Object& owner) {
  const ManagedLinks& links = Links();
  const auto list = links.listOf.find(&owner);
  return list != links.listOf.end() ? list->second : nullptr;
}

bool ManagedObjects::GoesWithCopies() const { return !dynamic_cast<const Level*>(&owner); }

const Core::Object* EmitterOf(const Core::Object& object) {
  const auto* system = dynamic_cast<const ParticleSystem*>(&object);
  return system ? system->GetEmitter() : nullptr;
}

OwnerLinkCheck ManagedObjects::Check(const Core::Object& object) const {
  OwnerLinkCheck check;
  if (dynamic_cast<const Engine::Application*>(&object)) {
    check.refusal = "the game has no owner";
  } else if (&object == &owner) {
    check.refusal = "an object cannot manage itself";
  } else if (Links().managerOf.count(&object) != 0) {
    check.refusal = "the object is managed already";
  } else {
    check = CheckLink(owner, object);
  }
  return check;
}

bool ManagedObjects::Add(Core::Object* object, const Core::String& name) {
  if (!object || Check(*object).refusal) return false;
  objects.emplace_back(object);
  names.push_back(name);
  ManagedLinks& links = Links();
  links.managerOf[object] = &owner;
  links.listOf[&owner] = this;
  return true;
}

// The objects go once the tables no longer name them: each one's release
// may let go of its own list in turn.
void ManagedObjects::Clear() {
  if (objects.empty() && names.empty()) return;
  std::vector<Core::SmartPtr<Core::Object>> leaving;
  leaving.swap(objects);
  names.clear();
  ManagedLinks& links = Links();
  for (const auto& object : leaving) {
    if (object) links.managerOf.erase(object.Get());
  }
  links.listOf.erase(&owner);
}

void ManagedObjects::Release(const Core::Object& object) {
  const auto place = std::find_if(objects.begin(), objects.end(),
                                  [&object](const Core::SmartPtr<Core::Object>& held) { return held == &object; });
  if (place == objects.end()) return;
  Links().managerOf.erase(&object);
  // The object may go with this reference, and its release may reach this list.
  const Core::SmartPtr<Core::Object> leaving(std::move(*place));
  *place = nullptr;
}

void ManagedObjects::CloneFrom(const ManagedObjects& source, LuaScript& script) {
  const std::vector<Core::SmartPtr<Core::Object>> originals = source.Snapshot();
  const std::vector<Core::String> originalNames = source.names;
  for (std::size_t i = 0; i < originals.size() && i < originalNames.size(); ++i) {
    const Core::SmartPtr<Core::Object> copy(originals[i] ? originals[i]->Clone() : nullptr);
    // A copy is new, so it joins here as its original joined the source;
    // an empty place keeps the names in step with the source's.
    if (!copy || !Add(copy.Get(), originalNames[i])) {
      objects.emplace_back(nullptr);
      names.push_back(originalNames[i]);
      continue;
    }
    script.SetGlobal(originalNames[i].c_str(), copy.Get());
  }
}

void ManagedObjects::Save(Core::File& file) const {
  const std::vector<Core::SmartPtr<Core::Object>> listed = Snapshot();
  const std::vector<Core::String> listedNames = names;
  const auto count =
      std::count_if(listed.begin(), listed.end(), [](const auto& object) { return object.Get() != nullptr; });
  file.WriteValue(static_cast<std::int32_t>(count));
  for (std::size_t i = 0; i < listed.size(); ++i) {
    if (!listed[i]) continue;
    file << listedNames[i];
    file.WriteObject(listed[i].Get());
  }
}

void ManagedObjects::Load(Core::File& file, LuaScript* script) {
  // A name's length word and a reference's flag at least.
  constexpr int EntryBytes = 5;
  std::int32_t count = 0;
  if (!file.ReadCount(count, EntryBytes)) return;
  // What the owner holds as the list is read, in order, and where each lies
  // in that order: a record may name every one of tens of thousands.
  std::vector<Core::SmartPtr<Core::Object>> made;
  std::vector<Core::String> madeNames;
  std::unordered_map<const Core::Object*, std::size_t> placeOf;
  for (std::size_t i = 0; i < objects.size() && i < names.size(); ++i) {
    if (!objects[i] || !placeOf.emplace(objects[i].Get(), made.size()).second) continue;
    made.push_back(objects[i]);
    madeNames.push_back(names[i]);
  }
  std::unordered_set<const Core::Object*> taken;
  std::size_t next = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    Core::String name;
    file >> name;
    if (file.HasFailed()) break;
    Core::Object* candidate = next < made.size() && madeNames[next] == name ? made[next].Get() : nullptr;
    Core::Object* object = file.ReadObjectReusing(candidate);
    if (!object || file.HasFailed()) {
      file.MarkFailed();
      break;
    }
    // An object the owner holds already stays: the one offered, or one
    // the script took from the level, which the record names by reference.
    if (placeOf.count(object) != 0) {
      taken.insert(object);
      next = object == candidate ? next + 1 : made.size();
      continue;
    }
    next = made.size();
    if (!Add(object, name)) {
      file.MarkFailed();
      break;
    }
    if (script) script->SetGlobal(name.c_str(), object);
  }
  std::unordered_set<const Core::Object*> leaving;
  for (const auto& object : made) {
    if (taken.count(object.Get()) == 0) leaving.insert(object.Get());
  }
  LetGo(leaving);
}

// The objects that go are held in `made`, the caller's, until the tables no
// longer name them: each one's release may let go of its own list in turn.
void ManagedObjects::LetGo(const std::unordered_set<const Core::Object*>& leaving) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    if (!objects[i] || leaving.count(objects[i].Get()) != 0) {
      if (objects[i]) Links().managerOf.erase(objects[i].Get());
      continue;
    }
    if (kept != i) {
      objects[kept] = objects[i];
      names[kept] = names[i];
    }
    ++kept;
  }
  objects.resize(kept);
  names.resize(kept);
}

// The objects are the script's, not the stream's: they join the record
// being read, whose end checks the links their records name.
void ManagedObjects::LoadInPlace(Core::File& file) const {
  for (const auto& object : Snapshot()) {
    if (!object) continue;
    file.JoinRecord(object.Get());
    object->Load(file);
  }
}

OwnerLinkCheck CheckHoldingLink(const Core::Object& holder, const Core::Object& held) {
  HoldWalk walk;
  OwnerLinkCheck check;
  if (&holder == &held || walk.Reaches(held, holder)) check.refusal = HoldsItsContainer;
  check.work = walk.Work();
  return check;
}

std::unordered_set<const Core::Object*> FindKeptObjects(std::initializer_list<const Core::Object*> roots) {
  std::unordered_set<const Core::Object*> kept;
  std::vector<const Core::Object*> pending;
  for (const Core::Object* root : roots) {
    if (root && kept.insert(root).second) pending.push_back(root);
  }
  while (!pending.empty()) {
    const Core::Object* next = pending.back();
    pending.pop_back();
    ForEachHeld(
        *next,
        [&](const Core::Object& held) {
          if (kept.insert(&held).second) pending.push_back(&held);
        },
        false);
  }
  return kept;
}

namespace {

// The owner links, among those of the roots and of everything they hold,
// whose object holds its owner, as (owner, owned) pairs in the order the
// walk meets them. Each owner met, from the roots down, is asked about each
// of its links; a walk from each owned object. Owners are few beside what a
// level holds.
std::vector<std::pair<const Core::Object*, const Core::Object*>> FindHoldingLinks(
    std::initializer_list<const Core::Object*> roots) {
  std::unordered_set<const Core::Object*> met;
  std::vector<const Core::Object*> pending;
  for (const Core::Object* root : roots) {
    if (root && met.insert(root).second) pending.push_back(root);
  }
  std::vector<std::pair<const Core::Object*, const Core::Object*>> loops;
  HoldWalk walk;
  while (!pending.empty()) {
    const Core::Object* next = pending.back();
    pending.pop_back();
    ForEachHeld(*next, [&](const Core::Object& held) {
      if (met.insert(&held).second) pending.push_back(&held);
    });
    const auto list = Links().listOf.find(next);
    if (list == Links().listOf.end()) continue;
    list->second->ForEach([&](const Core::Object& owned) {
      if (walk.Reaches(owned, *next)) loops.emplace_back(next, &owned);
    });
  }
  return loops;
}

}  // namespace

const Core::Object* FindHoldingLoop(std::initializer_list<const Core::Object*> roots) {
  const auto loops = FindHoldingLinks(roots);
  return loops.empty() ? nullptr : loops.front().first;
}

bool CutHoldingLoops(std::initializer_list<const Core::Object*> roots) {
  const auto loops = FindHoldingLinks(roots);
  // Held while the lists let go: a release may end an owner met later. The
  // walks see objects as they stand; the holds here change no link.
  std::vector<Core::SmartPtr<Core::Object>> keep;
  for (const auto& [owner, owned] : loops) {
    keep.emplace_back(const_cast<Core::Object*>(owner));
    keep.emplace_back(const_cast<Core::Object*>(owned));
  }
  for (const auto& [owner, owned] : loops) {
    const auto list = Links().listOf.find(owner);
    if (list != Links().listOf.end()) list->second->Release(*owned);
  }
  return !loops.empty();
}

OwnerLinkCheck CheckEmitterLink(const ParticleSystem& system, const ParticleEmitter& emitter) {
  if (system.GetEmitter() == &emitter) return {};
  return CheckLink(system, emitter);
}

}  // namespace Vantrel
