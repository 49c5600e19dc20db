#include "Vantrel_ManagedObjects.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "Core_File.h"
#include "Engine_Application.h"
#include "Lua_ScriptEngine.h"
#include "Vantrel_ParticleEmitter.h"
#include "Vantrel_ParticleSystem.h"

namespace Vantrel {
namespace {

// The managed links as they stand, kept by the lists: an object is in the
// tables only while a list holds it, so each key is alive. The emitter
// links live in the systems and their emitters.
struct ManagedLinks {
  std::unordered_map<const Core::Object*, const ManagedObjects*> listOf;
  std::unordered_map<const Core::Object*, const Core::Object*> managerOf;
};

// Never destroyed: objects held in static storage may let their links go
// after every other static has gone.
ManagedLinks& Links() {
  static ManagedLinks* const links = new ManagedLinks();
  return *links;
}

template <typename Visit>
void ForEachOwned(const Core::Object& object, Visit visit) {
  ManagedLinks& links = Links();
  if (const auto list = links.listOf.find(&object); list != links.listOf.end()) list->second->ForEach(visit);
  if (const auto* system = dynamic_cast<const ParticleSystem*>(&object); system && system->GetEmitter()) {
    visit(*system->GetEmitter());
  }
}

template <typename Visit>
void ForEachOwnerOf(const Core::Object& object, Visit visit) {
  ManagedLinks& links = Links();
  if (const auto manager = links.managerOf.find(&object); manager != links.managerOf.end()) visit(*manager->second);
  if (const auto* emitter = dynamic_cast<const ParticleEmitter*>(&object)) emitter->ForEachHolder(visit);
}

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
  return check;
}

}  // namespace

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
  for (const auto& object : Snapshot()) {
    if (object) object->Save(file);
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

OwnerLinkCheck CheckEmitterLink(const ParticleSystem& system, const ParticleEmitter& emitter) {
  if (system.GetEmitter() == &emitter) return {};
  return CheckLink(system, emitter);
}

}  // namespace Vantrel
