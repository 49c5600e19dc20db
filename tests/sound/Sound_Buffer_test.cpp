/*
 * Checks how a SoundBuffer reads WAV and Ogg files, and how a SoundEngine builds on it. One group
 * of tests runs over each row of AssetGen::TestSounds, where the row itself holds the expected
 * codes, sizes and tones, so a refused file is as much a case as a good one. The other tests use
 * chosen names, or files cut and overwritten in a temporary folder, and look at the answer code,
 * the recorded fault and the reported lines. A buffer is opened first, then given its chunk, then
 * read; loading whole does it all in one call and closes the file again.
 */
#include "Sound_Buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CraftedFiles.h"
#include "HeadlessTest.h"
#include "ReportCapture.h"
#include "SoundTestSupport.h"
#include "Sound_Engine.h"

using AssetGen::SoundContainer;
using AssetGen::TestSound;
using SoundTest::PathOf;

namespace {

// The decoders need the Ogg entry table, which a sound engine fills; on the
// headless back end that engine is silent and opens nothing.
class SoundBufferTest : public HeadlessTest {
 protected:
  // gtest builds a new fixture for each test, so this engine lives as long as one test. A test
  // that needs the table empty can't use this fixture.
  SoundEngine engine;
};

class SoundFileTest : public SoundBufferTest, public ::testing::WithParamInterface<TestSound> {};

// Bytes in one frame, a sample for each channel: 16-bit stereo gives 2 * 16 / 8 = 4.
int FrameBytes(const TestSound& sound) { return sound.channels * sound.bitsPerSample / 8; }

bool IsTruncated(const TestSound& sound) {
  // The container is asked first, so an Ogg row is not cut short whatever its layout field holds.
  return sound.container == SoundContainer::Wav && sound.layout == AssetGen::WavLayout::TruncatedData;
}

// What the format header claims as bytes per second.
std::uint32_t ClaimedByteRate(const TestSound& sound) {
  // The claim is expected back as the header has it, not recomputed from the rate and the frame
  // size; the expected duration is divided by it too.
  if (sound.container == SoundContainer::Wav && sound.layout == AssetGen::WavLayout::HugeByteRate) return 0x7FFFFFF0u;
  return static_cast<std::uint32_t>(sound.sampleRate * FrameBytes(sound));
}

// What the data chunk's header claims: a quarter more than the file holds
// for the truncated file.
std::uint32_t ClaimedDataBytes(const TestSound& sound) {
  // A row whose file holds 1000 bytes claims 1000 + 250 = 1250. The claim is what Open reports;
  // the bytes really held are what the reading tests count.
  return IsTruncated(sound) ? sound.dataBytes + sound.dataBytes / 4 : sound.dataBytes;
}

TEST_P(SoundFileTest, OpenReadsTheHeaderAndStopsAtTheFirstPcmByte) {
  const TestSound& sound = GetParam();
  SoundBuffer buffer;
  // The row's own code decides which half of the test runs: a refusal must leave the buffer closed
  // and nameless, a success must fill the format.
  ASSERT_EQ(buffer.Open(PathOf(sound.fileName)), sound.openCode);
  if (sound.openCode != SoundCode::Ok) {
    EXPECT_FALSE(buffer.IsOpen()) << "a refused file is closed";
    EXPECT_TRUE(buffer.GetFileName().empty());
    return;
  }
  const SoundFormat& format = buffer.GetFormat();
  EXPECT_EQ(buffer.GetKind(), sound.container == SoundContainer::Ogg ? SoundBuffer::Ogg : SoundBuffer::Wav);
  EXPECT_EQ(format.channels, sound.channels);
  EXPECT_EQ(format.sampleRate, static_cast<std::uint32_t>(sound.sampleRate));
  EXPECT_EQ(format.bitsPerSample, sound.bitsPerSample);
  EXPECT_EQ(format.blockAlignment, FrameBytes(sound));
  EXPECT_EQ(format.averageBytesPerSecond, ClaimedByteRate(sound));
  EXPECT_EQ(format.channelMask, sound.channelMask);
  EXPECT_EQ(format.waveType, sound.channelMask != 0 ? 2 : 1);
  EXPECT_EQ(format.dataSize, ClaimedDataBytes(sound));
  // Both numbers are the header's claims, so a truncated file reports a longer duration than it
  // can play: with 1250 bytes claimed and 1000 held, a quarter more.
  EXPECT_NEAR(buffer.GetDuration(), static_cast<double>(ClaimedDataBytes(sound)) / format.averageBytesPerSecond, 1e-9);
  EXPECT_NE(buffer.GetALFormat(), 0);
  EXPECT_EQ(buffer.GetFileName(), PathOf(sound.fileName));
  // The position counts PCM bytes, not file bytes: it is 0 here although the header has been read.
  EXPECT_EQ(buffer.GetPosition(), 0u);
}

// Whole-file decoding keeps every byte of the data chunk (or of the Ogg
// stream), and each channel carries its own tone in OpenAL's channel order.
TEST_P(SoundFileTest, LoadWholeKeepsTheDataInOpenALChannelOrder) {
  const TestSound& sound = GetParam();
  SoundBuffer buffer;
  // loadCode is a column apart from openCode, because a file with a whole header and too little
  // data may open and still be refused when loaded whole.
  ASSERT_EQ(buffer.LoadWhole(PathOf(sound.fileName)), sound.loadCode);
  if (sound.loadCode != SoundCode::Ok) {
    EXPECT_FALSE(buffer.IsOpen());
    EXPECT_EQ(buffer.GetFormat().data, nullptr) << "nothing is kept of a refused file";
    return;
  }
  EXPECT_FALSE(buffer.IsOpen()) << "the file is closed once its data is in memory";
  const SoundFormat& format = buffer.GetFormat();
  // Compared with the bytes the file holds, not with the header's claim as after Open.
  ASSERT_EQ(format.dataSize, sound.dataBytes);
  ASSERT_NE(format.data, nullptr);
  const std::size_t frames = format.dataSize / format.blockAlignment;
  for (int channel = 0; channel < sound.channels; ++channel) {
    // The tone's index names the file channel it was written to. For a six-channel Ogg, OpenAL
    // channel 1 must carry tone 2, since Vorbis puts the centre between the front pair; for a WAV
    // it must carry tone 1. A silent channel gives -1 and matches none.
    EXPECT_EQ(SoundTest::StrongestTone(sound, format.data, frames, format.bitsPerSample, channel),
              SoundTest::FileChannelOf(sound, channel))
        << "OpenAL channel " << channel;
  }
}

// A stream read piece by piece yields exactly the data, never reads past the
// data chunk, and starts over after SeekToStart.
TEST_P(SoundFileTest, ChunksCoverTheDataAndSeekToStartRepeatsThem) {
  const TestSound& sound = GetParam();
  SoundBuffer buffer;
  // Rows that don't open have nothing to stream; their codes are checked in the header test.
  if (buffer.Open(PathOf(sound.fileName)) != SoundCode::Ok) return;
  // Rounded down to whole frames, so that no read splits one: 12-byte frames give 4096 - 4 = 4092
  // bytes, 341 frames, while 4-byte frames keep all 4096. The alignment is known only after Open.
  const std::uint32_t chunk = 4096u - 4096u % buffer.GetFormat().blockAlignment;
  buffer.AllocateChunk(chunk);
  std::vector<std::uint8_t> first;
  std::uint64_t total = 0;
  // The -1 gets the loop started and shows, through the check below, that ReadChunk wrote the
  // count. The end of the data is an Ok with 0 bytes, not an error code.
  for (int bytes = -1; bytes != 0;) {
    ASSERT_EQ(buffer.ReadChunk(bytes), SoundCode::Ok);
    ASSERT_GE(bytes, 0);
    ASSERT_LE(static_cast<std::uint32_t>(bytes), chunk);
    // Only the first chunk is kept, while the total is still 0. It is copied because later chunks
    // are read through the same format data.
    if (total == 0) first.assign(buffer.GetFormat().data, buffer.GetFormat().data + bytes);
    total += static_cast<std::uint64_t>(bytes);
  }
  // For the truncated file this is less than the header claimed.
  EXPECT_EQ(total, sound.dataBytes) << "a stream ends where the data ends, or the file";
  EXPECT_EQ(buffer.GetPosition(), total);

  // Called with the stream at its end, so the seek must also make a finished stream readable
  // again.
  ASSERT_EQ(buffer.SeekToStart(), SoundCode::Ok);
  int bytes = 0;
  ASSERT_EQ(buffer.ReadChunk(bytes), SoundCode::Ok);
  EXPECT_EQ(std::vector<std::uint8_t>(buffer.GetFormat().data, buffer.GetFormat().data + bytes), first);
}

// RowName turns test_mono16.wav into test_mono16_wav, as gtest takes only letters, digits and
// underscores in a name. Two files that differ only in such a character would clash.
INSTANTIATE_TEST_SUITE_P(GeneratedFiles, SoundFileTest, ::testing::ValuesIn(AssetGen::TestSounds), SoundTest::RowName);

// One int holds either a kind or a refusal code, just as DetectKind returns them.
struct KindCase {
  const char* name;
  int kind;
};

TEST_F(SoundBufferTest, TheKindComesFromTheLastThreeLettersInAnyCase) {
  // No dot is needed, so "wav" alone is a WAV, while "x.wave" ends in "ave" and is unsupported. A
  // name under three letters has no ending to judge and gets CannotOpen instead.
  const KindCase cases[] = {
      {"a.wav", SoundBuffer::Wav}, {"a.WAV", SoundBuffer::Wav}, {"b.Wav", SoundBuffer::Wav},
      {"c.ogg", SoundBuffer::Ogg}, {"c.OGG", SoundBuffer::Ogg}, {"wav", SoundBuffer::Wav},
      {"x.mp3", SoundCode::Unsupported}, {"x.wave", SoundCode::Unsupported}, {"ab", SoundCode::CannotOpen},
      {"", SoundCode::CannotOpen},
  };
  for (const KindCase& c : cases) EXPECT_EQ(SoundBuffer::DetectKind(c.name), c.kind) << c.name;
}

TEST_F(SoundBufferTest, NamesAndMissingFilesAreRefusedWithTheirCodes) {
  SoundBuffer buffer;
  EXPECT_EQ(buffer.Open("ab"), SoundCode::CannotOpen);
  EXPECT_EQ(buffer.Open(PathOf("test_mono16.mp3")), SoundCode::Unsupported);
  EXPECT_EQ(buffer.Open(PathOf("no_such_sound.wav")), SoundCode::CannotOpen);
  EXPECT_EQ(buffer.Open(PathOf("no_such_sound.ogg")), SoundCode::CannotOpen);
  EXPECT_EQ(buffer.LoadWhole(PathOf("no_such_sound.wav")), SoundCode::CannotOpen);
  // An Ogg name on a WAV file: vorbisfile refuses it, and the file is closed.
  const std::string wavAsOgg = OS::ExecutableFolder() + "/sound_test_wav_named.ogg";
  // Overwriting lets the test run again after a run that ended before the removal below; without
  // it copy_file would throw on the leftover.
  std::filesystem::copy_file(OS::NativePath(PathOf("test_fmt18.wav").ToStdString()), wavAsOgg,
                             std::filesystem::copy_options::overwrite_existing);
  EXPECT_EQ(buffer.Open(Core::String(wavAsOgg)), SoundCode::Unsupported);
  EXPECT_FALSE(buffer.IsOpen());
  std::filesystem::remove(wavAsOgg);
}

TEST_F(SoundBufferTest, NothingOpenAnswersMinus13) {
  SoundBuffer buffer;
  // A value no failed call would plausibly write, so that an untouched count can be told from one
  // set to 0.
  int bytes = 7;
  EXPECT_EQ(buffer.ReadChunk(bytes), SoundCode::NothingOpen);
  EXPECT_EQ(bytes, 7) << "bytes untouched";
  EXPECT_EQ(buffer.Seek(0), SoundCode::NothingOpen);
  EXPECT_EQ(buffer.ChooseFormat(), SoundCode::NothingOpen);
  // The data stays in memory after this, but there is no file left to read chunks from.
  ASSERT_EQ(buffer.LoadWhole(PathOf("test_mono16.wav")), SoundCode::Ok);
  EXPECT_EQ(buffer.ReadChunk(bytes), SoundCode::NothingOpen) << "LoadWhole closes the file";
}

TEST_F(SoundBufferTest, ExtensibleMasksChooseTheirLayouts) {
  SoundBuffer plain, front, rear;
  ASSERT_EQ(plain.Open(PathOf("test_stereo16.wav")), SoundCode::Ok);
  ASSERT_EQ(front.Open(PathOf("test_ext_stereo.wav")), SoundCode::Ok);
  ASSERT_EQ(rear.Open(PathOf("test_ext_rear.wav")), SoundCode::Ok);
  // The formats are compared with each other, so the test depends on no particular OpenAL value.
  EXPECT_EQ(front.GetALFormat(), plain.GetALFormat()) << "mask 0x3 is plain stereo";
  EXPECT_NE(rear.GetALFormat(), plain.GetALFormat()) << "mask 0x30 is the rear pair";
}

TEST_F(SoundBufferTest, DataBeforeFormatGetsItsDurationOnceBothAreKnown) {
  SoundBuffer buffer;
  ASSERT_EQ(buffer.Open(PathOf("test_data_first.wav")), SoundCode::Ok);
  // The duration needs the data size and the byte rate, and in this file the size comes first,
  // before there is a rate to divide by.
  EXPECT_DOUBLE_EQ(buffer.GetDuration(), 0.1);
}

// Opened at once and refused, never waited on: a pipe without a writer made
// the game wait for ever where a sound file was expected.
TEST_F(SoundBufferTest, OnlyRegularFilesOpen) {
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "zept_sound_crafted";
  const OpenDeadline deadline(60);
  // Both endings are tried, since the name decides which decoder opens the file.
  for (const char* name : {"music.wav", "music.ogg"}) {
    for (const CraftedFile& file : CraftNonRegularFiles(folder, name)) {
      SoundBuffer buffer;
      EXPECT_EQ(buffer.Open(Core::String(file.enginePath)), SoundCode::CannotOpen) << name << ", " << file.what;
      EXPECT_FALSE(buffer.IsOpen());
      EXPECT_FALSE(engine.CreateBuffer(Core::String(file.enginePath), SoundEngine::StaticLimit))
          << name << ", " << file.what;
    }
  }
  std::filesystem::remove_all(folder);
}

// A plain TEST without the fixture, since the fixture's engine would fill the table.
TEST(SoundBufferWithoutEngine, OggNeedsTheDecoderTable) {
  // No sound engine alive: the entry table is empty.
  SoundBuffer buffer;
  EXPECT_EQ(buffer.Open(PathOf("test_mono.ogg")), SoundCode::NoDecoder);
  EXPECT_EQ(buffer.Open(PathOf("test_mono16.wav")), SoundCode::Ok) << "WAV needs no table";
}

}  // namespace

