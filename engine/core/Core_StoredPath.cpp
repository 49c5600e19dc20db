#include "Core_StoredPath.h"

#include <string>

#include "OS_Path.h"

namespace Core {

bool IsStoredFileName(const String& name) {
  const std::string text = name.ToStdString();
  return text.find_first_of("/\\") == std::string::npos && text.find("..") == std::string::npos;
}

String StoredFileName(const String& name) {
  const std::string text = name.ToStdString();
  const std::size_t cut = text.find_last_of("/\\");
  const std::string last = cut == std::string::npos ? text : text.substr(cut + 1);
  return last == "." || last == ".." ? String() : String(last);
}

bool IsStoredResourcePath(const String& path) {
  const std::string resources = OS::ResolvePath(OS::ExecutableFolder() + "/Resources");
  const std::string resolved = OS::ResolvePath(path.ToStdString());
  if (resources.empty() || resolved.size() <= resources.size() + 1) return false;
  return resolved.compare(0, resources.size(), resources) == 0 && resolved[resources.size()] == '/';
}

String ConfineToResources(const String& path) { return IsStoredResourcePath(path) ? path : String(); }

}  // namespace Core
