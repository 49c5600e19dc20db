/*
 * Writes and reads strings and whole game objects in network payloads. An object goes out as a
 * presence byte, its class name and its own network state; reading makes an object of the named
 * class and lets it load the rest from the same position. A record that cannot be used marks the
 * file failed. Cuts of overlong strings go through one flag, so a session reports the first of
 * them.
 */
#include "Vantrel_NetworkFile.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "Core_Bounds.h"
#include "Vantrel_GameObject.h"
#include "Vantrel_Report.h"

namespace Vantrel {

Core::File& NetworkFile::WriteString(Core::File& file, const Core::String& text) {
  file.WriteValue(static_cast<std::uint32_t>(text.size()));
  file.Write(text.data(), static_cast<int>(text.size()));
  return file;
}

Core::File& ReadString(Core::File& file, Core::String& text, std::size_t bound, const char* what) {
  std::uint32_t length = 0;
  file.ReadValue(length);
  if (file.HasFailed() || length == 0) return file;
  // Checked before the buffer is made, so a false length cannot ask for gigabytes.
  if (length > file.GetRemaining()) {
    file.MarkFailed();
    return file;
  }
  std::vector<char> bytes(length);
  file.Read(bytes.data(), static_cast<int>(length));
  // The file has moved past all `length` bytes by now, whatever is kept: 10 bytes with a zero at
  // index 2 give a text of 2.
  const std::size_t kept = strnlen(bytes.data(), length);
  if (kept > bound) ReportPeerCut(what, kept, bound);
  text = Core::String(bytes.data(), std::min(kept, bound));
  return file;
}

namespace {

std::atomic<bool> peerCutSaid{false};

}  // namespace

void ReportPeerCut(const char* what, std::size_t length, std::size_t bound) {
  // The exchange sets the flag and reads it in one step, so two threads cutting at once give one
  // line.
  if (peerCutSaid.exchange(true)) return;
  Report(Core::String("Network game: a peer's ") + what + " of " + Core::ToString(static_cast<int>(length)) +
         " bytes is cut to its bound of " + Core::ToString(static_cast<int>(bound)) +
         "; later cuts in this session are not reported");
}

void ResetPeerCuts() { peerCutSaid.store(false); }

void NetworkFile::WriteObject(GameObject* object) {
  WriteValue<std::uint8_t>(object ? 1 : 0);
  if (!object) return;
  WriteString(*this, object->GetClassName());
  object->NetworkSave(*this);
}

Core::Object* NetworkFile::ReadObject() {
  std::uint8_t present = 0;
  ReadValue(present);
  // Null alone is no error: a caller tells an absent object from a bad record by HasFailed.
  if (HasFailed() || present == 0) return nullptr;
  Core::String className;
  ReadString(*this, className, Core::MaxNameLength, "class name");
  Core::Object* made = HasFailed() ? nullptr : Core::CreateObjectByName(className.c_str());
  auto* object = dynamic_cast<GameObject*>(made);
  if (!object) {
    // Nothing behind an unusable record can be found: the rest is lost.
    if (made) {
      made->AddReference();
      made->Release();
    }
    MarkFailed();
    return nullptr;
  }
  object->NetworkLoad(*this);
  return object;
}

}  // namespace Vantrel
