/*
 * Splits a space-separated extension string into names and looks up a name in the result.
 */
#include "Renderer_ExtensionList.h"

#include <algorithm>
#include <cstring>

namespace Renderer {
namespace {

constexpr std::size_t MaxExtensionNameLength = 255;

}  // namespace

void FillExtensionList(const char* names, ExtensionList& list) {
  if (!names) return;
  const char* cursor = names;
  while (*cursor) {
    const char* end = std::strchr(cursor, ' ');
    const std::size_t length = end ? static_cast<std::size_t>(end - cursor) : std::strlen(cursor);
    list.emplace_back(cursor, std::min(length, MaxExtensionNameLength));
    // Steps by the full length, not the cut one: the last 45 characters of a 300-character name
    // are skipped, not read as another entry.
    cursor += length;
    if (*cursor == ' ') ++cursor;
  }
}

bool ContainsExtension(const ExtensionList& list, const char* name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

}  // namespace Renderer
