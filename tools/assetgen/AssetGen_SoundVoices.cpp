/*
 * Turns a look, a pitch and a length into 16-bit samples. A zeroed buffer of doubles goes to the
 * recipe for the look, which adds pings, bursts, filtered noise and swept tones without minding
 * the total level; the result is then scaled to a fixed peak and rounded. Effects are faded at the
 * end, while loops stay uncut and are rotated to begin on a rise through zero. The randomness
 * comes from one seeded generator passed by reference, so adding, dropping or reordering a draw
 * changes the noise that follows. Composed music joins at the scaling step.
 */
#include "AssetGen_SoundVoices.h"

#include "AssetGen_SoundFiles.h"
#include "AssetGen_SoundNoise.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace AssetGen {
namespace {

using GameAssets::SoundLook;
using Signal = std::vector<double>;

constexpr double Rate = SoundRate;

// Rounds to the nearest frame and takes a negative time as zero. The last frame of a buffer made
// this long therefore lies before `seconds`, so the recipes' 1 - u stays above zero and can be
// raised to fractional powers.
std::size_t Frames(double seconds) { return static_cast<std::size_t>(std::lround(std::max(0.0, seconds) * Rate)); }

// A two-pole resonance at `frequency` that rings for about `ringSeconds`.
class Resonator {
 public:
  Resonator(double frequency, double ringSeconds) { Tune(frequency, ringSeconds); }
  // Places a pair of poles at the frequency's angle, just inside the unit circle; the radius makes
  // the ringing fall to 1/e in `ringSeconds`, which must be above zero. The past outputs are kept,
  // so the resonance can be retuned while it sounds.
  void Tune(double frequency, double ringSeconds) {
    const double radius = std::exp(-1.0 / (ringSeconds * Rate));
    feedback1 = 2.0 * radius * std::cos(2.0 * SoundPi * frequency / Rate);
    feedback2 = -radius * radius;
    // Shrinks as the ring lengthens, which stops a long resonance from building up without bound
    // but makes single knocks come out faint.
    gain = 1.0 - radius;
  }
  double operator()(double x) {
    const double y = gain * x + feedback1 * last1 + feedback2 * last2;
    last2 = last1;
    last1 = y;
    return y;
  }

 private:
  double feedback1 = 0.0, feedback2 = 0.0, gain = 0.0;
  double last1 = 0.0, last2 = 0.0;
};

double Time(std::size_t frame) { return static_cast<double>(frame) / Rate; }

// A sine that starts at zero at `start` and dies away with time constant
// `decay`, so it never clicks on.
void AddPing(Signal& out, double start, double frequency, double decay, double level) {
  const std::size_t first = Frames(start);
  // After eight time constants the ping is down to about 0.0003 of its level, so the rest is not
  // computed. A start past the end of the buffer gives an empty range and adds nothing.
  const std::size_t last = std::min(out.size(), first + Frames(8.0 * decay));
  for (std::size_t i = first; i < last; ++i) {
    const double t = Time(i - first);
    out[i] += level * std::sin(2.0 * SoundPi * frequency * t) * std::exp(-t / decay);
  }
}

// Noise that rises over half a millisecond at `start` and dies away with
// `decay`: darkened through a pole at `cutoff`, or, with `bright`, only what
// lies above it.
void AddBurst(Signal& out, Noise& noise, double start, double decay, double level, double cutoff, bool bright) {
  // Draws one noise value per frame written, so a burst cut short by the end of the buffer also
  // takes fewer draws.
  const std::size_t first = Frames(start);
  const std::size_t last = std::min(out.size(), first + Frames(8.0 * decay));
  LowPass pole(cutoff);
  // The dark part loses most of its energy in the filter and is raised again; the bright part
  // keeps nearly all of it and needs no gain.
  const double gain = bright ? 1.0 : pole.NoiseGain();
  for (std::size_t i = first; i < last; ++i) {
    const double t = Time(i - first);
    const double white = noise.White();
    const double dark = pole(white);
    const double sample = bright ? white - dark : gain * dark;
    out[i] += level * sample * std::min(1.0, t / 0.0005) * std::exp(-t / decay);
  }
}

// A rise over `attack` seconds and a fall over the last `release` seconds.
double Gate(double t, double seconds, double attack, double release) {
  // The smallest of the three wins, so a sound shorter than attack and release together never
  // reaches 1. Both lengths must be above zero.
  return std::min({1.0, t / attack, std::max(0.0, (seconds - t) / release)});
}

// A frequency moved to the nearest one that fits a whole number of cycles into `seconds`.
double LoopFrequency(double frequency, double seconds) { return std::round(frequency * seconds) / seconds; }

// ---- The looks ----

void Shot(Signal& out, Noise& noise, double pitch, double seconds) {
  // Three layers of noise from one instant: a sharp crack, a short body and a quiet tail that
  // scales with the length.
  AddBurst(out, noise, 0.0, 0.012, 1.0, 1500.0, true);
  AddBurst(out, noise, 0.0, 0.08, 0.5, 800.0, false);
  AddBurst(out, noise, 0.0, seconds / 3.0, 0.2, 300.0, false);
  double phase = 0.0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = Time(i);
    // The frequency falls from three times the pitch towards the pitch, 330 to 110 Hz for a pitch
    // of 110. The phase is summed frame by frame because sin(2 pi f t) with a moving f would sweep
    // wrongly.
    phase += 2.0 * SoundPi * pitch * (1.0 + 2.0 * std::exp(-t / 0.02)) / Rate;
    out[i] += 0.8 * std::sin(phase) * std::exp(-t / 0.1);
  }
}

