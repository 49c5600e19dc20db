#pragma once

#include <cstdint>

// The sound files the generator synthesises for the sound engine's tests, and
// what the decoders must make of each. The generator writes every row into
// the tests' own folder beside the game's Resources, which holds only what
// the game opens; the tests read the same rows for their expectations, so a
// file and its expectation cannot drift apart.
namespace AssetGen {

enum class SoundContainer { Wav, Ogg };

// How a WAV file is laid out around its tone.
enum class WavLayout {
  Plain16,           // "fmt " of 16 bytes, then "data"
  Plain18,           // "fmt " of 18 bytes (extra size 0)
  Extensible40,      // "fmt " of 40 bytes, format tag 0xFFFE with the row's channel mask
  Format46,          // "fmt " of 46 bytes: skipped, so the file has no format
  ListAndOddChunk,   // a "LIST" chunk and an odd-sized chunk with its pad byte before "data"
  DataBeforeFormat,  // "data" first, "fmt " after it
  TruncatedData,     // "data" claims a quarter more bytes than the file holds
  ZeroBlockAlign,    // block alignment 0 in an otherwise plain header
  ShortFormat,       // "fmt " of 12 bytes
  ShortExtensible,   // format tag 0xFFFE in a "fmt " of 18 bytes
  HugeByteRate,      // a plain header claiming 2 GB of data a second
};

constexpr int MaxTestChannels = 6;

struct TestSound {
  const char* fileName;  // below TestSoundFolder
  SoundContainer container;
  WavLayout layout;  // WAV only
  int channels;
  int sampleRate;
  int bitsPerSample;  // as decoded: Ogg always gives 16
  std::uint32_t channelMask;
  std::uint32_t dataBytes;  // PCM bytes as decoded; need not be whole frames
  // The tone of each channel in the file's own order (for Ogg the Vorbis
  // order: front left, centre, front right, rear left, rear right, LFE).
  float tones[MaxTestChannels];
  int openCode;  // what SoundBuffer::Open answers
  int loadCode;  // what SoundBuffer::LoadWhole answers
};

constexpr const char* TestSoundFolder = "\\TestFixtures\\Sounds\\";
// Where builds wrote them before they had a folder of their own.
constexpr const char* FormerTestSoundFolder = "\\Resources\\Sounds\\";

// Frames of a tone lasting `seconds` at `rate`, as bytes of `frameBytes` each.
constexpr std::uint32_t ToneBytes(double seconds, int rate, int frameBytes) {
  return static_cast<std::uint32_t>(seconds * rate) * static_cast<std::uint32_t>(frameBytes);
}

constexpr TestSound TestSounds[] = {
    // Plain headers.
    {"test_mono8.wav", SoundContainer::Wav, WavLayout::Plain16, 1, 22050, 8, 0, ToneBytes(0.25, 22050, 1), {440}, 0, 0},
    {"test_mono16.wav", SoundContainer::Wav, WavLayout::Plain16, 1, 22050, 16, 0, ToneBytes(0.25, 22050, 2), {440}, 0, 0},
    {"test_stereo16.wav", SoundContainer::Wav, WavLayout::Plain16, 2, 22050, 16, 0, ToneBytes(0.25, 22050, 4),
     {440, 660}, 0, 0},
    {"test_fmt18.wav", SoundContainer::Wav, WavLayout::Plain18, 1, 22050, 16, 0, ToneBytes(0.1, 22050, 2), {440}, 0, 0},
    // Extensible headers.
    {"test_ext_stereo.wav", SoundContainer::Wav, WavLayout::Extensible40, 2, 22050, 16, 0x3, ToneBytes(0.1, 22050, 4),
     {440, 660}, 0, 0},
    {"test_ext_rear.wav", SoundContainer::Wav, WavLayout::Extensible40, 2, 22050, 16, 0x30, ToneBytes(0.1, 22050, 4),
     {440, 660}, 0, 0},
    {"test_ext_51.wav", SoundContainer::Wav, WavLayout::Extensible40, 6, 22050, 16, 0x3F, ToneBytes(0.1, 22050, 12),
     {440, 550, 660, 770, 880, 110}, 0, 0},
    {"test_ext_badmask.wav", SoundContainer::Wav, WavLayout::Extensible40, 2, 22050, 16, 0x5, ToneBytes(0.1, 22050, 4),
     {440, 660}, -2, -2},
    // Chunk layouts.
    {"test_fmt46.wav", SoundContainer::Wav, WavLayout::Format46, 1, 22050, 16, 0, ToneBytes(0.1, 22050, 2), {440}, -2,
     -2},
    {"test_list_odd.wav", SoundContainer::Wav, WavLayout::ListAndOddChunk, 1, 22050, 16, 0, ToneBytes(0.1, 22050, 2),
     {440}, 0, 0},
    {"test_data_first.wav", SoundContainer::Wav, WavLayout::DataBeforeFormat, 1, 22050, 16, 0,
     ToneBytes(0.1, 22050, 2), {440}, 0, 0},
    {"test_truncated.wav", SoundContainer::Wav, WavLayout::TruncatedData, 1, 22050, 16, 0, ToneBytes(0.1, 22050, 2),
     {440}, 0, -2},
    {"test_zero_align.wav", SoundContainer::Wav, WavLayout::ZeroBlockAlign, 1, 22050, 16, 0, ToneBytes(0.1, 22050, 2),
     {440}, -2, -2},
    {"test_short_fmt.wav", SoundContainer::Wav, WavLayout::ShortFormat, 1, 22050, 16, 0, ToneBytes(0.1, 22050, 2),
     {440}, -2, -2},
    {"test_short_ext.wav", SoundContainer::Wav, WavLayout::ShortExtensible, 2, 22050, 16, 0x3, ToneBytes(0.1, 22050, 4),
     {440, 660}, -2, -2},
    {"test_huge_rate.wav", SoundContainer::Wav, WavLayout::HugeByteRate, 1, 22050, 16, 0, ToneBytes(0.1, 22050, 2),
     {440}, 0, 0},
    // The kind comes from the last three letters, in any case.
    {"test_case.Wav", SoundContainer::Wav, WavLayout::Plain16, 1, 22050, 16, 0, ToneBytes(0.1, 22050, 2), {440}, 0, 0},
    // Layouts of the buffer factory: an intro+loop split of 100,002 bytes
    // (block alignment 4, so not whole frames), a short blip, and the two
    // sizes on either side of the 256 KB static limit.
    {"test_split.wav", SoundContainer::Wav, WavLayout::Plain16, 2, 22050, 16, 0, 100002, {440, 660}, 0, 0},
    {"test_blip.wav", SoundContainer::Wav, WavLayout::Plain16, 1, 22050, 16, 0, ToneBytes(0.04, 22050, 2), {880}, 0, 0},
    {"test_below_limit.wav", SoundContainer::Wav, WavLayout::Plain16, 1, 22050, 8, 0, 262143, {440}, 0, 0},
    {"test_at_limit.wav", SoundContainer::Wav, WavLayout::Plain16, 1, 22050, 8, 0, 262144, {440}, 0, 0},
    // Ogg Vorbis.
    {"test_mono.ogg", SoundContainer::Ogg, WavLayout::Plain16, 1, 22050, 16, 0, ToneBytes(0.25, 22050, 2), {440}, 0, 0},
    {"test_stereo.ogg", SoundContainer::Ogg, WavLayout::Plain16, 2, 44100, 16, 0, ToneBytes(0.25, 44100, 4), {440, 660},
     0, 0},
    {"test_51.ogg", SoundContainer::Ogg, WavLayout::Plain16, 6, 44100, 16, 0, ToneBytes(0.25, 44100, 12),
     {440, 550, 660, 770, 880, 110}, 0, 0},
    {"test_case.OGG", SoundContainer::Ogg, WavLayout::Plain16, 1, 22050, 16, 0, ToneBytes(0.1, 22050, 2), {440}, 0, 0},
    // At least 256 KB of PCM: streamed by CreateBuffer.
    {"test_long.ogg", SoundContainer::Ogg, WavLayout::Plain16, 2, 44100, 16, 0, ToneBytes(1.5, 44100, 4), {440, 660}, 0,
     0},
    // Two music tracks long enough for the jukebox's 2 s cross-fade to run
    // its whole course inside a track; streamed as well.
    {"test_music_a.ogg", SoundContainer::Ogg, WavLayout::Plain16, 2, 22050, 16, 0, ToneBytes(5.0, 22050, 4), {330, 495},
     0, 0},
    {"test_music_b.ogg", SoundContainer::Ogg, WavLayout::Plain16, 2, 22050, 16, 0, ToneBytes(5.0, 22050, 4), {392, 588},
     0, 0},
};

}  // namespace AssetGen
