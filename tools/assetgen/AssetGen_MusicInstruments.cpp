#include "AssetGen_MusicInstruments.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace AssetGen::Music {
namespace {

using Signal = std::vector<double>;

constexpr double Rate = SoundRate;
constexpr double TwoPi = 2.0 * SoundPi;

std::size_t Frames(double seconds) { return static_cast<std::size_t>(std::lround(seconds * Rate)); }

// One cycle of a wave made of harmonics (amplitudes of the 1st, 2nd, ...),
// brought to a peak of 1 and read at any phase with linear interpolation: a
// note costs one look-up a sample however many harmonics it has. The
// instruments keep every harmonic they play below the 11025 Hz the rate holds.
class Cycle {
 public:
  Cycle(std::initializer_list<double> harmonics) {
    double peak = 0.0;
    for (int i = 0; i <= Size; ++i) {
      double value = 0.0;
      int k = 1;
      for (const double amplitude : harmonics) value += amplitude * std::sin(TwoPi * k++ * i / Size);
      table[i] = value;
      peak = std::max(peak, std::fabs(value));
    }
    for (double& value : table) value /= peak;
  }
  // The wave `phase` cycles in, for any phase above -Turns: the offset
  // keeps the index positive, so truncating it is rounding it down.
  double operator()(double phase) const {
    const double x = (phase + Turns) * Size;
    const auto whole = static_cast<std::int64_t>(x);
    const auto i = static_cast<std::size_t>(whole & (Size - 1));
    return table[i] + (x - static_cast<double>(whole)) * (table[i + 1] - table[i]);
  }

 private:
  static constexpr int Size = 2048;
  static constexpr double Turns = 64.0;
  std::array<double, Size + 1> table{};
};

const Cycle Sine{1.0};

// e^(-t / seconds) from 1, a frame further at each call.
class Decay {
 public:
  explicit Decay(double seconds) : step(std::exp(-1.0 / (seconds * Rate))) {}
  double operator()() {
    const double now = value;
    value *= step;
    return now;
  }

 private:
  double step;
  double value = 1.0;
};

// A linear rise from zero over `attack`, a fall toward `sustain` with time
// constant `decay` while the gate is held, then a fall with time constant
// `release`. The note lasts until the release is 60 dB down, where a part
// lies far under the mix.
class Envelope {
 public:
  Envelope(double attack, double decay, double sustain, double release, std::size_t gate)
      : attackFrames(std::max<std::size_t>(1, Frames(attack))),
        decayStep(std::exp(-1.0 / (decay * Rate))),
        sustain(sustain),
        releaseStep(std::exp(-1.0 / (release * Rate))),
        gate(gate),
        length(gate + Frames(release * std::log(1e3))) {}
  std::size_t Length() const { return length; }
  double operator()() {
    if (frame < gate && frame < attackFrames) {
      level = static_cast<double>(frame) / static_cast<double>(attackFrames);
    } else if (frame < gate) {
      level = sustain + (level - sustain) * decayStep;
    } else {
      level *= releaseStep;
    }
    ++frame;
    return level;
  }

 private:
  std::size_t attackFrames;
  double decayStep, sustain, releaseStep;
  std::size_t gate, length;
  std::size_t frame = 0;
  double level = 0.0;
};

// A slow vibrato of `depth` (a share of the pitch) at `rate` hertz that
// fades in after the note has settled.
class Vibrato {
 public:
  Vibrato(double depth, double rate) : depth(depth), step(rate / Rate) {}
  double operator()() {
    const double fadeIn = std::clamp((frame++ / Rate - 0.15) / 0.3, 0.0, 1.0);
    phase += step;
    return 1.0 + depth * fadeIn * Sine(phase);
  }

