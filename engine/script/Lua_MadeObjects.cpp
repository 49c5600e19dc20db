#include "Lua_MadeObjects.h"

#include <unordered_map>

#include "Lua_Budget.h"

namespace Lua {
namespace {

struct Register {
  // By the object's Core::Object address, which its forgetter names.
  std::unordered_map<const void*, std::size_t> objects;
  std::size_t bytes = 0;
  std::size_t held = 0;
  bool refusedAtLimit = false;
  bool collectedAtLimit = false;
};

// Never destroyed: objects held in static storage may go after every other
// static has, and still tell the register.
Register& Made() {
  static Register* const made = new Register();
  return *made;
}

}  // namespace

std::size_t GetMadeObjectBytes() { return Made().bytes + Made().held; }
std::size_t GetMadeObjectCount() { return Made().objects.size(); }

bool HasRoomForMadeObjects(std::size_t bytes) {
  const std::size_t limit = GetObjectMemoryLimit();
  const std::size_t used = GetMadeObjectBytes();
  return used <= limit && bytes <= limit - used;
}

void NoteMadeObject(const Core::Object& object, std::size_t bytes) {
  Register& made = Made();
  if (made.objects.emplace(static_cast<const void*>(&object), bytes).second) made.bytes += bytes;
}

bool IsMadeObject(const Core::Object& object) { return IsMadeObject(static_cast<const void*>(&object)); }

void ResizeMadeObject(const Core::Object& object, std::size_t from, std::size_t to) {
  Register& made = Made();
  if (from == to || made.objects.empty()) return;
  const auto found = made.objects.find(static_cast<const void*>(&object));
  if (found == made.objects.end()) return;
  // Unsigned, a shrinking difference wraps, and adding it takes it off.
  found->second += to - from;
  made.bytes += to - from;
}

void AddToMadeObject(const Core::Object& object, std::size_t bytes) {
  Register& made = Made();
  made.objects[static_cast<const void*>(&object)] += bytes;
  made.bytes += bytes;
}

void ForgetMadeObject(const void* address) {
  Register& made = Made();
  // Most objects that go were never made by a script: no look-up for them
  // while scripts have made none.
  if (made.objects.empty()) return;
  const auto found = made.objects.find(address);
  if (found == made.objects.end()) return;
  made.bytes -= found->second;
  made.objects.erase(found);
  made.refusedAtLimit = false;
  made.collectedAtLimit = false;
}

bool IsMadeObject(const void* address) {
  const Register& made = Made();
  return !made.objects.empty() && made.objects.count(address) != 0;
}

bool TakeFirstRefusalAtLimit() {
  const bool first = !Made().refusedAtLimit;
  Made().refusedAtLimit = true;
  return first;
}

bool TakeFirstCollectionAtLimit() {
  const bool first = !Made().collectedAtLimit;
  Made().collectedAtLimit = true;
  return first;
}

MadeObjectRoom::MadeObjectRoom(std::size_t bytes) : bytes(bytes) { Made().held += bytes; }
MadeObjectRoom::~MadeObjectRoom() { Made().held -= bytes; }

}  // namespace Lua
