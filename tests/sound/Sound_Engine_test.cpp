/*
 * Checks that a SoundEngine without an audio device fails softly: sources, playback and OpenAL
 * settings are refused, while buffers can still be created, looked up and destroyed. The fixture
 * never allows an audio device, so Init fails, and the tests that skip Init find the engine just
 * as silent. Buffers come from the factory calls, static ones can be found again by name and
 * split, and DestroyAllSourcesAndBuffers ends them all, after which their handles test false.
 */
#include "Sound_Engine.h"

#include <gtest/gtest.h>

#include "HeadlessTest.h"
#include "SoundTestSupport.h"
#include "Sound_Buffer.h"

using SoundTest::PathOf;

namespace {

// On the headless back end there is no audio device: the engine is silent.
// It answers every call without calling OpenAL, and its factory still reads
// each file's header, so buffers keep name and duration (a game saved without
// sound loses none of its sounds).
class SilentSoundEngineTest : public HeadlessTest {
 protected:
  // Built anew for each test, so no cached buffer or handle carries over from one test to the
  // next.
  SoundEngine engine;
};

// Shutdown and UpdateSources must be harmless after a failed Init. The pass count of 0 shows that
// no update thread ran and that a pass asked for by hand is not counted either.
TEST_F(SilentSoundEngineTest, InitFailsAndTheEngineStaysSilent) {
  EXPECT_FALSE(engine.Init(-1, 30));
  EXPECT_FALSE(engine.IsInitialized());
  EXPECT_TRUE(engine.GetDeviceNames().empty()) << "OpenAL is not even asked for its devices";
  EXPECT_FALSE(engine.GetDefaultSource());
  EXPECT_EQ(engine.GetSourceCount(), 0u);
  EXPECT_EQ(engine.GetSpeedOfSound(), 0.0f);
  EXPECT_TRUE(engine.GetVendor().empty());
  engine.Shutdown();
  engine.UpdateSources();
  EXPECT_EQ(engine.GetPassCount(), 0u);
}

TEST_F(SilentSoundEngineTest, BuffersKeepNameFormatAndDurationWithoutPcmOrALBuffers) {
  struct Case {
    const char* file;
    bool stream;
  };
  // `stream` tells which way CreateBuffer should go at StaticLimit. Both ways end with no OpenAL
  // buffers and a closed file here, so the cache lookup below is what tells them apart.
  const Case cases[] = {{"test_mono16.wav", false}, {"test_split.wav", false}, {"test_stereo.ogg", false},
                        {"test_long.ogg", true},    {"test_at_limit.wav", true}};
  for (const Case& c : cases) {
    const SoundBufferHandle handle = engine.CreateBuffer(PathOf(c.file), SoundEngine::StaticLimit);
    ASSERT_TRUE(handle) << c.file;
    const SoundBuffer* buffer = handle.Get();
    const AssetGen::TestSound& row = SoundTest::Row(c.file);
    EXPECT_EQ(handle.GetFileName(), PathOf(c.file));
    // Bytes over bytes per second: test_split.wav has 100,002 bytes of 16-bit stereo at 22,050 Hz,
    // so 100,002 / 88,200 is about 1.134 s.
    EXPECT_NEAR(handle.GetDuration(),
                static_cast<double>(row.dataBytes) / (row.sampleRate * row.channels * row.bitsPerSample / 8), 1e-9);
    EXPECT_EQ(buffer->GetFormat().channels, row.channels);
    EXPECT_EQ(buffer->GetBufferCount(), 0) << c.file;
    EXPECT_EQ(buffer->GetFormat().data, nullptr) << c.file;
    EXPECT_FALSE(buffer->IsOpen()) << c.file;
    EXPECT_EQ(static_cast<bool>(engine.FindCachedBuffer(PathOf(c.file), 0.0f)), !c.stream)
        << "streams are never cached";
  }
  EXPECT_FALSE(engine.CreateBuffer(PathOf("no_such_sound.wav"), SoundEngine::StaticLimit));
  EXPECT_FALSE(engine.CreateStaticBuffer(PathOf("test_fmt46.wav"), 0.0f));
  EXPECT_FALSE(engine.CreateStreamBuffer(PathOf("test_zero_align.wav"), 0.5f, 2));
  EXPECT_FALSE(engine.CreateStreamBuffer(PathOf("test_huge_rate.wav"), 0.5f, 2)) << "a 1 GB piece is refused";
  // The piece size grows with its seconds: 0.001 s is 1/500 of the 0.5 s refused above, so about 2
  // MB instead of 1 GB.
  EXPECT_TRUE(engine.CreateStreamBuffer(PathOf("test_huge_rate.wav"), 0.001f, 2)) << "a piece within 8 MB is not";
}

TEST_F(SilentSoundEngineTest, EveryCallAnswersFalseNullOrZero) {
  const SoundBufferHandle buffer = engine.CreateStaticBuffer(PathOf("test_mono16.wav"), 0.0f);
  ASSERT_TRUE(buffer);
  // The buffer is valid, so the null source comes from the silent engine and not from a bad
  // argument.
  const SoundSourceHandle source = engine.CreateSource(buffer, true, false);
  EXPECT_FALSE(source) << "no source is created";
  EXPECT_FALSE(engine.CreateSource(SoundBufferHandle(), true, false));
  for (const SoundSourceHandle& s : {source, engine.GetDefaultSource()}) {
    EXPECT_FALSE(engine.Play(s));
    EXPECT_FALSE(engine.Stop(s));
    EXPECT_FALSE(engine.Rewind(s));
    EXPECT_FALSE(engine.Pause(s));
    EXPECT_FALSE(engine.IsPlaying(s));
    EXPECT_FALSE(engine.GetPlayingFlag(s));
    EXPECT_FALSE(engine.DestroySource(s));
    EXPECT_FALSE(s.SetGain(0.5f));
    EXPECT_EQ(s.GetGain(), 0.0f);
    EXPECT_FALSE(s.SetPitch(2.0f));
    EXPECT_FALSE(s.SetPosition(Math::Vector3(1.0f, 2.0f, 3.0f)));
    EXPECT_FALSE(s.SetReferenceDistance(5.0f));
    EXPECT_FALSE(s.SetLooping(true));
    EXPECT_FALSE(s.GetBuffer());
  }
  EXPECT_FALSE(engine.SetListenerPosition(Math::Vector3(1.0f, 2.0f, 3.0f)));
  EXPECT_EQ(engine.GetListenerPosition(), Math::Vector3());
  EXPECT_FALSE(engine.SetListenerGain(0.5f));
  EXPECT_EQ(engine.GetListenerGain(), 1.0f);
  // Model 1 would have to reach OpenAL, so it is refused and the initial 2 stays. 7 needs no
  // OpenAL call, so it succeeds even here.
  EXPECT_FALSE(engine.SetDistanceModel(1));
  EXPECT_EQ(engine.GetDistanceModel(), 2);
  EXPECT_TRUE(engine.SetDistanceModel(7)) << "an index outside the models is only stored";
  EXPECT_EQ(engine.GetDistanceModel(), 7);
}

TEST_F(SilentSoundEngineTest, TheCacheMatchesExactNameAndSplitWithSplitsClamped) {
  const Core::String path = PathOf("test_split.wav");
  const SoundBufferHandle whole = engine.CreateStaticBuffer(path, 0.0f);
  const SoundBufferHandle above = engine.CreateStaticBuffer(path, 1.5f);
  const SoundBufferHandle negative = engine.CreateStaticBuffer(path, -0.5f);
  ASSERT_TRUE(whole && above && negative);
  EXPECT_EQ(above.Get()->GetSplit(), 1.0f);
  EXPECT_EQ(negative.Get()->GetSplit(), 0.0f) << "a negative split acts as split 0";
  // `negative` was clamped to split 0 too, so two buffers share this key and the older one wins.
  EXPECT_EQ(engine.FindCachedBuffer(path, 0.0f), whole) << "the first entry of a name and split";
  EXPECT_EQ(engine.FindCachedBuffer(path, 1.0f), above);
  // Only creation clamps; the lookup compares the split as given. The buffer made with 1.5 is
  // therefore found under 1.0 alone.
  EXPECT_FALSE(engine.FindCachedBuffer(path, 1.5f));
  EXPECT_FALSE(engine.FindCachedBuffer(path, 0.5f));
  Core::String otherCase = path;
  // This name is only looked up, never opened, so the result does not depend on whether the file
  // system ignores case.
  otherCase.back() = 'V';
  EXPECT_FALSE(engine.FindCachedBuffer(otherCase, 0.0f)) << "names compare exactly";
  EXPECT_NE(engine.CreateStaticBuffer(path, 0.0f), whole) << "the factory itself does not share";
}

TEST_F(SilentSoundEngineTest, HandlesFromBeforeDestroyAllAnswerNull) {
  const SoundBufferHandle kept = engine.CreateStaticBuffer(PathOf("test_mono16.wav"), 0.0f);
  // Streams are not cached, yet the engine owns them as well: destroying everything must end this
  // handle along with the cached one.
  const SoundBufferHandle streamed = engine.CreateStreamBuffer(PathOf("test_long.ogg"), 0.5f, 2);
  ASSERT_TRUE(kept && streamed);
  engine.DestroyAllSourcesAndBuffers();
  EXPECT_EQ(engine.GetBufferCount(), 0u);
  for (const SoundBufferHandle& stale : {kept, streamed}) {
    EXPECT_FALSE(stale);
    EXPECT_TRUE(stale.GetFileName().empty());
    EXPECT_EQ(stale.GetDuration(), 0.0);
  }
  EXPECT_FALSE(engine.FindCachedBuffer(PathOf("test_mono16.wav"), 0.0f)) << "the cache is emptied too";
  const SoundBufferHandle fresh = engine.CreateStaticBuffer(PathOf("test_mono16.wav"), 0.0f);
  EXPECT_TRUE(fresh);
  // Were an id given out again, the old handle would silently come to life on the new buffer.
  EXPECT_NE(fresh, kept) << "ids are never reused";
}

// A handle resolves only in the engine that made it. The second check shows that it is still live
// there, so the null is not that of a destroyed buffer.
TEST_F(SilentSoundEngineTest, AnotherEnginesHandlesAnswerNullHere) {
  const SoundBufferHandle buffer = engine.CreateStaticBuffer(PathOf("test_mono16.wav"), 0.0f);
  SoundEngine other;
  EXPECT_EQ(other.Resolve(buffer), nullptr);
  EXPECT_NE(engine.Resolve(buffer), nullptr);
}

}  // namespace
