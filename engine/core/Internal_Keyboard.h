#pragma once

#include <cstdint>
#include <vector>

#include "Input_KeyTable.h"
#include "Input_Keyboard.h"
#include "OS_InputSystem.h"

namespace Input {

class KeyboardImp : public Keyboard {
 public:
  static constexpr int LocalMode = 0;
  static constexpr int RemoteMode = 1;
  // After a reset, input resumes at this update at the latest, keys held or not.
  static constexpr int MaxWaitUpdates = 120;

  explicit KeyboardImp(int mode) : mode(mode) {}
  // The local keyboard that goes stops being the instance.
  ~KeyboardImp() override;

  void Update() override;
  bool IsPressed(int code) override;
  bool IsTriggered(int code) override;
  bool IsDown(int code) override;
  bool IsUp(int code) override;
  bool AnyKey() override;
  bool GetPressed(int* code) override;
  bool GetTriggered(int* code) override;
  int GetKeyAsChar(int code) override;
  void Reset() override;
  void CancelWait() override;
  void ApplySnapshot(const void* records, int size) override;
  void TakeSnapshot(const void** records, int* size) override;
  bool GetChanges(std::vector<std::uint8_t>& keyList, std::vector<InputFlags>& states) override;
  void ApplyChanges(const std::vector<std::uint8_t>& keyList, const std::vector<InputFlags>& states) override;
  void SetExitKey(int code) override { exitKey = code; }
  int GetExitKey() override { return exitKey; }

  int VovoToLua(lua_State* L) override;

 private:
  bool IsRemote() const { return mode == RemoteMode; }
  // The flags of an engine code's key; null for codes outside the table.
  const InputFlags* Key(int code) const;
  // True while the release wait still holds input back.
  bool Waiting(const std::uint8_t (&state)[OS::VirtualKeyCount]);
  bool FindLowest(std::uint8_t InputFlags::*flag, int* code) const;

  InputFlags keys[OS::VirtualKeyCount];
  std::int32_t mode;
  std::vector<std::uint8_t> changedKeys;
  std::vector<InputFlags> changedStates;
  std::int32_t exitKey = KeyCode::Escape;
  std::int32_t waitUpdates = 0;
  std::uint8_t waitForRelease = 1;
};

}  // namespace Input
