#include "Sound_Engine.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "OS_Audio.h"
#include "Sound_ALState.h"
#include "Sound_Buffer.h"
#include "Sound_OggDecoder.h"
#include "Sound_Source.h"

namespace {

// Buffer ids for the whole process, never reused (see Sound_Handles.h).
std::atomic<std::int32_t> nextBufferId{1};

constexpr ALenum DistanceModels[] = {AL_NONE,
                                     AL_INVERSE_DISTANCE,
                                     AL_INVERSE_DISTANCE_CLAMPED,
                                     AL_LINEAR_DISTANCE,
                                     AL_LINEAR_DISTANCE_CLAMPED,
                                     AL_EXPONENT_DISTANCE,
                                     AL_EXPONENT_DISTANCE_CLAMPED};
constexpr int DistanceModelCount = static_cast<int>(sizeof(DistanceModels) / sizeof(DistanceModels[0]));

void ClearError() { alGetError(); }
bool NoError() { return alGetError() == AL_NO_ERROR; }

ALCdevice* AsDevice(void* device) { return static_cast<ALCdevice*>(device); }
ALCcontext* AsContext(void* context) { return static_cast<ALCcontext*>(context); }

Core::String ALString(ALenum name) {
  const ALchar* text = alGetString(name);
  return text ? Core::String(text) : Core::String();
}

// Neither playing nor paused, or its state cannot be read.
bool HasEnded(ALuint source) {
  ClearError();
  ALint state = 0;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  if (!NoError()) return true;
  return state != AL_PLAYING && state != AL_PAUSED;
}

ALint SourceInt(ALuint source, ALenum what) {
  ALint value = 0;
  alGetSourcei(source, what, &value);
  return value;
}

void Upload(const SoundBuffer& buffer, ALuint name, int bytes) {
  alBufferData(name, buffer.GetALFormat(), buffer.GetFormat().data,
               static_cast<ALsizei>(buffer.WholeFrames(static_cast<std::uint32_t>(bytes))),
               static_cast<ALsizei>(buffer.GetFormat().sampleRate));
}

}  // namespace

SoundEngine::SoundEngine() {
  LoadVorbisFunctions();
  // The headless back end has no device: it asks OpenAL nothing at all.
  if (!OS::AudioDeviceAvailable()) return;
  const ALCchar* names = alcGetString(nullptr, ALC_DEVICE_SPECIFIER);
  const ALCchar* defaultName = alcGetString(nullptr, ALC_DEFAULT_DEVICE_SPECIFIER);
  for (const ALCchar* name = names; name && *name; name += std::strlen(name) + 1) {
    if (defaultName && std::strcmp(name, defaultName) == 0) defaultDeviceIndex = static_cast<int>(deviceNames.size());
    deviceNames.emplace_back(name);
  }
}

SoundEngine::~SoundEngine() {
  Shutdown();
  // A silent engine still holds the buffers its factory made.
  DestroyAllLocked();
  UnloadVorbisFunctions();
}

// ---------------------------------------------------------------- lifetime

bool SoundEngine::Init(int deviceIndex, int updateMs) {
  if (initialized) return false;
  if (!OS::AudioDeviceAvailable()) return false;
  updateInterval = updateMs;
  engineMutex = threads.CreateMutex(0);
  stopMutex = threads.CreateMutex(0);
  stopCondition = threads.CreateCondition();
  if (!engineMutex || !stopMutex || !stopCondition) {
    DestroySyncObjects();
    return false;
  }
  threadLeft = false;
  thread = threads.CreateThread(nullptr, &SoundEngine::UpdateThread, this, PAL::ThreadManager::GetPriorityLevels().normal,
                                true);
  if (!thread || !OpenDevice(deviceIndex) || !CreateDefaultSource()) {
    UndoInit();
    return false;
  }
  ClearError();
  ALfloat speed = 0.0f;
  alGetFloatv(AL_SPEED_OF_SOUND, &speed);
  if (!NoError() || !ApplyDistanceModel(distanceModel)) {
    UndoInit();
    return false;
  }
  speedOfSound = speed;
  vendor = ALString(AL_VENDOR);
  version = ALString(AL_VERSION);
  renderer = ALString(AL_RENDERER);
  initialized = true;
  return true;
}

