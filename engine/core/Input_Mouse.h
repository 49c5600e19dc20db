#pragma once

#include <cstdint>
#include <vector>

#include "Core_Object.h"
#include "Input_InputFlags.h"
#include "Math_Point2D.h"
#include "OS_WindowSystem.h"

namespace Input {

// What the replay recorder keeps of one mouse update, positions in screen pixels.
struct MouseChangeRecord {
  std::int32_t previousX = 0;
  std::int32_t previousY = 0;
  std::uint8_t moved = 0;
  std::int32_t currentX = 0;
  std::int32_t currentY = 0;
};

// The three mouse buttons and the pointer, polled once per step. Positions
// are client pixels with y counted up from the bottom row. A remote mouse takes
// its state from snapshots of another machine's mouse instead.
class Mouse : public Core::Object {
 public:
  static constexpr int LeftButton = 0;
  static constexpr int MiddleButton = 1;
  static constexpr int RightButton = 2;
  static constexpr int ButtonCount = 3;
  static constexpr int SnapshotSize = 28;

  // A local mouse, which also becomes the global one.
  static Core::SmartPtr<Mouse> CreateLocal();
  static Core::SmartPtr<Mouse> CreateRemote();
  // The last local mouse created; still answers after it is gone.
  static Mouse* GetInstance();

  virtual void Update() = 0;
  virtual void SetPosition(int x, int y) = 0;
  virtual Math::Point2D GetPosition() = 0;
  virtual void GetPosition(int* x, int* y) = 0;
  virtual int GetPositionX() = 0;
  virtual int GetPositionY() = 0;
  virtual bool IsInWindow() = 0;
  virtual bool IsMoved() = 0;
  virtual bool IsPressed(int button) = 0;
  virtual bool IsTriggered(int button) = 0;
  virtual bool IsDown(int button) = 0;
  virtual bool IsUp(int button) = 0;
  virtual void ShowCursor(bool show) = 0;
  virtual bool IsCursorVisible() = 0;
  virtual void SetWindow(OS::WindowHandle window) = 0;
  virtual OS::WindowHandle GetWindow() = 0;
  virtual void Reset() = 0;
  virtual void ApplySnapshot(const void* data, int size) = 0;
  virtual void TakeSnapshot(const void** data, int* size) = 0;
  virtual bool GetChanges(MouseChangeRecord& record, std::vector<std::uint8_t>& buttons,
                          std::vector<InputFlags>& states) = 0;
  virtual void ApplyChanges(const MouseChangeRecord& record, const std::vector<std::uint8_t>& buttons,
                            const std::vector<InputFlags>& states) = 0;
};

}  // namespace Input
