#include <algorithm>
#include <atomic>

#include "Core_Report.h"
#include "Sound_Backend.h"
#include "Sound_Buffer.h"
#include "Sound_Engine.h"

// The buffer factory and its cache. The back end decides how much of a file
// a buffer takes in: all of it, in OpenAL, for a device; the header alone for
// the null back end.

namespace {

// Buffer ids for the whole process, never reused (see Sound_Handles.h).
std::atomic<std::int32_t> nextBufferId{1};

constexpr Core::FileKind SoundKind{"Sound", "not a sound"};

void ReportFault(const SoundBuffer& buffer, const Core::String& fileName) {
  Core::ReportFileFault(SoundKind, fileName, buffer.GetFault());
}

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

SoundBufferHandle SoundEngine::Adopt(SoundBuffer* buffer) {
  buffer->SetOwner(this, nextBufferId.fetch_add(1));
  buffers.push_back(buffer);
  SoundRegistry::Add(buffer);
  return SoundBufferHandle(buffer->GetId());
}

SoundBufferHandle SoundEngine::CreateBuffer(const Core::String& fileName, std::uint32_t limit) {
  SoundBuffer probe;
  const int opened = probe.Open(fileName);
  ReportFault(probe, fileName);
  if (opened != SoundCode::Ok) return SoundBufferHandle();
  probe.Close();
  if (probe.GetFormat().dataSize < limit) return CreateStaticBuffer(fileName, 0.0f);
  return CreateStreamBuffer(fileName, 0.5f, 2);
}

SoundBufferHandle SoundEngine::CreateStaticBuffer(const Core::String& fileName, float split) {
  // A negative split is clamped before the layout is chosen: it is split 0.
  split = std::clamp(split, 0.0f, 1.0f);
  auto* buffer = ENGINE_NEW SoundBuffer();
  const bool loaded = backend->LoadStatic(*buffer, fileName, split);
  ReportFault(*buffer, fileName);
  if (!loaded) {
    delete buffer;
    return SoundBufferHandle();
  }
  buffer->SetSplit(split);
  const SoundBufferHandle handle = Adopt(buffer);
  cache.push_back({fileName, split, buffer});
  return handle;
}

SoundBufferHandle SoundEngine::CreateStreamBuffer(const Core::String& fileName, float seconds, std::uint32_t count) {
  auto* buffer = ENGINE_NEW SoundBuffer();
  const std::uint32_t size =
      buffer->Open(fileName) == SoundCode::Ok ? StreamChunkSize(buffer->GetFormat(), seconds) : 0;
  ReportFault(*buffer, fileName);
  if (size == 0 || !backend->PrepareStream(*buffer, size, std::max<std::uint32_t>(count, 2))) {
    delete buffer;
    return SoundBufferHandle();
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
