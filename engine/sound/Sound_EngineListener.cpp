#include "Sound_Backend.h"
#include "Sound_Engine.h"

// The listener and the global settings. A value is kept only once it has
// reached the device.

bool SoundEngine::SetListenerPosition(const Math::Vector3& position) {
  if (!backend->SetListenerPosition(position)) return false;
  listenerPosition = position;
  return true;
}

bool SoundEngine::SetListenerGain(float gain) {
  if (!backend->SetListenerGain(gain)) return false;
  listenerGain = gain;
  return true;
}

// An index outside the models is only stored.
bool SoundEngine::SetDistanceModel(int index) {
  const bool model = index >= 0 && index < SoundBackend::DistanceModelCount;
  if (model && !backend->SetDistanceModel(index)) return false;
  distanceModel = index;
  return true;
}
