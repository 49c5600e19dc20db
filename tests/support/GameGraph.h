#pragma once

#include <cstdio>
#include <string>
#include <unordered_map>

#include "Core_Object.h"
#include "Vantrel_Camera.h"
#include "Vantrel_Game.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Level.h"
#include "Vantrel_ManagedObjects.h"
#include "Vantrel_ParticleEmitter.h"
#include "Vantrel_ParticleSystem.h"
#include "Vantrel_Viewport.h"

namespace Testing {

// The game's objects and the links between them as text, for comparing a
// game with itself saved and loaded back: the game's and the level's
// managed objects, the level's layers (every object each holds, attached
// or waiting) and viewports, each object's class, name, position and
// visibility, its layer, mounts, managed objects and emitter, and which
// camera listens. An object is named by the path the walk first met it
// on; a later link to it names that path, so two games read alike exactly
// where their objects are linked alike, whatever their addresses.
class GameGraph {
 public:
  static std::string Of(const Vantrel::Game& game) {
    GameGraph graph;
    graph.Line("game", "managed " + graph.Managed(game.GetManagedObjects(), "game"));
    graph.Line("game", "level " + graph.Ref(game.GetCurrentLevel(), "level"));
    graph.Line("game", "listener " + graph.Ref(Vantrel::Camera::GetActiveListener(), "listener"));
    return graph.text;
  }

 private:
  void Line(const std::string& path, const std::string& what) { text += path + ": " + what + "\n"; }

  // The object's path, describing it the first time it is met.
  std::string Ref(const Core::Object* object, const std::string& path) {
    if (!object) return "-";
    const auto [known, fresh] = paths.emplace(object, path);
    if (!fresh) return "@" + known->second;
    Describe(*object, path);
    return path;
  }

  std::string Managed(const Vantrel::ManagedObjects& list, const std::string& path) {
    std::string entries = "[";
    int n = 0;
    list.ForEachNamed([&](const Core::String& name, const Core::Object& object) {
      entries += " " + name.ToStdString() + "=" + Ref(&object, path + ".m" + std::to_string(n++));
    });
    return entries + " ]";
  }

  void Describe(const Core::Object& object, const std::string& path) {
    std::string what = object.GetClassName();
    if (const auto* level = dynamic_cast<const Vantrel::Level*>(&object)) {
      what += " '" + level->GetName().ToStdString() + "' layers [";
      for (std::uint32_t l = 0; l < level->GetLayersCount(); ++l) {
        what += " " + Ref(level->GetLayer(l), path + ".L" + std::to_string(l));
      }
      what += " ] viewports [";
      for (std::uint32_t v = 0; v < level->GetViewportsCount(); ++v) {
        what += " " + Ref(level->GetViewport(v), path + ".V" + std::to_string(v));
      }
      what += " ] managed " + Managed(level->GetManagedObjects(), path);
    } else if (const auto* layer = dynamic_cast<const Vantrel::Layer*>(&object)) {
      what += " '" + layer->GetName().ToStdString() + "' holds [";
      int n = 0;
      layer->ForEachHeldObject(
          [&](const Vantrel::GameObject& held) { what += " " + Ref(&held, path + ".o" + std::to_string(n++)); });
      what += " ]";
    } else if (const auto* viewport = dynamic_cast<const Vantrel::Viewport*>(&object)) {
      what += " '" + viewport->GetName().ToStdString() + "' camera " + Ref(viewport->GetCamera(), path + ".c");
    } else if (const auto* emitter = dynamic_cast<const Vantrel::ParticleEmitter*>(&object)) {
      what += " script '" + emitter->GetScriptName().ToStdString() + "' managed " +
              Managed(emitter->GetManagedObjects(), path);
    } else if (const auto* gameObject = dynamic_cast<const Vantrel::GameObject*>(&object)) {
      what += Fields(*gameObject, path);
    }
    Line(path, what);
  }

  std::string Fields(const Vantrel::GameObject& object, const std::string& path) {
    char pose[64];
    std::snprintf(pose, sizeof pose, " at (%g, %g)", static_cast<double>(object.GetPositionX()),
                  static_cast<double>(object.GetPositionY()));
    std::string what = " '" + object.GetName().ToStdString() + "'" + pose;
    what += object.GetVisible() ? " shown" : " hidden";
    if (object.IsDestroyed()) what += " removed";
    what += " layer " + Ref(object.GetLayer(), path + ".layer");
    what += " support " + Ref(object.GetMountSupport(), path + ".support");
    what += " mounts [";
    for (std::int32_t m = 0; m < object.GetMountsCount(); ++m) {
      what += " " + Ref(object.GetMount(m), path + ".mount" + std::to_string(m));
    }
    what += " ] managed " + Managed(object.GetManagedObjects(), path);
    if (const auto* system = dynamic_cast<const Vantrel::ParticleSystem*>(&object)) {
      what += " emitter " + Ref(system->GetEmitter(), path + ".emitter");
    }
    return what;
  }

  std::unordered_map<const Core::Object*, std::string> paths;
  std::string text;
};

}  // namespace Testing
