/*
 * Tracks the pointer in screen pixels and the flags of three buttons, and converts to client
 * pixels counted from the bottom only when asked. A local mouse polls the platform in Update, and
 * needs a window before positions mean anything. A remote one keeps the last snapshot it was given
 * and answers position, window and cursor questions straight from those bytes. ApplyChanges
 * instead writes a recorded update into the local fields. After Reset, Update does nothing until
 * the buttons are up.
 */
#include "Internal_Mouse.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "Input_Bytes.h"
#include "OS_Backend.h"
#include "OS_InputSystem.h"
#include "OS_VirtualKeys.h"

namespace Input {
namespace {

// Offsets in the remote record; bytes 15 and 27 are unused.
constexpr int SnapshotXAt = 16;
// The three buttons' flags fill bytes 0 to 14, five each. Each coordinate takes four bytes, x in
// 16 to 19 and y in 20 to 23, followed by three single-byte flags.
constexpr int SnapshotYAt = 20;
constexpr int SnapshotInWindowAt = 24;
constexpr int SnapshotMovedAt = 25;
constexpr int SnapshotCursorVisibleAt = 26;

// The position in this array is the button number, so the order must match LeftButton,
// MiddleButton and RightButton.
constexpr int ButtonKeys[Mouse::ButtonCount] = {OS::VirtualKey::LeftButton, OS::VirtualKey::MiddleButton,
                                               OS::VirtualKey::RightButton};

Mouse* localMouse = nullptr;

// The release wait's memory of the pointer, shared by every mouse of the
// process and first set by the position it sees first.
struct ActivityMemory {
  // False until the first check, so that the zeros below are not taken for an earlier position.
  bool seen = false;
  std::int32_t x = 0;
  std::int32_t y = 0;
};
ActivityMemory activityMemory;

}  // namespace

Core::SmartPtr<Mouse> Mouse::CreateLocal() {
  Core::SmartPtr<Mouse> mouse(ENGINE_NEW MouseImp(MouseImp::LocalMode));
  localMouse = mouse.Get();
  return mouse;
}

Core::SmartPtr<Mouse> Mouse::CreateRemote() { return Core::SmartPtr<Mouse>(ENGINE_NEW MouseImp(MouseImp::RemoteMode)); }

Mouse* Mouse::GetInstance() { return localMouse; }

MouseImp::MouseImp(int mode) : mode(mode) {
  // Both positions start at the pointer, so the first Update reports a move only if it moved
  // since.
  previousPos = ReadCursor();
  currentPos = previousPos;
}

MouseImp::~MouseImp() {
  // A newer local mouse may have taken the global place, and must keep it.
  if (localMouse == this) localMouse = nullptr;
}

void MouseImp::Update() {
  if (IsRemote()) return;
  if (waitForRelease) {
    // Unlike the keyboard's wait, this one has no limit on updates: a button held down keeps it
    // going.
    if (HasActivity()) return;
    waitForRelease = 0;
  }
  changedButtons.clear();
  changedStates.clear();
  currentPos = ReadCursor();
  // Must come before previousPos is overwritten, or no move would ever show.
  moved = currentPos != previousPos;
  previousPos = currentPos;

  OS::InputSystem& input = OS::GetInputSystem();
  // Once one button is listed, every later button of the same update is listed
  // too, as a replay's mouse records list them.
  bool listing = false;
  for (int button = 0; button < ButtonCount; ++button) {
    // Advance runs for every button, listed or not, to keep its flags current. If only the middle
    // button is pressed, the middle and right ones are listed and the left one is not.
    if (buttons[button].Advance(input.IsKeyDown(ButtonKeys[button]))) listing = true;
    if (!listing) continue;
    changedButtons.push_back(static_cast<std::uint8_t>(button));
    changedStates.push_back(buttons[button]);
  }
}

void MouseImp::SetPosition(int x, int y) {
  ClientArea area;
  if (IsRemote() || !GetClientArea(area)) return;
  // A script may ask for any integer: the pointer cannot leave the client
  // area through us, and the sums below must not overflow.
  x = std::clamp(x, 0, std::max(area.width - 1, 0));
  // The inner max keeps the upper bound at 0 for an empty client area, since clamp requires bounds
  // in order.
  y = std::clamp(y, 0, std::max(area.height - 1, 0));
  currentPos.x = area.x + x;
  // Screen rows count down and script rows count up. In an area 600 high, y 0 lands on row 599 of
  // the area and y 599 on row 0.
  currentPos.y = area.y + (area.height - y - 1);
  // currentPos already holds the target, so GetPosition answers with it before the next Update.
  // previousPos is left alone, which lets that Update see the jump as a move.
  OS::GetInputSystem().WarpCursor(currentPos.x, currentPos.y);
}

Math::Point2D MouseImp::GetPosition() {
  int x = 0;
  int y = 0;
  GetPosition(&x, &y);
  return Math::Point2D(static_cast<float>(x), static_cast<float>(y));
}

// Either pointer may be null. A local mouse without a usable window answers 0, 0.
void MouseImp::GetPosition(int* x, int* y) {
  int clientX = 0;
  int clientY = 0;
  ClientArea area;
  if (IsRemote()) {
    clientX = GetInt32(snapshot + SnapshotXAt);
    clientY = GetInt32(snapshot + SnapshotYAt);
  } else if (GetClientArea(area)) {
    // Replayed and peer positions can be any integer: the sums are taken wide.
    const std::int64_t fromLeft = std::int64_t{currentPos.x} - area.x;
    // With the area's top at 100 and a height of 600, screen row 150 gives 599 - 50 = 549.
    const std::int64_t fromBottom = std::int64_t{area.height} - 1 - (std::int64_t{currentPos.y} - area.y);
    // A pointer outside the window is pinned to the nearest edge, so only IsInWindow can tell that
    // it is outside.
    clientX = static_cast<int>(std::clamp<std::int64_t>(fromLeft, 0, std::max(area.width - 1, 0)));
    clientY = static_cast<int>(std::clamp<std::int64_t>(fromBottom, 0, std::max(area.height - 1, 0)));
  }
  if (x) *x = clientX;
  if (y) *y = clientY;
}

int MouseImp::GetPositionX() {
  int x = 0;
  GetPosition(&x, nullptr);
  return x;
}

int MouseImp::GetPositionY() {
  int y = 0;
  GetPosition(nullptr, &y);
  return y;
}

bool MouseImp::IsInWindow() {
  if (IsRemote()) return snapshot[SnapshotInWindowAt] != 0;
  ClientArea area;
  if (!GetClientArea(area)) return false;
  // Taken from the raw position without clamping, as a clamped one would always seem to be inside.
  const std::int64_t x = std::int64_t{currentPos.x} - area.x;
  const std::int64_t y = std::int64_t{currentPos.y} - area.y;
  return x >= 0 && y >= 0 && x < area.width && y < area.height;
}

bool MouseImp::IsPressed(int button) {
  const InputFlags* flags = Button(button);
  return flags && flags->pressed;
}

bool MouseImp::IsTriggered(int button) {
  const InputFlags* flags = Button(button);
  return flags && flags->triggered;
}

bool MouseImp::IsDown(int button) {
  const InputFlags* flags = Button(button);
  return flags && flags->down;
}

bool MouseImp::IsUp(int button) {
  const InputFlags* flags = Button(button);
  return flags && flags->up;
}

void MouseImp::ShowCursor(bool show) {
  // A remote mouse must not touch the cursor of the machine it runs on.
  if (!IsRemote()) OS::GetInputSystem().SetCursorVisible(show);
}

bool MouseImp::IsCursorVisible() {
  if (IsRemote()) return snapshot[SnapshotCursorVisibleAt] != 0;
  return OS::GetInputSystem().IsCursorVisible();
}

void MouseImp::SetWindow(OS::WindowHandle handle) {
  if (!IsRemote()) window = handle;
}

OS::WindowHandle MouseImp::GetWindow() { return IsRemote() ? 0 : window; }

void MouseImp::Reset() {
  if (IsRemote()) return;
  moved = 0;
  // Reading the pointer anew and copying it to previousPos keeps movement from before the reset
  // out of the next comparison.
  currentPos = ReadCursor();
  previousPos = currentPos;
  std::fill(std::begin(buttons), std::end(buttons), InputFlags{});
  waitForRelease = 1;
}

void MouseImp::ApplySnapshot(const void* data, int size) {
  // A snapshot of any other size is dropped whole and the previous state stays.
  if (!IsRemote() || !data || size != SnapshotSize) return;
  std::copy_n(static_cast<const std::uint8_t*>(data), SnapshotSize, snapshot);
  // Movement and buttons are copied out because their queries read the same fields in both modes;
  // the rest is read from the snapshot when asked for.
  moved = snapshot[SnapshotMovedAt];
  for (int button = 0; button < ButtonCount; ++button) {
    buttons[button] = InputFlags::Read(snapshot + button * InputFlags::ByteCount);
  }
}

void MouseImp::TakeSnapshot(const void** data, int* size) {
  *data = nullptr;
  *size = 0;
  if (IsRemote()) return;
  // The caller gets a pointer into this mouse's own buffer, so the bytes last until its next
  // snapshot. Clearing it keeps the unused bytes zero.
  std::fill(std::begin(snapshot), std::end(snapshot), std::uint8_t{0});
  for (int button = 0; button < ButtonCount; ++button) buttons[button].Write(snapshot + button * InputFlags::ByteCount);
  int x = 0;
  int y = 0;
  // Stores the clamped client position, so the receiver needs no window of its own to answer.
  GetPosition(&x, &y);
  PutInt32(snapshot + SnapshotXAt, x);
  PutInt32(snapshot + SnapshotYAt, y);
  snapshot[SnapshotInWindowAt] = IsInWindow();
  snapshot[SnapshotMovedAt] = IsMoved();
  snapshot[SnapshotCursorVisibleAt] = IsCursorVisible();
  *data = snapshot;
  *size = SnapshotSize;
}

bool MouseImp::GetChanges(MouseChangeRecord& record, std::vector<std::uint8_t>& buttonList,
                          std::vector<InputFlags>& states) {
  // The record is filled whatever the answer is.
  record = MouseChangeRecord{previousPos.x, previousPos.y, moved, currentPos.x, currentPos.y};
  // A move alone also answers true, but leaves both lists untouched, so the caller should pass
  // them in empty.
  if (changedButtons.empty()) return moved != 0;
  buttonList = changedButtons;
  states = changedStates;
  return true;
}

void MouseImp::ApplyChanges(const MouseChangeRecord& record, const std::vector<std::uint8_t>& buttonList,
                            const std::vector<InputFlags>& states) {
  currentPos = ScreenPoint{record.currentX, record.currentY};
  // Movement is worked out against this mouse's own last position; the record's `moved` and
  // previous position are not used.
  moved = currentPos != previousPos;
  previousPos = currentPos;
  // Buttons the lists do not name end up with no flags.
  std::fill(std::begin(buttons), std::end(buttons), InputFlags{});
  // Recorded lists come from outside: entries past the shorter list and button
  // numbers beyond the right button are not ours to apply.
  const size_t count = std::min(buttonList.size(), states.size());
  for (size_t i = 0; i < count; ++i) {
    if (buttonList[i] < ButtonCount) buttons[buttonList[i]] = states[i];
  }
}

int MouseImp::VovoToLua(lua_State* L) { return PushToLua(L, "MouseImp"); }

bool MouseImp::GetClientArea(ClientArea& area) const {
  if (window == 0) return false;
  OS::WindowSystem& windows = OS::GetWindowSystem();
  // Both calls must succeed; on false the area may be half filled and is not to be used.
  return windows.GetClientOrigin(window, area.x, area.y) && windows.GetClientSize(window, area.width, area.height);
}

const InputFlags* MouseImp::Button(int button) const {
  // A null answer makes the button queries return false for numbers outside 0 to 2.
  return button >= 0 && button < ButtonCount ? &buttons[button] : nullptr;
}

// While waiting for release, the pointer is not re-read: the comparison is
// with the position the mouse held when it started waiting, so in practice
// only a held button keeps the wait going.
bool MouseImp::HasActivity() const {
  const bool seenBefore = activityMemory.seen;
  const bool movedSince = seenBefore && (activityMemory.x != currentPos.x || activityMemory.y != currentPos.y);
  activityMemory = ActivityMemory{true, currentPos.x, currentPos.y};
  // The memory already holds the new position, so one difference holds input back once and the
  // next check compares equal.
  if (movedSince) return true;
  OS::InputSystem& input = OS::GetInputSystem();
  return std::any_of(std::begin(ButtonKeys), std::end(ButtonKeys), [&](int key) { return input.IsKeyDown(key); });
}

MouseImp::ScreenPoint MouseImp::ReadCursor() {
  ScreenPoint point;
  OS::GetInputSystem().GetCursorPosition(point.x, point.y);
  return point;
}

}  // namespace Input
