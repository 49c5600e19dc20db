#include "Sound_Buffer.h"

#include <AL/al.h>
#include <AL/alext.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <vector>

#include "OS_InputFile.h"
#include "Sound_Backend.h"
#include "Sound_OggDecoder.h"

struct SoundBuffer::OggStream {
  OggVorbis_File file{};
  vorbis_info* info = nullptr;
};

namespace {

// One row of the format table: which headers play as which AL format.
enum class Bits { EightOrSixteen, Sixteen, Any };

struct FormatRow {
  int kind;
  int waveType;  // 0: any
  int channels;
  bool maskMatters;
  std::uint32_t mask;
  Bits bits;
  const char* name8;
  ALenum value8;
  const char* name16;
  ALenum value16;
};

constexpr FormatRow FormatTable[] = {
    {SoundBuffer::Wav, 1, 1, false, 0, Bits::EightOrSixteen, "AL_FORMAT_MONO8", AL_FORMAT_MONO8, "AL_FORMAT_MONO16",
     AL_FORMAT_MONO16},
    {SoundBuffer::Wav, 1, 2, false, 0, Bits::EightOrSixteen, "AL_FORMAT_STEREO8", AL_FORMAT_STEREO8,
     "AL_FORMAT_STEREO16", AL_FORMAT_STEREO16},
    {SoundBuffer::Wav, 1, 4, false, 0, Bits::Sixteen, nullptr, 0, "AL_FORMAT_QUAD16", AL_FORMAT_QUAD16},
    {SoundBuffer::Wav, 2, 1, true, 0x4, Bits::EightOrSixteen, "AL_FORMAT_MONO8", AL_FORMAT_MONO8, "AL_FORMAT_MONO16",
     AL_FORMAT_MONO16},
    {SoundBuffer::Wav, 2, 2, true, 0x3, Bits::EightOrSixteen, "AL_FORMAT_STEREO8", AL_FORMAT_STEREO8,
     "AL_FORMAT_STEREO16", AL_FORMAT_STEREO16},
    {SoundBuffer::Wav, 2, 2, true, 0x30, Bits::Sixteen, nullptr, 0, "AL_FORMAT_REAR16", AL_FORMAT_REAR16},
    {SoundBuffer::Wav, 2, 4, true, 0x33, Bits::Sixteen, nullptr, 0, "AL_FORMAT_QUAD16", AL_FORMAT_QUAD16},
    {SoundBuffer::Wav, 2, 6, true, 0x3F, Bits::Sixteen, nullptr, 0, "AL_FORMAT_51CHN16", AL_FORMAT_51CHN16},
    {SoundBuffer::Wav, 2, 7, true, 0x13F, Bits::Sixteen, nullptr, 0, "AL_FORMAT_61CHN16", AL_FORMAT_61CHN16},
    {SoundBuffer::Wav, 2, 8, true, 0x63F, Bits::Sixteen, nullptr, 0, "AL_FORMAT_71CHN16", AL_FORMAT_71CHN16},
    {SoundBuffer::Ogg, 0, 1, false, 0, Bits::Any, nullptr, 0, "AL_FORMAT_MONO16", AL_FORMAT_MONO16},
    {SoundBuffer::Ogg, 0, 2, false, 0, Bits::Any, nullptr, 0, "AL_FORMAT_STEREO16", AL_FORMAT_STEREO16},
    {SoundBuffer::Ogg, 0, 4, false, 0, Bits::Any, nullptr, 0, "AL_FORMAT_QUAD16", AL_FORMAT_QUAD16},
    {SoundBuffer::Ogg, 0, 6, false, 0, Bits::Any, nullptr, 0, "AL_FORMAT_51CHN16", AL_FORMAT_51CHN16},
};

// An Ogg sound decoded whole grows in pieces of one second of PCM, but never
// in pieces larger than this, whatever rate the header claims.
constexpr std::uint32_t MaxOggPiece = 1024u * 1024u;

bool SameLetters(const char* a, const char* b, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

bool SkipBytes(OS::InputFile& file, std::uint64_t count) {
  return file.Seek(static_cast<std::int64_t>(count), OS::SeekOrigin::Current);
}

// Whether a chunk of `size` bytes from the file's position ends inside it.
bool ChunkFits(const OS::InputFile& file, std::uint32_t size) {
  const std::int64_t at = file.Tell();
  return at >= 0 && at + static_cast<std::int64_t>(size) <= file.GetSize();
}

// A file that did not open as a WAV: too short for its header when its bytes
// are the header's beginning, else some other thing.
OS::FileFault WhyNotRiffWave(const std::uint8_t* bytes, std::size_t read) {
  if (read == 0) return OS::FileFault::Empty;
  static constexpr char Expected[] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  for (std::size_t i = 0; i < read && i < sizeof(Expected); ++i) {
    const bool sizeField = i >= 4 && i < 8;
    if (!sizeField && std::toupper(bytes[i]) != Expected[i]) return OS::FileFault::NotOfItsKind;
  }
  return read < sizeof(Expected) ? OS::FileFault::CutShort : OS::FileFault::None;
}

// An Ogg file every page of which starts with this.
constexpr char OggCapture[4] = {'O', 'g', 'g', 'S'};
// A page: its capture, version, flags, granule, serial, sequence and CRC,
// then a segment count and that many lacing values, then the data they sum to.
constexpr std::size_t OggPageHeader = 27;
constexpr std::size_t OggLargestPage = OggPageHeader + 255 + 255 * 255;
constexpr std::uint8_t OggEndOfStream = 0x04;

// A stream ends on a whole page flagged as its last; a file whose last page
// breaks off, or whose last whole page is not the stream's end, was cut
// short, and plays only as far as it goes. Leaves the file at its start.
bool OggEndsWhole(OS::InputFile& file) {
  const std::int64_t size = file.GetSize();
  const std::int64_t start = std::max<std::int64_t>(0, size - static_cast<std::int64_t>(OggLargestPage));
  std::vector<std::uint8_t> tail(static_cast<std::size_t>(size - start));
  const bool read = file.Seek(start, OS::SeekOrigin::Start) && file.Read(tail.data(), tail.size()) == tail.size();
  file.Seek(0, OS::SeekOrigin::Start);
  if (!read) return false;
  for (std::size_t at = tail.size(); at-- > 0;) {
    if (tail.size() - at < OggPageHeader || std::memcmp(&tail[at], OggCapture, sizeof(OggCapture)) != 0 ||
        tail[at + 4] != 0) {
      continue;
    }
    const std::size_t segments = tail[at + 26];
    if (tail.size() - at < OggPageHeader + segments) return false;
    std::size_t length = OggPageHeader + segments;
    for (std::size_t k = 0; k < segments; ++k) length += tail[at + OggPageHeader + k];
    return tail.size() - at == length && (tail[at + 5] & OggEndOfStream) != 0;
  }
  return false;
}

}  // namespace

SoundBuffer::SoundBuffer() = default;

SoundBuffer::~SoundBuffer() {
  DeleteBufferNames();
  CloseOgg();
  ResetFormat();
}

int SoundBuffer::DetectKind(const Core::String& name) {
  if (name.size() < 3) return SoundCode::CannotOpen;
  const char* last = name.data() + name.size() - 3;
  if (SameLetters(last, "WAV", 3)) return Wav;
  if (SameLetters(last, "OGG", 3)) return Ogg;
  return SoundCode::Unsupported;
}

bool SoundBuffer::IsOpen() const { return format.file != nullptr || ogg != nullptr; }

std::uint64_t SoundBuffer::GetPosition() const {
  if (ogg) {
    const ogg_int64_t frames = ov_pcm_tell(&ogg->file);
    return frames > 0 ? static_cast<std::uint64_t>(frames) * format.blockAlignment : 0;
  }
  if (!format.file) return 0;
  const std::int64_t at = format.file->Tell();
  return at > static_cast<std::int64_t>(format.dataOffset) ? static_cast<std::uint64_t>(at - format.dataOffset) : 0;
}

void SoundBuffer::ResetFormat() {
  delete[] format.data;
  delete format.file;
  format = SoundFormat{};
}

void SoundBuffer::CloseOgg() {
  if (!ogg) return;
  if (GetVorbisFunctions().clear) GetVorbisFunctions().clear(&ogg->file);
  delete ogg;
  ogg = nullptr;
}

void SoundBuffer::Close() {
  CloseOgg();
  delete format.file;
  format.file = nullptr;
}

void SoundBuffer::FreeData() {
  delete[] format.data;
  format.data = nullptr;
}

void SoundBuffer::AllocateChunk(std::uint32_t size) {
  FreeData();
  format.data = ENGINE_NEW std::uint8_t[size];
  chunkSize = size;
}

void SoundBuffer::AdoptBufferNames(std::uint32_t* names, int count) {
  DeleteBufferNames();
  bufferNames = names;
  bufferCount = count;
}

void SoundBuffer::DeleteBufferNames() {
  if (bufferNames && bufferCount > 0) alDeleteBuffers(bufferCount, bufferNames);
  delete[] bufferNames;
  bufferNames = nullptr;
  bufferCount = 0;
}

int SoundBuffer::Refuse(int code, OS::FileFault why) {
  fault = why;
  return code;
}

int SoundBuffer::Open(const Core::String& name) {
  CloseOgg();
  ResetFormat();
  fileName.clear();
  alFormat = 0;
  fault = OS::FileFault::None;
  const int detected = DetectKind(name);
  if (detected == SoundCode::Unsupported) return Refuse(detected, OS::FileFault::NotOfItsKind);
  if (detected < 0) return Refuse(detected, OS::WhyNotOpened(name.ToStdString()));
  kind = detected;
  return kind == Ogg ? OpenOgg(name) : OpenWav(name);
}

int SoundBuffer::OpenOgg(const Core::String& name) {
  const VorbisFunctions& vorbis = GetVorbisFunctions();
  if (!vorbis.loaded) return SoundCode::NoDecoder;
  std::unique_ptr<OS::InputFile> file = OS::InputFile::Open(name.ToStdString());
  if (!file) return Refuse(SoundCode::CannotOpen, OS::WhyNotOpened(name.ToStdString()));
  char capture[sizeof(OggCapture)] = {};
  const std::size_t captured = file->Read(capture, sizeof(capture));
  const bool endsWhole = OggEndsWhole(*file);
  ogg = ENGINE_NEW OggStream();
  if (vorbis.openCallbacks(file.get(), &ogg->file, nullptr, 0, vorbis.callbacks) != 0) {
    // A refused stream leaves its data source to the caller.
    delete ogg;
    ogg = nullptr;
    if (captured == 0) return Refuse(SoundCode::Unsupported, OS::FileFault::Empty);
    const bool pages = captured == sizeof(capture) && std::memcmp(capture, OggCapture, sizeof(capture)) == 0;
    if (!pages) return Refuse(SoundCode::Unsupported, OS::FileFault::NotOfItsKind);
    return Refuse(SoundCode::Unsupported, endsWhole ? OS::FileFault::Damaged : OS::FileFault::CutShort);
  }
  file.release();
  ogg->info = vorbis.info(&ogg->file, -1);
  if (!ogg->info) {
    CloseOgg();
    return Refuse(SoundCode::Unsupported, OS::FileFault::Damaged);
  }
  // The stream owns the file now.
  format.waveType = 1;
  format.channels = static_cast<std::uint16_t>(ogg->info->channels);
  format.sampleRate = static_cast<std::uint32_t>(ogg->info->rate);
  format.bitsPerSample = 16;
  format.blockAlignment = static_cast<std::uint16_t>(2 * format.channels);
  format.averageBytesPerSecond = format.blockAlignment * format.sampleRate;
  format.duration = vorbis.timeTotal(&ogg->file, -1);
  const ogg_int64_t frames = vorbis.pcmTotal(&ogg->file, -1);
  format.dataSize = frames > 0 ? static_cast<std::uint32_t>(frames * format.blockAlignment) : 0;
  format.dataOffset = 0;
  Seek(0);
  const int chosen = ChooseFormat();
  if (chosen != SoundCode::Ok) {
    CloseOgg();
    ResetFormat();
    return Refuse(chosen, OS::FileFault::Unsupported);
  }
  if (!endsWhole) fault = OS::FileFault::CutShort;
  fileName = name;
  return SoundCode::Ok;
}

int SoundBuffer::OpenWav(const Core::String& name) {
  format.file = OS::InputFile::Open(name.ToStdString()).release();
  if (!format.file) return Refuse(SoundCode::CannotOpen, OS::WhyNotOpened(name.ToStdString()));
  std::uint8_t riff[12];
  const OS::FileFault header = WhyNotRiffWave(riff, format.file->Read(riff, 12));
  if (header != OS::FileFault::None) {
    ResetFormat();
    return Refuse(SoundCode::Unsupported, header);
  }
  bool formatFound = false;
  bool dataFound = false;
  const int read = ReadWavChunks(formatFound, dataFound);
  if (read != SoundCode::Ok || !formatFound || !dataFound) {
    // A file that stops inside a chunk has its fault already; else one that
    // is shorter than its RIFF header says lost the chunks it lacks.
    const bool shorterThanSaid = 8 + static_cast<std::int64_t>(U32(riff + 4)) > format.file->GetSize();
    if (fault == OS::FileFault::None) fault = shorterThanSaid ? OS::FileFault::CutShort : OS::FileFault::Damaged;
    ResetFormat();
    return SoundCode::Unsupported;
  }
  // Only now are both the data size and the rate known, whichever chunk came first.
  format.duration = format.averageBytesPerSecond != 0
                        ? static_cast<double>(format.dataSize) / static_cast<double>(format.averageBytesPerSecond)
                        : 0.0;
  format.file->Seek(format.dataOffset, OS::SeekOrigin::Start);
  const int chosen = ChooseFormat();
  if (chosen != SoundCode::Ok) {
    ResetFormat();
    return Refuse(chosen, OS::FileFault::Unsupported);
  }
  fileName = name;
  return SoundCode::Ok;
}

// A chunk that runs past the file's end, or a chunk header that breaks off,
// leaves CutShort in `fault`.
int SoundBuffer::ReadWavChunks(bool& formatFound, bool& dataFound) {
  std::uint8_t header[8];
  std::size_t got = 0;
  while ((got = format.file->Read(header, 8)) == 8) {
    const char* id = reinterpret_cast<const char*>(header);
    const std::uint32_t size = U32(header + 4);
    if (!ChunkFits(*format.file, size)) fault = OS::FileFault::CutShort;
    if (SameLetters(id, "fmt ", 4) && size <= 44) {
      const int code = ReadFormatChunk(size);
      if (code != SoundCode::Ok) return code;
      formatFound = true;
    } else if (SameLetters(id, "data", 4)) {
      format.dataSize = size;
      format.dataOffset = static_cast<std::uint32_t>(format.file->Tell());
      if (!SkipBytes(*format.file, size)) return SoundCode::Unsupported;
      dataFound = true;
    } else if (!SkipBytes(*format.file, size)) {
      return SoundCode::Unsupported;
    }
    if ((size & 1u) != 0 && !SkipBytes(*format.file, 1)) return SoundCode::Unsupported;
  }
  if (got != 0) fault = OS::FileFault::CutShort;
  return SoundCode::Ok;
}

// A format chunk of at most 44 bytes, read whole. Its fields are taken only
// when the chunk holds them all and none that later divides or rounds is 0.
int SoundBuffer::ReadFormatChunk(std::uint32_t size) {
  std::uint8_t chunk[44] = {};
  if (size < 16) return Refuse(SoundCode::Unsupported, OS::FileFault::Damaged);
  if (format.file->Read(chunk, size) != size) return Refuse(SoundCode::Unsupported, OS::FileFault::CutShort);
  const std::uint16_t tag = U16(chunk);
  if (tag != 1 && tag != 0xFFFE) return SoundCode::Ok;
  if (tag == 0xFFFE && size < 40) return Refuse(SoundCode::Unsupported, OS::FileFault::Damaged);
  SoundFormat taken = format;
  taken.waveType = tag == 1 ? 1 : 2;
  taken.formatTag = tag;
  taken.channels = U16(chunk + 2);
  taken.sampleRate = U32(chunk + 4);
  taken.averageBytesPerSecond = U32(chunk + 8);
  taken.blockAlignment = U16(chunk + 12);
  taken.bitsPerSample = U16(chunk + 14);
  taken.extraSize = size >= 18 ? U16(chunk + 16) : 0;
  if (tag == 0xFFFE) {
    taken.validBitsPerSample = U16(chunk + 18);
    taken.channelMask = U32(chunk + 20);
    std::memcpy(taken.subFormat, chunk + 24, 16);
  }
  if (taken.channels == 0 || taken.sampleRate == 0 || taken.averageBytesPerSecond == 0 || taken.blockAlignment == 0) {
    return Refuse(SoundCode::Unsupported, OS::FileFault::Damaged);
  }
  // The data and file pointers are the same in both records.
  format = taken;
  return SoundCode::Ok;
}

int SoundBuffer::ChooseFormat() {
  if (!IsOpen()) return SoundCode::NothingOpen;
  for (const FormatRow& row : FormatTable) {
    if (row.kind != kind || row.channels != format.channels) continue;
    if (row.waveType != 0 && row.waveType != format.waveType) continue;
    if (row.maskMatters && row.mask != format.channelMask) continue;
    const char* name = row.name16;
    ALenum value = row.value16;
    if (row.bits == Bits::EightOrSixteen && format.bitsPerSample == 8) {
      name = row.name8;
      value = row.value8;
    } else if (row.bits != Bits::Any && format.bitsPerSample != 16) {
      // 24- and 32-bit PCM has no format here; played as 16-bit it would be noise.
      continue;
    }
    alFormat = GetCurrentSoundBackend().LookUpFormat(name, value);
    return alFormat != 0 ? SoundCode::Ok : SoundCode::Unsupported;
  }
  return SoundCode::Unsupported;
}

int SoundBuffer::LoadWhole(const Core::String& name) {
  const int opened = Open(name);
  if (opened != SoundCode::Ok) return opened;
  return kind == Ogg ? LoadWholeOgg() : LoadWholeWav();
}

int SoundBuffer::LoadWholeWav() {
  // The data chunk may claim more than the file holds: nothing is allocated
  // beyond the bytes that are really there.
  const std::int64_t start = format.file->Tell();
  const std::int64_t end = format.file->GetSize();
  if (start < 0 || end < start || static_cast<std::uint64_t>(end - start) < format.dataSize) {
    ResetFormat();
    return Refuse(SoundCode::Unsupported, OS::FileFault::CutShort);
  }
  format.data = ENGINE_NEW std::uint8_t[format.dataSize];
  if (format.file->Read(format.data, format.dataSize) != format.dataSize) {
    ResetFormat();
    return Refuse(SoundCode::Unsupported, OS::FileFault::Unreadable);
  }
  delete format.file;
  format.file = nullptr;
  return SoundCode::Ok;
}

int SoundBuffer::LoadWholeOgg() {
  std::uint32_t piece = std::min(format.averageBytesPerSecond, MaxOggPiece);
  piece -= piece % format.blockAlignment;
  // The stream's own length bounds the decoding, so a file cannot decode to
  // more than it declares.
  const std::uint32_t limit = format.dataSize;
  std::vector<std::uint8_t*, Core::Allocator<std::uint8_t*>> pieces;
  std::vector<std::uint32_t, Core::Allocator<std::uint32_t>> sizes;
  std::uint32_t total = 0;
  while (piece > 0 && total < limit) {
    const std::uint32_t wanted = std::min(piece, limit - total);
    auto* memory = ENGINE_NEW std::uint8_t[wanted];
    const std::uint32_t got = DecodeOgg(&ogg->file, memory, wanted, format.channels);
    pieces.push_back(memory);
    sizes.push_back(got);
    total += got;
    if (got < piece) break;
  }
  auto* whole = ENGINE_NEW std::uint8_t[total];
  std::uint32_t at = 0;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    std::memcpy(whole + at, pieces[i], sizes[i]);
    at += sizes[i];
    delete[] pieces[i];
  }
  delete[] format.data;
  format.data = whole;
  format.dataSize = total;
  CloseOgg();
  return SoundCode::Ok;
}

