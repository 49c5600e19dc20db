// Finding the contacts of the last step that this step's contacts keep, as
// PhysicsEngine::KeepPreviousContacts does, for a settled pile of 400 boxes
// carrying 100, 200 or 400 contacts: each box rests on the one below it or
// on the floor (the static body), two contacts a box, and the new step
// makes the same contacts again. "ByBody" is the engine's way, through
// ContactsByBody; "ListScan" reads the whole old list for each new contact,
// the plain way, for comparison. Both keep the same contacts
// in the same order. The time should grow with the contacts, not with their
// square.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Core_Object.h"
#include "Physics_ContactsByBody.h"
#include "Physics_RigidBody.h"

namespace {

using Physics2D::Contact;
using Physics2D::RigidBody;
using ContactList = Physics2D::ContactsByBody::ContactList;

constexpr int Boxes = 400;
constexpr std::uint32_t PerContact = 25;
constexpr std::uint32_t InAll = 500;

struct Pile {
  explicit Pile(int contacts) {
    floor = Core::SmartPtr<RigidBody>(ENGINE_NEW RigidBody());
    for (int k = 0; k < Boxes; ++k) boxes.emplace_back(ENGINE_NEW RigidBody());
    // Columns of ten: a box on the floor or on the box below it.
    for (int k = 0; k < contacts; ++k) {
      const int box = (k / 2) % Boxes;
      RigidBody* below = box % 10 == 0 ? floor.Get() : boxes[static_cast<std::size_t>(box - 1)].Get();
      for (ContactList* list : {&previous, &current}) {
        Core::SmartPtr<Contact> contact(ENGINE_NEW Contact());
        contact->SetBodies(boxes[static_cast<std::size_t>(box)].Get(), below);
        list->push_back(contact);
      }
    }
  }

  const RigidBody* Moving(const RigidBody* body) const { return body == floor.Get() ? nullptr : body; }

  Core::SmartPtr<RigidBody> floor;
  std::vector<Core::SmartPtr<RigidBody>> boxes;
  ContactList previous;
  ContactList current;
};

void ByBody(benchmark::State& state) {
  Pile pile(static_cast<int>(state.range(0)));
  Physics2D::ContactsByBody index;
  ContactList old;
  ContactList kept;
  for (auto _ : state) {
    old = pile.previous;
    kept.clear();
    index.Index(old, pile.floor.Get());
    std::uint32_t total = 0;
    for (std::size_t n = 0; n < pile.current.size() && total < InAll; ++n) {
      const Contact& contact = *pile.current[n];
      total += index.Take(old, pile.Moving(contact.GetBody1()), pile.Moving(contact.GetBody2()), PerContact, kept);
    }
    benchmark::DoNotOptimize(kept.data());
  }
  state.counters["kept"] = static_cast<double>(kept.size());
}

void ListScan(benchmark::State& state) {
  Pile pile(static_cast<int>(state.range(0)));
  ContactList old;
  ContactList kept;
  for (auto _ : state) {
    old = pile.previous;
    kept.clear();
    std::uint32_t total = 0;
    for (std::size_t n = 0; n < pile.current.size() && total < InAll; ++n) {
      const RigidBody* first = pile.Moving(pile.current[n]->GetBody1());
      const RigidBody* second = pile.Moving(pile.current[n]->GetBody2());
      std::uint32_t count = 0;
      for (auto& previous : old) {
        if (count >= PerContact) break;
        if (!previous) continue;
        if ((!first || previous->GetBody1() != first) && (!second || previous->GetBody2() != second)) continue;
        kept.push_back(previous);
        previous = nullptr;
        ++count;
        ++total;
      }
    }
    benchmark::DoNotOptimize(kept.data());
  }
  state.counters["kept"] = static_cast<double>(kept.size());
}

BENCHMARK(ByBody)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(ListScan)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