void Boom(Signal& out, Noise& noise, double pitch, double seconds) {
  // Two poles in series darken the rumble more steeply than one; the gain makes up for the first
  // alone.
  LowPass first(4.0 * pitch), second(4.0 * pitch);
  const double gain = first.NoiseGain();
  double phase = 0.0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = Time(i);
    const double rumble = gain * second(first(noise.White()));
    phase += 2.0 * SoundPi * pitch * (1.0 + std::exp(-t / 0.1)) / Rate;
    // The 5 ms rise softens the start of both parts. For 1.8 seconds the rumble dies with 0.45 s
    // and the tone, which slides from twice the pitch to the pitch, with 0.6 s.
    out[i] += std::min(1.0, t / 0.005) *
              (rumble * std::exp(-t / (seconds / 4.0)) + 0.8 * std::sin(phase) * std::exp(-t / (seconds / 3.0)));
  }
  AddBurst(out, noise, 0.0, 0.03, 0.5, 2000.0, false);
}

void Reload(Signal& out, Noise& noise, double pitch, double seconds) {
  const double back = 0.01;
  const double home = 0.55 * seconds;
  for (const double at : {back, home}) {
    // Comparing doubles for equality works because `at` is an exact copy of one of the two. The
    // second click sounds a quarter higher.
    const double rise = at == back ? 1.0 : 1.25;
    AddBurst(out, noise, at, 0.003, 0.8, 2000.0, true);
    AddPing(out, at, pitch * rise, 0.015, 0.6);
    AddPing(out, at, pitch * rise * 1.37, 0.01, 0.4);
    AddPing(out, at, 300.0 * rise, 0.02, 0.3);
  }
  // The slide between the two.
  LowPass pole(500.0);
  const double gain = pole.NoiseGain();
  // Where the second click comes no later than 0.03 s the loop has no frames, so the division by
  // the gap is not reached. The half sine makes the slide start and end at nothing.
  for (std::size_t i = Frames(back + 0.02); i < std::min(out.size(), Frames(home)); ++i) {
    const double u = (Time(i) - back - 0.02) / (home - back - 0.02);
    out[i] += 0.12 * gain * pole(noise.White()) * std::sin(SoundPi * u);
  }
}

void Fizz(Signal& out, Noise& noise, double pitch, double seconds) {
  LowPass pole(3000.0);
  double phase = 0.0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = Time(i);
    const double u = t / seconds;
    const double white = noise.White();
    const double hiss = white - pole(white);
    // Thinning: ever fewer grains get through.
    const double grain = noise.Uniform() < 1.0 - 0.8 * u ? 1.0 : 0.2;
    // Ends at half the pitch, while the squared fade below takes both hiss and tone to silence.
    phase += 2.0 * SoundPi * pitch * (1.0 - 0.5 * u) / Rate;
    out[i] += std::min(1.0, t / 0.01) * (1.0 - u) * (1.0 - u) * (hiss * grain + 0.25 * std::sin(phase));
  }
}

