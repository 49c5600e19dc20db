/*
 * Loads fonts by name on demand and keeps a counted handle to each, beside one process-wide
 * pointer to the published cache, which it does not own.
 */
#include "Engine_FontCache.h"

namespace Engine {
namespace {

FontCache* currentFontCache = nullptr;

}  // namespace

FontCache::~FontCache() {
  // Withdraws only itself, so another cache published since stays in place.
  if (currentFontCache == this) currentFontCache = nullptr;
}

FontCache* FontCache::GetInstance() { return currentFontCache; }

void FontCache::SetInstance(FontCache* cache) { currentFontCache = cache; }

Core::SmartPtr<BitmapFont> FontCache::GetFont(const Core::String& name) {
  const auto found = fonts.find(name);
  if (found != fonts.end()) return found->second;
  const Core::SmartPtr<BitmapFont> font(ENGINE_NEW BitmapFont(name));
  fonts.emplace(name, font);
  return font;
}

}  // namespace Engine
