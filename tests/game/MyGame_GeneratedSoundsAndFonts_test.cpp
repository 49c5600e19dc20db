#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "AssetGen_FontTable.h"
#include "AssetGen_SoundFiles.h"
#include "AssetGen_SoundLevelRows.h"
#include "Core_String.h"
#include "Engine_BitmapFont.h"
#include "GeneratedWavTestSupport.h"
#include "MyGame_PlayLevelTable.h"
#include "OS_Path.h"

namespace {

using AssetGen::SoundFile;
using GeneratedWav::PlainWav;
using GeneratedWav::ReadPlainWav;
using GeneratedWav::ReadWhole;

bool Exists(const std::string& enginePath) {
  return std::filesystem::is_regular_file(OS::NativePath(OS::ExecutableFolder() + enginePath));
}

// The path with the case of every letter of its last name turned over.
std::string Recased(const std::string& enginePath) {
  std::string recased = enginePath;
  for (std::size_t i = recased.find_last_of('\\') + 1; i < recased.size(); ++i) {
    const auto c = static_cast<unsigned char>(recased[i]);
    recased[i] = static_cast<char>(std::islower(c) ? std::toupper(c) : std::tolower(c));
  }
  return recased;
}

// Every file the game opens for its sounds and texts, as it spells them: the
// group files, the level rows' sound files and each font's two files.
std::vector<std::string> OpenedPaths() {
  std::vector<std::string> paths;
  for (const GameAssets::SoundEffect& effect : GameAssets::SoundEffects) {
    paths.push_back(std::string(GameAssets::SoundEffectFolder) + effect.subPath);
  }
  AssetGen::ForEachLevelRow([&](const Content::LayerRow& row) {
    if (row.sound) paths.push_back(std::string(AssetGen::LevelSoundFolder) + row.sound->file);
    if (row.text) {
      for (const char* extension : {".fbf", ".png"}) paths.push_back(AssetGen::FontPath(row.text->font) + extension);
    }
  });
  for (const AssetGen::FontSpec& font : AssetGen::Fonts) {
    for (const char* extension : {".fbf", ".png"}) paths.push_back(AssetGen::FontPath(font.name) + extension);
  }
  std::sort(paths.begin(), paths.end());
  paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
  return paths;
}

TEST(GeneratedSoundsAndFonts, EveryNameTheGameOpensIsThereSpelledExactly) {
  const std::vector<std::string> paths = OpenedPaths();
  // 33 group files, the ten level files where every level's rows are
  // written, and two files for each of seven fonts.
  EXPECT_GE(paths.size(), 33u + 9u + 14u);
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(Exists(path));
    EXPECT_FALSE(Exists(Recased(path))) << "found under another case";
    EXPECT_NE(path.substr(path.size() - 4), ".ogg");
  }
  EXPECT_EQ(AssetGen::FontPath("DefaultFont"), Engine::BitmapFont::DefaultFontPath);
}

// The 43 files are plain mono 16-bit WAVs with a sound in them; the loops
// are long enough to stream and run on into their start without a seam,
// beginning as they rise through zero; the rest are held whole and begin and
// end at silence.
TEST(GeneratedSoundsAndFonts, EverySoundIsAPlainWavAndTheLoopsStreamWithoutASeam) {
  const std::vector<SoundFile> files = AssetGen::GameSoundFiles();
  EXPECT_EQ(files.size(), 43u);
  std::set<std::string> paths;
  int loops = 0;
  for (const SoundFile& file : files) {
    SCOPED_TRACE(file.enginePath);
    EXPECT_TRUE(paths.insert(file.enginePath).second) << "made twice";
    const PlainWav wav = ReadPlainWav(ReadWhole(file.enginePath));
    ASSERT_TRUE(wav.valid) << wav.fault;
    const std::vector<std::int16_t>& s = wav.samples;
    ASSERT_GT(s.size(), 2u);
    int peak = 0, largestStep = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
      peak = std::max(peak, std::abs(static_cast<int>(s[i])));
      if (i > 0) largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
    }
    EXPECT_GT(peak, 16000) << "too quiet";
    const std::size_t bytes = 2 * s.size();
    if (AssetGen::IsLoop(file.look)) {
      ++loops;
      EXPECT_GT(bytes, AssetGen::StreamingBytes);
      EXPECT_GE(s.front(), 0);
      EXPECT_LT(s.back(), 0);
      EXPECT_LE(std::abs(s.front()) + std::abs(s.back()), 1024);
      EXPECT_LE(std::abs(s.front() - s.back()), largestStep) << "a seam where the loop runs on";
    } else {
      EXPECT_LT(bytes, AssetGen::StreamingBytes);
      EXPECT_EQ(s.front(), 0);
      EXPECT_EQ(s.back(), 0);
    }
  }
  EXPECT_EQ(loops, 4);
  for (const char* loop : {"LevelFX\\Odd Level FX.wav", "LevelFX\\Even Level FX.wav", "LevelFX\\Menu FX.wav"}) {
    const auto it = std::find_if(files.begin(), files.end(), [&](const SoundFile& file) {
      return file.enginePath == std::string(GameAssets::SoundEffectFolder) + loop;
    });
    ASSERT_NE(it, files.end()) << loop;
    EXPECT_TRUE(AssetGen::IsLoop(it->look)) << loop;
  }
  const AssetGen::LevelSoundVoice* ambient = AssetGen::LevelSoundVoiceOf("AmbientFX1loop.wav");
  ASSERT_NE(ambient, nullptr);
  EXPECT_TRUE(AssetGen::IsLoop(ambient->look));
}

