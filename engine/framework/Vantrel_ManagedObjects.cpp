#include "Vantrel_ManagedObjects.h"

#include <algorithm>
#include <string>
#include <unordered_map>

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
// along which it keeps or carries others.
template <typename Visit>
void ForEachHeld(const Core::Object& object, Visit visit) {
  ForEachOwned(object, visit);
  if (const auto* carrier = dynamic_cast<const GameObject*>(&object)) {
    for (std::int32_t m = 0; m < carrier->GetMountsCount(); ++m) {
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
  auto* record = dynamic_cast<SavedGameRecord*>(&file);
  for (const auto& object : Snapshot()) {
    if (!object) continue;
    if (record) record->NoteInPlace(*object);
    object->Save(file);
  }
}

// The objects are the script's, not the stream's: they join the record
// being read, whose end checks the links their records name.
void ManagedObjects::Load(Core::File& file) const {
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

// Each owner met, from the level down, is asked about each of its links; a
// walk from each owned object. Owners are few beside what a level holds.
const Core::Object* FindHoldingLoop(const Level& level, bool cut) {
  std::unordered_set<const Core::Object*> met{&level};
  std::vector<const Core::Object*> pending{&level};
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
  if (loops.empty()) return nullptr;
  const Core::Object* first = loops.front().first;
  if (!cut) return first;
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
  return first;
}

// Which other link names an object its owner writes in place.
const char* WhyWrittenTwice(const Core::Object& object) {
  if (const auto* gameObject = dynamic_cast<const GameObject*>(&object)) {
    if (gameObject->GetLayer()) return "a managed object is also in a layer";
    if (gameObject->GetMountSupport() || gameObject->GetMountsCount() != 0) {
      return "a managed object is mounted or carries mounts";
    }
  }
  if (dynamic_cast<const Viewport*>(&object)) return "a managed object is also a viewport of the level";
  if (dynamic_cast<const Layer*>(&object)) return "a managed object is also a layer of the level";
  return "a managed object is also named by another link of the game";
}

void SavedGameRecord::WriteObject(Core::Object* object) {
  if (object && referenced.insert(object).second && !fault && inPlace.count(object) != 0) {
    fault = WhyWrittenTwice(*object);
  }
  Core::MemoryFile::WriteObject(object);
}

void SavedGameRecord::NoteInPlace(const Core::Object& object) {
  inPlace.insert(&object);
  if (fault) return;
  const auto* gameObject = dynamic_cast<const GameObject*>(&object);
  if (referenced.count(&object) != 0 ||
      (gameObject && (gameObject->GetMountSupport() || gameObject->GetMountsCount() != 0))) {
    fault = WhyWrittenTwice(object);
  }
}

OwnerLinkCheck CheckEmitterLink(const ParticleSystem& system, const ParticleEmitter& emitter) {
  if (system.GetEmitter() == &emitter) return {};
  return CheckLink(system, emitter);
}

}  // namespace Vantrel
