#include "Core_WeakLink.h"

#include <unordered_map>

namespace Core {
namespace {

// The first link of each watched object. Never destroyed: objects held by
// other statics go at exit, after this file's statics would have.
std::unordered_map<const Object*, WeakLink*>& Heads() {
  static auto* heads = new std::unordered_map<const Object*, WeakLink*>();
  return *heads;
}

}  // namespace

void WeakLink::Reset(Object* target) {
  if (target == object) return;
  Unlink();
  if (!target) return;
  WeakLink*& head = Heads()[target];
  next = head;
  if (head) head->previous = this;
  head = this;
  target->watched = true;
  object = target;
}

void WeakLink::Unlink() {
  if (!object) return;
  if (next) next->previous = previous;
  if (previous) {
    previous->next = next;
  } else {
    const auto entry = Heads().find(object);
    if (next) {
      entry->second = next;
    } else {
      Heads().erase(entry);
      object->watched = false;
    }
  }
  object = nullptr;
  previous = nullptr;
  next = nullptr;
}

void WeakLink::EmptyLinksTo(const Object& gone) {
  const auto entry = Heads().find(&gone);
  if (entry == Heads().end()) return;
  for (WeakLink* link = entry->second; link;) {
    WeakLink* following = link->next;
    link->object = nullptr;
    link->previous = nullptr;
    link->next = nullptr;
    link = following;
  }
  Heads().erase(entry);
}

std::size_t WeakLink::GetWatchedCount() { return Heads().size(); }

}  // namespace Core
