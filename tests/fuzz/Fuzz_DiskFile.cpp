// Saved files from outside, read as saved games and replays are read: object
// references one after another from a file on disk, sharing one object table.
// The first object, when accepted, survives a write and read unchanged.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Core_File.h"
#include "FuzzSupport.h"
#include "PhysicsSeeds.h"
#include "RenderSeeds.h"

using Fuzz::Bytes;

namespace {

Fuzz::Seeds MakeSeeds() {
  Fuzz::Seeds seeds;
  // The object seeds carry no selector here: the whole file is references.
  for (Fuzz::Seed& seed : Fuzz::PhysicsObjectSeeds(0)) {
    seeds.push_back({"physics_" + seed.name, Bytes(seed.bytes.begin() + 1, seed.bytes.end())});
  }
  Fuzz::SceneTree tree;
  Core::MemoryFile sequence;
  sequence.WriteObject(tree.root.Get());
  sequence.WriteObject(tree.sprite.Get());
  sequence.WriteObject(tree.walk.Get());
  seeds.push_back({"scene_sequence", Fuzz::BytesOf(sequence)});
  Fuzz::ResetPhysicsSettings();
  return seeds;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  Fuzz::Start(argc, argv, &MakeSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Fuzz::ResetPhysicsSettings();
  Core::DiskFile file(Core::String(Fuzz::WriteScratch("saved.bin", data, size)), 0);
  if (!file.IsOpen()) Fuzz::Fail("a written file does not open");
  std::vector<Core::SmartPtr<Core::Object>> objects;
  objects.emplace_back(file.ReadObject());
  if (!file.HasFailed() && objects.front()) Fuzz::CheckObjectRoundTrip(objects.front().Get());
  while (!file.HasFailed() && file.GetRemaining() > 0) objects.emplace_back(file.ReadObject());
  return 0;
}