void Footsteps(Signal& out, Noise& noise, double pitch, double seconds) {
  int step = 0;
  // A step every 0.15 s, none in the last 0.1 s, so the last one has room to die away: one second
  // holds six, from 0.02 to 0.77. Alternate feet differ in level and pitch.
  for (double at = 0.02; at < seconds - 0.1; at += 0.15, ++step) {
    const double foot = step % 2 == 0 ? 1.0 : 0.8;
    AddBurst(out, noise, at, 0.025, foot, 600.0, false);
    AddPing(out, at, pitch * (step % 2 == 0 ? 1.0 : 1.1), 0.035, 0.7 * foot);
    AddBurst(out, noise, at + 0.005, 0.01, 0.2, 2500.0, true);  // the scuff
  }
}

void Jump(Signal& out, double pitch, double seconds) {
  double phase = 0.0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = Time(i);
    const double u = t / seconds;
    // Climbs one octave, from the pitch to twice the pitch, fastest at the start and levelling
    // off.
    phase += 2.0 * SoundPi * pitch * (2.0 - (1.0 - u) * (1.0 - u)) / Rate;
    out[i] += std::min(1.0, t / 0.005) * std::pow(1.0 - u, 1.5) * (std::sin(phase) + 0.3 * std::sin(2.0 * phase));
  }
}

void Crunch(Signal& out, Noise& noise, double pitch, double seconds) {
  AddPing(out, 0.0, pitch, 0.08, 1.0);
  AddBurst(out, noise, 0.0, 0.06, 0.8, 500.0, false);
  for (double at = 0.003; at < seconds - 0.05;) {
    const double u = at / seconds;
    AddBurst(out, noise, at, 0.003 + 0.003 * noise.Uniform(), (0.3 + 0.7 * noise.Uniform()) * (1.0 - u), 1800.0,
             true);
    // Grains follow one another after 1 to 3 ms at first and 11 to 33 ms towards the end. The gap
    // never falls below 1 ms, so the loop must end.
    at += (0.002 + 0.02 * u) * (0.5 + noise.Uniform());
  }
}

void Zap(Signal& out, Noise& noise, double pitch, double seconds) {
  LowPass flutter(30.0), wander(8.0);
  const double flutterGain = flutter.NoiseGain();
  const double wanderGain = wander.NoiseGain();
  double phase = 0.0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = Time(i);
    // This phase counts cycles, not radians, since the sawtooth is made from its fractional part.
    // Slow noise bends the pitch by about a twentieth.
    phase += pitch * (1.0 + 0.05 * wanderGain * wander(noise.White())) / Rate;
    const double saw = 2.0 * (phase - std::floor(phase)) - 1.0;
    // Takes a second, separate draw for the loudness, so pitch and level flutter independently;
    // the level stays between 0.5 and 1.
    const double level = 0.5 + 0.5 * std::min(1.0, std::fabs(flutterGain * flutter(noise.White())));
    out[i] += 0.6 * saw * level * Gate(t, seconds, 0.005, 0.3 * seconds);
  }
  for (double at = 0.01; at < seconds - 0.05; at += 0.02 + 0.04 * noise.Uniform()) {
    AddBurst(out, noise, at, 0.004, 1.0, 2000.0, true);
  }
}

// Two notes, the second a fifth higher and 0.09 s later, each with a weaker overtone. The decays
// are fixed, so the length of the file decides just where they are cut.
void Chime(Signal& out, double pitch) {
  AddPing(out, 0.0, pitch, 0.15, 1.0);
  AddPing(out, 0.0, 2.0 * pitch, 0.08, 0.3);
  AddPing(out, 0.09, 1.5 * pitch, 0.25, 1.0);
  AddPing(out, 0.09, 3.0 * pitch, 0.1, 0.25);
}

