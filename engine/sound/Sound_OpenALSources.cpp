#include "Sound_AL.h"
#include "Sound_Buffer.h"
#include "Sound_OpenALBackend.h"
#include "Sound_Source.h"

using SoundAL::ClearError;
using SoundAL::NoError;

bool OpenALBackend::CreateSource(SoundSource& source, bool relative, bool looping) {
  return source.Create(relative, looping);
}

bool OpenALBackend::AttachBuffer(SoundSource& source, SoundBuffer* buffer) { return source.AttachBuffer(buffer); }

void OpenALBackend::DestroySource(SoundSource& source) { source.Destroy(); }

bool OpenALBackend::Play(SoundSource& source) {
  ClearError();
  const ALint state = SoundAL::SourceInt(source.GetALSource(), AL_SOURCE_STATE);
  if (NoError() && state == AL_PLAYING) return false;
  ClearError();
  alSourcePlay(source.GetALSource());
  if (!NoError()) return false;
  source.SetPlayingFlag(true);
  return true;
}

bool OpenALBackend::Stop(SoundSource& source) {
  ClearError();
  alSourceStop(source.GetALSource());
  if (!NoError()) return false;
  source.SetPlayingFlag(false);
  if (source.GetState() == SoundSource::Streamed) return source.Rewind();
  return true;
}

bool OpenALBackend::Rewind(SoundSource& source) { return source.Rewind(); }

bool OpenALBackend::Pause(SoundSource& source) {
  ClearError();
  alSourcePause(source.GetALSource());
  return NoError();
}

bool OpenALBackend::IsPlaying(SoundSource& source) {
  ClearError();
  const ALint state = SoundAL::SourceInt(source.GetALSource(), AL_SOURCE_STATE);
  return NoError() && state == AL_PLAYING;
}

// ---------------------------------------------------------------- the update step

void OpenALBackend::Update(SoundSource& source) {
  switch (source.GetState()) {
    case SoundSource::Static:
      UpdateStatic(source);
      break;
    case SoundSource::IntroLoop:
      UpdateIntroLoop(source);
      break;
    case SoundSource::Streamed:
      UpdateStreamed(source);
      break;
    default:
      break;
  }
}

void OpenALBackend::UpdateStatic(SoundSource& source) {
  if (!source.GetPlayingFlag() || !SoundAL::HasEnded(source.GetALSource())) return;
  ClearError();
  alSourceStop(source.GetALSource());
  if (NoError()) source.SetPlayingFlag(false);
}

// A looping intro+loop sound drops its intro once played and lets OpenAL loop
// the loop part. A non-looping one is left alone and keeps its playing flag.
void OpenALBackend::UpdateIntroLoop(SoundSource& source) {
  if (!source.GetPlayingFlag() || !source.GetLooping()) return;
  const ALuint al = source.GetALSource();
  const ALint processed = SoundAL::SourceInt(al, AL_BUFFERS_PROCESSED);
  ALuint names[2] = {0, 0};
  if (processed == 1) {
    alSourceUnqueueBuffers(al, 1, names);
    alSourcei(al, AL_LOOPING, AL_TRUE);
  } else if (processed == 2) {
    // Both parts played before this pass came: queue the loop again.
    alSourceUnqueueBuffers(al, 2, names);
    const ALuint loop = source.GetBuffer()->GetBufferNames()[1];
    alSourceQueueBuffers(al, 1, &loop);
    alSourcei(al, AL_LOOPING, AL_TRUE);
    ClearError();
    alSourcePlay(al);
    if (NoError()) source.SetPlayingFlag(true);
  }
}

void OpenALBackend::UpdateStreamed(SoundSource& source) {
  if (!source.GetPlayingFlag()) return;
  SoundBuffer& buffer = *source.GetBuffer();
  const ALuint al = source.GetALSource();
  // Refill: a failed upload or queue goes unnoticed here.
  for (ALint processed = SoundAL::SourceInt(al, AL_BUFFERS_PROCESSED); processed > 0; --processed) {
    ALuint name = 0;
    alSourceUnqueueBuffers(al, 1, &name);
    int bytes = 0;
    buffer.ReadChunk(bytes);
    if (bytes == 0 && source.GetLooping()) {
      buffer.SeekToStart();
      buffer.ReadChunk(bytes);
    }
    if (bytes <= 0) continue;
    SoundAL::Upload(buffer, name, static_cast<std::uint32_t>(bytes));
    alSourceQueueBuffers(al, 1, &name);
  }
  if (!SoundAL::HasEnded(al)) return;
  if (SoundAL::SourceInt(al, AL_BUFFERS_QUEUED) > 0) {
    // It ran dry before this refill and stopped; the refill has fed it.
    ClearError();
    alSourcePlay(al);
    if (NoError()) source.SetPlayingFlag(true);
  } else if (source.GetLooping()) {
    buffer.SeekToStart();
    for (int i = 0; i < buffer.GetBufferCount(); ++i) {
      int bytes = 0;
      buffer.ReadChunk(bytes);
      const ALuint name = buffer.GetBufferNames()[i];
      SoundAL::Upload(buffer, name, static_cast<std::uint32_t>(bytes));
      alSourceQueueBuffers(al, 1, &name);
    }
    ClearError();
    alSourcePlay(al);
    if (NoError()) source.SetPlayingFlag(true);
  } else {
    // The stream has ended for good: it stands stopped, refilled from the
    // start. The flag clears last, so a caller that sees it clear finds the
    // stream at rest, and no later pass touches it.
    alSourceQueueBuffers(al, buffer.GetBufferCount(), buffer.GetBufferNames());
    ClearError();
    alSourceStop(al);
    if (NoError()) {
      source.Rewind();
      source.SetPlayingFlag(false);
    }
  }
}
