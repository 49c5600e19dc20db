// Sound files from outside, read by name as the sound engine reads them: the
// first byte picks the kind (even: WAV, odd: Ogg Vorbis), the rest is the
// file. Every input goes through Open, a stream of ReadChunk calls to its end
// and back to the start, and LoadWhole; whatever the file holds, the decoders
// answer a code, never read past the data they announced, and allocate only
// what the file backs.

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "AssetGen_SoundSynth.h"
#include "AssetGen_SoundTable.h"
#include "FuzzSupport.h"
#include "Sound_Buffer.h"
#include "Sound_Engine.h"

namespace {

// The generated test files, each cut to a few kilobytes of PCM.
Fuzz::Seeds MakeSeeds() {
  Fuzz::Seeds seeds;
  std::vector<std::uint8_t> bytes;
  for (const AssetGen::TestSound& sound : AssetGen::TestSounds) {
    if (!AssetGen::SynthesiseTestSound(sound, bytes, 2048)) Fuzz::Fail("the encoder refused a seed");
    const std::uint8_t selector = sound.container == AssetGen::SoundContainer::Ogg ? 1 : 0;
    seeds.push_back(Fuzz::Selected(sound.fileName, selector, bytes));
  }
  return seeds;
}

// Fills the Ogg decoder table; on the headless back end it opens no device.
// It lives in static storage and is never destroyed: the engine's pools go
// during exit, before a destructor could run, and what it holds must stay
// reachable for the leak check.
alignas(SoundEngine) unsigned char engineStorage[sizeof(SoundEngine)];

void Stream(const Core::String& path) {
  SoundBuffer buffer;
  if (buffer.Open(path) != SoundCode::Ok) {
    if (buffer.IsOpen()) Fuzz::Fail("a refused file stays open");
    return;
  }
  const SoundFormat& format = buffer.GetFormat();
  if (format.blockAlignment == 0 || format.channels == 0) Fuzz::Fail("an accepted header without frames");
  // Half a second, as the factory asks, within the size a stream may have.
  std::uint32_t chunk = format.averageBytesPerSecond / 2;
  if (chunk > 65536) chunk = 65536;
  chunk -= chunk % format.blockAlignment;
  if (chunk == 0) chunk = format.blockAlignment;
  buffer.AllocateChunk(chunk);
  std::uint64_t total = 0;
  for (int bytes = -1; bytes != 0;) {
    if (buffer.ReadChunk(bytes) != SoundCode::Ok) Fuzz::Fail("an open stream refuses a chunk");
    if (bytes < 0 || static_cast<std::uint32_t>(bytes) > chunk) Fuzz::Fail("a chunk outside its memory");
    total += static_cast<std::uint64_t>(bytes);
  }
  if (buffer.GetKind() == SoundBuffer::Wav && total > format.dataSize) Fuzz::Fail("a stream read past its data");
  buffer.SeekToStart();
  int bytes = 0;
  buffer.ReadChunk(bytes);

  SoundBuffer whole;
  if (whole.LoadWhole(path) != SoundCode::Ok) return;
  if (whole.IsOpen()) Fuzz::Fail("a loaded file stays open");
  if (whole.GetKind() == SoundBuffer::Wav && whole.GetFormat().dataSize != total) {
    Fuzz::Fail("a whole WAV and its stream differ");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  Fuzz::Start(argc, argv, &MakeSeeds);
  ::new (engineStorage) SoundEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const char* name = (data[0] & 1) != 0 ? "sound.ogg" : "sound.wav";
  Stream(Core::String(Fuzz::WriteScratch(name, data + 1, size - 1)));
  return 0;
}
