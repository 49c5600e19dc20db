#include "Sound_Engine.h"

#include <AL/al.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "HeadlessTest.h"
#include "OS_Headless.h"
#include "RealTimeWait.h"
#include "SoundTestSupport.h"
#include "Sound_Buffer.h"
#include "Sound_Source.h"

using SoundTest::PathOf;

namespace {

using Clock = std::chrono::steady_clock;

// Real time, never the headless manual clock: the mixer and the update
// thread run in real time. The bound is the shared one, out of any machine's
// reach; it only stops a test that would otherwise wait for ever. Answers
// the milliseconds waited, or -1 past the bound.
double WaitUntil(const std::function<bool()>& done) {
  const Clock::time_point start = Clock::now();
  return Testing::WaitUntil(done) ? std::chrono::duration<double, std::milli>(Clock::now() - start).count() : -1.0;
}

void Hold(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

ALint SourceInt(const SoundSourceHandle& source, ALenum what) {
  ALint value = 0;
  alGetSourcei(source.Get()->GetALSource(), what, &value);
  return value;
}

ALint BufferSize(ALuint buffer) {
  ALint size = 0;
  alGetBufferi(buffer, AL_SIZE, &size);
  return size;
}

// The engine on OpenAL Soft's null driver (CTest sets ALSOFT_DRIVERS=null):
// real sources and buffers, mixed in real time, heard by no one.
class SoundEngineAudioTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    OS::Headless::AllowAudioDevice(true);
    engine = std::make_unique<SoundEngine>();
    ASSERT_TRUE(engine->Init(-1, UpdateMs())) << "the null driver opens";
  }
  void TearDown() override {
    engine.reset();
    HeadlessTest::TearDown();
  }
  // The game's interval; the intro+loop tests make the passes themselves.
  virtual int UpdateMs() const { return 30; }

  SoundSourceHandle SourceFor(const char* file, bool looping, float split = 0.0f) {
    const SoundBufferHandle buffer = split == 0.0f ? engine->CreateBuffer(PathOf(file), SoundEngine::StaticLimit)
                                                   : engine->CreateStaticBuffer(PathOf(file), split);
    EXPECT_TRUE(buffer) << file;
    return engine->CreateSource(buffer, true, looping);
  }

  // Milliseconds from a play request until the update thread cleared the
  // playing flag, less the sound's duration: how late the end was noticed.
  double EndDetectionDelay(const SoundSourceHandle& source, const char* what) {
    const Clock::time_point start = Clock::now();
    EXPECT_GE(WaitUntil([&] { return !engine->GetPlayingFlag(source); }), 0.0) << what << ": the flag never cleared";
    const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    const double delay = elapsed - source.GetBuffer().GetDuration() * 1000.0;
    std::printf("end detection, %s: %.1f ms after the sound's end\n", what, delay);
    RecordProperty(std::string("end_delay_ms_") + what, static_cast<int>(delay));
    return delay;
  }

  std::unique_ptr<SoundEngine> engine;
};

TEST_F(SoundEngineAudioTest, InitOpensTheDefaultDeviceOnceAndShutdownStopsTheThread) {
  ASSERT_FALSE(engine->GetDeviceNames().empty());
  EXPECT_EQ(engine->GetDeviceNames()[static_cast<std::size_t>(engine->GetDefaultDeviceIndex())], "OpenAL Soft");
  EXPECT_FALSE(engine->GetVendor().empty());
  EXPECT_FALSE(engine->GetVersion().empty());
  EXPECT_FALSE(engine->GetRenderer().empty());
  EXPECT_FLOAT_EQ(engine->GetSpeedOfSound(), 343.3f);
  EXPECT_EQ(engine->GetUpdateInterval(), 30);
  EXPECT_TRUE(engine->GetDefaultSource());
  EXPECT_EQ(engine->GetSourceCount(), 1u);

  EXPECT_FALSE(engine->Init(-1, 5)) << "a second Init changes nothing";
  EXPECT_EQ(engine->GetUpdateInterval(), 30);

  EXPECT_GE(WaitUntil([&] { return engine->GetPassCount() >= 2; }), 0.0) << "the thread makes its passes";
  engine->Shutdown();
  const std::uint64_t passes = engine->GetPassCount();
  Hold(100);
  EXPECT_EQ(engine->GetPassCount(), passes) << "Shutdown returned after the thread left its loop";
  EXPECT_FALSE(engine->IsInitialized());
  EXPECT_EQ(engine->GetSourceCount(), 0u);

  // Past the list, the default device again; and the engine works once more.
  ASSERT_TRUE(engine->Init(99, 30));
  EXPECT_TRUE(SourceFor("test_mono16.wav", false));
}

