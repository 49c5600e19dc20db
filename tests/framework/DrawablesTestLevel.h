#pragma once

#include <functional>
#include <string>
#include <utility>

#include "FrameworkTestGame.h"
#include "Vantrel_Camera.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Viewport.h"

namespace FrameworkTest {

// A factory of one level named `levelName` holding one layer at z-order
// `layerZ`; `fill` adds whatever the test needs to the new level and layer.
inline Harness::TestLevelFactory* OneLayerFactory(const std::string& levelName, float layerZ,
                                                  std::function<void(Vantrel::Level&, Vantrel::Layer&)> fill) {
  std::vector<Harness::TestLevelFactory::Entry> levels;
  levels.push_back({levelName, [levelName, layerZ, fill](std::uint32_t) {
                      auto* level = ENGINE_NEW Vantrel::Level();
                      level->SetName(levelName);
                      auto* layer = ENGINE_NEW Vantrel::Layer(layerZ);
                      level->AddLayer(layer);
                      if (fill) fill(*level, *layer);
                      return level;
                    }});
  return ENGINE_NEW Harness::TestLevelFactory(std::move(levels));
}

// The builders' camera: "camera0", 45 degrees, at the origin, in the layer.
inline Vantrel::Camera* AddCamera0(Vantrel::Layer& layer) {
  auto* camera = ENGINE_NEW Vantrel::Camera(45.0f);
  camera->SetName("camera0");
  camera->SetPosition(0.0f, 0.0f);
  layer.AddGameObject(camera);
  return camera;
}

}  // namespace FrameworkTest