void Whistle(Signal& out, Noise& noise, double pitch, double seconds) {
  LowPass pole(1500.0);
  const double gain = pole.NoiseGain();
  double phase = 0.0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = Time(i);
    const double u = t / seconds;
    // Falls from the full pitch to 0.35 of it, with a vibrato of one hundredth six times a second.
    phase += 2.0 * SoundPi * pitch * (0.35 + 0.65 * std::pow(1.0 - u, 1.5)) * (1.0 + 0.01 * std::sin(2.0 * SoundPi * 6.0 * t)) /
             Rate;
    out[i] += std::min(1.0, t / 0.01) * std::pow(1.0 - u, 0.7) * (std::sin(phase) + 0.08 * gain * pole(noise.White()));
  }
}

void Thud(Signal& out, Noise& noise, double pitch) {
  double phase = 0.0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = Time(i);
    // Drops from one and a half times the pitch within some 10 ms, which gives the knock its
    // weight. No time here depends on the file's length.
    phase += 2.0 * SoundPi * pitch * (1.0 + 0.5 * std::exp(-t / 0.01)) / Rate;
    out[i] += std::sin(phase) * std::exp(-t / 0.04);
  }
  AddBurst(out, noise, 0.0, 0.02, 0.6, 700.0, false);
  AddBurst(out, noise, 0.0, 0.001, 0.2, 3000.0, true);
}

void Warble(Signal& out, double pitch, double seconds) {
  double phase = 0.0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = Time(i);
    const double u = t / seconds;
    // Swings the pitch a quarter up and down 14 times a second; the third harmonic added below
    // follows the same phase and so stays in tune.
    phase += 2.0 * SoundPi * pitch * (1.0 + 0.25 * std::sin(2.0 * SoundPi * 14.0 * t)) / Rate;
    out[i] += std::min(1.0, t / 0.01) * (1.0 - u) * (1.0 - u) * (std::sin(phase) + 0.2 * std::sin(3.0 * phase));
  }
}

void Typing(Signal& out, Noise& noise, double pitch, double seconds) {
  // Keys fall 60 to 150 ms apart. The draws for gap, pitch and space bar come from the same noise
  // as the clicks, so a change to one key alters those after it.
  for (double at = 0.02; at < seconds - 0.05; at += 0.06 + 0.09 * noise.Uniform()) {
    AddBurst(out, noise, at, 0.004, 1.0, 2500.0, true);
    AddPing(out, at, pitch * (0.8 + 0.4 * noise.Uniform()), 0.006, 0.5);
    AddPing(out, at + 0.002, 180.0, 0.02, 0.3);  // the key bottoming out
    if (noise.Uniform() < 0.12) {                // the space bar
      AddPing(out, at, 120.0, 0.03, 0.8);
      AddBurst(out, noise, at, 0.02, 0.5, 400.0, false);
    }
  }
}

void Motor(Signal& out, Noise& noise, double pitch, double seconds) {
  LowPass tone(6.0 * pitch), grind(300.0);
  const double grindGain = grind.NoiseGain();
  double phase = 0.0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = Time(i);
    phase += pitch / Rate;
    const double saw = 2.0 * (phase - std::floor(phase)) - 1.0;
    // The grinding swells twice per cycle of the pitch, which ties the noise to the motor's
    // turning.
    const double grinding = 0.4 * grindGain * grind(noise.White()) * (0.5 + 0.5 * std::sin(4.0 * SoundPi * pitch * t));
    // The pole at six times the pitch dulls the sawtooth; the gate and a slow 3 Hz throb then act
    // on tone and grinding together.
    out[i] += Gate(t, seconds, 0.06, 0.15) * (1.0 + 0.15 * std::sin(2.0 * SoundPi * 3.0 * t)) * (3.0 * tone(saw) + grinding);
  }
}

void Blip(Signal& out, double pitch, double seconds) {
  double phase = 0.0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = Time(i);
    const double u = t / seconds;
    // Sinks by 15 percent over the length, enough to sound like a drop rather than a steady beep.
    phase += 2.0 * SoundPi * pitch * (1.0 - 0.15 * u) / Rate;
    out[i] += std::min(1.0, t / 0.002) * (1.0 - u) * (1.0 - u) * std::sin(phase);
  }
}