TEST_F(SoundEngineAudioTest, ListenerAndDistanceModel) {
  EXPECT_TRUE(engine->SetListenerGain(0.25f));
  EXPECT_EQ(engine->GetListenerGain(), 0.25f);
  ALfloat gain = 0.0f;
  alGetListenerf(AL_GAIN, &gain);
  EXPECT_EQ(gain, 0.25f);
  EXPECT_TRUE(engine->SetListenerPosition(Math::Vector3(1.0f, 2.0f, 3.0f)));
  EXPECT_EQ(engine->GetListenerPosition(), Math::Vector3(1.0f, 2.0f, 3.0f));

  EXPECT_EQ(alGetInteger(AL_DISTANCE_MODEL), AL_INVERSE_DISTANCE_CLAMPED) << "model 2 at Init";
  EXPECT_TRUE(engine->SetDistanceModel(5));
  EXPECT_EQ(alGetInteger(AL_DISTANCE_MODEL), AL_EXPONENT_DISTANCE);
  EXPECT_TRUE(engine->SetDistanceModel(7));
  EXPECT_EQ(engine->GetDistanceModel(), 7);
  EXPECT_EQ(alGetInteger(AL_DISTANCE_MODEL), AL_EXPONENT_DISTANCE) << "7 calls nothing";
}

TEST_F(SoundEngineAudioTest, FactoryLayouts) {
  // Split 0.5 of 100,002 bytes, block alignment 4: 50,001 rounds down to
  // 50,000 for the intro; the loop gets the other 50,002, of which OpenAL
  // takes the 50,000 of whole frames (it refuses half a frame, and with it
  // the whole sound).
  const SoundBufferHandle split = engine->CreateStaticBuffer(PathOf("test_split.wav"), 0.5f);
  ASSERT_TRUE(split);
  ASSERT_EQ(split.Get()->GetBufferCount(), 2);
  EXPECT_EQ(BufferSize(split.Get()->GetBufferNames()[0]), 50000);
  EXPECT_EQ(BufferSize(split.Get()->GetBufferNames()[1]), 50000);
  EXPECT_EQ(split.Get()->GetFormat().data, nullptr) << "the PCM lives in OpenAL";

  // A split above 1 is 1: the loop holds only the bytes past the last whole block.
  const SoundBufferHandle above = engine->CreateStaticBuffer(PathOf("test_split.wav"), 3.0f);
  ASSERT_TRUE(above);
  EXPECT_EQ(engine->FindCachedBuffer(PathOf("test_split.wav"), 1.0f), above);
  EXPECT_EQ(BufferSize(above.Get()->GetBufferNames()[0]), 100000);
  EXPECT_EQ(BufferSize(above.Get()->GetBufferNames()[1]), 0) << "2 bytes, half a frame";

  // Either side of the 256 KB limit.
  const SoundBufferHandle below = engine->CreateBuffer(PathOf("test_below_limit.wav"), SoundEngine::StaticLimit);
  const SoundBufferHandle at = engine->CreateBuffer(PathOf("test_at_limit.wav"), SoundEngine::StaticLimit);
  ASSERT_TRUE(below && at);
  EXPECT_EQ(below.Get()->GetBufferCount(), 1);
  EXPECT_EQ(BufferSize(below.Get()->GetBufferNames()[0]), 262143);
  EXPECT_EQ(at.Get()->GetBufferCount(), 2);
  EXPECT_EQ(at.Get()->GetSplit(), 0.0f);
  EXPECT_EQ(at.Get()->GetChunkSize(), 11025u) << "0.5 s of 8-bit mono at 22,050 Hz";
  EXPECT_TRUE(at.Get()->IsOpen()) << "a stream keeps its file";
  EXPECT_FALSE(engine->FindCachedBuffer(PathOf("test_at_limit.wav"), 0.0f));

  const SoundBufferHandle one = engine->CreateStreamBuffer(PathOf("test_long.ogg"), 0.5f, 1);
  ASSERT_TRUE(one);
  EXPECT_EQ(one.Get()->GetBufferCount(), 2) << "count 1 gives 2 buffers";

  // A negative split is split 0: one buffer, a static source.
  const SoundBufferHandle negative = engine->CreateStaticBuffer(PathOf("test_mono16.wav"), -1.0f);
  ASSERT_TRUE(negative);
  EXPECT_EQ(negative.Get()->GetBufferCount(), 1);
  const SoundSourceHandle source = engine->CreateSource(negative, true, false);
  ASSERT_TRUE(source);
  EXPECT_EQ(source.Get()->GetState(), SoundSource::Static);

  EXPECT_FALSE(engine->CreateStaticBuffer(PathOf("test_truncated.wav"), 0.0f)) << "no data beyond the file";
  EXPECT_FALSE(engine->CreateStreamBuffer(PathOf("test_huge_rate.wav"), 0.5f, 2)) << "no 1 GB chunk memory";
}

