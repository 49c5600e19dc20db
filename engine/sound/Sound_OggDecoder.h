#pragma once

// The Ogg Vorbis side of the decoders. This header includes vorbisfile: only
// engine/sound's own .cpp files include it.

// The library's own static callback records would be unused here.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <cstdint>

// The vorbisfile entry points the decoders call, filled once from the linked
// library. An empty table makes every Ogg operation answer -16.
struct VorbisFunctions {
  int (*clear)(OggVorbis_File*) = nullptr;
  long (*read)(OggVorbis_File*, char*, int, int, int, int, int*) = nullptr;
  int (*rawSeek)(OggVorbis_File*, ogg_int64_t) = nullptr;
  long (*bitrate)(OggVorbis_File*, int) = nullptr;  // listed, never called
  ogg_int64_t (*pcmTotal)(OggVorbis_File*, int) = nullptr;
  double (*timeTotal)(OggVorbis_File*, int) = nullptr;
  vorbis_info* (*info)(OggVorbis_File*, int) = nullptr;
  vorbis_comment* (*comment)(OggVorbis_File*, int) = nullptr;  // listed, never called
  int (*openCallbacks)(void*, OggVorbis_File*, const char*, long, ov_callbacks) = nullptr;
  ov_callbacks callbacks{};
  bool loaded = false;
};

// The process-wide table. The first sound engine made fills it, its
// destructor empties it.
VorbisFunctions& GetVorbisFunctions();
void LoadVorbisFunctions();
void UnloadVorbisFunctions();

// Decodes up to `length` bytes of 16-bit little-endian signed PCM into `dest`
// and returns how many came; fewer at the end of the stream or on a decoder
// error. Six channels come out in OpenAL's 5.1 order.
std::uint32_t DecodeOgg(OggVorbis_File* stream, std::uint8_t* dest, std::uint32_t length, int channels);

// The data source of a stream: a file of the OS layer (OS::InputFile), which
// the stream owns and OggClose deletes.
std::size_t OggRead(void* destination, std::size_t size, std::size_t count, void* file);
int OggSeek(void* file, ogg_int64_t offset, int origin);
int OggClose(void* file);
long OggTell(void* file);
