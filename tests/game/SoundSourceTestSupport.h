#pragma once

// What OpenAL says of a game sound's source, for the audio tests.

#include <AL/al.h>

#include "Sound_Source.h"
#include "Vantrel_Sound.h"

namespace MyGameTest {

// The gain OpenAL applies; the sound must hold a source.
inline ALfloat Gain(const Vantrel::Sound& sound) {
  ALfloat gain = -1.0f;
  alGetSourcef(sound.GetSource().Get()->GetALSource(), AL_GAIN, &gain);
  return gain;
}

}  // namespace MyGameTest
