/*
 * Turns a piece's text score into one loop of samples. Compose has ReadChords lay out a chord for
 * each step first, because chord-line parts are resolved against them, then takes the parts in
 * turn: ReadPart makes events, Play renders each one and AddRound mixes it in, wrapped round the
 * loop. Parts with an echo also feed a second bus, which AddEcho darkens and adds before the mix
 * is scaled to its peak. The readers return false with a reason in `fault`, and Compose puts the
 * piece's title in front of it.
 */
#include "AssetGen_Music.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "AssetGen_MusicInstruments.h"

namespace AssetGen::Music {
namespace {

using Signal = std::vector<double>;

// A note of a line: its start and length in steps, its MIDI number (none
// for a drum hit) and how hard it is played.
struct Event {
  int step;
  int steps;
  int note;
  double velocity;
};

// Cannot be mistaken for a pitch, since the lowest that ReadPitch returns is 12, for "c0".
constexpr int NoNote = -1;

struct Chord {
  int root = 0;  // pitch classes, 0 for C
  int bass = 0;
  // Points into the constant Qualities table, so copies of a chord stay valid and own nothing.
  const int* tones = nullptr;  // semitones above the root, the root first
  int count = 0;
};

struct Quality {
  const char* name;
  int tones[4];
  // How many of the tones count; a triad's fourth slot is only filler.
  int count;
};

constexpr Quality Qualities[] = {
    {"", {0, 4, 7}, 3},        {"m", {0, 3, 7}, 3},         {"7", {0, 4, 7, 10}, 4},
    {"m7", {0, 3, 7, 10}, 4},  {"maj7", {0, 4, 7, 11}, 4},  {"sus2", {0, 2, 7}, 3},
    {"sus4", {0, 5, 7}, 3},    {"7sus4", {0, 5, 7, 10}, 4},
};

// The % operator keeps the sign, so -1 gives -1 first and 11 only after the 12 is added.
int Wrap12(int semitones) { return ((semitones % 12) + 12) % 12; }

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// A letter and an optional '#' or 'b' from `at` on, moving `at` past them.
bool ReadPitchClass(const std::string& text, std::size_t& at, int& pitchClass) {
  // Semitones above C for the letters a to g.
  constexpr int FromA[7] = {9, 11, 0, 2, 4, 5, 7};
  if (at >= text.size()) return false;
  const int letter = std::tolower(static_cast<unsigned char>(text[at])) - 'a';
  if (letter < 0 || letter > 6) return false;
  pitchClass = FromA[letter];
  ++at;
  // A 'b' in first place is the note, in second place a flat: "bb" gives 11 - 1 = 10.
  if (at < text.size() && (text[at] == '#' || text[at] == 'b')) pitchClass = Wrap12(pitchClass + (text[at++] == '#' ? 1 : -1));
  return true;
}

// "c#5" as a MIDI number (octave 4 holds middle C, 60); NoNote when it does not read.
int ReadPitch(const std::string& text) {
  std::size_t at = 0;
  int pitchClass = 0;
  if (!ReadPitchClass(text, at, pitchClass) || at + 1 != text.size() || !IsDigit(text[at])) return NoNote;
  // "c#5" has pitch class 1 and gives 12 * 6 + 1 = 73. The octave is a single digit, 0 to 9.
  return 12 * (text[at] - '0' + 1) + pitchClass;
}

bool ReadChord(const std::string& token, Chord& chord) {
  std::size_t at = 0;
  if (!ReadPitchClass(token, at, chord.root)) return false;
  // Without a slash, find returns npos and min turns it into the token's end.
  const std::size_t slash = std::min(token.find('/'), token.size());
  const std::string quality = token.substr(at, slash - at);
  // The whole quality must match, so the table's order does not matter. "Am7/G" reads as root 9,
  // quality "m7" and bass 7.
  const auto found = std::find_if(std::begin(Qualities), std::end(Qualities),
                                  [&](const Quality& q) { return quality == q.name; });
  if (found == std::end(Qualities)) return false;
  chord.tones = found->tones;
  chord.count = found->count;
  chord.bass = chord.root;
  if (slash == token.size()) return true;
  at = slash + 1;
  return ReadPitchClass(token, at, chord.bass) && at == token.size();
}

// The words of a line; '|' is a word of its own wherever it stands.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  // The added space flushes the last word.
  for (const char c : text + " ") {
    if (std::isspace(static_cast<unsigned char>(c)) || c == '|') {
      if (!word.empty()) words.push_back(word);
      word.clear();
      if (c == '|') words.emplace_back("|");
    } else {
      word += c;
    }
  }
  return words;
}

// `text` with every "N*[...]" written out N times.
bool Expand(const char* text, std::string& out, std::string& fault) {
  const std::string in(text);
  out.clear();
  for (std::size_t i = 0; i < in.size();) {
    std::size_t end = i;
    while (end < in.size() && IsDigit(in[end])) ++end;
    if (end > i && in.compare(end, 2, "*[") == 0) {
      // The first ']' closes the repeat and its inside is copied as it stands, so repeats do not
      // nest.
      const std::size_t close = in.find(']', end + 2);
      if (close == std::string::npos) {
        fault = "a repeat without its ']'";
        return false;
      }
      const int times = std::stoi(in.substr(i, end - i));
      // The space keeps the last word of one copy apart from the first of the next: "2*[a b]"
      // becomes "a b a b ".
      for (int k = 0; k < times; ++k) out += in.substr(end + 2, close - end - 2) + " ";
      i = close + 1;
    } else {
      // Takes a run of digits whole, or else one character, so the loop moves on in either case.
      const std::size_t next = std::max(end, i + 1);
      out += in.substr(i, next - i);
      i = next;
    }
  }
  return true;
}

std::string StepsFault(const char* what, int filled, int steps) {
  return std::to_string(filled) + " steps in " + what + ", " + std::to_string(steps) + " in the piece";
}

// The chord of every step.
bool ReadChords(const Piece& piece, int steps, std::vector<Chord>& chords, std::string& fault) {
  std::string text;
  if (!Expand(piece.chords, text, fault)) return false;
  for (const std::string& bar : Words(text)) {
    if (bar == "|") continue;
    std::vector<std::string> names;
    for (std::size_t from = 0;;) {
      const std::size_t comma = std::min(bar.find(',', from), bar.size());
      names.push_back(bar.substr(from, comma - from));
      if (comma == bar.size()) break;
      from = comma + 1;
    }
    // The chords of a bar get equal shares in whole steps, so their number must divide
    // StepsPerBar.
    if (StepsPerBar % static_cast<int>(names.size()) != 0) {
      fault = "the bar \"" + bar + "\" does not share out evenly";
      return false;
    }
    for (const std::string& name : names) {
      Chord chord;
      if (!ReadChord(name, chord)) {
        fault = "no chord \"" + name + "\"";
        return false;
      }
      chords.insert(chords.end(), StepsPerBar / names.size(), chord);
    }
  }
  if (static_cast<int>(chords.size()) == steps) return true;
  fault = StepsFault("the chords", static_cast<int>(chords.size()), steps);
  return false;
}

// Bars lean on their first beat, beats on their first step.
double Accent(int step) { return 0.78 + (step % StepsPerBar == 0 ? 0.12 : step % 4 == 0 ? 0.06 : 0.0); }

bool ReadNotes(const std::string& text, int steps, std::vector<Event>& events, std::string& fault) {
  int step = 0;
  for (const std::string& word : Words(text)) {
    if (word == "|") {
      // In a line of notes the bar line is a check: it may stand only where a bar begins. ReadGrid
      // skips it instead.
      if (step % StepsPerBar == 0) continue;
      fault = "a bar line at step " + std::to_string(step);
      return false;
    }
    const std::size_t colon = word.find(':');
    const std::string length = colon == std::string::npos ? "" : word.substr(colon + 1);
    const std::string name = word.substr(0, colon);
    const int note = name == "r" ? NoNote : ReadPitch(name);
    // A rest and an unreadable pitch both give NoNote, so the name tells them apart. "c5:4" splits
    // into "c5" and "4"; a word without a colon has no length and is refused.
    if (length.empty() || !std::all_of(length.begin(), length.end(), IsDigit) || (note == NoNote && name != "r")) {
      fault = "no note \"" + word + "\"";
      return false;
    }
    const int held = std::stoi(length);
    if (note != NoNote) events.push_back({step, held, note, Accent(step)});
    step += held;
  }
  if (step == steps) return true;
  fault = StepsFault("the notes", step, steps);
  return false;
}

// The lowest note above `from` of the pitch class.
int Above(int pitchClass, int from) { return from + 1 + Wrap12(pitchClass - from - 1); }

// The notes a chord-line character asks of the chord.
bool ChordNotes(char c, const Chord& chord, int low, std::vector<int>& notes) {
  notes.clear();
  // The lowest note at or above `low` with the bass's pitch class: for low 40 and bass 7 it is 43.
  const int base = low + Wrap12(chord.bass - low);
  const auto tone = [&](int index) {
    // A triad has no fourth tone, so '7' falls back to the octave of the bass.
    return index < chord.count ? Above(chord.root + chord.tones[index], base) : base + 12;
  };
  switch (c) {
    case '1': notes = {base}; break;
    case '3': notes = {tone(1)}; break;
    case '5': notes = {tone(2)}; break;
    case '7': notes = {tone(3)}; break;
    case '8': notes = {base + 12}; break;
    case '9': notes = {Above(chord.root + 2, base + 12)}; break;
    case 'c':
      // Each tone is placed from `low` to `low` + 11, whatever the root, so successive chords stay
      // in one register. C major with low 55 gives 60, 64 and 55.
      for (int i = 0; i < chord.count; ++i) notes.push_back(low + Wrap12(chord.root + chord.tones[i] - low));
      break;
    default: return false;
  }
  return true;
}

// Zero marks a character that is no hit, which ReadGrid relies on.
double HitVelocity(char c) { return c == 'X' ? 1.0 : c == 'x' ? 0.8 : c == 'o' ? 0.45 : 0.0; }

// A grid, a character a step; '-' holds every note of the last step struck.
bool ReadGrid(const Part& part, const std::string& text, const std::vector<Chord>& chords,
              std::vector<Event>& events, std::string& fault) {
  const int steps = static_cast<int>(chords.size());
  // Index of the first event of the last step struck; equal to events.size() when nothing is there
  // to hold.
  std::size_t struck = events.size();
  std::vector<int> notes;
  int step = 0;
  for (const char c : text) {
    if (std::isspace(static_cast<unsigned char>(c)) || c == '|') continue;
    // Must come before the character is used, because chords[step] is read below.
    if (step == steps) {
      fault = StepsFault("the grid", step + 1, steps);
      return false;
    }
    // A '-' at the start or after a '.' has nothing to lengthen and ends in the fault below. "c--"
    // makes notes three steps long.
    if (c == '-' && struck < events.size()) {
      for (std::size_t i = struck; i < events.size(); ++i) ++events[i].steps;
    } else if (c == '.') {
      struck = events.size();
    } else if (part.writing == Writing::Hits && HitVelocity(c) > 0.0) {
      struck = events.size();
      events.push_back({step, 1, NoNote, HitVelocity(c)});
    } else if (part.writing == Writing::Chord && ChordNotes(c, chords[step], part.low, notes)) {
      struck = events.size();
      for (const int note : notes) events.push_back({step, 1, note, Accent(step)});
    } else {
      fault = std::string("no step '") + c + "' at step " + std::to_string(step);
      return false;
    }
    ++step;
  }
  if (step == steps) return true;
  fault = StepsFault("the grid", step, steps);
  return false;
}

bool ReadPart(const Part& part, const std::vector<Chord>& chords, std::vector<Event>& events, std::string& fault) {
  std::string text;
  if (!Expand(part.line, text, fault)) return false;
  if (part.writing == Writing::Notes) return ReadNotes(text, static_cast<int>(chords.size()), events, fault);
  return ReadGrid(part, text, chords, events, fault);
}

std::size_t FrameOf(const Piece& piece, int step) {
  // Four steps make a beat. Rounding the position from the piece's start, not each step's length,
  // keeps errors from adding up.
  return static_cast<std::size_t>(std::lround(step * SoundRate * 60.0 / (piece.tempo * 4.0)));
}

// Note 69 is the A at 440 Hz, and 12 notes more double it.
double Hertz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// Adds the note into the bus from `start` on, round the loop: in runs that
// end at the loop's end, each a plain loop the compiler can widen.
void AddRound(Signal& bus, std::size_t start, const Signal& note, double gain) {
  // The start may lie past the loop's end, as a late echo's can; the bus must not be empty. With a
  // bus of 10, start 8 and 15 samples, the runs are 2, 10 and 3 long.
  std::size_t at = start % bus.size();
  for (std::size_t done = 0; done < note.size(); at = 0) {
    const std::size_t run = std::min(note.size() - done, bus.size() - at);
    double* to = bus.data() + at;
    const double* from = note.data() + done;
    for (std::size_t i = 0; i < run; ++i) to[i] += gain * from[i];
    done += run;
  }
}

// Three echoes of the send, each `echoBeats` after the one before and
// `echoFeedback` as loud, through a pole that darkens them. The pole reads
// the loop twice, so its state at the loop's end is the one it starts from.
void AddEcho(const Piece& piece, const Signal& send, Signal& mix) {
  const std::size_t count = mix.size();
  Signal dark(count);
  LowPass pole(2500.0);
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < count; ++i) dark[i] = pole(send[i]);
  }
  // Beats to seconds to frames: 0.75 beats at tempo 90 is half a second.
  const auto delay = static_cast<std::size_t>(std::lround(piece.echoBeats * 60.0 / piece.tempo * SoundRate));
  // The first echo is at full gain because the send already carries each part's echo share. A
  // feedback of 0.5 gives 1, 0.5 and 0.25.
  double gain = 1.0;
  for (std::size_t echo = 1; echo <= 3; ++echo) {
    AddRound(mix, echo * delay, dark, gain);
    gain *= piece.echoFeedback;
  }
}

}  // namespace

