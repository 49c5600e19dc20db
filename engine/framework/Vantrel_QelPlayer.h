#pragma once

#include <cstdint>

#include "Core_Object.h"
#include "Input_Keyboard.h"
#include "Input_Mouse.h"

namespace Vantrel {

// One player of a network game. The host's own player reads the game's own
// keyboard and mouse; every other player is driven by devices fed from the
// network.
class QelPlayer : public Core::Object {
 public:
  QelPlayer() = default;
  QelPlayer(std::int32_t id, Input::Keyboard* keyboard, Input::Mouse* mouse)
      : id(id), keyboard(keyboard), mouse(mouse) {}

  int VovoToLua(lua_State* L) override;

  std::int32_t GetID() const { return id; }
  Input::Keyboard* GetKeyboard() const { return keyboard.Get(); }
  Input::Mouse* GetMouse() const { return mouse.Get(); }

 private:
  std::int32_t id = 0;
  Core::SmartPtr<Input::Keyboard> keyboard;
  Core::SmartPtr<Input::Mouse> mouse;
};

}  // namespace Vantrel
