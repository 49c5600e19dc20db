#pragma once

#include <cstdint>
#include <vector>

#include "Core_Object.h"
#include "Input_InputFlags.h"

namespace Input {

// The whole keyboard (mouse buttons included, as the platform counts them),
// read once per step. Keys are asked about by engine key code (Input_KeyTable.h);
// snapshots and change lists carry virtual-key codes. A remote keyboard takes
// its state from another machine's snapshots.
class Keyboard : public Core::Object {
 public:
  static constexpr int SnapshotRecordSize = 12;

  // A local keyboard, which also becomes the global one.
  static Core::SmartPtr<Keyboard> CreateLocal();
  static Core::SmartPtr<Keyboard> CreateRemote();
  // The last local keyboard created; still answers after it is gone.
  static Keyboard* GetInstance();

  virtual void Update() = 0;
  virtual bool IsPressed(int code) = 0;
  virtual bool IsTriggered(int code) = 0;
  virtual bool IsDown(int code) = 0;
  virtual bool IsUp(int code) = 0;
  virtual bool AnyKey() = 0;
  virtual bool GetPressed(int* code) = 0;
  virtual bool GetTriggered(int* code) = 0;
  virtual int GetKeyAsChar(int code) = 0;
  virtual void Reset() = 0;
  virtual void CancelWait() = 0;
  virtual void ApplySnapshot(const void* records, int size) = 0;
  virtual void TakeSnapshot(const void** records, int* size) = 0;
  virtual bool GetChanges(std::vector<std::uint8_t>& keys, std::vector<InputFlags>& states) = 0;
  virtual void ApplyChanges(const std::vector<std::uint8_t>& keys, const std::vector<InputFlags>& states) = 0;
  virtual void SetExitKey(int code) = 0;
  virtual int GetExitKey() = 0;
};

}  // namespace Input
