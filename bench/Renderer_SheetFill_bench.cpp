// The transparent fill of a level's real pictures, as the texture loader runs
// it on every picture it uploads (Surface::FillTransparentRows): the level is
// built on the headless back end, every picture file it holds is decoded from
// the generated Resources once, and then each is filled in place again and
// again. The fill changes clear texels alone and never reads them, so every
// fill after the first does the same work as the first. Two runs a level:
// the sheets with their cells kept apart as their sprites' animations tell
// them (a sheet of several cells fills each cell from itself alone), and
// every picture filled whole. Counters: the pictures and texels of one fill
// of the level, and the texels filled a second.
#include <benchmark/benchmark.h>

#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "Engine_Main.h"
#include "Engine_Sprite.h"
#include "GameHarness.h"
#include "OS_Image.h"
#include "Renderer_Surface.h"
#include "Renderer_TextureManager.h"
#include "Vantrel_Level.h"
#include "Vantrel_Sprite.h"

namespace {

struct Picture {
  std::string path;
  OS::Bitmap pixels;
  Renderer::SheetCells cells;
};

// Each sheet's cells as its animations tell its texture: where several
// animations show one sheet, the greatest common divisor of their cells on
// each side, so that every cell boundary of each is kept.
std::map<std::string, Renderer::SheetCells> SheetCellsOf(const Vantrel::Level& level) {
  std::map<std::string, Renderer::SheetCells> sheets;
  Vantrel::Layer::GameObjectList objects;
  level.GetGameObjects(objects);
  for (const Vantrel::GameObject* object : objects) {
    const auto* sprite = dynamic_cast<const Vantrel::Sprite*>(object);
    const Engine::Sprite* drawn = sprite ? sprite->GetEngineSprite() : nullptr;
    for (std::int32_t i = 0; drawn && i < drawn->GetAnimationsCount(); ++i) {
      const Core::SmartPtr<Engine::SpriteAnimation> animation = drawn->GetAnimation(i);
      const Core::SmartPtr<Renderer::ITexture> texture = animation ? animation->GetTexture() : nullptr;
      if (!texture) continue;
      const std::int32_t width = animation->GetFrameWidth();
      const std::int32_t height = animation->GetFrameHeight();
      if (width <= 0 || height <= 0 || (width >= texture->GetWidth() && height >= texture->GetHeight())) continue;
      Renderer::SheetCells& cells = sheets[texture->GetFileName().ToStdString()];
      cells.width = std::gcd(cells.width, width);
      cells.height = std::gcd(cells.height, height);
    }
  }
  return sheets;
}

// Every picture file the level holds, decoded, with its sheet's cells.
std::vector<Picture> LevelPictures(const char* name) {
  Harness::GameHarness harness;
  Vantrel::Game* game = harness.StartApplication(&CreateGameApplication);
  std::vector<Picture> pictures;
  if (!game) return pictures;
  harness.Boot();
  game->GoToLevel(Core::String(name));
  harness.RunPasses(2);
  const Vantrel::Level* level = game->GetCurrentLevel();
  if (!level) return pictures;
  const std::map<std::string, Renderer::SheetCells> sheets = SheetCellsOf(*level);
  for (const Core::SmartPtr<Renderer::ITexture>& texture : Renderer::TextureManager::HoldAll()) {
    Picture picture;
    picture.path = texture->GetFileName().ToStdString();
    if (!OS::DecodeImage(picture.path, picture.pixels)) continue;
    const auto found = sheets.find(picture.path);
    if (found != sheets.end()) picture.cells = found->second;
    pictures.push_back(std::move(picture));
  }
  return pictures;
}

void SheetFill(benchmark::State& state, const char* level, bool byCell) {
  std::vector<Picture> pictures = LevelPictures(level);
  if (pictures.empty()) {
    state.SkipWithError("the level holds no picture");
    return;
  }
  double texels = 0.0;
  for (const Picture& picture : pictures) texels += static_cast<double>(picture.pixels.width) * picture.pixels.height;
  for (auto _ : state) {
    for (Picture& picture : pictures) {
      OS::Bitmap& image = picture.pixels;
      Renderer::Surface::FillTransparentRows(image.pixels.data(), image.width, image.height,
                                             static_cast<std::size_t>(image.width) * 4, 0, image.height,
                                             byCell ? picture.cells : Renderer::SheetCells{});
    }
    benchmark::ClobberMemory();
  }
  state.counters["pictures"] = static_cast<double>(pictures.size());
  state.counters["texels"] = texels;
  state.counters["texels_per_second"] =
      benchmark::Counter(texels * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The first play level and the last.
BENCHMARK_CAPTURE(SheetFill, Level_1/cells, "Level_1", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SheetFill, Level_1/whole, "Level_1", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SheetFill, Level_10/cells, "Level_10", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SheetFill, Level_10/whole, "Level_10", false)->Unit(benchmark::kMillisecond);

}  // namespace
