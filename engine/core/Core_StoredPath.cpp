#include "Core_StoredPath.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "OS_Path.h"

namespace Core {
namespace {

constexpr const char* ResourceFolder = "\\Resources\\";

std::string Backslashed(std::string text) {
  std::replace(text.begin(), text.end(), '/', '\\');
  return text;
}

bool IsDrive(const std::string& component) {
  return component.size() >= 2 && std::isalpha(static_cast<unsigned char>(component[0])) && component[1] == ':';
}

}  // namespace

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

bool IsStoredResourceName(const String& name) {
  const std::string text = Backslashed(name.ToStdString());
  std::size_t start = 0;
  while (true) {
    const std::size_t end = std::min(text.find('\\', start), text.size());
    const std::string component = text.substr(start, end - start);
    if (component.empty() || component == ".." || (start == 0 && IsDrive(component))) return false;
    if (end == text.size()) return true;
    start = end + 1;
  }
}

String StoredResourceName(const String& path) {
  const std::string resources = Backslashed(OS::ExecutableFolder()) + ResourceFolder;
  const std::string text = Backslashed(path.ToStdString());
  if (text.compare(0, resources.size(), resources) != 0) return String();
  const String place(text.substr(resources.size()));
  return IsStoredResourceName(place) ? place : String();
}

String ResourcePath(const String& place) {
  return String(OS::ExecutableFolder() + ResourceFolder + Backslashed(place.ToStdString()));
}

bool IsStoredResourcePath(const String& path) {
  const std::string resources = OS::ResolvePath(OS::ExecutableFolder() + "/Resources");
  const std::string resolved = OS::ResolvePath(path.ToStdString());
  if (resources.empty() || resolved.size() <= resources.size() + 1) return false;
  return resolved.compare(0, resources.size(), resources) == 0 && resolved[resources.size()] == '/';
}

bool IsStoredResourceFile(const String& name, const String& path) {
  return IsStoredResourceName(name) && IsStoredResourcePath(path);
}

String ConfineToResources(const String& path) { return IsStoredResourcePath(path) ? path : String(); }

bool MayOpenKeptPath(const String& path) {
  const std::string folder = OS::ExecutableFolder();
  const std::string resources = Backslashed(folder) + ResourceFolder;
  const std::string text = Backslashed(path.ToStdString());
  if (text.compare(0, resources.size(), resources) != 0) return true;
  // Nearly every name reaches no link below Resources, and then its text
  // alone says it leads inside: a look at each of its few components there,
  // where resolving the whole path and the folder's own takes dozens of
  // calls to the system at every texture and sound made.
  return OS::ReachesNoLinkBelow(folder + "/Resources", text.substr(resources.size())) ||
         IsStoredResourcePath(path);
}

}  // namespace Core