// What the ear would tell first about a few of the sounds, read from the
// files: where the sound is loudest, whether its pitch climbs or sinks, and
// how many separate hits it holds.
enum class Shape { StrikesAtOnce, SwellsAfterItsStart, RisesInPitch, FallsInPitch, Hits };

struct CharacterCase {
  const char* file;  // below "\Resources\"
  Shape shape;
  int hits = 0;  // Hits: at least this many
};

// Loudness of each 10 ms stretch.
std::vector<double> Loudness(const std::vector<std::int16_t>& s) {
  constexpr std::size_t Window = AssetGen::SoundRate / 100;
  std::vector<double> windows;
  for (std::size_t at = 0; at + Window <= s.size(); at += Window) {
    double sum = 0.0;
    for (std::size_t i = at; i < at + Window; ++i) sum += static_cast<double>(s[i]) * s[i];
    windows.push_back(sum / Window);
  }
  return windows;
}

// Zero crossings in a share of the file, from `from` to `to`.
int Crossings(const std::vector<std::int16_t>& s, double from, double to) {
  int count = 0;
  const auto first = static_cast<std::size_t>(from * s.size());
  const auto last = static_cast<std::size_t>(to * s.size());
  for (std::size_t i = first + 1; i < last; ++i) count += (s[i - 1] < 0) != (s[i] < 0);
  return count;
}

int Hits(const std::vector<double>& loudness) {
  const double peak = *std::max_element(loudness.begin(), loudness.end());
  int hits = 0;
  bool quiet = true;
  for (const double l : loudness) {
    if (quiet && l > 0.1 * peak) ++hits;
    if (l > 0.1 * peak) quiet = false;
    if (l < 0.02 * peak) quiet = true;
  }
  return hits;
}

TEST(GeneratedSoundsAndFonts, SoundsHaveTheCharacterOfTheirNames) {
  const CharacterCase cases[] = {
      {"FX\\Shell n Gun FX\\Shoot FX.wav", Shape::StrikesAtOnce},
      {"FX\\Shell n Gun FX\\ShellDetFX2.wav", Shape::StrikesAtOnce},
      {"FX\\ObjectFX\\BoxColl FX1.wav", Shape::StrikesAtOnce},
      {"FX\\ObjectFX\\WeightPlatFX.wav", Shape::StrikesAtOnce},
      {"FX\\MenuFX\\click FX.wav", Shape::StrikesAtOnce},
      {"Sounds\\Gasp FX.wav", Shape::SwellsAfterItsStart},
      {"FX\\PusherFX\\Jump FX.wav", Shape::RisesInPitch},
      {"FX\\PusherFX\\Fall FX.wav", Shape::FallsInPitch},
      {"FX\\PusherFX\\Run FX.wav", Shape::Hits, 4},
      {"Sounds\\PusherRunFX.wav", Shape::Hits, 6},
      {"FX\\LevelFX\\Typing FX.wav", Shape::Hits, 6},
      {"Sounds\\Laptop Keyboard short_2.wav", Shape::Hits, 8},
      {"FX\\ObjectFX\\ChainFX.wav", Shape::Hits, 3},
      {"FX\\Shell n Gun FX\\ReloadFX.wav", Shape::Hits, 2},
      {"Sounds\\lightFlicker1.wav", Shape::Hits, 4},
  };
  for (const CharacterCase& c : cases) {
    SCOPED_TRACE(c.file);
    const PlainWav wav = ReadPlainWav(ReadWhole(std::string("\\Resources\\") + c.file));
    ASSERT_TRUE(wav.valid) << wav.fault;
    const std::vector<double> loudness = Loudness(wav.samples);
    ASSERT_GT(loudness.size(), 4u);
    const auto loudest =
        static_cast<double>(std::max_element(loudness.begin(), loudness.end()) - loudness.begin()) / loudness.size();
    switch (c.shape) {
      case Shape::StrikesAtOnce: EXPECT_LT(loudest, 0.15); break;
      case Shape::SwellsAfterItsStart: EXPECT_GT(loudest, 0.05); break;
      case Shape::RisesInPitch:
        EXPECT_GT(Crossings(wav.samples, 0.5, 0.75), 1.3 * Crossings(wav.samples, 0.0, 0.25));
        break;
      case Shape::FallsInPitch:
        EXPECT_LT(1.3 * Crossings(wav.samples, 0.5, 0.75), Crossings(wav.samples, 0.0, 0.25));
        break;
      case Shape::Hits: EXPECT_GE(Hits(loudness), c.hits); break;
    }
  }
  // The shell's blast is darker than the shot that fires it.
  const PlainWav shot = ReadPlainWav(ReadWhole("\\Resources\\FX\\Shell n Gun FX\\Shoot FX.wav"));
  const PlainWav blast = ReadPlainWav(ReadWhole("\\Resources\\FX\\Shell n Gun FX\\ShellDetFX2.wav"));
  ASSERT_TRUE(shot.valid && blast.valid);
  EXPECT_LT(Crossings(blast.samples, 0.0, 0.2) / (0.2 * blast.samples.size()),
            Crossings(shot.samples, 0.0, 0.2) / (0.2 * shot.samples.size()));
}