// The hinge sticks and slips ever faster, then slower: each slip a small
// knock that rings the wood or metal at `pitch`.
void Creak(Signal& out, Noise& noise, double pitch, double seconds, double start = 0.0) {
  // The knocks are laid out first as bare impulses and sent through the resonators afterwards, so
  // rings that overlap add up as in one body.
  Signal knocks(out.size(), 0.0);
  for (double at = start + 0.01; at < start + seconds - 0.02;) {
    const double u = (at - start) / seconds;
    const std::size_t i = Frames(at);
    // Each knock writes two frames, so both must fit; the opposite second one takes away much of
    // the low thump of a lone impulse.
    if (i + 1 < knocks.size()) {
      const double strength = (0.6 + 0.4 * noise.Uniform()) * std::sqrt(std::sin(SoundPi * u));
      knocks[i] += strength;
      knocks[i + 1] -= 0.5 * strength;
    }
    const double rate = 20.0 + 60.0 * std::sin(SoundPi * u);
    // Gaps vary by up to 30 percent around a rate that goes from 20 to 80 a second and back. They
    // stay positive, so the loop advances.
    at += (1.0 + 0.3 * noise.White()) / rate;
  }
  Resonator body(pitch, 0.012), overtone(2.3 * pitch, 0.006);
  // The factor of 30 makes up for the resonators' small input gain, so that a creak can stand
  // beside a clank in the same buffer.
  for (std::size_t i = 0; i < out.size(); ++i) out[i] += 30.0 * (body(knocks[i]) + 0.5 * overtone(knocks[i]));
}

void Buzz(Signal& out, Noise& noise, double pitch, double seconds) {
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = Time(i);
    double hum = 0.0;
    // Eight harmonics falling off as 1/k, the even ones halved again, for a hollow, harsh hum.
    for (int k = 1; k <= 8; ++k) hum += (k % 2 == 1 ? 1.0 : 0.5) / k * std::sin(2.0 * SoundPi * k * pitch * t);
    out[i] += Gate(t, seconds, 0.02, 0.05) * (1.0 + 0.1 * std::sin(2.0 * SoundPi * 2.0 * pitch * t)) * hum;
  }
  // Crackles on top of the hum, 50 to 200 ms apart, kept clear of the fade at the end.
  for (double at = 0.03; at < seconds - 0.06; at += 0.05 + 0.15 * noise.Uniform()) {
    AddBurst(out, noise, at, 0.003, 0.5, 2500.0, true);
  }
}

void Clank(Signal& out, Noise& noise, double pitch, double seconds, double start = 0.0) {
  AddPing(out, start, pitch, 0.12, 1.0);
  AddBurst(out, noise, start, 0.05, 0.8, 400.0, false);
  constexpr double Partials[4] = {1.0, 2.76, 5.40, 8.93};
  constexpr double Decays[4] = {0.35, 0.25, 0.15, 0.1};
  constexpr double Levels[4] = {0.5, 0.35, 0.25, 0.15};
  // The ratios are not whole numbers, so the partials ring like metal and not like a note. A pitch
  // of 100 puts the lowest at 310 Hz; higher ones start weaker and die sooner.
  for (int k = 0; k < 4; ++k) AddPing(out, start, 3.1 * pitch * Partials[k], Decays[k], Levels[k]);
  // The platform's mechanism settling after the hit.
  LowPass pole(200.0);
  const double gain = pole.NoiseGain();
  const std::size_t first = Frames(start);
  const std::size_t last = std::min(out.size(), first + Frames(0.6 * seconds));
  for (std::size_t i = first; i < last; ++i) {
    // The loop runs just when `last` is above `first`, so the divisor is not zero here. The length
    // sets this rumble alone; the pings keep their own decays.
    const double u = static_cast<double>(i - first) / static_cast<double>(last - first);
    out[i] += 0.15 * gain * pole(noise.White()) * std::sin(SoundPi * u);
  }
}

