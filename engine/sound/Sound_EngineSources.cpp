/*
 * Turns source handles into records and passes them to the current back end. Creation and
 * destruction keep three things in step: the engine's list, which owns the record, the back end's
 * own source, and the registry through which handles find it. A record is registered last and
 * unregistered before it is freed, so a handle finds only complete ones. Changes to the list
 * happen under the engine mutex, or once the update thread is gone.
 */
#include <algorithm>

#include "Sound_Backend.h"
#include "Sound_Buffer.h"
#include "Sound_Engine.h"
#include "Sound_Source.h"

// The sources: every one lives in the engine's list, is made, played and
// destroyed by the back end, and reaches callers only as a handle.

SoundSource* SoundEngine::Resolve(SoundSourceHandle handle) const {
  SoundSource* source = handle.Get();
  // The registry spans the whole process, so a live record may belong to another engine; the owner
  // check makes such a handle act as null here.
  return source && source->GetOwner() == this ? source : nullptr;
}

SoundBuffer* SoundEngine::Resolve(SoundBufferHandle handle) const {
  SoundBuffer* buffer = handle.Get();
  return buffer && buffer->GetOwner() == this ? buffer : nullptr;
}

SoundSourceHandle SoundEngine::GetDefaultSource() const {
  return defaultSource ? SoundSourceHandle(defaultSource->GetId()) : SoundSourceHandle();
}

bool SoundEngine::CreateDefaultSource() {
  const PAL::MutexLock locked(engineMutex);
  if (!locked) return false;
  sources.emplace_back();
  // A list never moves its elements, so this address stays valid in the registry and in
  // defaultSource while other sources come and go.
  SoundSource& source = sources.back();
  if (!backend->CreateSource(source, true, false)) {
    sources.pop_back();
    return false;
  }
  source.SetOwner(this);
  SoundRegistry::Add(&source);
  defaultSource = &source;
  return true;
}

// Sources exist only while the update thread runs: without its mutex (a silent
// engine) no source is made.
SoundSourceHandle SoundEngine::CreateSource(SoundBufferHandle bufferHandle, bool relative, bool looping) {
  SoundBuffer* buffer = Resolve(bufferHandle);
  if (!buffer) return SoundSourceHandle();
  const PAL::MutexLock locked(engineMutex);
  if (!locked) return SoundSourceHandle();
  sources.emplace_back();
  SoundSource& source = sources.back();
  if (!backend->CreateSource(source, relative, looping)) {
    sources.pop_back();
    return SoundSourceHandle();
  }
  if (!backend->AttachBuffer(source, buffer)) {
    // The back end's source already exists at this point, so it must be released before its record
    // is popped; a failed create above needs only the pop.
    backend->DestroySource(source);
    sources.pop_back();
    return SoundSourceHandle();
  }
  source.SetOwner(this);
  SoundRegistry::Add(&source);
  return SoundSourceHandle(source.GetId());
}

bool SoundEngine::DestroySource(SoundSourceHandle handle) {
  SoundSource* source = Resolve(handle);
  if (!source) return false;
  const PAL::MutexLock locked(engineMutex);
  if (!locked) return false;
  // The list is searched by address because erase needs an iterator.
  const auto where = std::find_if(sources.begin(), sources.end(), [&](const SoundSource& s) { return &s == source; });
  if (where == sources.end()) return false;
  DestroySourceLocked(where);
  return true;
}

void SoundEngine::DestroySourceLocked(SourceList::iterator where) {
  backend->Stop(*where);
  backend->DestroySource(*where);
  // Unregistering reads the id from the record, so it has to come before the erase that frees it.
  SoundRegistry::Remove(&*where);
  if (&*where == defaultSource) defaultSource = nullptr;
  sources.erase(where);
}

void SoundEngine::DestroyEverySource() {
  while (!sources.empty()) DestroySourceLocked(sources.begin());
}

// The buffers go once no source plays them: at once for a silent engine,
// which has neither a thread to lock out nor a source.
void SoundEngine::DestroyAllSourcesAndBuffers() {
  const PAL::MutexLock locked(engineMutex);
  if (locked) DestroyEverySource();
  // If the lock failed while sources remain, the buffers stay, since those sources may still point
  // at them.
  if (sources.empty()) ReleaseAllBuffers();
}

bool SoundEngine::RunLocked(SoundSourceHandle handle, bool (SoundBackend::*operation)(SoundSource&)) {
  SoundSource* source = Resolve(handle);
  if (!source) return false;
  const PAL::MutexLock locked(engineMutex);
  // The call through the member pointer is still virtual, so the same code reaches the open device
  // or the null back end.
  return locked && (backend->*operation)(*source);
}

bool SoundEngine::Play(SoundSourceHandle handle) { return RunLocked(handle, &SoundBackend::Play); }
bool SoundEngine::Stop(SoundSourceHandle handle) { return RunLocked(handle, &SoundBackend::Stop); }
bool SoundEngine::Rewind(SoundSourceHandle handle) { return RunLocked(handle, &SoundBackend::Rewind); }

bool SoundEngine::Pause(SoundSourceHandle handle) {
  SoundSource* source = Resolve(handle);
  return source && backend->Pause(*source);
}

bool SoundEngine::IsPlaying(SoundSourceHandle handle) {
  SoundSource* source = Resolve(handle);
  return source && backend->IsPlaying(*source);
}

bool SoundEngine::GetPlayingFlag(SoundSourceHandle handle) const {
  const SoundSource* source = Resolve(handle);
  // Reads the flag kept in the record, without asking the back end as IsPlaying does.
  return source && source->GetPlayingFlag();
}
