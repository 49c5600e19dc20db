#include <AL/alc.h>
#include <AL/alext.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <thread>
#include <vector>

#include "Core_Random.h"
#include "SoundObjectTest.h"
#include "Vantrel_Jukebox.h"
#include "Vantrel_Playlist.h"

using namespace SoundObjectTest;
using Vantrel::JukeBox;
using Vantrel::Playlist;

namespace {

// The jukebox on OpenAL Soft's null driver, stepped about 60 times a second
// while the real sources play. Each step runs the time the mixer has mixed
// since the last one, so that game time is the playback's own clock. The
// wall clock is not: the null driver mixes a period at a time, and when it
// has fallen behind (a busy machine, a sanitizer) it mixes the periods it
// owes at once, so that a track started just then ends early by the wall
// clock. Such a burst can also outrun a stream: the source runs through its
// queue and stands stopped until the sound thread feeds it and starts it
// again, or runs to its end between two updates; the track's time then
// falls behind the mixer's. A stop that begins and ends between two updates
// goes unseen, so a step long enough to run a stream through half of the
// least it holds queued (one 0.5 s piece) counts as outrunning it too.
class JukeBoxAudioTest : public SoundObjectFixture {
 protected:
  void SetUp() override {
    SoundObjectFixture::SetUp();
    StartEngine(true);
    ALCdevice* device = alcGetContextsDevice(alcGetCurrentContext());
    ASSERT_TRUE(alcIsExtensionPresent(device, "ALC_SOFT_device_clock")) << "the mixer's clock is the test's";
    box = Core::SmartPtr<JukeBox>(ENGINE_NEW JukeBox());
    Restart();
  }
  void TearDown() override {
    box = Core::SmartPtr<JukeBox>();
    SoundObjectFixture::TearDown();
  }

  void Fill(const std::vector<const char*>& files, Core::String (*path)(const char*) = SoundPath) {
    std::vector<Core::String> paths;
    for (const char* file : files) paths.push_back(path(file));
    box->SetMusic(paths);
  }

  // Answers the step's dt: a step in which the mixer mixed nothing runs 0.
  float Step() {
    ++steps;
    std::this_thread::sleep_until(start + std::chrono::duration<double>(steps * static_cast<double>(Dt)));
    const double now = MixedSeconds();
    lastDt = static_cast<float>(now - lastMixed);
    lastMixed = now;
    // Looked at on both sides of the update, which asks the same of the
    // source: one that stops or starts again in between is seen.
    const SoundSourceHandle current = box->GetCurrentSource();
    bool outrun = StandsStopped(current) || (current && lastDt > LongestKeptStep);
    box->Update(lastDt);
    outrun = StandsStopped(current) || outrun;
    if (outrun) ++outrunUpdates;
    return lastDt;
  }

  bool StandsStopped(const SoundSourceHandle& source) const { return source && !engine->IsPlaying(source); }

