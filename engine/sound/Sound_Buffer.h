#pragma once

#include <cstdint>

#include "Core_Base.h"
#include "Core_String.h"
#include "OS_FileFault.h"

namespace OS {
class InputFile;
}

// The sound data of one file, and the OpenAL buffers made from it. Its
// decoders read RIFF WAVE (plain and extensible PCM headers) and Ogg Vorbis.
// No OpenAL or vorbisfile type appears here: the Ogg stream state lives in the
// .cpp, and AL names are plain 32-bit numbers.

// Result codes of the buffer operations.
namespace SoundCode {
constexpr int Ok = 0;
constexpr int CannotOpen = -1;      // the file cannot be opened, or its name is under three characters
constexpr int Unsupported = -2;     // not a readable or supported file
constexpr int NothingOpen = -13;    // no file or stream is open
constexpr int NoDecoder = -16;      // the Ogg decoder entry table is empty
}  // namespace SoundCode

// The WAVE format header and what the decoders learn of the data.
struct SoundFormat {
  std::int32_t waveType = 1;  // 1 plain format header, 2 extensible
  std::uint16_t formatTag = 0;
  std::uint16_t channels = 0;
  std::uint32_t sampleRate = 0;         // Hz
  std::uint32_t averageBytesPerSecond = 0;
  std::uint16_t blockAlignment = 0;     // bytes per sample frame
  std::uint16_t bitsPerSample = 0;
  std::uint16_t extraSize = 0;
  std::uint16_t validBitsPerSample = 0;
  std::uint32_t channelMask = 0;
  std::uint8_t subFormat[16] = {};
  std::uint8_t* data = nullptr;  // whole PCM of a static sound before upload, or a stream's chunk memory
  std::uint32_t dataSize = 0;    // bytes of PCM (Ogg: total frames x block alignment)
  double duration = 0.0;         // seconds
  OS::InputFile* file = nullptr;  // owned; open while a WAV is read or streamed
  std::uint32_t dataOffset = 0;  // file position of a WAV's first PCM byte
};

class SoundBuffer : public Core::Base {
 public:
  enum Kind { Wav = 0, Ogg = 1 };

  // A streamed sound's pieces are never larger than this, whatever its header
  // claims: the chunk memory is allocated before any data backs it.
  static constexpr std::uint32_t MaxChunkSize = 8u * 1024u * 1024u;

  SoundBuffer();
  ~SoundBuffer();
  SoundBuffer(const SoundBuffer&) = delete;
  SoundBuffer& operator=(const SoundBuffer&) = delete;

  // -1 for a name under three characters; 0 WAV, 1 Ogg by the last three
  // letters in any case; -2 for anything else.
  static int DetectKind(const Core::String& fileName);

  // Reads the header and leaves the file at its first PCM byte.
  int Open(const Core::String& fileName);
  // Open, then all PCM data into memory; the file is closed afterwards.
  int LoadWhole(const Core::String& fileName);
  // Sets the AL format from the header (the format table); -2 when none fits.
  int ChooseFormat();
  // Fills the chunk memory with the next piece of the data; `bytes` is 0 at
  // the end.
  int ReadChunk(int& bytes);
  int Seek(int offset);
  int SeekToStart() { return Seek(0); }
  void Close();

  // What is wrong with the file the last Open or LoadWhole was given: None
  // for a whole file. A WAV whose data runs past the file's end, or an Ogg
  // stream without its last page, opens all the same (it plays what is
  // there) and answers CutShort.
  OS::FileFault GetFault() const { return fault; }
  const Core::String& GetFileName() const { return fileName; }
  double GetDuration() const { return format.duration; }
  int GetKind() const { return kind; }
  const SoundFormat& GetFormat() const { return format; }
  bool IsOpen() const;
  // Bytes of PCM read since the start of the data, while open (0 otherwise).
  std::uint64_t GetPosition() const;

  std::int32_t GetALFormat() const { return alFormat; }
  int GetBufferCount() const { return bufferCount; }
  const std::uint32_t* GetBufferNames() const { return bufferNames; }
  std::uint32_t GetChunkSize() const { return chunkSize; }
  // OpenAL takes whole sample frames only: a data chunk that ends in part
  // of a frame (a file's fault) loses that part on the way into OpenAL.
  std::uint32_t WholeFrames(std::uint32_t bytes) const {
    return format.blockAlignment != 0 ? bytes - bytes % format.blockAlignment : bytes;
  }
  float GetSplit() const { return split; }

  // What the engine's factory sets up; the engine owns the AL names from
  // then on, and this buffer deletes them with itself.
  void AdoptBufferNames(std::uint32_t* names, int count);
  void SetSplit(float value) { split = value; }
  // Allocates the chunk memory of a stream: `size` bytes (a whole number of
  // blocks, at most MaxChunkSize).
  void AllocateChunk(std::uint32_t size);
  // Frees the PCM of a static sound once OpenAL holds it.
  void FreeData();

  // The engine that owns this buffer, and the process-wide id its handles
  // carry (0 while no engine owns it).
  std::int32_t GetId() const { return id; }
  const void* GetOwner() const { return owner; }
  void SetOwner(const void* engine, std::int32_t value) {
    owner = engine;
    id = value;
  }

 private:
  struct OggStream;

  void ResetFormat();
  int OpenOgg(const Core::String& name);
  int OpenWav(const Core::String& name);
  int ReadWavChunks(bool& formatFound, bool& dataFound);
  int ReadFormatChunk(std::uint32_t size);
  int LoadWholeOgg();
  int LoadWholeWav();
  void CloseOgg();
  void DeleteBufferNames();

  int Refuse(int code, OS::FileFault why);

  int kind = Wav;
  OS::FileFault fault = OS::FileFault::None;
  SoundFormat format;
  OggStream* ogg = nullptr;  // non-null exactly while an Ogg stream is open
  Core::String fileName;
  std::int32_t alFormat = 0;
  std::uint32_t* bufferNames = nullptr;
  int bufferCount = 0;
  std::uint32_t chunkSize = 0;
  float split = 0.0f;
  std::int32_t id = 0;
  const void* owner = nullptr;
};
