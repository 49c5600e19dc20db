#include "Sound_OggDecoder.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "OS_InputFile.h"

namespace {

VorbisFunctions vorbis;

}  // namespace

VorbisFunctions& GetVorbisFunctions() { return vorbis; }

void LoadVorbisFunctions() {
  if (vorbis.loaded) return;
  vorbis.clear = &ov_clear;
  vorbis.read = &ov_read;
  vorbis.rawSeek = &ov_raw_seek;
  vorbis.bitrate = &ov_bitrate;
  vorbis.pcmTotal = &ov_pcm_total;
  vorbis.timeTotal = &ov_time_total;
  vorbis.info = &ov_info;
  vorbis.comment = &ov_comment;
  vorbis.openCallbacks = &ov_open_callbacks;
  vorbis.callbacks = ov_callbacks{&OggRead, &OggSeek, &OggClose, &OggTell};
  vorbis.loaded = true;
}

void UnloadVorbisFunctions() { vorbis = VorbisFunctions{}; }

std::uint32_t DecodeOgg(OggVorbis_File* stream, std::uint8_t* dest, std::uint32_t length, int channels) {
  std::uint32_t got = 0;
  int section = 0;
  while (got < length) {
    // 16-bit words, signed, little-endian.
    const long read = vorbis.read(stream, reinterpret_cast<char*>(dest + got), static_cast<int>(length - got), 0, 2,
                                  1, &section);
    // A hole (a gap in the stream, which a raw seek to the start reports
    // once) has no samples but is no end: only 0 and real errors end a piece.
    if (read == OV_HOLE) continue;
    if (read <= 0) break;
    got += static_cast<std::uint32_t>(read);
  }
  if (channels == 6) {
    // The decoder's 5.1 order is FL, C, FR, RL, RR, LFE; OpenAL's is FL, FR,
    // C, LFE, RL, RR. vorbisfile hands out whole frames only.
    constexpr int Order[6] = {0, 2, 1, 5, 3, 4};
    const std::uint32_t frames = got / 12;
    for (std::uint32_t f = 0; f < frames; ++f) {
      std::uint8_t* frame = dest + static_cast<std::size_t>(f) * 12;
      std::uint8_t decoded[12];
      std::memcpy(decoded, frame, 12);
      for (int c = 0; c < 6; ++c) std::memcpy(frame + 2 * c, decoded + 2 * Order[c], 2);
    }
  }
  return got;
}

namespace {

OS::InputFile& AsFile(void* file) { return *static_cast<OS::InputFile*>(file); }

}  // namespace

// Whole items, as fread counts them.
std::size_t OggRead(void* destination, std::size_t size, std::size_t count, void* file) {
  return size == 0 ? 0 : AsFile(file).Read(destination, size * count) / size;
}

// The full 64-bit offset: Ogg files past 2 GB seek where they should.
int OggSeek(void* file, ogg_int64_t offset, int origin) {
  const OS::SeekOrigin from = origin == SEEK_SET   ? OS::SeekOrigin::Start
                              : origin == SEEK_CUR ? OS::SeekOrigin::Current
                                                   : OS::SeekOrigin::End;
  return AsFile(file).Seek(offset, from) ? 0 : -1;
}

int OggClose(void* file) {
  delete static_cast<OS::InputFile*>(file);
  return 0;
}

long OggTell(void* file) { return static_cast<long>(AsFile(file).Tell()); }
