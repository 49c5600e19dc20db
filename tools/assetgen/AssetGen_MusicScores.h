#pragma once

#include "MyGame_SoundEffects.h"

// The game's three pieces of music as scores the generator plays: a calm one
// for the menus and two with drive for the levels, each in its own key and
// tempo, each a loop whose last bar leads back into its first.
//
// A score is 4/4 in steps of a sixteenth, 16 to the bar. Every line spans
// the whole piece; "N*[...]" writes what the brackets hold N times. Spaces
// and '|' only help the eye, except where they part the tokens of a line.
//
// - chords: one token a bar ("Am", "F#m7", "Dbmaj7", "Asus4", "D/F#": a root,
//   a quality of "", m, 7, m7, maj7, sus2, sus4 or 7sus4, and an optional
//   bass), or several joined by ',' that share the bar equally.
// - Notes lines: "pitch:steps" tokens ("c#5:4", octave 4 holds middle C) and
//   "r:steps" for a rest; '|' is checked to fall on a bar line.
// - Chord lines, a step a character over the chord of that step: 1 the root
//   (the bass of a slash chord), 3 5 7 the chord's other tones above it (7 on
//   a triad is the octave), 8 the octave, 9 the ninth above the octave, c the
//   whole chord gathered into the octave above `low`; - holds the step before,
//   . rests.
// - Hits lines, a step a character: X a full hit, x a hit, o a ghost, . rests.
namespace AssetGen::Music {

enum class Voice {
  Pad,         // a slow swell of two detuned soft saws
  Keys,        // an electric piano: a tone whose bright edge dies away (FM)
  Pluck,       // a plucked string (Karplus-Strong)
  RoundBass,   // a soft bass of three harmonics
  FmBass,      // a growling bass whose edge closes quickly (FM)
  Flute,       // a near-sine with breath and a slow vibrato
  SquareLead,  // a hollow lead of odd harmonics with vibrato
  Kick,
  Snare,
  Clap,
  Hat,
  OpenHat,
  Shaker,
  Rim,
};

enum class Writing { Notes, Chord, Hits };

struct Part {
  Voice voice;
  Writing writing;
  double level;  // in the mix, before the whole is brought to its peak
  double echo;   // the share of the part sent to the echo
  int low;       // Chord lines: MIDI number of the lowest note the root is placed at
  const char* line;
};

constexpr int MaxParts = 9;

struct Piece {
  GameAssets::SoundGroup group;
  const char* title;
  int tonic;  // pitch class of the key, 0 for C
  bool minor;
  double tempo;  // quarter notes a minute
  int bars;
  double echoBeats;     // from a sound to its first echo
  double echoFeedback;  // each echo's level against the one before
  const char* chords;
  Part parts[MaxParts];  // those in use first; the rest have no line
};

constexpr int StepsPerBar = 16;

// The lengths the scores give, in seconds.
constexpr double PieceSeconds(const Piece& piece) { return piece.bars * 4 * 60.0 / piece.tempo; }

constexpr Piece Pieces[] = {
    // D major at 76: a flute over a rolling electric piano, a soft pad and a
    // round bass; the shaker breathes alone for four bars, then a soft kick
    // and a rim on the back beats come in.
    {GameAssets::SoundGroup::MenuMusic,
     "Menu",
     2,
     false,
     76.0,
     16,
     0.75,
     0.4,
     "Dmaj7 Bm7 Gmaj7 Asus4,A | Dmaj7 F#m7 Gmaj7 Em7,A7 | Bm7 F#m7 Gmaj7 D/F# | Em7 Gmaj7 Em7 Asus4,A",
     {
         {Voice::Flute, Writing::Notes, 0.28, 0.6, 0,
          "a4:6 f#4:2 a4:4 c#5:4 | d5:12 c#5:2 b4:2 | b4:6 a4:2 f#4:4 g4:4 | e4:6 d4:2 c#4:8 |"
          "r:2 d5:2 e5:2 f#5:2 a5:6 f#5:2 | e5:8 c#5:4 a4:4 | b4:4 d5:4 f#5:4 e5:2 d5:2 | e5:8 c#5:4 g4:4 |"
          "d5:6 c#5:2 b4:8 | a4:6 c#5:2 e5:8 | d5:4 b4:4 g4:4 a4:4 | f#4:12 r:4 |"
          "g4:4 b4:4 d5:4 e5:4 | f#5:8 d5:4 b4:4 | g5:6 f#5:2 e5:4 d5:4 | d5:8 c#5:4 e5:4 |"},
         {Voice::Keys, Writing::Chord, 0.37, 0.4, 50, "16*[1.5. 8.3. 5.8. 7.5.]"},
         {Voice::Pad, Writing::Chord, 0.10, 0.0, 55,
          "3*[c--- ---- ---- ----] c--- ---- c--- ---- | 3*[c--- ---- ---- ----] c--- ---- c--- ---- |"
          "4*[c--- ---- ---- ----] | 3*[c--- ---- ---- ----] c--- ---- c--- ----"},
         {Voice::RoundBass, Writing::Chord, 0.30, 0.0, 38, "16*[1--- ---- 1--- 5---]"},
         {Voice::Kick, Writing::Hits, 0.50, 0.0, 0, "4*[.... .... .... ....] 12*[x... .... ..x. ....]"},
         {Voice::Rim, Writing::Hits, 0.28, 0.2, 0, "4*[.... .... .... ....] 11*[.... x... .... x...] .... x... ..o. x.oo"},
         {Voice::Shaker, Writing::Hits, 0.27, 0.0, 0, "16*[o.x. o.x. o.x. o.x.]"},
     }},
    // A minor at 120: plucked arpeggios in sixteenths over an octave-jumping
    // bass and four to the floor; the lead calls in the fifth bar, sings the
    // second eight, and climbs over VI-VII-i in the last eight, which a
    // snare run hands back to the first.
    {GameAssets::SoundGroup::OddLevelMusic,
     "Odd levels",
     9,
     true,
     120.0,
     24,
     0.75,
     0.3,
     "Am F C G Am F C E | Am F C G Am F Dm E | F G Am C Dm G Esus4,E E",
     {
         {Voice::SquareLead, Writing::Notes, 0.38, 0.5, 0,
          "r:16 | r:16 | r:16 | r:16 | r:8 e5:2 g5:2 a5:4 | r:16 | r:8 g5:2 e5:2 c5:4 | b4:8 g#4:8 |"
          "e5:4 a5:4 g5:2 e5:2 c5:4 | d5:2 c5:2 a4:4 c5:4 f5:4 | e5:6 d5:2 c5:4 g4:4 | b4:4 d5:4 g5:4 f5:2 d5:2 |"
          "e5:4 a5:4 b5:2 c6:2 b5:4 | a5:6 g5:2 f5:4 c5:4 | d5:4 f5:4 a5:4 g5:2 f5:2 | e5:8 g#5:4 b5:4 |"
          "c6:8 a5:8 | b5:8 g5:4 d5:4 | c6:6 b5:2 a5:8 | g5:4 e5:4 c5:4 e5:4 |"
          "f5:8 a5:4 d6:4 | d6:6 c6:2 b5:4 g5:4 | a5:8 g#5:8 | b5:4 g#5:4 e5:4 r:4 |"},
         {Voice::Pluck, Writing::Chord, 0.45, 0.3, 52, "16*[1358 5358 1358 9853] 8*[1.3. 5.8. 5.3. 5.8.]"},
         {Voice::Pad, Writing::Chord, 0.094, 0.0, 57,
          "8*[.... .... .... ....] 14*[c--- ---- ---- ----] c--- ---- c--- ---- c--- ---- ---- ----"},
         {Voice::FmBass, Writing::Chord, 0.40, 0.0, 36,
          "16*[1.1. 8.1. 1.1. 8.1.] 7*[1--- 1--- 1--- 1-5-] 1.1. 1.1. 8.8. 5.5."},
         {Voice::Kick, Writing::Hits, 0.44, 0.0, 0, "23*[X... X... X... X...] X... X... X... X.x."},
         {Voice::Snare, Writing::Hits, 0.40, 0.0, 0, "23*[.... X... .... X...] .... X... x.x. XxXX"},
         {Voice::Hat, Writing::Hits, 0.50, 0.0, 0, "8*[..x. ..x. ..x. ..x.] 16*[oox. oox. oox. oox.]"},
         {Voice::OpenHat, Writing::Hits, 0.38, 0.0, 0, "8*[.... .... .... ....] 16*[.... .... .... ..x.]"},
     }},
    // F minor at 96: a syncopated bass and clipped electric-piano chords under
    // sixteenth hats, a darker lead of minor calls, a pad joining for the
    // second eight, and a four-bar break on V that builds back to the top.
    {GameAssets::SoundGroup::EvenLevelMusic,
     "Even levels",
     5,
     true,
     96.0,
     20,
     0.75,
     0.35,
     "Fm7 Fm7 Dbmaj7 Eb Fm7 Fm7 Bbm7 C7 | Dbmaj7 Eb Fm7 Fm7 Dbmaj7 Eb Bbm7 C7 | Dbmaj7 Bbm7 Csus4,C C7",
     {
         {Voice::SquareLead, Writing::Notes, 0.38, 0.5, 0,
          "r:4 c5:2 eb5:2 f5:4 eb5:2 c5:2 | ab4:4 bb4:2 c5:6 r:4 | f5:4 eb5:2 db5:2 c5:4 ab4:4 | bb4:6 g4:2 eb5:8 |"
          "r:4 c5:2 eb5:2 f5:4 ab5:2 g5:2 | f5:8 r:4 c5:4 | db5:4 f5:4 ab5:4 f5:2 db5:2 | e5:6 g5:2 bb5:4 g5:4 |"
          "ab5:8 f5:4 c6:4 | bb5:8 g5:4 eb5:4 | c6:6 bb5:2 ab5:4 g5:4 | f5:12 r:4 |"
          "f5:4 ab5:4 c6:4 db6:4 | eb6:8 db6:2 c6:2 bb5:4 | db6:6 c6:2 bb5:4 ab5:4 | g5:8 e5:4 c5:4 |"
          "r:16 | r:16 | r:8 c5:2 db5:2 eb5:2 e5:2 | g5:4 e5:4 c5:4 bb4:4 |"},
         {Voice::Keys, Writing::Chord, 0.20, 0.3, 53,
          "16*[..c- ...c -... c-..] 2*[c--- ---- ---- ----] 2*[c--- ---- c--- ----]"},
         {Voice::Pad, Writing::Chord, 0.10, 0.0, 56,
          "8*[.... .... .... ....] 10*[c--- ---- ---- ----] c--- ---- c--- ---- c--- ---- ---- ----"},
         {Voice::FmBass, Writing::Chord, 0.38, 0.0, 36,
          "16*[1-.1 -.8- ..1- 5-7-] 3*[1--- ---- ---- ----] 1--- 1--- 5--- 7-8-"},
         {Voice::Kick, Writing::Hits, 0.58, 0.0, 0, "16*[X..x ..x. ..X. ....] 3*[X... .... .... ....] X... X... X... X.X."},
         {Voice::Clap, Writing::Hits, 0.60, 0.1, 0, "19*[.... X... .... X...] .... X... X... X.XX"},
         {Voice::Hat, Writing::Hits, 0.45, 0.0, 0, "16*[xoxo xoxo xoxo xoxx] 4*[x.x. x.x. x.x. x.x.]"},
         {Voice::OpenHat, Writing::Hits, 0.35, 0.0, 0, "16*[.... .... .... ..x.] 4*[.... .... .... ....]"},
     }},
};

// The piece a music group plays; null for a group without one.
constexpr const Piece* PieceFor(GameAssets::SoundGroup group) {
  for (const Piece& piece : Pieces) {
    if (piece.group == group) return &piece;
  }
  return nullptr;
}

}  // namespace AssetGen::Music
