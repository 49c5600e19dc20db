#include <atomic>

#include "Sound_Backend.h"
#include "Sound_Buffer.h"

namespace {

// Silence: nothing reaches a device, and a buffer keeps what its file's header
// says (name, format, duration), so a game saved without sound loses none of
// its sounds.
class NullSoundBackend final : public SoundBackend {
 public:
  constexpr NullSoundBackend() = default;

  bool ReadSpeedOfSound(float&) override { return false; }
  Core::String GetVendor() const override { return Core::String(); }
  Core::String GetVersion() const override { return Core::String(); }
  Core::String GetRenderer() const override { return Core::String(); }

  bool SetListenerPosition(const Math::Vector3&) override { return false; }
  bool SetListenerGain(float) override { return false; }
  bool SetDistanceModel(int) override { return false; }

  // No implementation to ask: the headers' values tell which files could play.
  std::int32_t LookUpFormat(const char*, std::int32_t headerValue) const override { return headerValue; }

  bool LoadStatic(SoundBuffer& buffer, const Core::String& fileName, float) override {
    if (buffer.Open(fileName) != SoundCode::Ok) return false;
    buffer.Close();
    return true;
  }
  bool PrepareStream(SoundBuffer& buffer, std::uint32_t, std::uint32_t) override {
    buffer.Close();
    return true;
  }

  bool CreateSource(SoundSource&, bool, bool) override { return false; }
  bool AttachBuffer(SoundSource&, SoundBuffer*) override { return false; }
  void DestroySource(SoundSource&) override {}
  bool Play(SoundSource&) override { return false; }
  bool Stop(SoundSource&) override { return false; }
  bool Rewind(SoundSource&) override { return false; }
  bool Pause(SoundSource&) override { return false; }
  bool IsPlaying(SoundSource&) override { return false; }
  void Update(SoundSource&) override {}
};

// Both are set before any dynamic initialiser runs and outlive every engine
// made by one.
NullSoundBackend nullBackend;
std::atomic<const SoundBackend*> currentBackend{&nullBackend};

}  // namespace

SoundBackend& GetNullSoundBackend() { return nullBackend; }

const SoundBackend& GetCurrentSoundBackend() { return *currentBackend.load(); }

void SetCurrentSoundBackend(const SoundBackend* backend) { currentBackend.store(backend ? backend : &nullBackend); }
