/*
 * Builds the engine's keyboard, button and pointer state from what SDL holds. Each pump starts
 * with BeginEventPump and passes its events to NoteEvent, which remembers presses and the last
 * motion; later reads merge those with SDL's live state. Single-key queries go through the same
 * full read, so a query for one key marks all remembered presses as seen and lets the next pump
 * drop them. Pointer positions are kept in screen pixels and turned into logical ones only on the
 * way out.
 */
#include "OS_SdlInputSystem.h"

#include <SDL.h>

#include <algorithm>
#include <iterator>

#include "OS_SdlFullScreen.h"
#include "OS_SdlKeyMap.h"
#include "OS_SdlVideo.h"

namespace OS {
namespace {

struct ButtonKey {
  Uint32 mask;
  int virtualKey;
};

constexpr ButtonKey ButtonKeys[] = {
    {SDL_BUTTON_LMASK, VirtualKey::LeftButton},    {SDL_BUTTON_RMASK, VirtualKey::RightButton},
    {SDL_BUTTON_MMASK, VirtualKey::MiddleButton},  {SDL_BUTTON_X1MASK, VirtualKey::ExtraButton1},
    {SDL_BUTTON_X2MASK, VirtualKey::ExtraButton2},
};

struct ToggleKey {
  SDL_Keymod modifier;
  int virtualKey;
};

// Lock state comes from SDL's modifiers, apart from whether the key is held: Caps Lock on but
// released has KeyToggledBit without KeyDownBit.
constexpr ToggleKey ToggleKeys[] = {
    {KMOD_CAPS, VirtualKey::CapsLock},
    {KMOD_NUM, VirtualKey::NumLock},
    {KMOD_SCROLL, VirtualKey::ScrollLock},
};

void AddKeys(std::uint8_t (&state)[VirtualKeyCount]) {
  int count = 0;
  const Uint8* scancodes = SDL_GetKeyboardState(&count);
  for (const ScancodeKey& key : ScancodeKeys) {
    if (key.scancode < count && scancodes[key.scancode]) state[key.virtualKey] |= KeyDownBit;
  }
}

void AddSideNeutralKeys(std::uint8_t (&state)[VirtualKeyCount]) {
  for (const SideKeys& key : SidedKeys) {
    if ((state[key.left] | state[key.right]) & KeyDownBit) state[key.neutral] |= KeyDownBit;
  }
}

void AddButtons(std::uint8_t (&state)[VirtualKeyCount]) {
  const Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
  for (const ButtonKey& button : ButtonKeys) {
    if (buttons & button.mask) state[button.virtualKey] |= KeyDownBit;
  }
}

void AddToggles(std::uint8_t (&state)[VirtualKeyCount]) {
  const SDL_Keymod modifiers = SDL_GetModState();
  for (const ToggleKey& toggle : ToggleKeys) {
    if (modifiers & toggle.modifier) state[toggle.virtualKey] |= KeyToggledBit;
  }
}

// The virtual key of a key or button event; -1 for one the engine does not read.
int VirtualKeyOf(const SDL_Event& event) {
  if (event.type == SDL_KEYDOWN) {
    for (const ScancodeKey& key : ScancodeKeys) {
      if (key.scancode == event.key.keysym.scancode) return key.virtualKey;
    }
  } else if (event.type == SDL_MOUSEBUTTONDOWN) {
    for (const ButtonKey& button : ButtonKeys) {
      // SDL_BUTTON turns a button number into its mask: button 3 gives 1 << 2 = 4, which is
      // SDL_BUTTON_RMASK.
      if (button.mask == static_cast<Uint32>(SDL_BUTTON(event.button.button))) return button.virtualKey;
    }
  }
  return -1;
}

// Codes outside the state array give 0 and, as they return before the read, do not mark the
// remembered presses as seen.
std::uint8_t ReadKey(SdlInputSystem& input, int virtualKey) {
  if (virtualKey < 0 || virtualKey >= VirtualKeyCount) return 0;
  std::uint8_t state[VirtualKeyCount];
  input.ReadKeyboardState(state);
  return state[virtualKey];
}

}  // namespace

void SdlInputSystem::BeginEventPump() {
  if (readSincePump) wentDown.fill(false);
  readSincePump = false;
}

void SdlInputSystem::NoteEvent(const SDL_Event& event) {
  const int virtualKey = VirtualKeyOf(event);
  if (virtualKey >= 0) wentDown[static_cast<std::size_t>(virtualKey)] = true;
  if (event.type != SDL_MOUSEMOTION) return;
  SDL_Window* window = SDL_GetWindowFromID(event.motion.windowID);
  if (!window) return;
  // Motion is relative to the window, so the window's position is added: a window at 100,50 and
  // motion at 20,30 give 120,80.
  SDL_GetWindowPosition(window, &motionPointer.x, &motionPointer.y);
  motionPointer.x += event.motion.x;
  motionPointer.y += event.motion.y;
  motionIsNewer = true;
}

void SdlInputSystem::ReadKeyboardState(std::uint8_t (&state)[VirtualKeyCount]) {
  readSincePump = true;
  std::fill(std::begin(state), std::end(state), std::uint8_t{0});
  AddKeys(state);
  AddButtons(state);
  for (int key = 0; key < VirtualKeyCount; ++key) {
    if (wentDown[static_cast<std::size_t>(key)]) state[key] |= KeyDownBit;
  }
  // Runs after the remembered presses are merged, so a Left Shift tapped within one pump also sets
  // the neutral Shift.
  AddSideNeutralKeys(state);
  AddToggles(state);
}

bool SdlInputSystem::IsKeyDown(int virtualKey) { return (ReadKey(*this, virtualKey) & KeyDownBit) != 0; }

bool SdlInputSystem::IsKeyToggled(int virtualKey) { return (ReadKey(*this, virtualKey) & KeyToggledBit) != 0; }

void SdlInputSystem::GetCursorPosition(int& x, int& y) {
  x = 0;
  y = 0;
  if (!IsSdlVideoRunning()) return;
  Point desktop;
  SDL_GetGlobalMouseState(&desktop.x, &desktop.y);
  // A changed desktop answer is fresh: a raw event or our own warp renewed it.
  if (desktop != desktopPointer) motionIsNewer = false;
  desktopPointer = desktop;
  const Point& pointer = motionIsNewer ? motionPointer : desktopPointer;
  x = pointer.x;
  y = pointer.y;
  // Comes last because both stored pointers are in screen pixels; without a scaled window it
  // changes nothing.
  ScreenToLogical(x, y);
}

void SdlInputSystem::WarpCursor(int x, int y) {
  if (!IsSdlVideoRunning()) return;
  // The reverse of the mapping in GetCursorPosition: callers pass logical positions, while SDL
  // warps in screen pixels.
  LogicalToScreen(x, y);
  SDL_WarpMouseGlobal(x, y);
}

void SdlInputSystem::SetCursorVisible(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

bool SdlInputSystem::IsCursorVisible() { return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE; }

SdlInputSystem& GetSdlInputSystem() {
  static SdlInputSystem system;
  return system;
}

}  // namespace OS
