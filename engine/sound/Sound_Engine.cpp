#include "Sound_Engine.h"

#include "OS_Audio.h"
#include "Sound_Backend.h"
#include "Sound_Buffer.h"
#include "Sound_OggDecoder.h"
#include "Sound_Source.h"

// The device and the engine's lifetime. Which back end the engine holds is
// decided here and nowhere else: OpenAL's device where the OS layer offers
// devices and one opens, the null back end otherwise.

SoundEngine::SoundEngine() : backend(&GetNullSoundBackend()) {
  LoadVorbisFunctions();
  // The headless back end has no device: it asks OpenAL nothing at all.
  if (OS::AudioDeviceAvailable()) ListOpenALDevices(deviceNames, defaultDeviceIndex);
}

SoundEngine::~SoundEngine() {
  Shutdown();
  // A silent engine still holds the buffers its factory made.
  DestroyEverySource();
  ReleaseAllBuffers();
  UnloadVorbisFunctions();
}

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
  float speed = 0.0f;
  if (!thread || !OpenDevice(deviceIndex) || !CreateDefaultSource() || !backend->ReadSpeedOfSound(speed) ||
      !SetDistanceModel(distanceModel)) {
    UndoInit();
    return false;
  }
  speedOfSound = speed;
  vendor = backend->GetVendor();
  version = backend->GetVersion();
  renderer = backend->GetRenderer();
  initialized = true;
  return true;
}

bool SoundEngine::OpenDevice(int deviceIndex) {
  const char* name = nullptr;
  if (!deviceNames.empty()) {
    const bool listed = deviceIndex >= 0 && deviceIndex < static_cast<int>(deviceNames.size());
    name = deviceNames[static_cast<std::size_t>(listed ? deviceIndex : defaultDeviceIndex)].c_str();
  }
  // With no names listed, OpenAL's own default device.
  device = OpenOpenALDevice(name);
  if (!device) return false;
  backend = device.get();
  return true;
}

void SoundEngine::CloseDevice() {
  backend = &GetNullSoundBackend();
  device.reset();
}

// Init made no buffer: only what it made goes, and the engine is silent again.
void SoundEngine::UndoInit() {
  StopThread();
  DestroyEverySource();
  CloseDevice();
  DestroySyncObjects();
}

void SoundEngine::Shutdown() {
  if (!initialized) return;
  StopThread();
  // The thread is gone; sources and buffers go while the context is current.
  DestroyEverySource();
  ReleaseAllBuffers();
  DestroySyncObjects();
  vendor.clear();
  version.clear();
  renderer.clear();
  speedOfSound = 0.0f;
  CloseDevice();
  initialized = false;
}

void SoundEngine::DestroySyncObjects() {
  threads.DestroyMutex(engineMutex);
  threads.DestroyMutex(stopMutex);
  threads.DestroyCondition(stopCondition);
  engineMutex = nullptr;
  stopMutex = nullptr;
  stopCondition = nullptr;
}
