/*
 * Keeps a map from path to texture in one heap instance that Create makes and Destroy deletes.
 * Without that instance lookups give null or an empty list, and Add and Remove do nothing. The map
 * stores plain pointers, so an entry must go before its texture dies.
 */
#include "Renderer_TextureManager.h"

#include "Core_Allocator.h"
#include "OS_Image.h"

namespace Renderer {

TextureManager* TextureManager::instance = nullptr;

void TextureManager::Create() {
  if (!instance) instance = ENGINE_NEW TextureManager();
}

void TextureManager::Destroy() {
  delete instance;
  instance = nullptr;
}

ITexture* TextureManager::Find(const Core::String& path) {
  if (!instance) return nullptr;
  const auto found = instance->textures.find(path);
  return found == instance->textures.end() ? nullptr : found->second;
}

void TextureManager::Add(const Core::String& path, ITexture* texture) {
  if (instance) instance->textures[path] = texture;
}

std::vector<Core::SmartPtr<ITexture>> TextureManager::HoldAll() {
  std::vector<Core::SmartPtr<ITexture>> held;
  if (!instance) return held;
  held.reserve(instance->textures.size());
  for (const auto& entry : instance->textures) held.emplace_back(entry.second);
  return held;
}

void TextureManager::PassDrawn() { OS::ReleaseImageScratch(); }

void TextureManager::Remove(const Core::String& path, const ITexture* texture) {
  if (!instance) return;
  const auto found = instance->textures.find(path);
  // The pointer is compared because Add overwrites: once B has replaced A under a path, removing A
  // must leave B's entry.
  if (found != instance->textures.end() && found->second == texture) instance->textures.erase(found);
}

}  // namespace Renderer