void Rattle(Signal& out, Noise& noise, double pitch, double seconds) {
  for (double at = 0.005; at < seconds - 0.03;) {
    const double u = at / seconds;
    AddPing(out, at, pitch * (0.6 + 0.8 * noise.Uniform()), 0.004 + 0.004 * noise.Uniform(),
            (0.4 + 0.6 * noise.Uniform()) * (1.0 - u));
    AddBurst(out, noise, at, 0.002, 0.3 * (1.0 - u), 3000.0, true);
    // Knocks spread out as the level falls: the random gap of 8 to 38 ms is multiplied by 0.5 at
    // the start and by nearly 1.5 at the end.
    at += (0.008 + 0.03 * noise.Uniform()) * (0.5 + u);
  }
}

// A drone of whole cycles and wind whose noise is read round the loop twice,
// so that the filters' state at the end is the state they start from.
void Ambient(Signal& out, Noise& noise, double pitch, double seconds) {
  const std::size_t count = out.size();
  // The noise is stored because both passes must read the same values; fresh draws in the second
  // would break the join.
  Signal white(count);
  for (double& w : white) w = noise.White();
  LowPass first(400.0), second(400.0), rumble(60.0);
  const double gain = first.NoiseGain();
  Signal wind(count);
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < count; ++i) {
      const double dark = second(first(white[i]));
      // The first pass just settles the filters and is overwritten by the second. Taking away what
      // lies below 60 Hz leaves a band up to about 400 Hz.
      wind[i] = gain * (dark - rumble(dark));
    }
  }
  constexpr double Partials[4] = {1.0, 1.5, 2.0, 3.0};
  constexpr double Levels[4] = {0.6, 0.3, 0.25, 0.1};
  constexpr double Beats[4] = {0.125, 0.25, 0.375, 0.5};
  const double gust = LoopFrequency(0.25, seconds);
  for (std::size_t i = 0; i < count; ++i) {
    const double t = Time(i);
    double drone = 0.0;
    for (int k = 0; k < 4; ++k) {
      // Everything periodic is fitted to the loop, the slow beats included, or the level would
      // jump at the seam. This relies on a length of whole frames, such as 8 seconds at 22050 Hz,
      // 176400 frames. The k in the sine below staggers the beats.
      const double beat = LoopFrequency(Beats[k], seconds);
      drone += Levels[k] * (0.7 + 0.3 * std::sin(2.0 * SoundPi * beat * t + k)) *
               std::sin(2.0 * SoundPi * LoopFrequency(pitch * Partials[k], seconds) * t);
    }
    out[i] += drone + 0.5 * (0.6 + 0.4 * std::sin(2.0 * SoundPi * gust * t)) * wind[i];
  }
}

void Static(Signal& out, Noise& noise, double pitch, double seconds) {
  LowPass low(300.0), high(2.5 * pitch), flutter(20.0);
  const double flutterGain = flutter.NoiseGain();
  Resonator pop(pitch, 0.002);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = Time(i);
    const double white = noise.White();
    // Leaves a band between 300 Hz and two and a half times the pitch, up to 3000 Hz for a pitch
    // of 1200.
    const double band = high(white - low(white));
    const double level = 0.3 + 0.7 * std::min(1.0, std::fabs(flutterGain * flutter(noise.White())));
    // A chance of 30 in 22050 per frame, so about 30 pops a second. The strength is drawn just
    // when a pop occurs, and the resonator turns it into a short ring.
    const double impulse = noise.Uniform() < 30.0 / Rate ? noise.White() * 40.0 : 0.0;
    out[i] += Gate(t, seconds, 0.01, 0.08) * (2.0 * band * level + pop(impulse));
  }
}

// A breath drawn in sharply: noise through a resonance that rises like the
// mouth opening, loudest at an eighth of the way and dying after.
void Gasp(Signal& out, Noise& noise, double pitch, double seconds) {
  Resonator formant(pitch, 0.004), upper(2.6 * pitch, 0.003);
  LowPass pole(4000.0);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = Time(i);
    const double u = t / seconds;
    // Retuned at each frame, from 0.7 to 1.3 times the pitch over the first 30 percent: 630 to
    // 1170 Hz within 0.24 s for a pitch of 900 and 0.8 s.
    formant.Tune(pitch * (0.7 + 0.6 * std::min(1.0, u / 0.3)), 0.004);
    const double peak = 0.15;
    // The squared rise and the exponential fall both give 1 at the peak, so the envelope has no
    // jump there.
    const double envelope = u < peak ? (u / peak) * (u / peak) : std::exp(-(u - peak) / 0.25);
    const double breath = pole(noise.White());
    out[i] += envelope * (4.0 * formant(breath) + 2.0 * upper(breath) + 0.15 * breath);
  }
}

