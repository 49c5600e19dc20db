/*
 * Keeps one AL source and its attached buffer in step. The number of AL buffers chooses the state,
 * and the state decides whether looping is left to OpenAL and whether a rewind must decode again.
 * Create comes first, since the other calls work on the AL name it makes; Destroy detaches before
 * it deletes. Setters store a value only after OpenAL has accepted it, so the getters report what
 * is in force.
 */
#include "Sound_Source.h"

#include <atomic>
#include <vector>

#include "Core_Allocator.h"
#include "Sound_AL.h"
#include "Sound_Buffer.h"

using SoundAL::ClearError;
using SoundAL::NoError;

namespace {

// Source ids, 1, 2, 3 ... for the whole process, never reused: a handle that
// outlives its source can never find another one under its id.
std::atomic<std::int32_t> nextSourceId{1};

}  // namespace

bool SoundSource::Create(bool isRelative, bool isLooping) {
  if (created) return false;
  ClearError();
  ALuint name = 0;
  alGenSources(1, &name);
  if (!NoError()) return false;
  alSource = name;
  alSourcei(alSource, AL_SOURCE_RELATIVE, isRelative ? AL_TRUE : AL_FALSE);
  // No buffer is attached yet, so SetLooping only stores the flag here; AttachBuffer passes it on
  // once the source turns static.
  if (!NoError() || !SetLooping(isLooping)) {
    alDeleteSources(1, &name);
    alSource = 0;
    return false;
  }
  relative = isRelative ? 1 : 0;
  // Taken only after all AL calls succeeded, so a failed creation uses up no id.
  id = nextSourceId.fetch_add(1);
  created = true;
  return true;
}

bool SoundSource::QueueAll() {
  ClearError();
  // A queued source loops only through the update thread, never natively.
  alSourcei(alSource, AL_LOOPING, AL_FALSE);
  // Queued in name order, which is also the playing order: for an intro+loop sound the intro is
  // name 0 and the loop name 1.
  alSourceQueueBuffers(alSource, buffer->GetBufferCount(), buffer->GetBufferNames());
  return NoError();
}

bool SoundSource::AttachBuffer(SoundBuffer* attached) {
  if (!attached) return DetachBuffer();
  if (buffer) {
    if (!DetachBuffer()) return false;
  } else {
    ClearError();
    alSourceStop(alSource);
    if (NoError()) SetPlayingFlag(false);
  }
  const int count = attached->GetBufferCount();
  // By now the old buffer is already detached, so a refusal here leaves the source without one.
  if (count < 1) return false;
  buffer = attached;
  bool attachedOk = false;
  if (count == 1) {
    ClearError();
    alSourcei(alSource, AL_BUFFER, static_cast<ALint>(attached->GetBufferNames()[0]));
    attachedOk = NoError();
    if (attachedOk) {
      state = Static;
      // Passes on a flag that was set while the source was queued or empty and so never reached
      // OpenAL.
      attachedOk = SetLooping(GetLooping());
    }
  } else {
    attachedOk = QueueAll();
    // Two buffers with split 0.25 make an intro+loop; two with split 0, or three with any split,
    // make a stream.
    if (attachedOk) state = count == 2 && attached->GetSplit() != 0.0f ? IntroLoop : Streamed;
  }
  if (!attachedOk) {
    // Undoes the early assignment, so a failed attach leaves neither a buffer pointer nor a state
    // behind.
    buffer = nullptr;
    state = NoBuffer;
    ClearError();
    alSourcei(alSource, AL_BUFFER, 0);
  }
  return attachedOk;
}

bool SoundSource::DetachBuffer() {
  ClearError();
  alSourceStop(alSource);
  if (NoError()) {
    SetPlayingFlag(false);
    // Puts the stream back at its beginning for the next attach. The source is stopped by now, so
    // Rewind does not start it again.
    if (state == Streamed) Rewind();
  }
  state = NoBuffer;
  ClearError();
  // Buffer 0 empties the whole queue, which OpenAL permits only on a source that is not playing or
  // paused.
  alSourcei(alSource, AL_BUFFER, 0);
  if (!NoError()) return false;
  buffer = nullptr;
  return true;
}

void SoundSource::Destroy() {
  if (!created) return;
  DetachBuffer();
  if (alSource != 0) {
    ALuint name = alSource;
    alDeleteSources(1, &name);
    alSource = 0;
  }
  created = false;
}

bool SoundSource::Rewind() {
  ClearError();
  ALint alState = 0;
  alGetSourcei(alSource, AL_SOURCE_STATE, &alState);
  // Read before the stop below, which would hide that the source was playing.
  const bool wasPlaying = NoError() && alState == AL_PLAYING;
  if (state == Streamed) {
    ClearError();
    alSourceStop(alSource);
    if (!NoError()) return false;
    // Stopping marks all queued buffers as processed, so the whole queue can be taken off at once.
    // A source that never played reports 0 and keeps its queue as it is.
    ALint processed = 0;
    alGetSourcei(alSource, AL_BUFFERS_PROCESSED, &processed);
    if (buffer && processed > 0) {
      buffer->SeekToStart();
      std::vector<ALuint, Core::Allocator<ALuint>> names(static_cast<std::size_t>(processed));
      alSourceUnqueueBuffers(alSource, processed, names.data());
      for (int i = 0; i < buffer->GetBufferCount(); ++i) {
        int bytes = 0;
        buffer->ReadChunk(bytes);
        // A stream shorter than its buffers leaves the rest unqueued: with data for two chunks and
        // four buffers, only two go back in.
        if (bytes <= 0) continue;
        const ALuint name = buffer->GetBufferNames()[i];
        SoundAL::Upload(*buffer, name, static_cast<std::uint32_t>(bytes));
        alSourceQueueBuffers(alSource, 1, &name);
      }
    }
  }
  ClearError();
  alSourceRewind(alSource);
  if (!NoError()) return false;
  if (wasPlaying) {
    alSourcePlay(alSource);
    if (!NoError()) return false;
    SetPlayingFlag(true);
  }
  return true;
}

bool SoundSource::SetPosition(const Math::Vector3& value) {
  ClearError();
  alSource3f(alSource, AL_POSITION, value.x, value.y, value.z);
  if (!NoError()) return false;
  position = value;
  return true;
}

bool SoundSource::SetGain(float value) {
  ClearError();
  alSourcef(alSource, AL_GAIN, value);
  if (!NoError()) return false;
  gain = value;
  return true;
}

bool SoundSource::SetPitch(float value) {
  ClearError();
  alSourcef(alSource, AL_PITCH, value);
  if (!NoError()) return false;
  pitch = value;
  return true;
}

bool SoundSource::SetReferenceDistance(float value) {
  ClearError();
  alSourcef(alSource, AL_REFERENCE_DISTANCE, value);
  if (!NoError()) return false;
  referenceDistance = value;
  return true;
}

bool SoundSource::SetLooping(bool value) {
  // For a queued source native looping would repeat the whole queue, so only the flag changes and
  // the update step acts on it.
  if (state == Static) {
    ClearError();
    alSourcei(alSource, AL_LOOPING, value ? AL_TRUE : AL_FALSE);
    if (!NoError()) return false;
  }
  looping.store(value ? 1 : 0);
  return true;
}
