#include "Vantrel_NetworkFile.h"

#include <cstring>
#include <vector>

#include "Vantrel_GameObject.h"

namespace Vantrel {

Core::File& NetworkFile::WriteString(Core::File& file, const Core::String& text) {
  file.WriteValue(static_cast<std::uint32_t>(text.size()));
  file.Write(text.data(), static_cast<int>(text.size()));
  return file;
}

Core::File& ReadString(Core::File& file, Core::String& text) {
  std::uint32_t length = 0;
  file.ReadValue(length);
  if (file.HasFailed() || length == 0) return file;
  if (length > file.GetRemaining()) {
    file.MarkFailed();
    return file;
  }
  std::vector<char> bytes(length);
  file.Read(bytes.data(), static_cast<int>(length));
  text = Core::String(bytes.data(), strnlen(bytes.data(), length));
  return file;
}

void NetworkFile::WriteObject(GameObject* object) {
  WriteValue<std::uint8_t>(object ? 1 : 0);
  if (!object) return;
  WriteString(*this, object->GetClassName());
  object->NetworkSave(*this);
}

Core::Object* NetworkFile::ReadObject() {
  std::uint8_t present = 0;
  ReadValue(present);
  if (HasFailed() || present == 0) return nullptr;
  Core::String className;
  ReadString(*this, className);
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