bool SoundEngine::OpenDevice(int deviceIndex) {
  const ALCchar* name = nullptr;
  if (!deviceNames.empty()) {
    const bool listed = deviceIndex >= 0 && deviceIndex < static_cast<int>(deviceNames.size());
    name = deviceNames[static_cast<std::size_t>(listed ? deviceIndex : defaultDeviceIndex)].c_str();
  }
  // With no names listed, OpenAL's own default device.
  device = alcOpenDevice(name);
  if (!device) return false;
  context = alcCreateContext(AsDevice(device), nullptr);
  if (!context || alcMakeContextCurrent(AsContext(context)) != ALC_TRUE) {
    CloseDevice();
    return false;
  }
  SoundAL::SetContextCurrent(true);
  return true;
}

void SoundEngine::CloseDevice() {
  if (context) {
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(AsContext(context));
    context = nullptr;
  }
  SoundAL::SetContextCurrent(false);
  if (device) alcCloseDevice(AsDevice(device));
  device = nullptr;
}

bool SoundEngine::CreateDefaultSource() {
  const PAL::MutexLock locked(engineMutex);
  if (!locked) return false;
  sources.emplace_back();
  SoundSource& source = sources.back();
  if (!source.Create(true, false)) {
    sources.pop_back();
    return false;
  }
  source.SetOwner(this);
  SoundRegistry::Add(&source);
  defaultSource = &source;
  return true;
}

void SoundEngine::UndoInit() {
  StopThread();
  if (HasContext()) DestroyAllLocked();
  CloseDevice();
  DestroySyncObjects();
}

void SoundEngine::Shutdown() {
  if (!initialized) return;
  StopThread();
  // The thread is gone; sources and buffers go while the context is current.
  DestroyAllLocked();
  DestroySyncObjects();
  vendor.clear();
  version.clear();
  renderer.clear();
  speedOfSound = 0.0f;
  CloseDevice();
  initialized = false;
}

void SoundEngine::StopThread() {
  if (!thread) return;
  {
    // Held from before the stop request until the wait, and taken by the
    // thread before it signals, so the signal cannot be lost.
    const PAL::MutexLock locked(stopMutex);
    threads.StopThread(thread, false);
    while (locked && !threadLeft) {
      if (!PAL::ThreadManager::WaitCondition(stopCondition, stopMutex)) break;
    }
  }
  thread = nullptr;
}

void SoundEngine::DestroySyncObjects() {
  threads.DestroyMutex(engineMutex);
  threads.DestroyMutex(stopMutex);
  threads.DestroyCondition(stopCondition);
  engineMutex = nullptr;
  stopMutex = nullptr;
  stopCondition = nullptr;
}

// ---------------------------------------------------------------- sources

SoundSource* SoundEngine::Resolve(SoundSourceHandle handle) const {
  SoundSource* source = handle.Get();
  return source && source->GetOwner() == this ? source : nullptr;
}

SoundBuffer* SoundEngine::Resolve(SoundBufferHandle handle) const {
  SoundBuffer* buffer = handle.Get();
  return buffer && buffer->GetOwner() == this ? buffer : nullptr;
}

SoundSourceHandle SoundEngine::GetDefaultSource() const {
  return defaultSource ? SoundSourceHandle(defaultSource->GetId()) : SoundSourceHandle();
}