TEST_F(SoundEngineAudioTest, AStaticSoundPlaysAndItsFlagClearsAfterItsEnd) {
  const SoundSourceHandle source = SourceFor("test_mono16.wav", false);
  ASSERT_TRUE(source);
  EXPECT_EQ(source.Get()->GetState(), SoundSource::Static);
  ASSERT_TRUE(engine->Play(source));
  EXPECT_TRUE(engine->GetPlayingFlag(source));
  EXPECT_FALSE(engine->Play(source)) << "no restart while playing";
  EndDetectionDelay(source, "static");
  EXPECT_FALSE(engine->IsPlaying(source));
  EXPECT_TRUE(engine->Play(source)) << "an ended sound plays again";
}

TEST_F(SoundEngineAudioTest, PauseKeepsTheFlagAndPlayResumes) {
  const SoundSourceHandle source = SourceFor("test_blip.wav", true);
  ASSERT_TRUE(engine->Play(source));
  ASSERT_TRUE(engine->Pause(source));
  EXPECT_FALSE(engine->IsPlaying(source)) << "paused counts as not playing";
  EXPECT_TRUE(engine->GetPlayingFlag(source));
  Hold(100);
  EXPECT_TRUE(engine->GetPlayingFlag(source)) << "the thread leaves a paused sound alone";
  EXPECT_TRUE(engine->Play(source));
  EXPECT_TRUE(engine->IsPlaying(source));
  EXPECT_TRUE(engine->Stop(source));
  EXPECT_FALSE(engine->GetPlayingFlag(source));
}

TEST_F(SoundEngineAudioTest, ALoopingSingleBufferLoopsInOpenALAndKeepsItsFlag) {
  const SoundSourceHandle source = SourceFor("test_blip.wav", true);
  ASSERT_TRUE(source);
  EXPECT_EQ(SourceInt(source, AL_LOOPING), AL_TRUE);
  ASSERT_TRUE(engine->Play(source));
  Hold(300);  // several times the 40 ms blip, several passes of the thread
  EXPECT_TRUE(engine->GetPlayingFlag(source));
  EXPECT_TRUE(engine->IsPlaying(source));
  EXPECT_TRUE(source.SetLooping(false));
  EXPECT_EQ(SourceInt(source, AL_LOOPING), AL_FALSE);
  EXPECT_GE(WaitUntil([&] { return !engine->GetPlayingFlag(source); }), 0.0) << "it ends once it stops looping";
}