  // Runs `attempt`, whose checks take the mixer's time for the current
  // track's and look for no end before the fade: an attempt that fails after
  // the mixer outran the current track proves nothing of the jukebox and
  // runs again, up to `tries` times. The failures of the attempt that counts
  // are reported.
  void RunWhileTheMixerKeepsToTheTrack(const std::function<void()>& attempt, int tries = 5) {
    for (int i = 1;; ++i) {
      testing::TestPartResultArray results;
      outrunUpdates = 0;
      {
        const testing::ScopedFakeTestPartResultReporter intercept(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        attempt();
      }
      bool failed = false;
      for (int r = 0; r < results.size(); ++r) failed = failed || results.GetTestPartResult(r).failed();
      if (failed && outrunUpdates > 0 && i < tries) {
        std::cout << "The mixer outran the current track at " << outrunUpdates << " update(s): attempt " << i
                  << " runs again\n";
        continue;
      }
      for (int r = 0; r < results.size(); ++r) {
        const testing::TestPartResult& result = results.GetTestPartResult(r);
        if (!result.failed()) continue;
        ADD_FAILURE_AT(result.file_name() ? result.file_name() : "?", result.line_number()) << result.message();
      }
      if (failed && outrunUpdates > 0) {
        ADD_FAILURE() << "the mixer outran the current track in each of " << tries << " attempts";
      }
      return;
    }
  }

  // The time of the samples the device has mixed so far.
  static double MixedSeconds() {
    ALCdevice* device = alcGetContextsDevice(alcGetCurrentContext());
    const auto clock =
        reinterpret_cast<LPALCGETINTEGER64VSOFT>(alcGetProcAddress(device, "alcGetInteger64vSOFT"));
    ALCint64SOFT nanoseconds = 0;
    if (clock) clock(device, ALC_DEVICE_CLOCK_SOFT, 1, &nanoseconds);
    return static_cast<double>(nanoseconds) * 1e-9;
  }

  // Steps until `done` (true) or `limit` steps have passed (false).
  bool StepUntil(const std::function<bool()>& done, int limit = 600) {
    for (int i = 0; i < limit; ++i) {
      Step();
      if (done()) return true;
    }
    return false;
  }

  void Restart() {
    start = std::chrono::steady_clock::now();
    lastMixed = MixedSeconds();
    steps = 0;
  }

  Core::SmartPtr<JukeBox> box;
  std::chrono::steady_clock::time_point start;
  double lastMixed = 0.0;
  float lastDt = 0.0f;
  int steps = 0;
  int outrunUpdates = 0;
  static constexpr float LongestKeptStep = 0.25f;
};

// The next track starts at gain 0 when the fade time remains and rises by
// music volume / fade time per second until it reaches the music volume one
// fade time later; the old one falls by its gain / remaining time, reaching 0
// as it ends. Gains are checked at every step, each against the ramp over
// that step's own dt, and every moment to within the step it falls in: the
// game's 2 s fade on two 5 s tracks, and a short fade on two streams of one
// file. The track's time is the mixer's only while its stream keeps up with
// the mixer, so a case in which the mixer outran it runs again.
TEST_F(JukeBoxAudioTest, ACrossFadeStartsTheNextTrackWhenTheFadeTimeRemains) {
  struct Case {
    const char* first;
    const char* second;
    float fade;
  };
  for (const Case& c : {Case{MusicA, MusicB, 2.0f}, Case{Long, Long, 0.5f}}) {
    SCOPED_TRACE(testing::Message() << c.first << " then " << c.second << ", fade " << c.fade);
    RunWhileTheMixerKeepsToTheTrack([&] {
      box = Core::SmartPtr<JukeBox>(ENGINE_NEW JukeBox());
      Fill({c.first, c.second});
      // Two sounds even for one file: SetMusic makes a buffer per path.
      Playlist* two = box->AddPlaylist("Two");
      two->AddTrack(SoundPath(c.first), box->GetSounds()[0]);
      two->AddTrack(SoundPath(c.second), box->GetSounds()[1]);
      ASSERT_TRUE(box->SelectPlaylist("Two"));
      box->SetFadeTime(c.fade);
      ASSERT_TRUE(box->PlayTrack(0));
      // The track's time starts as it plays: the mixing done while PlayTrack
      // filled the stream is none of it.
      Restart();
      const SoundSourceHandle first = box->GetCurrentSource();
      const float duration = static_cast<float>(first.GetBuffer().GetDuration());
      ASSERT_GT(duration, c.fade);
      // PlayTrack fades the first track in as well: by music volume / fade
      // time per second.
      const float rise = 1.0f / c.fade;
      float gameTime = 0.0f;
      float expectedFirst = 0.0f;
      ASSERT_TRUE(StepUntil([&] {
        gameTime += lastDt;
        if (box->GetCurrentTrack() == 1) return true;
        expectedFirst = std::min(1.0f, expectedFirst + rise * lastDt);
        EXPECT_NEAR(box->GetMusicVolume(), expectedFirst, 1e-4f) << gameTime;
        return false;
      }));
      EXPECT_FLOAT_EQ(expectedFirst, 1.0f) << "the first track reached full volume before its fade";
      EXPECT_GE(gameTime, duration - c.fade - 0.001f);
      EXPECT_LE(gameTime, duration - c.fade + lastDt + 0.001f);
      EXPECT_EQ(box->GetFadingSource(), first);
      EXPECT_NE(box->GetCurrentSource(), first);

      // The starting step has already moved both gains once, over its dt.
      const float remaining = duration - gameTime;
      const float fall = 1.0f / remaining;
      const float endTime = gameTime + std::max(c.fade, remaining) + 3.0f * Dt;
      const float startingDt = lastDt;
      float stepDt = lastDt;
      float expectedNew = std::min(1.0f, rise * stepDt);
      float expectedOld = 1.0f - fall * stepDt;
      float timeToFull = 0.0f;
      float fullStepDt = -1.0f;
      float fadingGoneAt = -1.0f;
      float goneStepDt = 0.0f;
      // The state after the last step is checked too: a busy machine can make
      // that one step long enough to pass the fade's or the track's end.
      for (int i = 0; i < 1000; ++i) {
        SCOPED_TRACE(testing::Message() << "step " << i << " of " << stepDt << " s");
        EXPECT_NEAR(box->GetMusicVolume(), expectedNew, 1e-4f);
        if (box->GetMusicVolume() < 1.0f) {
          timeToFull += stepDt;
        } else if (fullStepDt < 0.0f) {
          fullStepDt = stepDt;
        }
        if (box->GetFadingSource()) {
          EXPECT_NEAR(box->GetFadingSource().GetGain(), expectedOld, 1e-4f);
        } else if (fadingGoneAt < 0.0f) {
          fadingGoneAt = gameTime;
          goneStepDt = stepDt;
          EXPECT_LE(expectedOld, 1e-4f) << "destroyed only once silent";
        }
        if (gameTime >= endTime) break;
        stepDt = Step();
        gameTime += stepDt;
        expectedNew = std::min(1.0f, expectedNew + rise * stepDt);
        expectedOld -= fall * stepDt;
      }
      EXPECT_FLOAT_EQ(box->GetMusicVolume(), 1.0f);
      // The last step below full volume ends short of the fade time; the one
      // that reaches it spans the fade time's end.
      EXPECT_LT(timeToFull, c.fade + 1e-4f) << "full volume one fade time later";
      EXPECT_GE(timeToFull + fullStepDt, c.fade - 1e-4f) << "full volume one fade time later";
      // The old track's fade, planned to end with the track, has run the
      // starting step once more: it ends up to that step early, and the source
      // goes in the step in which it ends.
      EXPECT_GE(fadingGoneAt, duration - startingDt - 1e-3f) << "the old track is silent and gone at its end";
      EXPECT_LE(fadingGoneAt, duration + goneStepDt + 1e-3f) << "the old track is silent and gone at its end";
      EXPECT_FALSE(box->GetFadingSource());
      EXPECT_FALSE(first);
      box = Core::SmartPtr<JukeBox>();
    });
  }
}

TEST_F(JukeBoxAudioTest, WithoutAFadeTheNextTrackStartsAtFullVolumeInTheSameStep) {
  Fill({Blip, ShortOgg});
  Restart();
  ASSERT_TRUE(box->PlayTrack(0));
  const SoundSourceHandle first = box->GetCurrentSource();
  ASSERT_TRUE(StepUntil([&] { return box->GetCurrentTrack() == 1; }));
  EXPECT_FLOAT_EQ(box->GetMusicVolume(), 1.0f);
  EXPECT_FALSE(box->GetFadingSource());
  EXPECT_FALSE(first);
}

TEST_F(JukeBoxAudioTest, ARepeatCountOfTwoPlaysTheTrackThreeTimesWithoutACrossFade) {
  Fill({Blip, ShortOgg});
  box->GetCurrentPlaylist()->GetTracks()[0].repeatCount = 2;
  box->SetFadeTime(0.02f);
  Restart();
  ASSERT_TRUE(box->PlayTrack(0));
  const SoundSourceHandle source = box->GetCurrentSource();
  int plays = 1;
  int lastCounter = 0;
  ASSERT_TRUE(StepUntil([&] {
    if (box->GetRepeatCounter() > lastCounter) {
      ++plays;
      lastCounter = box->GetRepeatCounter();
      EXPECT_EQ(box->GetCurrentSource(), source) << "the same source plays again";
      EXPECT_FALSE(box->GetFadingSource());
    }
    return box->GetCurrentTrack() == 1;
  }));
  EXPECT_EQ(plays, 3);
}

TEST_F(JukeBoxAudioTest, ShuffleWithoutRepeatPlaysEachTrackOnceInTheSeedsOrderThenStops) {
  Fill({Blip, ShortOgg, Short});
  box->SetShuffle(true);
  Core::SeedRand(1);
  // The order seed 1 gives: draws modulo 3 until an unplayed track.
  std::vector<int> expected;
  {
    Core::Random random(1);
    std::vector<bool> played(3, false);
    while (expected.size() < 3) {
      const int drawn = random.Next() % 3;
      if (played[static_cast<std::size_t>(drawn)]) continue;
      played[static_cast<std::size_t>(drawn)] = true;
      expected.push_back(drawn);
    }
  }
  Restart();
  ASSERT_TRUE(box->PlayTrack(-1));
  std::vector<int> order{box->GetCurrentTrack()};
  ASSERT_TRUE(StepUntil([&] {
    if (box->GetCurrentSource() && box->GetCurrentTrack() != order.back()) order.push_back(box->GetCurrentTrack());
    return !box->GetCurrentSource() && !box->GetFadingSource() && order.size() == 3;
  }));
  EXPECT_EQ(order, expected);
  for (int i = 0; i < 30; ++i) Step();
  EXPECT_FALSE(box->GetCurrentSource()) << "nothing more starts";
}

TEST_F(JukeBoxAudioTest, InOrderWithoutRepeatNothingStartsAfterTheLastTrack) {
  Fill({Blip, ShortOgg});
  Restart();
  ASSERT_TRUE(box->PlayTrack(1));
  ASSERT_TRUE(StepUntil([&] { return !box->GetCurrentSource(); }));
  for (int i = 0; i < 30; ++i) Step();
  EXPECT_FALSE(box->GetCurrentSource());
  EXPECT_EQ(box->GetCurrentTrack(), 1) << "the current track stays the last";
}

TEST_F(JukeBoxAudioTest, PlayTrackOutsideThePlaylistStartsTheFirstTrack) {
  Fill({Long, ShortOgg});
  for (const int index : {2, 99, -1}) {
    ASSERT_TRUE(box->PlayTrack(index)) << index;
    EXPECT_EQ(box->GetCurrentTrack(), 0) << index;
    EXPECT_TRUE(box->IsPlaying());
  }
}

// One streamed file twice in a row: its one stream cannot feed the fading
// source and the new one, so the fading source goes at once.
TEST_F(JukeBoxAudioTest, TheSameLongFileTwiceInARowDropsTheFadingSourceAtOnce) {
  Fill({Long, Long});
  box->SetFadeTime(0.5f);
  Restart();
  ASSERT_TRUE(box->PlayTrack(0));
  const SoundSourceHandle first = box->GetCurrentSource();
  ASSERT_TRUE(StepUntil([&] { return box->GetCurrentTrack() == 1; }));
  EXPECT_FALSE(box->GetFadingSource());
  EXPECT_FALSE(first);
  EXPECT_TRUE(box->IsPlaying());
  // Playing it again by hand also drops the old source.
  const SoundSourceHandle second = box->GetCurrentSource();
  ASSERT_TRUE(box->PlayTrack(0));
  EXPECT_FALSE(second);
  EXPECT_FALSE(box->GetFadingSource());
}

TEST_F(JukeBoxAudioTest, SelectingAPlaylistFadesTheMusicOutAndAnUnknownNamePlaysOn) {
  Fill({Long, ShortOgg});
  box->AddPlaylist("Other");
  box->SetFadeTime(0.5f);
  ASSERT_TRUE(box->PlayTrack(0));
  EXPECT_FALSE(box->SelectPlaylist("Nowhere"));
  EXPECT_TRUE(box->IsPlaying());
  EXPECT_EQ(box->GetCurrentTrack(), 0);
  const SoundSourceHandle music = box->GetCurrentSource();
  EXPECT_TRUE(box->SelectPlaylist("Other"));
  EXPECT_FALSE(box->GetCurrentSource());
  EXPECT_EQ(box->GetFadingSource(), music);
  EXPECT_EQ(box->GetCurrentTrack(), -1);
  EXPECT_FALSE(box->IsMeantToPlay());
}

TEST_F(JukeBoxAudioTest, StopWithoutAFadeTimeDestroysTheSourceAtOnce) {
  Fill({Long});
  ASSERT_TRUE(box->PlayTrack(0));
  const SoundSourceHandle music = box->GetCurrentSource();
  box->Stop();
  EXPECT_FALSE(music);
  EXPECT_FALSE(box->GetFadingSource());
  EXPECT_EQ(engine->GetSourceCount(), 1u) << "only the engine's default source";
}

TEST_F(JukeBoxAudioTest, SetVolumeRampNeedsAPlayingTrackAndTreatsANegativeTimeAsZero) {
  Fill({Long});
  box->SetVolumeRamp(0.5f, 1.0f);
  ASSERT_TRUE(box->PlayTrack(0));
  box->Update(Dt);
  EXPECT_FLOAT_EQ(box->GetMusicVolume(), 1.0f) << "nothing stored without a track";
  box->SetVolumeRamp(0.25f, -2.0f);
  box->Update(Dt);
  EXPECT_FLOAT_EQ(box->GetMusicVolume(), 0.25f);
  box->SetVolumeRamp(0.75f, 1.0f);
  box->Update(Dt);
  EXPECT_NEAR(box->GetMusicVolume(), 0.25f + 0.5f * Dt, 1e-5f);
}

// The engine destroys every source and buffer at each level change.
TEST_F(JukeBoxAudioTest, AJukeBoxHeldAcrossTheEngineResetDropsItsHandles) {
  Fill({Long, ShortOgg});
  box->SetFadeTime(0.5f);
  ASSERT_TRUE(box->PlayTrack(0));
  ASSERT_TRUE(box->PlayTrack(1));
  ASSERT_TRUE(box->GetFadingSource());
  engine->DestroyAllSourcesAndBuffers();
  box->Update(Dt);
  EXPECT_EQ(box->GetCurrentSource().GetId(), 0);
  EXPECT_EQ(box->GetFadingSource().GetId(), 0);
  EXPECT_FALSE(box->IsPlaying());
  EXPECT_EQ(box->GetMusicVolume(), 0.0f);
  EXPECT_FALSE(box->PlayTrack(0)) << "its buffers are gone";
  box->Stop();
  box->Update(Dt);
  EXPECT_EQ(engine->GetSourceCount(), 0u);
}

// Saved music is named from the resources folder on: the game's own sounds.
TEST_F(JukeBoxAudioTest, AJukeBoxSavedPlayingPlaysAfterLoadAndOneSavedStoppedStaysStopped) {
  Fill({ShippedLong, ShippedShort}, ShippedPath);
  for (const bool playing : {true, false}) {
    SCOPED_TRACE(playing);
    if (playing) {
      ASSERT_TRUE(box->PlayTrack(1));
    } else {
      box->Stop();
    }
    Core::MemoryFile file;
    file.WriteObject(box.Get());
    Core::MemoryFile reader(file.GetBuffer().GetData(), file.GetBuffer().GetSize());
    const Core::SmartPtr<Core::Object> object(reader.ReadObject());
    auto* loaded = dynamic_cast<JukeBox*>(object.Get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->IsPlaying(), playing);
    EXPECT_EQ(loaded->GetCurrentTrack(), playing ? 1 : -1);
    loaded->Stop();
  }
}

}  // namespace