SoundSourceHandle SoundEngine::CreateSource(SoundBufferHandle bufferHandle, bool relative, bool looping) {
  SoundBuffer* buffer = Resolve(bufferHandle);
  if (!buffer || !HasContext()) return SoundSourceHandle();
  const PAL::MutexLock locked(engineMutex);
  if (!locked) return SoundSourceHandle();
  sources.emplace_back();
  SoundSource& source = sources.back();
  if (!source.Create(relative, looping)) {
    sources.pop_back();
    return SoundSourceHandle();
  }
  if (!source.AttachBuffer(buffer)) {
    source.Destroy();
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
  const auto where = std::find_if(sources.begin(), sources.end(), [&](const SoundSource& s) { return &s == source; });
  if (where == sources.end()) return false;
  DestroySourceLocked(where);
  return true;
}

void SoundEngine::DestroySourceLocked(SourceList::iterator where) {
  StopLocked(*where);
  where->Destroy();
  SoundRegistry::Remove(&*where);
  if (&*where == defaultSource) defaultSource = nullptr;
  sources.erase(where);
}

void SoundEngine::DestroyAllSourcesAndBuffers() {
  if (!HasContext()) {
    // Silent: no thread, no sources; the buffers still go.
    ReleaseAllBuffers();
    return;
  }
  const PAL::MutexLock locked(engineMutex);
  if (!locked) return;
  DestroyAllLocked();
}

void SoundEngine::DestroyAllLocked() {
  while (!sources.empty()) DestroySourceLocked(sources.begin());
  ReleaseAllBuffers();
}

bool SoundEngine::StopLocked(SoundSource& source) {
  ClearError();
  alSourceStop(source.GetALSource());
  if (!NoError()) return false;
  source.SetPlayingFlag(false);
  if (source.GetState() == SoundSource::Streamed) return source.Rewind();
  return true;
}

bool SoundEngine::Play(SoundSourceHandle handle) {
  SoundSource* source = Resolve(handle);
  if (!source) return false;
  const PAL::MutexLock locked(engineMutex);
  if (!locked) return false;
  ClearError();
  ALint state = 0;
  alGetSourcei(source->GetALSource(), AL_SOURCE_STATE, &state);
  if (NoError() && state == AL_PLAYING) return false;
  ClearError();
  alSourcePlay(source->GetALSource());
  if (!NoError()) return false;
  source->SetPlayingFlag(true);
  return true;
}

bool SoundEngine::Stop(SoundSourceHandle handle) {
  SoundSource* source = Resolve(handle);
  if (!source) return false;
  const PAL::MutexLock locked(engineMutex);
  if (!locked) return false;
  return StopLocked(*source);
}

bool SoundEngine::Rewind(SoundSourceHandle handle) {
  SoundSource* source = Resolve(handle);
  if (!source) return false;
  const PAL::MutexLock locked(engineMutex);
  if (!locked) return false;
  return source->Rewind();
}

bool SoundEngine::Pause(SoundSourceHandle handle) {
  SoundSource* source = Resolve(handle);
  if (!source) return false;
  ClearError();
  alSourcePause(source->GetALSource());
  return NoError();
}

bool SoundEngine::IsPlaying(SoundSourceHandle handle) {
  SoundSource* source = Resolve(handle);
  if (!source) return false;
  ClearError();
  ALint state = 0;
  alGetSourcei(source->GetALSource(), AL_SOURCE_STATE, &state);
  return NoError() && state == AL_PLAYING;
}

bool SoundEngine::GetPlayingFlag(SoundSourceHandle handle) const {
  const SoundSource* source = Resolve(handle);
  return source && source->GetPlayingFlag();
}

// ---------------------------------------------------------------- listener

bool SoundEngine::SetListenerPosition(const Math::Vector3& position) {
  if (!HasContext()) return false;
  ClearError();
  alListener3f(AL_POSITION, position.x, position.y, position.z);
  if (!NoError()) return false;
  listenerPosition = position;
  return true;
}

bool SoundEngine::SetListenerGain(float gain) {
  if (!HasContext()) return false;
  ClearError();
  alListenerf(AL_GAIN, gain);
  if (!NoError()) return false;
  listenerGain = gain;
  return true;
}

bool SoundEngine::SetDistanceModel(int index) {
  if (index < 0 || index >= DistanceModelCount) {
    distanceModel = index;
    return true;
  }
  return HasContext() && ApplyDistanceModel(index);
}

bool SoundEngine::ApplyDistanceModel(int index) {
  if (index >= 0 && index < DistanceModelCount) {
    ClearError();
    alDistanceModel(DistanceModels[index]);
    if (!NoError()) return false;
  }
  distanceModel = index;
  return true;
}

// ---------------------------------------------------------------- buffers

SoundBufferHandle SoundEngine::Adopt(SoundBuffer* buffer) {
  buffer->SetOwner(this, nextBufferId.fetch_add(1));
  buffers.push_back(buffer);
  SoundRegistry::Add(buffer);
  return SoundBufferHandle(buffer->GetId());
}

SoundBuffer* SoundEngine::OpenHeaderOnly(const Core::String& fileName) {
  auto* buffer = ENGINE_NEW SoundBuffer();
  if (buffer->Open(fileName) != SoundCode::Ok) {
    delete buffer;
    return nullptr;
  }
  buffer->Close();
  return buffer;
}

SoundBufferHandle SoundEngine::CreateBuffer(const Core::String& fileName, std::uint32_t limit) {
  SoundBuffer probe;
  if (probe.Open(fileName) != SoundCode::Ok) return SoundBufferHandle();
  probe.Close();
  if (probe.GetFormat().dataSize < limit) return CreateStaticBuffer(fileName, 0.0f);
  return CreateStreamBuffer(fileName, 0.5f, 2);
}

SoundBufferHandle SoundEngine::CreateStaticBuffer(const Core::String& fileName, float split) {
  // A negative split is clamped before the layout is chosen: it is split 0.
  split = std::clamp(split, 0.0f, 1.0f);
  SoundBuffer* buffer = nullptr;
  if (!HasContext()) {
    buffer = OpenHeaderOnly(fileName);
    if (!buffer) return SoundBufferHandle();
  } else {
    buffer = ENGINE_NEW SoundBuffer();
    if (buffer->LoadWhole(fileName) != SoundCode::Ok) {
      delete buffer;
      return SoundBufferHandle();
    }
    const SoundFormat& format = buffer->GetFormat();
    const int count = split == 0.0f ? 1 : 2;
    auto* names = ENGINE_NEW std::uint32_t[count];
    ClearError();
    alGenBuffers(count, names);
    if (!NoError()) {
      delete[] names;
      delete buffer;
      return SoundBufferHandle();
    }
    buffer->AdoptBufferNames(names, count);
    const auto rate = static_cast<ALsizei>(format.sampleRate);
    if (count == 1) {
      alBufferData(names[0], buffer->GetALFormat(), format.data,
                   static_cast<ALsizei>(buffer->WholeFrames(format.dataSize)), rate);
    } else {
      auto cut = static_cast<std::uint32_t>(static_cast<double>(split) * static_cast<double>(format.dataSize));
      cut -= cut % format.blockAlignment;
      alBufferData(names[0], buffer->GetALFormat(), format.data, static_cast<ALsizei>(cut), rate);
      alBufferData(names[1], buffer->GetALFormat(), format.data + cut,
                   static_cast<ALsizei>(buffer->WholeFrames(format.dataSize - cut)), rate);
    }
    if (!NoError()) {
      delete buffer;
      return SoundBufferHandle();
    }
    // The data lives in OpenAL now.
    buffer->FreeData();
  }
  buffer->SetSplit(split);
  const SoundBufferHandle handle = Adopt(buffer);
  cache.push_back({fileName, split, buffer});
  return handle;
}

namespace {

// Bytes of one streamed piece of `seconds`, whole frames; 0 when there is no
// such piece. The chunk memory is allocated before any data backs it: a
// header that claims an absurd rate gets no stream, nor does one whose piece
// rounds to nothing.
std::uint32_t StreamChunkSize(const SoundFormat& format, float seconds) {
  const double wanted = static_cast<double>(seconds) * static_cast<double>(format.averageBytesPerSecond);
  if (!(wanted > 0.0) || wanted > static_cast<double>(SoundBuffer::MaxChunkSize)) return 0;
  const auto size = static_cast<std::uint32_t>(wanted);
  return format.blockAlignment != 0 ? size - size % format.blockAlignment : 0;
}

}  // namespace

SoundBufferHandle SoundEngine::CreateStreamBuffer(const Core::String& fileName, float seconds, std::uint32_t count) {
  auto* buffer = ENGINE_NEW SoundBuffer();
  const std::uint32_t size =
      buffer->Open(fileName) == SoundCode::Ok ? StreamChunkSize(buffer->GetFormat(), seconds) : 0;
  if (size == 0) {
    delete buffer;
    return SoundBufferHandle();
  }
  if (!HasContext()) {
    // Silent: the header is all a stream keeps.
    buffer->Close();
    return Adopt(buffer);
  }
  count = std::max<std::uint32_t>(count, 2);
  auto* names = ENGINE_NEW std::uint32_t[count];
  ClearError();
  alGenBuffers(static_cast<ALsizei>(count), names);
  if (!NoError()) {
    delete[] names;
    delete buffer;
    return SoundBufferHandle();
  }
  buffer->AdoptBufferNames(names, static_cast<int>(count));
  buffer->AllocateChunk(size);
  for (std::uint32_t i = 0; i < count; ++i) {
    int bytes = 0;
    buffer->ReadChunk(bytes);
    ClearError();
    Upload(*buffer, names[i], bytes);
    if (!NoError()) {
      delete buffer;
      return SoundBufferHandle();
    }
  }
  // Streams are never cached: their file position and AL buffers belong to
  // the one source that plays them.
  return Adopt(buffer);
}

SoundBufferHandle SoundEngine::FindCachedBuffer(const Core::String& fileName, float split) const {
  for (const CacheEntry& entry : cache) {
    if (entry.fileName == fileName && entry.split == split) return SoundBufferHandle(entry.buffer->GetId());
  }
  return SoundBufferHandle();
}

void SoundEngine::ReleaseAllBuffers() {
  for (SoundBuffer* buffer : buffers) {
    SoundRegistry::Remove(buffer);
    delete buffer;
  }
  buffers.clear();
  cache.clear();
}

// ---------------------------------------------------------------- update thread

void SoundEngine::UpdateThread(PAL::Thread* thread) {
  auto* engine = static_cast<SoundEngine*>(thread->GetUserData());
  const int interval = engine->updateInterval;
  while (thread->IsRunning()) {
    {
      const PAL::MutexLock locked(engine->engineMutex);
      if (locked) engine->Pass();
    }
    PAL::ThreadManager::Sleep(interval, thread);
  }
  const PAL::MutexLock locked(engine->stopMutex);
  engine->threadLeft = true;
  PAL::ThreadManager::SignalCondition(engine->stopCondition, false);
}

void SoundEngine::UpdateSources() {
  if (!HasContext()) return;
  const PAL::MutexLock locked(engineMutex);
  if (locked) Pass();
}

void SoundEngine::Pass() {
  passCount.fetch_add(1);
  for (SoundSource& source : sources) {
    switch (source.GetState()) {
      case SoundSource::Static:
        PassStatic(source);
        break;
      case SoundSource::IntroLoop:
        PassIntroLoop(source);
        break;
      case SoundSource::Streamed:
        PassStreamed(source);
        break;
      default:
        break;
    }
  }
}

void SoundEngine::PassStatic(SoundSource& source) {
  if (!source.GetPlayingFlag() || !HasEnded(source.GetALSource())) return;
  ClearError();
  alSourceStop(source.GetALSource());
  if (NoError()) source.SetPlayingFlag(false);
}

// A looping intro+loop sound drops its intro once played and lets OpenAL loop
// the loop part. A non-looping one is left alone and keeps its playing flag.
void SoundEngine::PassIntroLoop(SoundSource& source) {
  if (!source.GetPlayingFlag() || !source.GetLooping()) return;
  const ALuint al = source.GetALSource();
  const ALint processed = SourceInt(al, AL_BUFFERS_PROCESSED);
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

void SoundEngine::PassStreamed(SoundSource& source) {
  if (!source.GetPlayingFlag()) return;
  SoundBuffer& buffer = *source.GetBuffer();
  const ALuint al = source.GetALSource();
  // Refill: a failed upload or queue goes unnoticed here.
  for (ALint processed = SourceInt(al, AL_BUFFERS_PROCESSED); processed > 0; --processed) {
    ALuint name = 0;
    alSourceUnqueueBuffers(al, 1, &name);
    int bytes = 0;
    buffer.ReadChunk(bytes);
    if (bytes == 0 && source.GetLooping()) {
      buffer.SeekToStart();
      buffer.ReadChunk(bytes);
    }
    if (bytes <= 0) continue;
    Upload(buffer, name, bytes);
    alSourceQueueBuffers(al, 1, &name);
  }
  if (!HasEnded(al)) return;
  if (SourceInt(al, AL_BUFFERS_QUEUED) > 0) {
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
      Upload(buffer, name, bytes);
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