 private:
  double depth, step;
  double phase = 0.0;
  double frame = 0.0;
};

// ---- Pitched voices ----

// The waves of the voices, made once before the generator starts.
const Cycle SoftSaw{1.0, 0.5, 0.28, 0.16, 0.09, 0.05};
const Cycle Mellow{1.0, 0.3, 0.1};
const Cycle Breathy{1.0, 0.22, 0.08, 0.03};
const Cycle Hollow{1.0, 0.08, 1.0 / 3.0, 0.04, 1.0 / 5.0, 0.0, 1.0 / 7.0};

void Pad(const Strike& s, Noise&, Signal& out) {
  Envelope envelope(0.45, 2.0, 0.75, 0.5, s.gate);
  out.resize(envelope.Length());
  // Two saws a few cents apart beat slowly against each other.
  const double low = 0.997 * s.frequency / Rate, high = 1.003 * s.frequency / Rate;
  double a = 0.0, b = 0.5;
  for (double& sample : out) {
    sample = 0.5 * s.velocity * envelope() * (SoftSaw(a) + SoftSaw(b));
    a += low;
    b += high;
  }
}

// Phase modulation by a modulator at the carrier's own frequency: the index
// sets how bright the tone is, and it closes as the note goes on.
void Keys(const Strike& s, Noise&, Signal& out) {
  Envelope envelope(0.002, 1.4, 0.0, 0.15, s.gate);
  out.resize(envelope.Length());
  Decay edge(0.25), tine(0.04);
  const double step = s.frequency / Rate;
  double phase = 0.0;
  for (double& sample : out) {
    const double index = 0.3 + 1.8 * edge();
    const double tone = Sine(phase + index / TwoPi * Sine(phase)) + 0.2 * tine() * Sine(4.0 * phase);
    sample = 0.8 * s.velocity * envelope() * tone;
    phase += step;
  }
}

void FmBass(const Strike& s, Noise&, Signal& out) {
  Envelope envelope(0.003, 0.3, 0.6, 0.05, s.gate);
  out.resize(envelope.Length());
  Decay edge(0.08);
  const double step = s.frequency / Rate;
  double phase = 0.0;
  for (double& sample : out) {
    const double index = 0.7 + 2.6 * edge();
    const double growl = Sine(phase + index / TwoPi * Sine(phase));
    sample = s.velocity * envelope() * (0.6 * growl + 0.5 * Sine(phase));
    phase += step;
  }
}

void RoundBass(const Strike& s, Noise&, Signal& out) {
  Envelope envelope(0.015, 0.8, 0.55, 0.08, s.gate);
  out.resize(envelope.Length());
  const double step = s.frequency / Rate;
  double phase = 0.0;
  for (double& sample : out) {
    sample = s.velocity * envelope() * Mellow(phase);
    phase += step;
  }
}

void Flute(const Strike& s, Noise& noise, Signal& out) {
  Envelope envelope(0.06, 0.6, 0.85, 0.15, s.gate);
  out.resize(envelope.Length());
  Vibrato vibrato(0.005, 5.2);
  LowPass breath(2000.0);
  const double breathGain = 0.05 * breath.NoiseGain();
  const double step = s.frequency / Rate;
  double phase = 0.0;
  for (double& sample : out) {
    sample = s.velocity * envelope() * (Breathy(phase) + breathGain * breath(noise.White()));
    phase += step * vibrato();
  }
}

void SquareLead(const Strike& s, Noise&, Signal& out) {
  Envelope envelope(0.008, 0.5, 0.7, 0.1, s.gate);
  out.resize(envelope.Length());
  Vibrato vibrato(0.0045, 5.5);
  const double step = s.frequency / Rate;
  double a = 0.0, b = 0.25;
  for (double& sample : out) {
    const double bend = vibrato();
    sample = 0.5 * s.velocity * envelope() * (Hollow(a) + Hollow(b));
    a += step * bend;
    b += 1.0025 * step * bend;
  }
}

// A plucked string: a burst of noise one period long runs round a delay line
// of the note's period, and the two-point average in the loop dulls it a
// little more on every pass, the highs first. Past the gate the string is
// damped.
void Pluck(const Strike& s, Noise& noise, Signal& out) {
  const double period = Rate / s.frequency;
  // The average delays by half a frame; the rest of the period is read
  // between frames, so the string is in tune.
  const double delay = period - 0.5;
  const double loss = std::pow(0.001, 1.0 / (1.6 * s.frequency));  // 60 dB down in 1.6 s
  Signal burst(static_cast<std::size_t>(period));
  LowPass soften(1200.0 + 3500.0 * s.velocity);
  double mean = 0.0, peak = 0.0;
  for (double& b : burst) mean += b = soften(noise.White());
  mean /= static_cast<double>(burst.size());
  for (double& b : burst) peak = std::max(peak, std::fabs(b -= mean));
  out.resize(s.gate + Frames(0.4));
  for (std::size_t n = 0; n < out.size(); ++n) {
    double y = n < burst.size() ? burst[n] / peak : 0.0;
    const double back = static_cast<double>(n) - delay;
    if (back >= 1.0) {
      const auto i = static_cast<std::size_t>(back);
      const double f = back - static_cast<double>(i);
      const double later = out[i] + f * (out[i + 1] - out[i]);
      const double earlier = out[i - 1] + f * (out[i] - out[i - 1]);
      y += loss * 0.5 * (later + earlier);
    }
    out[n] = y;
  }
  Decay damp(0.06);
  const std::size_t rise = Frames(0.001);
  for (std::size_t n = 0; n < out.size(); ++n) {
    const double onset = n < rise ? static_cast<double>(n) / static_cast<double>(rise) : 1.0;
    out[n] *= 1.4 * s.velocity * onset * (n < s.gate ? 1.0 : damp());
  }
}

// ---- Drums ----

// A rise over half a millisecond, so a hit starts from zero.
double Onset(std::size_t n) { return std::min(1.0, static_cast<double>(n) / (0.0005 * Rate)); }

// What lies above `cutoff` of white noise.
class Hiss {
 public:
  explicit Hiss(double cutoff) : pole(cutoff) {}
  double operator()(Noise& noise) {
    const double white = noise.White();
    return white - pole(white);
  }