namespace {

// Binary mode keeps each byte as it is on every platform. A file that can't be opened gives an
// empty vector, not an error.
std::vector<std::uint8_t> FileBytes(const Core::String& enginePath) {
  std::ifstream in(OS::NativePath(enginePath.ToStdString()), std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream is a temporary, closed at the end of its statement, so the file is complete when the
// path is returned. The folder must exist already. The name is joined with a backslash, as an
// engine path.
std::string Written(const std::filesystem::path& folder, const char* name, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(folder / name, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return folder.string() + "\\" + name;
}

// The count must not exceed the size, or the end iterator would lie outside the vector.
std::vector<std::uint8_t> Prefix(const std::vector<std::uint8_t>& bytes, std::size_t count) {
  return std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count));
}

// Where the stream's last page starts: the file up to there ends on whole
// pages, none of them the last.
std::size_t LastPageStart(const std::vector<std::uint8_t>& ogg) {
  const std::string bytes(ogg.begin(), ogg.end());
  // Each Ogg page begins with these four letters, so the last match is the last page. The bytes
  // must hold at least one page: with no match this is npos, which Prefix can't take.
  return bytes.rfind("OggS");
}

// What a sound file that gives nothing (or only part of itself) is told by:
// the generated layouts the decoders refuse, and a whole file cut short or
// overwritten.
TEST_F(SoundBufferTest, EveryRefusalSaysWhatIsWrongWithTheFile) {
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "zept sound faults";
  std::filesystem::remove_all(folder);
  // Must come before the table below, whose initialisers write their files into this folder.
  std::filesystem::create_directories(folder);
  const std::vector<std::uint8_t> wav = FileBytes(PathOf("test_mono16.wav"));
  const std::vector<std::uint8_t> ogg = FileBytes(PathOf("test_mono.ogg"));
  const std::string text = "These bytes were written over the sound.";
  const std::vector<std::uint8_t> words(text.begin(), text.end());
  // The code and the fault are separate answers: a file may open with Ok and still be known as cut
  // short. Half.wav opens because its header is whole and only data is lacking. Half an Ogg is
  // refused, yet one cut exactly before its last page opens.
  const struct {
    std::string path;
    int opened;
    OS::FileFault fault;
  } cases[] = {
      {PathOf("test_mono16.wav").ToStdString(), SoundCode::Ok, OS::FileFault::None},
      {PathOf("test_mono.ogg").ToStdString(), SoundCode::Ok, OS::FileFault::None},
      {PathOf("test_truncated.wav").ToStdString(), SoundCode::Ok, OS::FileFault::CutShort},
      {PathOf("test_zero_align.wav").ToStdString(), SoundCode::Unsupported, OS::FileFault::Damaged},
      {PathOf("test_short_fmt.wav").ToStdString(), SoundCode::Unsupported, OS::FileFault::Damaged},
      {PathOf("test_ext_badmask.wav").ToStdString(), SoundCode::Unsupported, OS::FileFault::Unsupported},
      {PathOf("no_such_sound.wav").ToStdString(), SoundCode::CannotOpen, OS::FileFault::Missing},
      {PathOf("no_such_sound.ogg").ToStdString(), SoundCode::CannotOpen, OS::FileFault::Missing},
      {PathOf("test_mono16.mp3").ToStdString(), SoundCode::Unsupported, OS::FileFault::NotOfItsKind},
      {Written(folder, "Empty.wav", {}), SoundCode::Unsupported, OS::FileFault::Empty},
      {Written(folder, "Riff.wav", Prefix(wav, 6)), SoundCode::Unsupported, OS::FileFault::CutShort},
      {Written(folder, "Header.wav", Prefix(wav, 12)), SoundCode::Unsupported, OS::FileFault::CutShort},
      {Written(folder, "Format.wav", Prefix(wav, 30)), SoundCode::Unsupported, OS::FileFault::CutShort},
      {Written(folder, "Half.wav", Prefix(wav, wav.size() / 2)), SoundCode::Ok, OS::FileFault::CutShort},
      {Written(folder, "Words.wav", words), SoundCode::Unsupported, OS::FileFault::NotOfItsKind},
      {Written(folder, "Words.ogg", words), SoundCode::Unsupported, OS::FileFault::NotOfItsKind},
      {Written(folder, "Wave.ogg", wav), SoundCode::Unsupported, OS::FileFault::NotOfItsKind},
      {Written(folder, "Empty.ogg", {}), SoundCode::Unsupported, OS::FileFault::Empty},
      {Written(folder, "Half.ogg", Prefix(ogg, ogg.size() / 2)), SoundCode::Unsupported, OS::FileFault::CutShort},
      {Written(folder, "Pages.ogg", Prefix(ogg, LastPageStart(ogg))), SoundCode::Ok, OS::FileFault::CutShort},
  };
  for (const auto& c : cases) {
    // A new buffer for each case, so no fault is carried over from the file before.
    SoundBuffer buffer;
    EXPECT_EQ(buffer.Open(Core::String(c.path)), c.opened) << c.path;
    EXPECT_EQ(buffer.GetFault(), c.fault) << c.path;
  }
  // Loaded whole, the part a cut file lacks refuses it.
  SoundBuffer half;
  // Uses the Half.wav the table wrote: Open accepted the same file above.
  EXPECT_EQ(half.LoadWhole(Core::String(folder.string() + "\\Half.wav")), SoundCode::Unsupported);
  EXPECT_EQ(half.GetFault(), OS::FileFault::CutShort);
  std::filesystem::remove_all(folder);
}

// The factory probes a file, then loads it: a file asked for again and
// again is still named once, with the path the system was given.
TEST_F(SoundBufferTest, TheFactoryNamesAFileThatGivesNoBufferOnce) {
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "zept sound factory faults";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::vector<std::uint8_t> wav = FileBytes(PathOf("test_mono16.wav"));
  const Core::String half(Written(folder, "Half.wav", Prefix(wav, wav.size() / 2)));
  const Core::String missing(folder.string() + "\\Missing.wav");
  // Set up before the first request, so the first report is caught as well.
  ReportCapture reports;
  // Each round asks for the half file in three ways and for the missing one once, which makes
  // twelve requests for two lines.
  for (int level = 0; level < 3; ++level) {
    engine.CreateBuffer(half, SoundEngine::StaticLimit);
    engine.CreateStaticBuffer(half, 0.5f);
    engine.CreateStreamBuffer(half, 0.5f, 2);
    EXPECT_FALSE(engine.CreateBuffer(missing, SoundEngine::StaticLimit));
  }
  // The lines come in the order of the first requests. The paths were given with a backslash
  // before the file name and are reported with a slash.
  EXPECT_EQ(reports.Take(), (std::vector<std::string>{"Sound \"" + folder.string() + "/Half.wav\": cut short",
                                                "Sound \"" + folder.string() + "/Missing.wav\": missing"}));
  std::filesystem::remove_all(folder);
}

}  // namespace
