#include "Core_StoredPath.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

#include "OS_Path.h"

namespace Core {
namespace {

constexpr const char* ResourceFolder = "\\Resources\\";

// The longest place below Resources a path may name, in bytes: room for
// four parts of the longest file name the system takes (255 bytes), where
// the game's own places are under 64; a place past it is refused by its
// length before any look at the file system, whatever it holds.
constexpr std::size_t LongestResourcePlace = 1024;

std::string Backslashed(std::string text) {
  std::replace(text.begin(), text.end(), '/', '\\');
  return text;
}

bool IsDrive(const std::string& component) {
  return component.size() >= 2 && std::isalpha(static_cast<unsigned char>(component[0])) && component[1] == ':';
}

// The place below the Resources folder beside the executable's `folder`
// that `path` names by its text; none for a path whose text lies elsewhere.
std::optional<std::string> PlaceBelowResources(const std::string& folder, const String& path) {
  const std::string resources = Backslashed(folder) + ResourceFolder;
  const std::string text = Backslashed(path.ToStdString());
  if (text.compare(0, resources.size(), resources) != 0) return std::nullopt;
  return text.substr(resources.size());
}

// Whether `place` below the Resources folder beside the executable's
// `folder` leads inside that folder at this moment.
bool PlaceLeadsInside(const std::string& folder, const std::string& place) {
  if (place.size() > LongestResourcePlace) return false;
  // Nearly every place reaches no link below Resources, and then its walk
  // alone says where it leads: a look at each of its few parts that exist,
  // where resolving the whole path and the folder's own takes dozens of
  // calls to the system at every texture and sound made.
  const std::string root = folder + "/Resources";
  switch (OS::ReachBelow(root, place)) {
    case OS::Reach::Below:
      return true;
    case OS::Reach::NotBelow:
      return false;
    case OS::Reach::Undecided:
      break;
  }
  // A link on the way: where the link leads decides.
  const std::string resolvedRoot = OS::ResolvePath(root);
  const std::string resolved = OS::ResolvePath(root + "/" + place);
  if (resolvedRoot.empty() || resolved.size() <= resolvedRoot.size() + 1) return false;
  return resolved.compare(0, resolvedRoot.size(), resolvedRoot) == 0 && resolved[resolvedRoot.size()] == '/';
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

bool LeadsInsideResources(const String& path) {
  const std::string folder = OS::ExecutableFolder();
  const std::optional<std::string> place = PlaceBelowResources(folder, path);
  return place && PlaceLeadsInside(folder, *place);
}

String PathIfInsideResources(const String& path) { return LeadsInsideResources(path) ? path : String(); }

bool ResourcePathLeadsOut(const String& path) {
  const std::string folder = OS::ExecutableFolder();
  const std::optional<std::string> place = PlaceBelowResources(folder, path);
  return place && !PlaceLeadsInside(folder, *place);
}

}  // namespace Core
