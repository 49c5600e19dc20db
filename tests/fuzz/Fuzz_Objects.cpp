// Object streams from outside input: any registered class name may appear in
// a saved file, so the stream creates whatever it names and runs its Load.
// The first byte picks what the rest is read as: one object reference, a
// vector of references, a string, or references one after another until the
// stream ends, or a whole HUD record. An accepted object (and an accepted
// HUD, after a few GUI steps) survives a write and read unchanged.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Core_File.h"
#include "Core_String.h"
#include "FuzzSupport.h"
#include "GuiSeeds.h"
#include "Gui_Cursor.h"
#include "Gui_Graphics.h"
#include "Renderer_TextureManager.h"
#include "PhysicsSeeds.h"
#include "RenderSeeds.h"
#include "Vantrel_ParticleSystem.h"
#include "Vantrel_Sprite.h"

using Fuzz::Bytes;

namespace {

enum Mode : std::uint8_t { OneObject, ObjectVector, OneString, ObjectSequence, HudRecord, ModeCount };

void ReadOne(Core::MemoryFile& file) {
  const Core::SmartPtr<Core::Object> object(file.ReadObject());
  if (file.HasFailed() || !object) return;
  Fuzz::CheckObjectRoundTrip(object.Get());
}

void ReadVector(Core::MemoryFile& file) {
  std::vector<Core::SmartPtr<Core::Object>> objects;
  Core::ReadObjectVector(file, objects);
  if (file.HasFailed()) return;
  for (const auto& object : objects) {
    // An element read inside an earlier one's tree is written with that tree,
    // never on its own: its record alone would name a parent nobody reads.
    const auto* node = dynamic_cast<const Engine::Node*>(object.Get());
    const auto* control = dynamic_cast<const GUI::Control*>(object.Get());
    if (object && !(node && node->GetParent()) && !(control && control->GetParent())) {
      Fuzz::CheckObjectRoundTrip(object.Get());
    }
  }
}

void ReadString(Core::MemoryFile& file) {
  Core::String text;
  file >> text;
  if (file.HasFailed()) return;
  Core::MemoryFile saved;
  saved << text;
  Core::MemoryFile in(saved.GetBuffer().GetData(), saved.GetBuffer().GetSize());
  Core::String again;
  in >> again;
  if (in.HasFailed() || again != text) Fuzz::Fail("a saved string does not read again");
}

// References share one object table: later ones may name earlier objects.
void ReadSequence(Core::MemoryFile& file) {
  std::vector<Core::SmartPtr<Core::Object>> objects;
  while (!file.HasFailed() && file.GetRemaining() > 0) objects.emplace_back(file.ReadObject());
}

Fuzz::Bytes SaveHud(GUI::HUD& hud) {
  Core::MemoryFile file;
  hud.Save(file);
  return Fuzz::BytesOf(file);
}

// One HUD at a time: the controls reach the HUD through its instance.
void ReadHud(Core::MemoryFile& file) {
  Bytes once;
  {
    GUI::HUD hud;
    hud.Load(file);
    if (file.HasFailed()) return;
    for (int step = 0; step < 2; ++step) hud.Update(1.0f / 60.0f);
    once = SaveHud(hud);
  }
  GUI::HUD again;
  Core::MemoryFile in(once.data(), static_cast<int>(once.size()));
  again.Load(in);
  if (in.HasFailed()) Fuzz::Fail("a saved HUD does not read again");
  if (in.GetRemaining() != 0) Fuzz::Fail("a saved HUD leaves bytes unread");
  const Bytes twice = SaveHud(again);
  if (twice != once) {
    Fuzz::DumpDifference(once, twice);
    Fuzz::Fail("a reread HUD writes different bytes");
  }
}

Bytes StringRecord(const Core::String& text) {
  Core::MemoryFile file;
  file << text;
  return Fuzz::BytesOf(file);
}

Fuzz::Seeds MakeSeeds() {
  Fuzz::Seeds seeds;
  // A default object of every registered class.
  for (const auto& [name, registrar] : Core::GetClassRegistry()) {
    const Core::SmartPtr<Core::Object> object(registrar.creator());
    seeds.push_back(Fuzz::Selected(std::string("default_") + name, OneObject, Fuzz::ObjectRecord(object.Get())));
  }
  // Worlds and trees whose records nest references to one another.
  for (Fuzz::Seed& seed : Fuzz::PhysicsObjectSeeds(OneObject)) {
    seed.name = "physics_" + seed.name;
    seeds.push_back(std::move(seed));
  }
  {
    Fuzz::SceneTree tree;
    Core::MemoryFile sequence;
    int n = 0;
    for (Core::Object* object : tree.Objects()) {
      if (object != tree.root.Get()) tree.Detach();
      seeds.push_back(Fuzz::Selected("scene" + std::to_string(++n), OneObject, Fuzz::ObjectRecord(object)));
      sequence.WriteObject(object);
    }
    seeds.push_back(Fuzz::Selected("scene_sequence", ObjectSequence, Fuzz::BytesOf(sequence)));
    Core::MemoryFile vector;
    vector.WriteValue(std::int32_t{3});
    vector.WriteObject(tree.sprite.Get());
    vector.WriteObject(nullptr);
    vector.WriteObject(tree.walk.Get());
    seeds.push_back(Fuzz::Selected("vector", ObjectVector, Fuzz::BytesOf(vector)));
  }
  seeds.push_back(Fuzz::Selected("gui_tree", OneObject, Fuzz::ControlTreeRecord()));
  seeds.push_back(Fuzz::Selected("gui_hud", HudRecord, Fuzz::HudRecord()));
  {
    // Particles in flight, with the emitter's record nested in the system's.
    const Core::SmartPtr<Vantrel::ParticleSystem> particles(Vantrel::ParticleSystem::ParticleSystemFromTexture(
        "Particle_Texture.png", 6, 64.0f, Math::Vector2D(0.0f, -10.0f)));
    particles->SetEmitter(ENGINE_NEW Vantrel::LineEmitter(Math::Point2D(0.0f, 0.0f), Math::Point2D(40.0f, 0.0f)));
    particles->SetParticleSpeed(5.0f, 20.0f);
    particles->WarmUp(0.5f);
    seeds.push_back(Fuzz::Selected("particles", OneObject, Fuzz::ObjectRecord(particles.Get())));
  }
  {
    // A game sprite of two animations, flipped and paused on a later frame.
    const Core::SmartPtr<Vantrel::SpriteAnimation> walk(
        ENGINE_NEW Vantrel::SpriteAnimation("missing_sheet.png", 4, 2, {0.1f, 0.1f, 0.25f}));
    walk->SetName("walk");
    const Core::SmartPtr<Vantrel::SpriteAnimation> idle(
        ENGINE_NEW Vantrel::SpriteAnimation("missing_sheet.png", 1, 1, {1.0f}));
    const Core::SmartPtr<Vantrel::Sprite> sprite(ENGINE_NEW Vantrel::Sprite({walk, idle}));
    sprite->SetFlipHorizontal(true);
    sprite->SetCurrentFrameIndex(2, false);
    sprite->Pause();
    sprite->SetCollisionActorIndex(3);
    seeds.push_back(Fuzz::Selected("game_sprite", OneObject, Fuzz::ObjectRecord(sprite.Get())));
  }
  seeds.push_back(Fuzz::Selected("string", OneString, StringRecord("Physics2D::RigidBody")));
  seeds.push_back(Fuzz::Selected("empty_string", OneString, StringRecord("")));
  Fuzz::ResetPhysicsSettings();
  return seeds;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  Fuzz::Start(argc, argv, &MakeSeeds);
  // An object stream reaches some 33,000 coverage features, most of them
  // seen fewer than 255 times in a run of this length, and libFuzzer keeps
  // every such feature in its list of rare ones and searches that list for
  // each feature of each input: half of the run's time. Features count as
  // rare below 16 sightings instead; the run reaches as much coverage.
  Fuzz::DefaultFlag(argc, argv, "-entropic_feature_frequency_threshold=16");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // Every control makes its own arrow cursor and every HUD its drawing
  // object's white image: a texture registry, as the renderer keeps one, and
  // both images held for the whole run load each once instead of each time.
  static const Core::SmartPtr<Renderer::ITexture> images[] = {
      (Renderer::TextureManager::Create(),
       Renderer::TextureManager::CreateTexture(GUI::GetCursorPath("Arrow.png"), true)),
      Renderer::TextureManager::CreateTexture(GUI::GetSkinFilePath("White.png"), true)};
  Fuzz::ResetPhysicsSettings();
  Core::MemoryFile file = Fuzz::Reader(data + 1, size - 1);
  switch (data[0] % ModeCount) {
    case OneObject:
      ReadOne(file);
      break;
    case ObjectVector:
      ReadVector(file);
      break;
    case OneString:
      ReadString(file);
      break;
    case HudRecord:
      ReadHud(file);
      break;
    default:
      ReadSequence(file);
      break;
  }
  Fuzz::ResetPhysicsSettings();
  return 0;
}
