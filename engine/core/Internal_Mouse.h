#pragma once

#include <cstdint>
#include <vector>

#include "Input_Mouse.h"

namespace Input {

// The mouse of this machine (polled from the platform) or of a remote one
// (fed by its snapshots).
class MouseImp : public Mouse {
 public:
  static constexpr int LocalMode = 0;
  static constexpr int RemoteMode = 1;

  explicit MouseImp(int mode);
  // The local mouse that goes stops being the instance.
  ~MouseImp() override;

  void Update() override;
  void SetPosition(int x, int y) override;
  Math::Point2D GetPosition() override;
  void GetPosition(int* x, int* y) override;
  int GetPositionX() override;
  int GetPositionY() override;
  bool IsInWindow() override;
  bool IsMoved() override { return moved != 0; }
  bool IsPressed(int button) override;
  bool IsTriggered(int button) override;
  bool IsDown(int button) override;
  bool IsUp(int button) override;
  void ShowCursor(bool show) override;
  bool IsCursorVisible() override;
  void SetWindow(OS::WindowHandle handle) override;
  OS::WindowHandle GetWindow() override;
  void Reset() override;
  void ApplySnapshot(const void* data, int size) override;
  void TakeSnapshot(const void** data, int* size) override;
  bool GetChanges(MouseChangeRecord& record, std::vector<std::uint8_t>& buttonList,
                  std::vector<InputFlags>& states) override;
  void ApplyChanges(const MouseChangeRecord& record, const std::vector<std::uint8_t>& buttonList,
                    const std::vector<InputFlags>& states) override;

  int VovoToLua(lua_State* L) override;

 private:
  struct ScreenPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator!=(const ScreenPoint& other) const { return x != other.x || y != other.y; }
  };

  // The window's client area in screen pixels; false without a live window.
  struct ClientArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
  };

  bool IsRemote() const { return mode == RemoteMode; }
  bool GetClientArea(ClientArea& area) const;
  const InputFlags* Button(int button) const;
  bool HasActivity() const;
  static ScreenPoint ReadCursor();

  // The 28-byte remote record, little-endian, exactly as it travels.
  std::uint8_t snapshot[SnapshotSize] = {};
  InputFlags buttons[ButtonCount];
  std::int32_t mode;
  ScreenPoint previousPos;
  OS::WindowHandle window = 0;
  std::uint8_t waitForRelease = 1;
  std::uint8_t moved = 0;
  ScreenPoint currentPos;
  std::vector<std::uint8_t> changedButtons;
  std::vector<InputFlags> changedStates;
};

}  // namespace Input