// Uses the same rounding as the notes' starts, so a note held to the last step has its gate end
// exactly at the loop's end.
std::size_t LoopFrames(const Piece& piece) { return FrameOf(piece, piece.bars * StepsPerBar); }

bool Compose(const Piece& piece, std::uint32_t seed, std::vector<double>& out, std::string& fault) {
  const int steps = piece.bars * StepsPerBar;
  std::vector<Chord> chords;
  if (!ReadChords(piece, steps, chords, fault)) {
    fault = std::string(piece.title) + ": " + fault;
    return false;
  }
  Signal mix(LoopFrames(piece), 0.0), send(mix.size(), 0.0), note;
  // One generator serves the whole piece, so adding or moving an event that draws noise changes
  // the noise of those after it.
  Noise noise(seed);
  int index = 0;
  for (const Part& part : piece.parts) {
    // The first part without a line ends the list.
    if (!part.line) break;
    std::vector<Event> events;
    if (!ReadPart(part, chords, events, fault)) {
      fault = std::string(piece.title) + ", part " + std::to_string(index) + ": " + fault;
      return false;
    }
    for (const Event& event : events) {
      // A drummer never strikes twice alike.
      const double velocity = event.note == NoNote ? event.velocity * (0.92 + 0.16 * noise.Uniform()) : event.velocity;
      const std::size_t start = FrameOf(piece, event.step);
      // The gate runs between two rounded positions, so it closes on the very frame where the next
      // step starts.
      const Strike strike{event.note == NoNote ? 0.0 : Hertz(event.note), velocity,
                          FrameOf(piece, event.step + event.steps) - start};
      Play(part.voice, strike, noise, note);
      AddRound(mix, start, note, part.level);
      if (part.echo > 0.0) AddRound(send, start, note, part.level * part.echo);
    }
    ++index;
  }
  // The echoes must be in the mix before its peak is measured, or they could push samples past 1.
  AddEcho(piece, send, mix);
  double peak = 0.0;
  for (const double sample : mix) peak = std::max(peak, std::fabs(sample));
  // A silent mix stays as it is, which avoids dividing by zero.
  if (peak > 0.0) {
    for (double& sample : mix) sample /= peak;
  }
  // Written only on success; after a fault the caller's vector is untouched.
  out = std::move(mix);
  return true;
}

}  // namespace AssetGen::Music
