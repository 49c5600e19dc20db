#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "Core_Allocator.h"
#include "Core_Base.h"
#include "Core_String.h"
#include "Math_Vector3.h"
#include "PAL_ThreadManager.h"
#include "Sound_Handles.h"

class SoundBackend;
class SoundBuffer;
class SoundSource;

// The audio device and context, the listener, every source and every sound,
// and the update thread that feeds streams, switches intro+loop sounds to
// their loop and notices when sounds end. One engine per game.
//
// Its jobs live in files of their own: the device and lifetime
// (Sound_Engine.cpp), the sources (Sound_EngineSources.cpp), the listener
// (Sound_EngineListener.cpp), the buffer factory and cache
// (Sound_BufferFactory.cpp) and the update thread (Sound_UpdateThread.cpp).
// Each goes through the back end the engine holds (Sound_Backend.h).
//
// Without a device (the headless back end, a machine without sound, a failed
// or missing Init) that back end is the null one and the engine is silent:
// every call is accepted and answers false, null or 0 without calling OpenAL,
// and the buffer factory still reads each file's header, so buffers keep
// their file name, format and duration.
//
// Locks: the update thread holds the engine mutex for a whole pass over the
// source list; CreateSource, DestroySource, DestroyAllSourcesAndBuffers, Play,
// Stop, Rewind and UpdateSources take it too. Everything else runs on the main
// thread without it. The thread keeps real time, never the headless manual clock.
class SoundEngine : public Core::Base {
 public:
  // The limit sound objects and the jukebox give CreateBuffer: 256 KB of PCM.
  static constexpr std::uint32_t StaticLimit = 262144;

  SoundEngine();
  ~SoundEngine();
  SoundEngine(const SoundEngine&) = delete;
  SoundEngine& operator=(const SoundEngine&) = delete;

  // Opens the device (an index past the list, or -1, picks the default) and
  // starts the update thread, waking every `updateMs` milliseconds.
  bool Init(int deviceIndex, int updateMs);
  // Stops the thread, destroys every source and buffer while the context is
  // current, then closes context and device. Returns once the thread has left
  // its loop.
  void Shutdown();
  bool IsInitialized() const { return initialized; }

  // Sources (locked). A null or stale handle answers null or false.
  SoundSourceHandle CreateSource(SoundBufferHandle buffer, bool relative, bool looping);
  bool DestroySource(SoundSourceHandle source);
  // Every source, the default one too, then every buffer: each handle handed
  // out before answers null from then on.
  void DestroyAllSourcesAndBuffers();
  bool Play(SoundSourceHandle source);
  bool Stop(SoundSourceHandle source);
  bool Rewind(SoundSourceHandle source);

  // Not locked.
  bool Pause(SoundSourceHandle source);
  // Paused counts as not playing.
  bool IsPlaying(SoundSourceHandle source);
  // Set by a successful play, cleared by Stop and by the update thread when
  // the sound has ended.
  bool GetPlayingFlag(SoundSourceHandle source) const;

  // The listener and the master volume (listener gain).
  bool SetListenerPosition(const Math::Vector3& position);
  const Math::Vector3& GetListenerPosition() const { return listenerPosition; }
  bool SetListenerGain(float gain);
  float GetListenerGain() const { return listenerGain; }
  // 0 none, 1 to 6 the inverse, linear and exponent models (plain and
  // clamped); any other index is only stored.
  bool SetDistanceModel(int index);
  int GetDistanceModel() const { return distanceModel; }

  // The buffer factory (main thread). CreateBuffer loads sounds of fewer than
  // `limit` bytes of PCM whole and streams the rest through two 0.5 s buffers.
  // A file that gives no buffer, or one that plays only in part, is named
  // once on the engine's report path with what is wrong with it.
  SoundBufferHandle CreateBuffer(const Core::String& fileName, std::uint32_t limit);
  // split 0: one buffer; otherwise an intro [0, split) and a loop [split, 1]
  // of the data, split clamped to [0, 1] (a negative one acts as 0).
  SoundBufferHandle CreateStaticBuffer(const Core::String& fileName, float split);
  SoundBufferHandle CreateStreamBuffer(const Core::String& fileName, float seconds, std::uint32_t count);
  // Static buffers made before with exactly this name and split; only callers
  // that want sharing ask.
  SoundBufferHandle FindCachedBuffer(const Core::String& fileName, float split) const;

  // One pass over the source list, as the update thread makes every
  // interval (locked).
  void UpdateSources();

  // What Init found and chose.
  const std::vector<Core::String, Core::Allocator<Core::String>>& GetDeviceNames() const { return deviceNames; }
  int GetDefaultDeviceIndex() const { return defaultDeviceIndex; }
  const Core::String& GetVendor() const { return vendor; }
  const Core::String& GetVersion() const { return version; }
  const Core::String& GetRenderer() const { return renderer; }
  float GetSpeedOfSound() const { return speedOfSound; }
  int GetUpdateInterval() const { return updateInterval; }
  SoundSourceHandle GetDefaultSource() const;
  std::size_t GetSourceCount() const { return sources.size(); }
  std::size_t GetBufferCount() const { return buffers.size(); }
  // Passes made over the source list so far, by the thread and UpdateSources.
  std::uint64_t GetPassCount() const { return passCount.load(); }

  // The records behind handles, when this engine owns them.
  SoundSource* Resolve(SoundSourceHandle source) const;
  SoundBuffer* Resolve(SoundBufferHandle buffer) const;

 private:
  struct CacheEntry {
    Core::String fileName;
    float split;
    SoundBuffer* buffer;
  };
  using SourceList = std::list<SoundSource, Core::Allocator<SoundSource>>;

  static void UpdateThread(PAL::Thread* thread);
  void Pass();
  void StopThread();

  // The back-end choice.
  bool OpenDevice(int deviceIndex);
  void CloseDevice();
  void DestroySyncObjects();
  void UndoInit();

  bool CreateDefaultSource();
  // The back end's operation on the source, under the engine mutex.
  bool RunLocked(SoundSourceHandle source, bool (SoundBackend::*operation)(SoundSource&));
  void DestroySourceLocked(SourceList::iterator where);
  // Callers hold the engine mutex, or the update thread is gone.
  void DestroyEverySource();
  void ReleaseAllBuffers();
  SoundBufferHandle Adopt(SoundBuffer* buffer);

  bool initialized = false;
  PAL::ThreadManager threads;
  PAL::Thread* thread = nullptr;
  PAL::Mutex* engineMutex = nullptr;
  PAL::Mutex* stopMutex = nullptr;
  PAL::Condition* stopCondition = nullptr;
  bool threadLeft = false;  // under the stop mutex
  std::vector<Core::String, Core::Allocator<Core::String>> deviceNames;
  int defaultDeviceIndex = 0;
  // The open device's back end, while Init holds one.
  std::unique_ptr<SoundBackend> device;
  // What every job calls: the open device, else the null back end.
  SoundBackend* backend;
  Core::String vendor;
  Core::String version;
  Core::String renderer;
  std::vector<SoundBuffer*, Core::Allocator<SoundBuffer*>> buffers;
  std::vector<CacheEntry, Core::Allocator<CacheEntry>> cache;
  Math::Vector3 listenerPosition;
  float listenerGain = 1.0f;
  float speedOfSound = 0.0f;
  int distanceModel = 2;
  SoundSource* defaultSource = nullptr;
  SourceList sources;
  int updateInterval = 1;
  std::atomic<std::uint64_t> passCount{0};
};
