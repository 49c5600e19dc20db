/*
 * Builds complete sound files in memory: test tones as WAV or Ogg Vorbis, and the game's voiced or
 * composed sounds as mono 16-bit WAV. WAV bytes pass from the samples through the format body and
 * the chunks to the RIFF wrapper, with little-endian fields appended to byte vectors along the
 * way. The odd test layouts come from bending single fields or sizes on that path, so its stages
 * must write what the row asks, not what a valid file needs. Both containers take their test tones
 * from the same formula.
 */
#include "AssetGen_SoundSynth.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "AssetGen_Music.h"
#include "AssetGen_SoundNoise.h"
#include "AssetGen_SoundVoices.h"

namespace AssetGen {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Peak of the test tones as a share of full scale; it leaves headroom, so neither rounding nor the
// encoder's small errors reach the limits.
constexpr double Amplitude = 0.5;

// Low byte first, as RIFF wants; higher bits are dropped, so 0x12345 goes out as 45 23.
void PutU16(Bytes& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutU32(Bytes& out, std::uint32_t value) {
  PutU16(out, value & 0xFFFFu);
  PutU16(out, value >> 16);
}

// Takes exactly four characters, which is why "fmt " and "odd " carry their space.
void PutId(Bytes& out, const char* id) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(id[i]));
}

// The claimed size is separate from the body so that a chunk can lie about its length. The pad
// byte is not counted in it: a body of 3 bytes claims 3 and takes 12 with its header and pad.
void PutChunk(Bytes& out, const char* id, const Bytes& body, std::uint32_t claimedSize) {
  PutId(out, id);
  PutU32(out, claimedSize);
  out.insert(out.end(), body.begin(), body.end());
  if (body.size() % 2 != 0) out.push_back(0);  // the pad byte of an odd chunk
}

// The phase comes from the frame number, not from a running sum, so blocks computed separately
// join without a step.
double Tone(const TestSound& sound, int channel, std::uint32_t frame) {
  return Amplitude * std::sin(2.0 * SoundPi * sound.tones[channel] * frame / sound.sampleRate);
}

// `bytes` of interleaved PCM, whole frames and then the start of one more.
Bytes Pcm(const TestSound& sound, std::uint32_t bytes) {
  const int sampleBytes = sound.bitsPerSample / 8;
  const std::uint32_t frameBytes = static_cast<std::uint32_t>(sampleBytes * sound.channels);
  Bytes pcm;
  pcm.reserve(bytes + frameBytes);
  for (std::uint32_t frame = 0; pcm.size() < bytes; ++frame) {
    for (int c = 0; c < sound.channels; ++c) {
      const double v = Tone(sound, c, frame);
      if (sampleBytes == 1) {
        // 8-bit WAV samples are unsigned around 128: a peak of 0.5 gives 192 and a trough of -0.5
        // gives 64.
        pcm.push_back(static_cast<std::uint8_t>(128 + std::lround(127.0 * v)));
      } else {
        PutU16(pcm, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(32767.0 * v))));
      }
    }
  }
  // The loop finishes the frame it has begun, so the excess is cut here. For 100002 bytes of
  // 4-byte frames it makes 25001 frames, 100004 bytes, and the last frame keeps just its first
  // channel.
  pcm.resize(bytes);
  return pcm;
}