void Flicker(Signal& out, Noise& noise, double pitch, double seconds) {
  // Alternate lit and dark stretches, lit first, with their switching times.
  std::vector<double> switches;
  // The times are fixed before any sound is made, because the hum and the clicks below must agree
  // on them. The first is 0, which turns the light on at once.
  for (double at = 0.0; at < seconds - 0.05; at += 0.02 + 0.13 * noise.Uniform()) switches.push_back(at);
  std::size_t next = 0;
  double level = 0.0;
  bool lit = false;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = Time(i);
    while (next < switches.size() && switches[next] <= t) {
      lit = !lit;
      ++next;
    }
    // Follows the switch with a time constant of 2 ms, about 44 frames, so the hum does not break
    // off abruptly.
    level += ((lit ? 1.0 : 0.0) - level) * std::min(1.0, 1.0 / (0.002 * Rate));
    double hum = 0.0;
    for (int k = 1; k <= 6; ++k) hum += std::sin(2.0 * SoundPi * k * pitch * t) / k;
    out[i] += 0.7 * level * hum * Gate(t, seconds, 0.002, 0.03);
  }
  for (const double at : switches) {
    AddBurst(out, noise, at, 0.002, 0.6, 3000.0, true);
    AddPing(out, at, 3000.0, 0.003, 0.3);
  }
}

void DoorOpen(Signal& out, Noise& noise, double pitch, double seconds) {
  // The creak takes the first three quarters and the clank starts where it ends: for 2.4 s and a
  // pitch of 600, a creak at 480 Hz until 1.8 s, then a clank at 100 Hz.
  const double creaking = 0.75 * seconds;
  Creak(out, noise, 0.8 * pitch, creaking);
  Clank(out, noise, pitch / 6.0, seconds - creaking, creaking);
}

// The recipes add to what the signal holds, so it must come in zeroed. A look that adds nothing
// ends as silence.
void Voice(Signal& out, Noise& noise, SoundLook look, double pitch, double seconds) {
  switch (look) {
    case SoundLook::Shot: return Shot(out, noise, pitch, seconds);
    case SoundLook::Boom: return Boom(out, noise, pitch, seconds);
    case SoundLook::Reload: return Reload(out, noise, pitch, seconds);
    case SoundLook::Fizz: return Fizz(out, noise, pitch, seconds);
    case SoundLook::Footsteps: return Footsteps(out, noise, pitch, seconds);
    case SoundLook::Jump: return Jump(out, pitch, seconds);
    case SoundLook::Crunch: return Crunch(out, noise, pitch, seconds);
    case SoundLook::Zap: return Zap(out, noise, pitch, seconds);
    case SoundLook::Chime: return Chime(out, pitch);
    case SoundLook::Whistle: return Whistle(out, noise, pitch, seconds);
    case SoundLook::Thud: return Thud(out, noise, pitch);
    case SoundLook::Warble: return Warble(out, pitch, seconds);
    case SoundLook::Music: return;  // composed from its score (AssetGen_Music.h), never voiced
    case SoundLook::Typing: return Typing(out, noise, pitch, seconds);
    case SoundLook::Motor: return Motor(out, noise, pitch, seconds);
    case SoundLook::Blip: return Blip(out, pitch, seconds);
    case SoundLook::Creak: return Creak(out, noise, pitch, seconds);
    case SoundLook::Buzz: return Buzz(out, noise, pitch, seconds);
    case SoundLook::Clank: return Clank(out, noise, pitch, seconds);
    case SoundLook::Rattle: return Rattle(out, noise, pitch, seconds);
    case SoundLook::Ambient: return Ambient(out, noise, pitch, seconds);
    case SoundLook::Static: return Static(out, noise, pitch, seconds);
    case SoundLook::Gasp: return Gasp(out, noise, pitch, seconds);
    case SoundLook::Flicker: return Flicker(out, noise, pitch, seconds);
    case SoundLook::DoorOpen: return DoorOpen(out, noise, pitch, seconds);
  }
}