 private:
  LowPass pole;
};

// A sine falling from 130 to 45 Hz, and a click of noise.
void Kick(const Strike& s, Noise& noise, Signal& out) {
  out.resize(Frames(0.45));
  Decay body(0.2), sweep(0.03), click(0.002);
  double phase = 0.0;
  for (std::size_t n = 0; n < out.size(); ++n) {
    phase += (45.0 + 85.0 * sweep()) / Rate;
    out[n] = s.velocity * Onset(n) * (Sine(phase) * body() + 0.3 * noise.White() * click());
  }
}

void Snare(const Strike& s, Noise& noise, Signal& out) {
  out.resize(Frames(0.4));
  Decay body(0.05), rattle(0.12);
  Hiss hiss(1500.0);
  for (std::size_t n = 0; n < out.size(); ++n) {
    const double shell = 0.5 * Sine(185.0 * static_cast<double>(n) / Rate) * body();
    out[n] = s.velocity * Onset(n) * (shell + 0.8 * hiss(noise) * rattle());
  }
}

// Three quick slaps of band-passed noise and the room after them.
void Clap(const Strike& s, Noise& noise, Signal& out) {
  out.resize(Frames(0.45));
  LowPass upper(3000.0), lower(800.0);
  constexpr double Slaps[3] = {0.0, 0.008, 0.016};
  for (std::size_t n = 0; n < out.size(); ++n) {
    const double t = static_cast<double>(n) / Rate;
    double level = t > Slaps[2] ? 0.6 * std::exp(-(t - Slaps[2]) / 0.11) : 0.0;
    for (const double at : Slaps) {
      if (t >= at) level = std::max(level, std::exp(-(t - at) / 0.003));
    }
    const double white = noise.White();
    out[n] = 2.0 * s.velocity * Onset(n) * level * (upper(white) - lower(white));
  }
}

void Hat(const Strike& s, Noise& noise, Signal& out, double ring) {
  out.resize(Frames(4.0 * ring));
  Decay decay(ring);
  Hiss hiss(5000.0);
  for (std::size_t n = 0; n < out.size(); ++n) out[n] = s.velocity * Onset(n) * hiss(noise) * decay();
}

void Shaker(const Strike& s, Noise& noise, Signal& out) {
  out.resize(Frames(0.22));
  Decay decay(0.045);
  Hiss hiss(3500.0);
  const double rise = 0.008 * Rate;
  for (std::size_t n = 0; n < out.size(); ++n) {
    out[n] = s.velocity * std::min(1.0, static_cast<double>(n) / rise) * hiss(noise) * decay();
  }
}

// A stick on the drum's rim: a high ping, a wooden knock and a tick of noise.
void Rim(const Strike& s, Noise& noise, Signal& out) {
  out.resize(Frames(0.1));
  Decay ping(0.006), knock(0.018), tick(0.003);
  Hiss hiss(4000.0);
  for (std::size_t n = 0; n < out.size(); ++n) {
    const double t = static_cast<double>(n) / Rate;
    out[n] = s.velocity * Onset(n) *
             (0.5 * Sine(1650.0 * t) * ping() + 0.4 * Sine(520.0 * t) * knock() + 0.5 * hiss(noise) * tick());
  }
}

}  // namespace

void Play(Voice voice, const Strike& strike, Noise& noise, std::vector<double>& out) {
  // Each voice sizes `out` and writes every sample of it: what a longer note
  // left there before is never read.
  switch (voice) {
    case Voice::Pad: return Pad(strike, noise, out);
    case Voice::Keys: return Keys(strike, noise, out);
    case Voice::Pluck: return Pluck(strike, noise, out);
    case Voice::RoundBass: return RoundBass(strike, noise, out);
    case Voice::FmBass: return FmBass(strike, noise, out);
    case Voice::Flute: return Flute(strike, noise, out);
    case Voice::SquareLead: return SquareLead(strike, noise, out);
    case Voice::Kick: return Kick(strike, noise, out);
    case Voice::Snare: return Snare(strike, noise, out);
    case Voice::Clap: return Clap(strike, noise, out);
    case Voice::Hat: return Hat(strike, noise, out, 0.022);
    case Voice::OpenHat: return Hat(strike, noise, out, 0.18);
    case Voice::Shaker: return Shaker(strike, noise, out);
    case Voice::Rim: return Rim(strike, noise, out);
  }
}

}  // namespace AssetGen::Music
