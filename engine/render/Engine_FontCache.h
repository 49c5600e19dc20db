#pragma once

#include <map>

#include "Core_Allocator.h"
#include "Core_Object.h"
#include "Core_String.h"
#include "Engine_BitmapFont.h"

namespace Engine {

// One font per name for the whole run, so every text in a font shares its
// texture. Names are keys exactly as given: the empty name and the default
// font's full path are two entries.
class FontCache {
 public:
  FontCache() = default;
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;
  ~FontCache();

  // The cache texts and GUI controls use; the rendering application publishes its own.
  static FontCache* GetInstance();
  static void SetInstance(FontCache* cache);

  // The cached font of that name, loaded and entered on the first request.
  Core::SmartPtr<BitmapFont> GetFont(const Core::String& name);
  // Releases every font; those nobody else holds are deleted.
  void Clear() { fonts.clear(); }
  std::size_t GetFontCount() const { return fonts.size(); }

 private:
  using Entry = std::pair<const Core::String, Core::SmartPtr<BitmapFont>>;
  std::map<Core::String, Core::SmartPtr<BitmapFont>, std::less<Core::String>, Core::Allocator<Entry>> fonts;
};

}  // namespace Engine