TEST_F(SoundEngineAudioTest, AStreamPlaysToItsEndAndPlayRestartsItFromTheStart) {
  const SoundSourceHandle source = SourceFor("test_long.ogg", false);
  ASSERT_TRUE(source);
  ASSERT_EQ(source.Get()->GetState(), SoundSource::Streamed);
  const SoundBuffer& buffer = *source.Get()->GetBuffer();
  const std::uint64_t twoChunks = 2ull * buffer.GetChunkSize();
  EXPECT_EQ(buffer.GetPosition(), twoChunks);

  ASSERT_TRUE(engine->Play(source));
  EndDetectionDelay(source, "stream");
  EXPECT_FALSE(engine->IsPlaying(source));
  EXPECT_EQ(SourceInt(source, AL_BUFFERS_QUEUED), 2) << "refilled from the start";
  EXPECT_EQ(buffer.GetPosition(), twoChunks);

  ASSERT_TRUE(engine->Play(source));
  EndDetectionDelay(source, "stream_again");
}

TEST_F(SoundEngineAudioTest, StopRewindsAStream) {
  const SoundSourceHandle source = SourceFor("test_long.ogg", false);
  const SoundBuffer& buffer = *source.Get()->GetBuffer();
  ASSERT_TRUE(engine->Play(source));
  Hold(700);  // past the first 0.5 s chunk: the thread has refilled it
  ASSERT_TRUE(engine->Stop(source));
  // With the flag clear the thread leaves the stream alone: it can be read.
  EXPECT_FALSE(engine->GetPlayingFlag(source));
  EXPECT_EQ(buffer.GetPosition(), 2ull * buffer.GetChunkSize());
  EXPECT_EQ(SourceInt(source, AL_BUFFERS_QUEUED), 2);
  EXPECT_EQ(SourceInt(source, AL_SOURCE_STATE), AL_INITIAL);
}

TEST_F(SoundEngineAudioTest, ALoopingStreamStartsOverAtItsEnd) {
  const SoundSourceHandle source = SourceFor("test_long.ogg", true);
  ASSERT_TRUE(engine->Play(source));
  Hold(2200);  // well past the end of the 1.5 s stream
  EXPECT_TRUE(engine->GetPlayingFlag(source));
  // A mixer that has fallen behind mixes what it owes at once and can run
  // the stream through its queue: it then stands stopped, its flag kept,
  // until the thread's next pass feeds it and starts it again.
  EXPECT_GE(WaitUntil([&] { return engine->IsPlaying(source); }), 0.0) << "it plays on past its end";
  ASSERT_TRUE(engine->Stop(source));
  EXPECT_EQ(source.Get()->GetBuffer()->GetPosition(), 2ull * source.Get()->GetBuffer()->GetChunkSize());
}

TEST_F(SoundEngineAudioTest, HandlesAnswerNullOnceTheirRecordsAreGone) {
  const SoundSourceHandle first = SourceFor("test_mono16.wav", false);
  const SoundSourceHandle second = SourceFor("test_long.ogg", false);
  const SoundSourceHandle defaultSource = engine->GetDefaultSource();
  const SoundBufferHandle buffer = first.GetBuffer();
  ASSERT_TRUE(first && second && defaultSource && buffer);
  ASSERT_TRUE(engine->Play(second));

  EXPECT_TRUE(engine->DestroySource(first));
  EXPECT_FALSE(first);
  EXPECT_FALSE(engine->DestroySource(first));
  EXPECT_FALSE(engine->Play(first));
  EXPECT_FALSE(first.SetGain(0.5f));
  EXPECT_TRUE(buffer) << "buffers outlive their sources";

  engine->DestroyAllSourcesAndBuffers();
  EXPECT_EQ(engine->GetSourceCount(), 0u) << "the default source goes too";
  EXPECT_EQ(engine->GetBufferCount(), 0u);
  for (const SoundSourceHandle& stale : {second, defaultSource}) {
    EXPECT_FALSE(stale);
    EXPECT_FALSE(engine->Play(stale));
    EXPECT_FALSE(engine->Stop(stale));
    EXPECT_FALSE(engine->Rewind(stale));
    EXPECT_FALSE(engine->Pause(stale));
    EXPECT_FALSE(engine->IsPlaying(stale));
    EXPECT_FALSE(engine->GetPlayingFlag(stale));
    EXPECT_FALSE(stale.SetPosition(Math::Vector3()));
    EXPECT_FALSE(stale.GetBuffer());
  }
  EXPECT_FALSE(buffer);
  EXPECT_FALSE(engine->CreateSource(buffer, true, false));
  EXPECT_FALSE(engine->GetDefaultSource());
  // The engine plays on with new sounds.
  const SoundSourceHandle fresh = SourceFor("test_blip.wav", false);
  ASSERT_TRUE(fresh);
  EXPECT_TRUE(engine->Play(fresh));
}

