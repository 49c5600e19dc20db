#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "AssetGen_Music.h"
#include "AssetGen_MusicScores.h"
#include "AssetGen_SoundFiles.h"
#include "GeneratedWavTestSupport.h"

// The three pieces of music as a listener meets them: long loops without a
// seam or a clipped peak, each in the key and at the tempo its score names,
// and no two alike in either.
namespace {

using AssetGen::Music::Part;
using AssetGen::Music::Piece;
using AssetGen::Music::Pieces;
using AssetGen::Music::Voice;
using AssetGen::Music::Writing;

constexpr double Rate = AssetGen::SoundRate;
constexpr double Pi = 3.14159265358979323846;

std::vector<std::int16_t> SamplesOf(const Piece& piece) {
  for (const AssetGen::SoundFile& file : AssetGen::GameSoundFiles()) {
    if (file.piece != &piece) continue;
    const GeneratedWav::PlainWav wav = GeneratedWav::ReadPlainWav(file.enginePath);
    EXPECT_TRUE(wav.valid) << file.enginePath << ": " << wav.fault;
    return wav.samples;
  }
  ADD_FAILURE() << "no file plays " << piece.title;
  return {};
}

// The size of the step from frame i - 1 to frame i, and of the change of
// that step from the one before, read round the loop.
double Step(const std::vector<std::int16_t>& s, std::size_t i) {
  const std::size_t n = s.size();
  return static_cast<double>(s[i % n]) - s[(i + n - 1) % n];
}
double Bend(const std::vector<std::int16_t>& s, std::size_t i) { return Step(s, i + 1) - Step(s, i); }

// The value that `share` of the frames stay at or under.
template <typename Measure>
double Quantile(const std::vector<std::int16_t>& s, Measure measure, double share) {
  std::vector<double> values(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) values[i] = std::fabs(measure(s, i));
  const auto at = values.begin() + static_cast<std::ptrdiff_t>(share * (values.size() - 1));
  std::nth_element(values.begin(), at, values.end());
  return *at;
}

TEST(GeneratedMusic, EachPieceIsALongLoopWithoutASeamOrAClippedPeak) {
  for (const Piece& piece : Pieces) {
    SCOPED_TRACE(piece.title);
    const std::vector<std::int16_t> s = SamplesOf(piece);
    ASSERT_GT(s.size(), 2u);
    EXPECT_GE(s.size() / Rate, 45.0);
    EXPECT_NEAR(s.size() / Rate, AssetGen::Music::PieceSeconds(piece), 1.0 / Rate);
    int peak = 0;
    double power = 0.0;
    for (const std::int16_t v : s) {
      peak = std::max(peak, std::abs(static_cast<int>(v)));
      power += static_cast<double>(v) * v;
    }
    // Headroom under full scale, and music rather than a whisper under it.
    EXPECT_LE(peak, 0.75 * 32767);
    EXPECT_GE(peak, 0.6 * 32767);
    EXPECT_GT(20.0 * std::log10(std::sqrt(power / s.size()) / 32768.0), -24.0) << "dBFS";
    // Where the loop runs on into its start, neither the value nor the slope
    // jumps more than they do from one frame to the next at 99 frames in 100.
    EXPECT_LE(std::fabs(Step(s, 0)), Quantile(s, Step, 0.99));
    EXPECT_LE(std::fabs(Bend(s, 0)), Quantile(s, Bend, 0.99));
    EXPECT_LE(std::fabs(Bend(s, s.size() - 1)), Quantile(s, Bend, 0.99));
  }
}

// Energy of each pitch class from C3 to B6, summed over windows of 4096
// frames: each is 5 Hz wide, narrower than the semitones down there, and
// the kick's sweep and the bass's fundamentals lie below C3.
std::array<double, 12> Chroma(const std::vector<std::int16_t>& s) {
  constexpr std::size_t Window = 4096;
  std::array<double, 12> chroma{};
  for (int note = 48; note < 96; ++note) {
    const double coefficient = 2.0 * std::cos(2.0 * Pi * 440.0 * std::pow(2.0, (note - 69) / 12.0) / Rate);
    for (std::size_t at = 0; at + Window <= s.size(); at += Window) {
      double s1 = 0.0, s2 = 0.0;
      for (std::size_t i = at; i < at + Window; ++i) {
        const double s0 = s[i] / 32768.0 + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
      }
      chroma[note % 12] += s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    }
  }
  return chroma;
}

struct Key {
  int tonic;
  bool minor;
};

// The key whose Krumhansl-Kessler profile the chroma follows best.
Key KeyOf(const std::array<double, 12>& chroma) {
  constexpr double Major[12] = {6.35, 2.23, 3.48, 2.33, 4.38, 4.09, 2.52, 5.19, 2.39, 3.66, 2.29, 2.88};
  constexpr double Minor[12] = {6.33, 2.68, 3.52, 5.38, 2.60, 3.53, 2.54, 4.75, 3.98, 2.69, 3.34, 3.17};
  const auto correlation = [&](const double* profile, int tonic) {
    double meanA = 0.0, meanB = 0.0;
    for (int k = 0; k < 12; ++k) {
      meanA += chroma[k] / 12.0;
      meanB += profile[k] / 12.0;
    }
    double ab = 0.0, aa = 0.0, bb = 0.0;
    for (int k = 0; k < 12; ++k) {
      const double a = chroma[(k + tonic) % 12] - meanA, b = profile[k] - meanB;
      ab += a * b;
      aa += a * a;
      bb += b * b;
    }
    return ab / std::sqrt(aa * bb);
  };
  Key best{0, false};
  double bestCorrelation = -2.0;
  for (int tonic = 0; tonic < 12; ++tonic) {
    for (const bool minor : {false, true}) {
      const double c = correlation(minor ? Minor : Major, tonic);
      if (c > bestCorrelation) {
        bestCorrelation = c;
        best = {tonic, minor};
      }
    }
  }
  return best;
}

// The lag, in seconds, at which the onsets (rises of loudness in 256-frame
// hops) repeat most strongly between 1.7 and 3.6 s, read round the loop:
// one bar at each score's tempo, where neither half a bar nor two bars of
// any of them falls.
double BarSeconds(const std::vector<std::int16_t>& s) {
  constexpr std::size_t Hop = 256;
  std::vector<double> onsets;
  double before = 0.0;
  for (std::size_t at = 0; at + Hop <= s.size(); at += Hop) {
    double power = 0.0;
    for (std::size_t i = at; i < at + Hop; ++i) power += static_cast<double>(s[i]) * s[i];
    const double loudness = std::log(1.0 + power / Hop);
    onsets.push_back(std::max(0.0, loudness - before));
    before = loudness;
  }
  const std::size_t count = onsets.size();
  std::size_t best = 0;
  double bestSum = -1.0;
  for (auto lag = static_cast<std::size_t>(1.7 * Rate / Hop); lag <= static_cast<std::size_t>(3.6 * Rate / Hop);
       ++lag) {
    double sum = 0.0;
    for (std::size_t i = 0; i < count; ++i) sum += onsets[i] * onsets[(i + lag) % count];
    if (sum > bestSum) {
      bestSum = sum;
      best = lag;
    }
  }
  return static_cast<double>(best * Hop) / Rate;
}

TEST(GeneratedMusic, EachPieceIsInTheKeyAndAtTheTempoOfItsScoreAndNoTwoAreAlike) {
  for (const Piece& piece : Pieces) {
    SCOPED_TRACE(piece.title);
    const std::vector<std::int16_t> s = SamplesOf(piece);
    ASSERT_FALSE(s.empty());
    const Key key = KeyOf(Chroma(s));
    EXPECT_EQ(key.tonic, piece.tonic);
    EXPECT_EQ(key.minor, piece.minor);
    const double bar = 4.0 * 60.0 / piece.tempo;
    EXPECT_NEAR(BarSeconds(s), bar, 0.03 * bar);
  }
  for (const Piece& a : Pieces) {
    for (const Piece& b : Pieces) {
      if (&a == &b) continue;
      EXPECT_TRUE(a.tonic != b.tonic || a.minor != b.minor) << a.title << " and " << b.title;
      EXPECT_GT(std::fabs(a.tempo - b.tempo), 10.0) << a.title << " and " << b.title;
    }
  }
  // The menus' piece is the calm one: the levels drive faster.
  const Piece* menu = AssetGen::Music::PieceFor(GameAssets::SoundGroup::MenuMusic);
  ASSERT_NE(menu, nullptr);
  for (const GameAssets::SoundGroup group : {GameAssets::SoundGroup::OddLevelMusic, GameAssets::SoundGroup::EvenLevelMusic}) {
    const Piece* level = AssetGen::Music::PieceFor(group);
    ASSERT_NE(level, nullptr);
    EXPECT_GT(level->tempo, 1.2 * menu->tempo) << level->title;
  }
}

// Two bars at 120 of one part over the chords, the echo a beat long.
Piece SmallPiece(const char* chords, Part part) {
  return {GameAssets::SoundGroup::MenuMusic, "small", 0, false, 120.0, 2, 1.0, 0.5, chords, {part}};
}

// The composer plays round the loop: a chord struck in the last beat rings
// on, echoes included, into the first bar, so the last frame runs into the
// first as any frame runs into the next.
TEST(GeneratedMusic, WhatRingsPastTheLoopsEndSoundsOnAtItsStart) {
  const Piece piece = SmallPiece("C C", {Voice::Pad, Writing::Chord, 1.0, 0.5, 48, "16*[.] 12*[.] c---"});
  std::vector<double> loop;
  std::string fault;
  ASSERT_TRUE(AssetGen::Music::Compose(piece, 1, loop, fault)) << fault;
  ASSERT_EQ(loop.size(), static_cast<std::size_t>(4.0 * Rate));
  const auto loudness = [&](std::size_t from, std::size_t count) {
    double power = 0.0;
    for (std::size_t i = from; i < from + count; ++i) power += loop[i] * loop[i];
    return std::sqrt(power / count);
  };
  const std::size_t tenth = static_cast<std::size_t>(0.1 * Rate);
  EXPECT_GT(loudness(0, tenth), 0.2 * loudness(loop.size() - tenth, tenth));
  double largestStep = 0.0;
  for (std::size_t i = loop.size() - tenth; i < loop.size(); ++i) {
    largestStep = std::max(largestStep, std::fabs(loop[i] - loop[i - 1]));
  }
  EXPECT_LE(std::fabs(loop.front() - loop.back()), largestStep);
}

// A score that does not read is refused with the place and the reason.
TEST(GeneratedMusic, AScoreThatDoesNotReadIsRefusedWithItsReason) {
  const struct Case {
    const char* chords;
    Part part;
    const char* reason;
  } cases[] = {
      {"C", {Voice::Pad, Writing::Chord, 1.0, 0.0, 48, "32*[.]"}, "16 steps in the chords, 32 in the piece"},
      {"C H", {Voice::Pad, Writing::Chord, 1.0, 0.0, 48, "32*[.]"}, "no chord \"H\""},
      {"C G,D,A", {Voice::Pad, Writing::Chord, 1.0, 0.0, 48, "32*[.]"}, "does not share out evenly"},
      {"C G", {Voice::Flute, Writing::Notes, 1.0, 0.0, 0, "c4:12 | d4:20"}, "a bar line at step 12"},
      {"C G", {Voice::Flute, Writing::Notes, 1.0, 0.0, 0, "c4:16 h4:16"}, "no note \"h4:16\""},
      {"C G", {Voice::Flute, Writing::Notes, 1.0, 0.0, 0, "c4:16"}, "16 steps in the notes, 32 in the piece"},
      {"C G", {Voice::Pad, Writing::Chord, 1.0, 0.0, 48, "31*[.] x"}, "no step 'x' at step 31"},
      {"C G", {Voice::Kick, Writing::Hits, 1.0, 0.0, 0, ". -30*[.]"}, "no step '-' at step 1"},
      {"C G", {Voice::Kick, Writing::Hits, 1.0, 0.0, 0, "33*[x]"}, "33 steps in the grid"},
      {"C G", {Voice::Kick, Writing::Hits, 1.0, 0.0, 0, "2*[x"}, "a repeat without its ']'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part.line);
    std::vector<double> loop;
    std::string fault;
    EXPECT_FALSE(AssetGen::Music::Compose(SmallPiece(c.chords, c.part), 1, loop, fault));
    EXPECT_NE(fault.find(c.reason), std::string::npos) << fault;
    EXPECT_EQ(fault.rfind("small", 0), 0u) << fault;
  }
}

}  // namespace
