#pragma once

// The OpenAL calls the device back end's files share. This header includes
// OpenAL: only engine/sound's own .cpp files of that back end include it.

#include <AL/al.h>

#include "Sound_Buffer.h"

namespace SoundAL {

// An operation clears the AL error state before the call whose outcome it
// reports, and reads it right after.
inline void ClearError() { alGetError(); }
inline bool NoError() { return alGetError() == AL_NO_ERROR; }

inline ALint SourceInt(ALuint source, ALenum what) {
  ALint value = 0;
  alGetSourcei(source, what, &value);
  return value;
}

// Neither playing nor paused, or its state cannot be read.
inline bool HasEnded(ALuint source) {
  ClearError();
  const ALint state = SourceInt(source, AL_SOURCE_STATE);
  if (!NoError()) return true;
  return state != AL_PLAYING && state != AL_PAUSED;
}

// The first `bytes` of the buffer's PCM (its chunk memory for a stream) into
// AL buffer `name`.
inline void Upload(const SoundBuffer& buffer, ALuint name, std::uint32_t bytes) {
  alBufferData(name, buffer.GetALFormat(), buffer.GetFormat().data, static_cast<ALsizei>(buffer.WholeFrames(bytes)),
               static_cast<ALsizei>(buffer.GetFormat().sampleRate));
}

}  // namespace SoundAL
