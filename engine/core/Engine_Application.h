#pragma once

#include "Core_Object.h"

namespace Engine {

// What the main loop drives: once per pumped loop pass BeginFrame, Update and
// EndFrame, and Shutdown once after the quit. The hooks do nothing here.
class Application : public Core::Object {
 public:
  // Becomes the global application.
  Application();
  ~Application() override = 0;

  virtual void BeginFrame() {}
  virtual void Update() {}
  virtual void EndFrame() {}
  virtual void Shutdown() {}

  // The last application constructed; still answers after it is gone.
  static Application* GetInstance();
  // Asks the main loop to end: the current pass finishes, no further one starts.
  static void Exit();
};

}  // namespace Engine