// Shutdown gives the engine back its silence: nothing it is asked afterwards
// may reach the closed device.
TEST_F(SoundEngineAudioTest, AfterShutdownTheEngineIsSilentAgain) {
  const SoundSourceHandle before = SourceFor("test_mono16.wav", false);
  ASSERT_TRUE(before);
  engine->Shutdown();
  EXPECT_FALSE(before) << "its sources went with the device";
  const SoundBufferHandle buffer = engine->CreateStaticBuffer(PathOf("test_mono16.wav"), 0.0f);
  ASSERT_TRUE(buffer);
  EXPECT_EQ(buffer.Get()->GetBufferCount(), 0) << "the header only";
  EXPECT_GT(buffer.GetDuration(), 0.0);
  ASSERT_TRUE(engine->CreateStreamBuffer(PathOf("test_long.ogg"), 0.5f, 2));
  EXPECT_FALSE(engine->CreateSource(buffer, true, false));
  EXPECT_FALSE(engine->SetListenerGain(0.5f));
  EXPECT_FALSE(engine->SetListenerPosition(Math::Vector3(1.0f, 0.0f, 0.0f)));
  EXPECT_FALSE(engine->SetDistanceModel(1));
  engine->UpdateSources();
  engine->DestroyAllSourcesAndBuffers();
  EXPECT_EQ(engine->GetBufferCount(), 0u);
}

TEST_F(SoundEngineAudioTest, SourcePropertiesReachOpenAL) {
  const SoundSourceHandle source = SourceFor("test_mono16.wav", false);
  ASSERT_TRUE(source.SetGain(0.5f));
  ASSERT_TRUE(source.SetPitch(1.5f));
  ASSERT_TRUE(source.SetReferenceDistance(40.0f));
  ASSERT_TRUE(source.SetPosition(Math::Vector3(3.0f, 4.0f, 5.0f)));
  EXPECT_EQ(source.GetGain(), 0.5f);
  EXPECT_EQ(source.GetPitch(), 1.5f);
  ALfloat value = 0.0f;
  alGetSourcef(source.Get()->GetALSource(), AL_REFERENCE_DISTANCE, &value);
  EXPECT_EQ(value, 40.0f);
  EXPECT_FALSE(source.SetGain(-1.0f)) << "OpenAL refuses a negative gain";
  EXPECT_EQ(source.GetGain(), 0.5f) << "the stored value stays";
  EXPECT_EQ(SourceInt(source, AL_SOURCE_RELATIVE), AL_TRUE);
}

// Sources made, played, stopped and destroyed on the main thread while the
// update thread refills streams at its fastest: clean under the thread and
// address sanitizers.
class SoundEngineChurnTest : public SoundEngineAudioTest {
 protected:
  int UpdateMs() const override { return 1; }
};

TEST_F(SoundEngineChurnTest, CreatePlayStopDestroyWhileTheThreadRefills) {
  const char* files[] = {"test_long.ogg", "test_at_limit.wav", "test_blip.wav", "test_mono.ogg"};
  std::vector<SoundSourceHandle> alive;
  for (int round = 0; round < 60; ++round) {
    const char* file = files[round % 4];
    const SoundSourceHandle source = SourceFor(file, round % 3 == 0);
    ASSERT_TRUE(source) << file;
    EXPECT_TRUE(engine->Play(source));
    source.SetGain(0.5f);
    alive.push_back(source);
    if (round % 2 == 1) engine->Stop(alive[alive.size() / 2]);
    if (alive.size() > 6) {
      EXPECT_TRUE(engine->DestroySource(alive.front()));
      alive.erase(alive.begin());
    }
    if (round % 20 == 19) {
      engine->DestroyAllSourcesAndBuffers();
      for (const SoundSourceHandle& stale : alive) EXPECT_FALSE(stale);
      alive.clear();
    }
    Hold(5);
  }
  engine->DestroyAllSourcesAndBuffers();
  EXPECT_EQ(engine->GetSourceCount(), 0u);
  for (const SoundSourceHandle& source : alive) EXPECT_FALSE(source);
}

