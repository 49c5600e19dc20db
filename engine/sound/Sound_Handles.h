#pragma once

#include <cstdint>

#include "Core_String.h"
#include "Math_Vector3.h"

class SoundBuffer;
class SoundSource;
class SoundEngine;

// What callers hold of the sound engine's buffers and sources: a
// process-wide id, never reused, looked up among the records that live. A
// handle kept past DestroySource, DestroyAllSourcesAndBuffers or the engine
// itself answers as null everywhere and touches no freed record. Main thread
// only.

class SoundBufferHandle {
 public:
  SoundBufferHandle() = default;

  // The record, or null when it is gone (or the handle never had one).
  SoundBuffer* Get() const;
  explicit operator bool() const { return Get() != nullptr; }
  std::int32_t GetId() const { return id; }
  bool operator==(const SoundBufferHandle& other) const { return id == other.id; }
  bool operator!=(const SoundBufferHandle& other) const { return id != other.id; }

  // Empty and 0 for a null handle.
  Core::String GetFileName() const;
  double GetDuration() const;

 private:
  friend class SoundEngine;
  friend class SoundSourceHandle;
  explicit SoundBufferHandle(std::int32_t id) : id(id) {}
  std::int32_t id = 0;
};

class SoundSourceHandle {
 public:
  SoundSourceHandle() = default;

  SoundSource* Get() const;
  explicit operator bool() const { return Get() != nullptr; }
  std::int32_t GetId() const { return id; }
  bool operator==(const SoundSourceHandle& other) const { return id == other.id; }
  bool operator!=(const SoundSourceHandle& other) const { return id != other.id; }

  // The source properties; a null handle answers false or 0.
  bool SetPosition(const Math::Vector3& position) const;
  bool SetGain(float gain) const;
  float GetGain() const;
  bool SetPitch(float pitch) const;
  float GetPitch() const;
  bool SetReferenceDistance(float distance) const;
  bool SetLooping(bool looping) const;
  bool GetLooping() const;
  SoundBufferHandle GetBuffer() const;

 private:
  friend class SoundEngine;
  explicit SoundSourceHandle(std::int32_t id) : id(id) {}
  std::int32_t id = 0;
};

// The engine's side of the lookup: records enter when an engine takes them
// and leave before they are freed.
namespace SoundRegistry {

void Add(SoundBuffer* buffer);
void Remove(const SoundBuffer* buffer);
SoundBuffer* FindBuffer(std::int32_t id);
void Add(SoundSource* source);
void Remove(const SoundSource* source);
SoundSource* FindSource(std::int32_t id);

}  // namespace SoundRegistry
