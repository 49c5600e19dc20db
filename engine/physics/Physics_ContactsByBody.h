#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Core_Object.h"
#include "Physics_Contact.h"

namespace Physics2D {

class RigidBody;

// The slot of `body` in an open-addressing table of `mask` + 1 slots. Bodies
// lie at least 16 bytes apart; the product's upper half mixes every bit of
// the address.
inline std::size_t BodySlot(const RigidBody* body, std::size_t mask) {
  const std::uint64_t address = reinterpret_cast<std::uintptr_t>(body) >> 4;
  return static_cast<std::size_t>((address * 0x9E3779B97F4A7C15u) >> 32) & mask;
}

// Last step's contacts listed by their first body and by their second, so
// that the contacts a new one keeps are found without reading the whole list
// for each new contact. Each body's lists are in list order, and the
// contacts are taken from their fronts, so a list's front is always the
// first contact of it not yet taken.
class ContactsByBody {
 public:
  using ContactList = std::vector<Core::SmartPtr<Contact>>;

  // Lists every non-null contact of `contacts` under its two bodies; a side
  // on `ignored` (the static body, which no new contact asks for) is left out.
  void Index(const ContactList& contacts, const RigidBody* ignored);
  // Takes, in list order, up to `limit` of the indexed contacts not yet taken
  // whose first body is `first` or whose second body is `second` (a null body
  // matches nothing): each is appended to `taken` and its entry in `contacts`
  // becomes null. Returns how many were taken.
  std::uint32_t Take(ContactList& contacts, const RigidBody* first, const RigidBody* second, std::uint32_t limit,
                     ContactList& taken);

 private:
  static constexpr std::uint32_t End = ~std::uint32_t{0};
  // By side (0 first body, 1 second body): the first and last contact of the body's list.
  struct Bucket {
    const RigidBody* body = nullptr;
    std::uint32_t head[2] = {End, End};
    std::uint32_t tail[2] = {End, End};
  };

  // The body's bucket; with `add`, a new one for a body without one, else null.
  Bucket* Find(const RigidBody* body, bool add);
  // Moves `front` past the contacts taken since it was last moved.
  void SkipTaken(const ContactList& contacts, std::uint32_t& front, int side) const;

  std::vector<Bucket> buckets;  // open addressing, at most half full
  // By contact and side: the next contact of the same body's list.
  std::vector<std::uint32_t> next[2];
};

}  // namespace Physics2D
