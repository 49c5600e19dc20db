/*
 * Keeps each window as a record in a map and carries out the window calls by reading or changing
 * that record. Every access goes through Find, so an unknown or destroyed handle makes setters do
 * nothing and queries return false or an empty value. Close requests wait in a queue until
 * DispatchNextEvent hands them to the window's handler.
 */
#include "OS_HeadlessWindowSystem.h"

namespace OS {

WindowHandle HeadlessWindowSystem::CreateWindow(int clientX, int clientY, int width, int height,
                                                CloseHandler onClose, void* owner) {
  Record record;
  record.x = clientX;
  record.y = clientY;
  record.width = width;
  record.height = height;
  // In field order: hidden, bordered, resizable, not topmost.
  record.state = WindowState{false, true, true, false};
  record.onClose = onClose;
  record.owner = owner;
  // Incremented before use, so the first window is 1 and 0 stays free to mean no window.
  windows.emplace(++lastHandle, std::move(record));
  return lastHandle;
}

// True even for an unknown handle. Close requests already queued for the window stay and are
// skipped at dispatch.
bool HeadlessWindowSystem::DestroyWindow(WindowHandle window) {
  windows.erase(window);
  return true;
}

void HeadlessWindowSystem::SetTitle(WindowHandle window, const char* title) {
  // A null title becomes empty, as a std::string must not be assigned from null.
  if (Record* record = Find(window)) record->title = title ? title : "";
}

void HeadlessWindowSystem::SetIcon(WindowHandle window, const IconImage* icon) {
  Record* record = Find(window);
  // Stores a copy of the IconImage, replacing the previous one.
  if (record && icon) record->icon = *icon;
}

void HeadlessWindowSystem::SetVisible(WindowHandle window, bool visible) {
  if (Record* record = Find(window)) record->state.visible = visible;
}

void HeadlessWindowSystem::SetBordered(WindowHandle window, bool bordered) {
  if (Record* record = Find(window)) record->state.bordered = bordered;
}

void HeadlessWindowSystem::SetResizable(WindowHandle window, bool resizable) {
  if (Record* record = Find(window)) record->state.resizable = resizable;
}

void HeadlessWindowSystem::SetTopMost(WindowHandle window, bool topMost) {
  if (Record* record = Find(window)) record->state.topMost = topMost;
}

WindowState HeadlessWindowSystem::GetState(WindowHandle window) {
  const Record* record = Find(window);
  return record ? record->state : WindowState{};
}

bool HeadlessWindowSystem::GetClientSize(WindowHandle window, int& width, int& height) {
  const Record* record = Find(window);
  if (!record) return false;
  width = record->width;
  height = record->height;
  return true;
}

void HeadlessWindowSystem::SetClientSize(WindowHandle window, int width, int height) {
  if (Record* record = Find(window)) {
    record->width = width;
    record->height = height;
  }
}

bool HeadlessWindowSystem::GetClientOrigin(WindowHandle window, int& x, int& y) {
  const Record* record = Find(window);
  if (!record) return false;
  x = record->x;
  y = record->y;
  return true;
}

void HeadlessWindowSystem::SetFramePosition(WindowHandle window, int x, int y) {
  if (Record* record = Find(window)) {
    record->x = x;
    record->y = y;
  }
}

void HeadlessWindowSystem::RequestClose(WindowHandle window) {
  if (IsWindow(window)) closeRequests.push_back(window);
}

bool HeadlessWindowSystem::DispatchNextEvent() {
  if (closeRequests.empty()) return false;
  const WindowHandle window = closeRequests.front();
  // Removed before the handler runs, so a handler that queues another request or clears the queue
  // does not disturb this one.
  closeRequests.pop_front();
  // The window may have gone since the request was queued.
  const Record* record = Find(window);
  // The handler may destroy the window, so `record` must not be used after this call.
  if (record && record->onClose) record->onClose(record->owner);
  // True even when no handler ran: an event was taken, and the pump should go on to the next.
  return true;
}

std::string HeadlessWindowSystem::GetTitle(WindowHandle window) {
  const Record* record = Find(window);
  return record ? record->title : std::string();
}

// The pointer leads into the window's record, so it must not be kept past DestroyWindow. Null
// means no such window or no icon.
const IconImage* HeadlessWindowSystem::GetIcon(WindowHandle window) {
  const Record* record = Find(window);
  return record && record->icon ? &*record->icon : nullptr;
}

HeadlessWindowSystem::Record* HeadlessWindowSystem::Find(WindowHandle window) {
  const auto found = windows.find(window);
  return found == windows.end() ? nullptr : &found->second;
}

HeadlessWindowSystem& GetHeadlessWindowSystem() {
  static HeadlessWindowSystem system;
  return system;
}

}  // namespace OS