// A loop may start anywhere on its cycle. One that does not already start
// where it rises gently through zero is turned to the rising crossing of the
// smallest step at or after `from`, so that it starts at zero and its last
// sample lies just below.
void StartOnRisingZero(std::vector<std::int16_t>& samples, std::size_t from) {
  constexpr int GentleStep = 512;
  const std::size_t count = samples.size();
  // Looks at the samples as a ring: the one before frame 0 is the last. The list must not be
  // empty, which both callers check.
  const auto rises = [&](std::size_t k) { return samples[(k + count - 1) % count] < 0 && samples[k] >= 0; };
  // With a last sample of -200 and a first of 100 the step is 300 and the loop stays as it is;
  // from -400 to 300 it is 700 and a better start is sought.
  if (rises(0) && samples[0] - samples[count - 1] <= GentleStep) return;
  std::size_t best = 0;
  // Larger than any difference of two 16-bit samples, so the first crossing found is taken. If
  // there is none, `best` stays 0 and the rotation changes nothing.
  int bestStep = 1 << 17;
  for (std::size_t k = std::max<std::size_t>(from, 1); k < count; ++k) {
    const int step = samples[k] - samples[k - 1];
    if (rises(k) && step < bestStep) {
      best = k;
      bestStep = step;
    }
  }
  std::rotate(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(best), samples.end());
}

// The signal brought to `share` of full scale at its peak.
std::vector<std::int16_t> Quantise(const Signal& signal, double share) {
  double peak = 0.0;
  for (const double v : signal) peak = std::max(peak, std::fabs(v));
  // A silent signal keeps a scale of 0 instead of dividing by zero. With a share of 0.8 a peak of
  // 2.5 comes out as 26214, whatever level the recipe reached.
  const double scale = peak > 0.0 ? share * 32767.0 / peak : 0.0;
  std::vector<std::int16_t> samples(signal.size());
  for (std::size_t i = 0; i < signal.size(); ++i) {
    samples[i] = static_cast<std::int16_t>(std::lround(std::clamp(signal[i] * scale, -32767.0, 32767.0)));
  }
  return samples;
}

// Loops peak lower than the effects: they play under them for minutes.
constexpr double LoopPeak = 0.7;
// Share of full scale that the loudest sample of an effect reaches.
constexpr double EffectPeak = 0.8;

}  // namespace

// The order matters: fading comes before scaling, so the peak is measured on what will be heard,
// and rotating comes last, because it judges the rounded samples.
std::vector<std::int16_t> VoiceSamples(SoundLook look, double pitch, double seconds, std::uint32_t seed) {
  Signal signal(Frames(seconds), 0.0);
  Noise noise(seed);
  Voice(signal, noise, look, pitch, seconds);
  const bool loop = IsLoop(look);
  if (!loop) {
    // Whatever a look leaves ringing at the end fades out, so the file ends
    // on silence, as it began.
    const std::size_t fade = std::min(signal.size(), Frames(0.015));
    // Runs backwards from the last frame, which is multiplied by 0, over 331 frames; a shorter
    // sound is faded over its whole length.
    for (std::size_t k = 0; k < fade; ++k) {
      signal[signal.size() - 1 - k] *= static_cast<double>(k) / static_cast<double>(fade);
    }
    if (!signal.empty()) signal[0] = 0.0;
  }
  std::vector<std::int16_t> samples = Quantise(signal, loop ? LoopPeak : EffectPeak);
  if (loop && samples.size() > 1) StartOnRisingZero(samples, 1);
  return samples;
}

// Rotating at a crossing among the last 441 frames moves at most those to the front, so the beat
// shifts by no more than 20 ms. For very short loops the search starts at frame 1.
std::vector<std::int16_t> MusicSamples(const std::vector<double>& loop) {
  std::vector<std::int16_t> samples = Quantise(loop, LoopPeak);
  // The crossing is sought in the last 20 ms, so the first beat still falls
  // on the file's first frames.
  if (samples.size() > 1) StartOnRisingZero(samples, samples.size() - std::min(samples.size() - 1, Frames(0.02)));
  return samples;
}

}  // namespace AssetGen