// The common 16 bytes, and for the extensible form 24 more. The fields are positional, so their
// order is the format; the byte rate and block alignment are the two that a layout may falsify.
Bytes FormatBody(const TestSound& sound, bool extensible) {
  const std::uint32_t align = static_cast<std::uint32_t>(sound.channels * sound.bitsPerSample / 8);
  Bytes body;
  PutU16(body, extensible ? 0xFFFE : 1);
  PutU16(body, static_cast<std::uint32_t>(sound.channels));
  PutU32(body, static_cast<std::uint32_t>(sound.sampleRate));
  const bool huge = sound.layout == WavLayout::HugeByteRate;
  PutU32(body, huge ? 0x7FFFFFF0u : static_cast<std::uint32_t>(sound.sampleRate) * align);
  PutU16(body, sound.layout == WavLayout::ZeroBlockAlign ? 0 : align);
  PutU16(body, static_cast<std::uint32_t>(sound.bitsPerSample));
  if (!extensible) return body;
  // Bytes that follow this field: 2 for the valid bits, 4 for the mask and 16 for the GUID.
  PutU16(body, 22);
  PutU16(body, static_cast<std::uint32_t>(sound.bitsPerSample));
  PutU32(body, sound.channelMask);
  // KSDATAFORMAT_SUBTYPE_PCM
  constexpr std::uint8_t PcmGuid[16] = {1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
  body.insert(body.end(), PcmGuid, PcmGuid + 16);
  return body;
}

// Starts from a well-formed body and then lengthens or cuts it; the chunk header later states the
// resulting length truthfully. Layouts whose oddity lies elsewhere take the default.
Bytes FormatChunkBody(const TestSound& sound) {
  switch (sound.layout) {
    case WavLayout::Plain18: {
      Bytes body = FormatBody(sound, false);
      PutU16(body, 0);
      return body;
    }
    case WavLayout::Extensible40:
      return FormatBody(sound, true);
    case WavLayout::Format46: {
      Bytes body = FormatBody(sound, false);
      // The 18 bytes so far and these 28 make the 46; the extension itself is zeros.
      PutU16(body, 28);
      body.resize(46, 0);
      return body;
    }
    case WavLayout::ShortFormat: {
      Bytes body = FormatBody(sound, false);
      // Cuts off the block alignment and the bits per sample.
      body.resize(12);
      return body;
    }
    case WavLayout::ShortExtensible: {
      Bytes body = FormatBody(sound, true);
      // Keeps the extension's size field, which still promises 22 bytes, but none of those bytes.
      body.resize(18);
      return body;
    }
    default:
      return FormatBody(sound, false);
  }
}

// The RIFF file around `data`, laid out as the row says.
Bytes Wav(const TestSound& sound, const Bytes& data) {
  const Bytes format = FormatChunkBody(sound);
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(data.size());
  // A quarter more than is there: 4410 bytes of data claim 5512.
  const std::uint32_t claimed = sound.layout == WavLayout::TruncatedData ? dataBytes + dataBytes / 4 : dataBytes;
  Bytes chunks;
  if (sound.layout == WavLayout::DataBeforeFormat) {
    PutChunk(chunks, "data", data, claimed);
    PutChunk(chunks, "fmt ", format, static_cast<std::uint32_t>(format.size()));
  } else {
    PutChunk(chunks, "fmt ", format, static_cast<std::uint32_t>(format.size()));
    if (sound.layout == WavLayout::ListAndOddChunk) {
      const char info[] = "INFOISFT\x0a\0\0\0zept tone\0";
      // Drops the terminator the language adds but keeps the written one, which belongs to the 10
      // bytes that the inner ISFT chunk claims.
      const Bytes list(info, info + sizeof(info) - 1);
      PutChunk(chunks, "LIST", list, static_cast<std::uint32_t>(list.size()));
      const Bytes odd{1, 2, 3};
      PutChunk(chunks, "odd ", odd, 3);
    }
    PutChunk(chunks, "data", data, claimed);
  }
  Bytes file;
  PutId(file, "RIFF");
  // Counts "WAVE" and the chunks as really written, without the 8 bytes before them, even where
  // the data chunk claims more.
  PutU32(file, static_cast<std::uint32_t>(4 + chunks.size()));
  PutId(file, "WAVE");
  file.insert(file.end(), chunks.begin(), chunks.end());
  return file;
}

void AppendPage(Bytes& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

// The textbook libvorbisenc loop: headers, then the tone in blocks of 1024
// frames, then the end of the stream.
bool Ogg(const TestSound& sound, std::uint32_t dataBytes, Bytes& out) {
  // Vorbis takes whole frames, so a started frame is dropped here, unlike in the WAV path.
  const std::uint32_t frames = dataBytes / static_cast<std::uint32_t>(2 * sound.channels);
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, sound.channels, sound.sampleRate, 0.4f) != 0) {
    vorbis_info_clear(&info);
    return false;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 0x5a455054);  // "ZEPT": the same serial every run
  ogg_packet header, commentHeader, codeHeader;
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentHeader);
  ogg_stream_packetin(&stream, &codeHeader);
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) AppendPage(out, page);

  constexpr std::uint32_t Block = 1024;
  std::uint32_t frame = 0;
  bool ended = false;
  bool finished = false;
  while (!ended && !finished) {
    // The frame counter never passes the total, so this unsigned difference cannot wrap.
    const std::uint32_t count = std::min(Block, frames - frame);
    if (count == 0) {
      // Zero frames tell the encoder that the input has ended; it then releases its last blocks
      // and marks the final packet. A tone without frames comes straight here.
      vorbis_analysis_wrote(&dsp, 0);
      finished = true;
    } else {
      float** channels = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
      for (int c = 0; c < sound.channels; ++c) {
        for (std::uint32_t i = 0; i < count; ++i) channels[c][i] = static_cast<float>(Tone(sound, c, frame + i));
      }
      vorbis_analysis_wrote(&dsp, static_cast<int>(count));
      frame += count;
    }
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
        ogg_stream_packetin(&stream, &packet);
        // Gives a page only once enough has gathered or the stream has ended; the flush after the
        // main loop takes what may remain.
        while (ogg_stream_pageout(&stream, &page) != 0) {
          AppendPage(out, page);
          if (ogg_page_eos(&page)) ended = true;
        }
      }
    }
  }
  while (!ended && ogg_stream_flush(&stream, &page) != 0) AppendPage(out, page);
  // Torn down in the reverse of the order of setting up, because the block and the encoder state
  // refer to what was made before them.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return true;
}

}  // namespace

