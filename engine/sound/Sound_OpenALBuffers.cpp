/*
 * Puts PCM into AL buffers in two ways. A whole sound is loaded, uploaded in one or two pieces and
 * then dropped from main memory, while a stream gets a set of buffers primed with its first
 * chunks. Both paths start by handing fresh names to the SoundBuffer, which keeps owning them when
 * a later upload fails.
 */
#include "Sound_AL.h"
#include "Sound_Buffer.h"
#include "Sound_OpenALBackend.h"

namespace {

// `count` fresh AL buffer names, owned by `buffer` from then on; false (and
// none made) on an AL error.
bool GenerateNames(SoundBuffer& buffer, std::uint32_t count) {
  auto* names = ENGINE_NEW std::uint32_t[count];
  SoundAL::ClearError();
  alGenBuffers(static_cast<ALsizei>(count), names);
  if (!SoundAL::NoError()) {
    delete[] names;
    return false;
  }
  buffer.AdoptBufferNames(names, static_cast<int>(count));
  return true;
}

}  // namespace

bool OpenALBackend::LoadStatic(SoundBuffer& buffer, const Core::String& fileName, float split) {
  if (buffer.LoadWhole(fileName) != SoundCode::Ok) return false;
  if (!GenerateNames(buffer, split == 0.0f ? 1 : 2)) return false;
  const SoundFormat& format = buffer.GetFormat();
  const std::uint32_t* names = buffer.GetBufferNames();
  const auto rate = static_cast<ALsizei>(format.sampleRate);
  if (buffer.GetBufferCount() == 1) {
    SoundAL::Upload(buffer, names[0], format.dataSize);
  } else {
    auto cut = static_cast<std::uint32_t>(static_cast<double>(split) * static_cast<double>(format.dataSize));
    // Rounds down to a whole frame so that the loop part never starts inside one: split 0.25 of
    // 1000 bytes gives 250, and a blockAlignment of 4 makes that 248.
    cut -= cut % format.blockAlignment;
    alBufferData(names[0], buffer.GetALFormat(), format.data, static_cast<ALsizei>(cut), rate);
    alBufferData(names[1], buffer.GetALFormat(), format.data + cut,
                 static_cast<ALsizei>(buffer.WholeFrames(format.dataSize - cut)), rate);
  }
  if (!SoundAL::NoError()) return false;
  // The data lives in OpenAL now.
  buffer.FreeData();
  return true;
}

bool OpenALBackend::PrepareStream(SoundBuffer& buffer, std::uint32_t chunkSize, std::uint32_t count) {
  if (!GenerateNames(buffer, count)) return false;
  buffer.AllocateChunk(chunkSize);
  for (int i = 0; i < buffer.GetBufferCount(); ++i) {
    int bytes = 0;
    // Each read goes on where the last one ended, so the buffers hold consecutive chunks in name
    // order.
    buffer.ReadChunk(bytes);
    SoundAL::ClearError();
    SoundAL::Upload(buffer, buffer.GetBufferNames()[i], static_cast<std::uint32_t>(bytes));
    if (!SoundAL::NoError()) return false;
  }
  return true;
}