int SoundBuffer::ReadChunk(int& bytes) {
  if (!IsOpen()) return SoundCode::NothingOpen;
  if (!format.data) {
    bytes = 0;
    return SoundCode::Ok;
  }
  if (ogg) {
    bytes = static_cast<int>(DecodeOgg(&ogg->file, format.data, chunkSize, format.channels));
    return SoundCode::Ok;
  }
  if (kind != Wav) return SoundCode::Unsupported;
  // A read never passes the end of the data chunk.
  const std::int64_t end = static_cast<std::int64_t>(format.dataOffset) + format.dataSize;
  const std::int64_t left = std::max<std::int64_t>(0, end - format.file->Tell());
  const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(chunkSize, left));
  bytes = static_cast<int>(format.file->Read(format.data, wanted));
  return SoundCode::Ok;
}

int SoundBuffer::Seek(int offset) {
  if (!IsOpen()) return SoundCode::NothingOpen;
  if (ogg) {
    const VorbisFunctions& vorbis = GetVorbisFunctions();
    if (!vorbis.loaded) return SoundCode::NoDecoder;
    return vorbis.rawSeek(&ogg->file, offset) == 0 ? SoundCode::Ok : SoundCode::Unsupported;
  }
  const std::int64_t at = static_cast<std::int64_t>(format.dataOffset) + offset;
  return format.file->Seek(at, OS::SeekOrigin::Start) ? SoundCode::Ok : SoundCode::Unsupported;
}