// Every level row's sound has its voice under exactly its name, and a name
// that differs by case or a suffix has none.
TEST(GeneratedSoundsAndFonts, LevelSoundVoicesAreFoundByTheirExactNames) {
  AssetGen::ForEachLevelRow([](const Content::LayerRow& row) {
    if (row.sound) {
      EXPECT_NE(AssetGen::LevelSoundVoiceOf(row.sound->file), nullptr) << row.sound->file;
    }
    if (row.text) {
      EXPECT_NE(AssetGen::FontNamed(row.text->font), nullptr) << row.text->font;
    }
  });
  EXPECT_NE(AssetGen::LevelSoundVoiceOf("Laptop Keyboard short_2_0.wav"), nullptr);
  for (const char* stranger : {"laptop keyboard short_2.wav", "Laptop Keyboard short_2", "AmbientFX1Loop.wav"}) {
    EXPECT_EQ(AssetGen::LevelSoundVoiceOf(stranger), nullptr) << stranger;
  }
  EXPECT_EQ(AssetGen::FontNamed("gameLevelFont0"), nullptr);
}

Core::SmartPtr<Engine::BitmapFont> LoadFont(const char* name) {
  return Core::SmartPtr<Engine::BitmapFont>(
      ENGINE_NEW Engine::BitmapFont(Core::String(OS::ExecutableFolder() + AssetGen::FontPath(name))));
}

TEST(GeneratedSoundsAndFonts, EveryFontLoadsWithALineHeightAndInkedDigits) {
  for (const AssetGen::FontSpec& spec : AssetGen::Fonts) {
    SCOPED_TRACE(spec.name);
    const auto font = LoadFont(spec.name);
    EXPECT_GT(font->GetLineHeight(), 0.0f);
    EXPECT_EQ(font->GetCellSize(), spec.cellSize);
    for (char digit = '0'; digit <= '9'; ++digit) {
      Engine::GlyphMetrics metrics;
      font->GetGlyphMetrics(digit, metrics);
      EXPECT_GT(metrics.width, 0) << digit;
      EXPECT_GT(metrics.height, 0) << digit;
      EXPECT_GT(metrics.advance, 0) << digit;
    }
  }
  // The orb count's digits are the bold ones, and larger than the titles'.
  Engine::GlyphMetrics orb, title;
  LoadFont("orbFont")->GetGlyphMetrics('8', orb);
  LoadFont("GameLevelFont0")->GetGlyphMetrics('8', title);
  EXPECT_GT(orb.height, title.height);
}

// The titles are typed in even letters: the title font's pen moves exactly
// 9 for every printable character, and no letter's ink reaches far into the
// next, so the title bar's reach holds for the longest title.
TEST(GeneratedSoundsAndFonts, TheTitleFontAdvancesNinePixelsForEveryCharacter) {
  const auto font = LoadFont("GameLevelFont0");
  for (int c = 32; c < 127; ++c) {
    Engine::GlyphMetrics metrics;
    font->GetGlyphMetrics(c, metrics);
    EXPECT_EQ(metrics.advance - metrics.spacing, 9) << static_cast<char>(c);
    if (c != ' ') {
      EXPECT_LE(metrics.width, 10) << static_cast<char>(c) << " spills into its neighbour";
    }
  }
  const std::string title = PlayLevels::level1Row.title;
  ASSERT_EQ(title.size(), 58u);
  float end = 0.0f;
  for (const char c : title) {
    Engine::GlyphMetrics metrics;
    font->GetGlyphMetrics(c, metrics);
    end += static_cast<float>(metrics.advance - metrics.spacing);
  }
  float width = 0.0f, height = 0.0f;
  font->MeasureText(Core::String(title.c_str()), width, height);
  EXPECT_LE(width, end);
  EXPECT_GT(width, end - 9.0f);
}

}  // namespace
