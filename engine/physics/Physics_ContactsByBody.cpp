/*
 * Threads a singly linked list through the contacts for each body and side, with the links held as
 * indices in arrays beside the contact list. Index builds the hash table and its lists in one
 * pass; Take then merges two of those lists in index order and nulls what it hands out. Since the
 * links are indices, the contact list must keep its length and order from Index until the last
 * Take.
 */
#include "Physics_ContactsByBody.h"

#include "Physics_RigidBody.h"

namespace Physics2D {

void ContactsByBody::Index(const ContactList& contacts, const RigidBody* ignored) {
  // Two bodies per contact in four slots per contact: never more than half full.
  std::size_t size = 16;
  while (size < 4 * contacts.size()) size *= 2;
  // With 5 contacts the loop above goes from 16 to 32 slots, for at most 10 bodies.
  buckets.assign(size, Bucket());
  for (std::vector<std::uint32_t>& links : next) links.assign(contacts.size(), End);
  for (std::size_t index = 0; index < contacts.size(); ++index) {
    const Contact* contact = contacts[index].Get();
    if (!contact) continue;
    const RigidBody* const bodies[2] = {contact->GetBody1(), contact->GetBody2()};
    for (int side = 0; side < 2; ++side) {
      if (!bodies[side] || bodies[side] == ignored) continue;
      Bucket& bucket = *Find(bodies[side], true);
      const auto entry = static_cast<std::uint32_t>(index);
      if (bucket.tail[side] == End) {
        bucket.head[side] = entry;
      } else {
        next[side][bucket.tail[side]] = entry;
      }
      bucket.tail[side] = entry;
    }
  }
}

ContactsByBody::Bucket* ContactsByBody::Find(const RigidBody* body, bool add) {
  // The size is a power of two, so the mask wraps the probe; a free slot ends the search for an
  // absent body.
  const std::size_t mask = buckets.size() - 1;
  std::size_t slot = BodySlot(body, mask);
  while (buckets[slot].body && buckets[slot].body != body) slot = (slot + 1) & mask;
  if (buckets[slot].body == body) return &buckets[slot];
  if (!add) return nullptr;
  buckets[slot].body = body;
  return &buckets[slot];
}

void ContactsByBody::SkipTaken(const ContactList& contacts, std::uint32_t& front, int side) const {
  while (front != End && !contacts[front]) front = next[side][front];
}

std::uint32_t ContactsByBody::Take(ContactList& contacts, const RigidBody* first, const RigidBody* second,
                                   std::uint32_t limit, ContactList& taken) {
  if (buckets.empty()) return 0;
  // A list's front may have been taken through the other body's list since.
  std::uint32_t none = End;
  Bucket* const firstBucket = first ? Find(first, false) : nullptr;
  Bucket* const secondBucket = second ? Find(second, false) : nullptr;
  // A reference into the bucket, so a later call for the same body resumes where this one stopped.
  std::uint32_t& firstFront = firstBucket ? firstBucket->head[0] : none;
  std::uint32_t& secondFront = secondBucket ? secondBucket->head[1] : none;
  std::uint32_t count = 0;
  for (; count < limit; ++count) {
    SkipTaken(contacts, firstFront, 0);
    SkipTaken(contacts, secondFront, 1);
    // A contact on both lists is the front of both, and taken once.
    const std::uint32_t index = firstFront < secondFront ? firstFront : secondFront;
    // End is the largest index, so an exhausted list loses every comparison and End wins only when
    // both are done. Lists 0, 3 and 1, 3 give 0, 1, 3.
    if (index == End) break;
    taken.push_back(contacts[index]);
    contacts[index] = nullptr;
  }
  return count;
}

}  // namespace Physics2D