// The intro+loop passes, made by the test itself: the thread sleeps for an
// hour between passes, so what it does is decided here.
class SoundEngineIntroLoopTest : public SoundEngineAudioTest {
 protected:
  int UpdateMs() const override { return 3600 * 1000; }
};

// The pass must come while the loop part plays. The null driver mixes the
// periods it owes at once when it has fallen behind (a starved host), and such
// a burst can run through both parts before the test looks: that leaves the
// case of the next test, and the play starts again on a fresh source.
TEST_F(SoundEngineIntroLoopTest, ALoopingIntroPlaysOnceThenTheLoopRepeats) {
  constexpr int Tries = 5;
  SoundSourceHandle source;
  for (int attempt = 1; attempt <= Tries; ++attempt) {
    if (source) engine->DestroySource(source);
    // 100,002 bytes of stereo at 22,050 Hz: an intro and a loop of about 0.57 s.
    source = SourceFor("test_split.wav", true, 0.5f);
    ASSERT_TRUE(source);
    ASSERT_EQ(source.Get()->GetState(), SoundSource::IntroLoop);
    EXPECT_EQ(SourceInt(source, AL_BUFFERS_QUEUED), 2);
    ASSERT_TRUE(engine->Play(source));
    ASSERT_GE(WaitUntil([&] { return SourceInt(source, AL_BUFFERS_PROCESSED) >= 1; }), 0.0);
    if (SourceInt(source, AL_BUFFERS_PROCESSED) == 1 || attempt == Tries) break;
    std::printf("the mixer ran through both parts before the pass: attempt %d plays again\n", attempt);
  }
  ASSERT_EQ(SourceInt(source, AL_BUFFERS_PROCESSED), 1) << "the loop part is still playing";
  engine->UpdateSources();
  EXPECT_EQ(SourceInt(source, AL_BUFFERS_QUEUED), 1) << "the intro is gone";
  EXPECT_EQ(SourceInt(source, AL_LOOPING), AL_TRUE);
  Hold(700);  // longer than the loop part
  EXPECT_TRUE(engine->IsPlaying(source));
  EXPECT_TRUE(engine->GetPlayingFlag(source));
  EXPECT_EQ(SourceInt(source, AL_BUFFERS_PROCESSED), 0) << "OpenAL loops the loop part";
}

TEST_F(SoundEngineIntroLoopTest, BothPartsPlayedBetweenPassesRequeuesTheLoop) {
  // A 40 ms blip: intro and loop of 20 ms each, both over before the pass.
  const SoundSourceHandle source = SourceFor("test_blip.wav", true, 0.5f);
  ASSERT_TRUE(source);
  ASSERT_TRUE(engine->Play(source));
  ASSERT_GE(WaitUntil([&] { return !engine->IsPlaying(source); }), 0.0);
  EXPECT_EQ(SourceInt(source, AL_BUFFERS_PROCESSED), 2);
  engine->UpdateSources();
  EXPECT_EQ(SourceInt(source, AL_BUFFERS_QUEUED), 1);
  EXPECT_EQ(SourceInt(source, AL_LOOPING), AL_TRUE);
  EXPECT_TRUE(engine->IsPlaying(source));
  EXPECT_TRUE(engine->GetPlayingFlag(source));
}

TEST_F(SoundEngineIntroLoopTest, ANonLoopingIntroLoopKeepsItsFlagAfterItsEnd) {
  const SoundSourceHandle source = SourceFor("test_blip.wav", false, 0.5f);
  ASSERT_TRUE(engine->Play(source));
  ASSERT_GE(WaitUntil([&] { return !engine->IsPlaying(source); }), 0.0);
  engine->UpdateSources();
  engine->UpdateSources();
  EXPECT_TRUE(engine->GetPlayingFlag(source));
  EXPECT_EQ(SourceInt(source, AL_LOOPING), AL_FALSE);
}

}  // namespace