// Clears the output first, so a refusal by the encoder leaves it empty.
bool SynthesiseTestSound(const TestSound& sound, std::vector<std::uint8_t>& bytes, std::uint32_t maxDataBytes) {
  bytes.clear();
  std::uint32_t dataBytes = sound.dataBytes;
  if (maxDataBytes > 0) dataBytes = std::min(dataBytes, maxDataBytes);
  if (sound.container == SoundContainer::Wav) {
    bytes = Wav(sound, Pcm(sound, dataBytes));
    return true;
  }
  return Ogg(sound, dataBytes, bytes);
}

// The seed is an FNV-1a hash of the engine path, so renaming a file changes its noise. On a score
// that fails, the output bytes stay as they were.
bool SynthesiseGameSound(const SoundFile& file, std::vector<std::uint8_t>& bytes, std::string& fault) {
  // The noise of each file is its own, and the same on every run.
  std::uint32_t seed = 2166136261u;
  for (const char c : file.enginePath) seed = (seed ^ static_cast<std::uint8_t>(c)) * 16777619u;
  std::vector<std::int16_t> samples;
  if (file.piece) {
    std::vector<double> loop;
    if (!Music::Compose(*file.piece, seed, loop, fault)) return false;
    samples = MusicSamples(loop);
  } else {
    samples = VoiceSamples(file.look, file.pitch, file.seconds, seed);
  }
  Bytes pcm;
  pcm.reserve(2 * samples.size());
  for (const std::int16_t sample : samples) PutU16(pcm, static_cast<std::uint16_t>(sample));
  // Borrows the test row as a plain description of the format. The zero data size does no harm,
  // since the wrapper measures the data it is given.
  const TestSound layout{"", SoundContainer::Wav, WavLayout::Plain16, 1, SoundRate, 16, 0, 0, {}, 0, 0};
  bytes = Wav(layout, pcm);
  return true;
}

}  // namespace AssetGen
