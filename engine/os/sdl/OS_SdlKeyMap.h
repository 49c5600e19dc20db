/*
 * Maps SDL scancodes to the virtual key codes that index the engine's keyboard state. The input
 * system walks the first table in two ways: over all entries to copy held keys, and up to the
 * first match to name the key of a press event. The second table then derives the side-neutral
 * modifiers from their left and right keys, so it must be applied after the first. Scancodes name
 * positions, not letters, so the key right of Tab on a US board gives 0x51 under any layout.
 */
#pragma once

#include <SDL_scancode.h>

#include "OS_VirtualKeys.h"

namespace OS {

// One physical key and the code it reports. Several scancodes may share a code, as the two Enter
// keys do: the reader only sets KeyDownBit, so Return stays down until both are released. A
// scancode should appear once, because the event lookup stops at its first match while the state
// read would set every match.
struct ScancodeKey {
  SDL_Scancode scancode;
  // Used as an index into the keyboard state without a range check, so it must be from 0 to
  // VirtualKeyCount - 1.
  int virtualKey;
};

// Physical keys to the virtual keys the engine's tables use. Both Enter keys
// are Return; the side-neutral Shift, Control and Alt are filled from their
// left and right keys by the reader, as the system keyboard state has them.
constexpr ScancodeKey ScancodeKeys[] = {
    {SDL_SCANCODE_A, 0x41}, {SDL_SCANCODE_B, 0x42}, {SDL_SCANCODE_C, 0x43}, {SDL_SCANCODE_D, 0x44},
    {SDL_SCANCODE_E, 0x45}, {SDL_SCANCODE_F, 0x46}, {SDL_SCANCODE_G, 0x47}, {SDL_SCANCODE_H, 0x48},
    {SDL_SCANCODE_I, 0x49}, {SDL_SCANCODE_J, 0x4A}, {SDL_SCANCODE_K, 0x4B}, {SDL_SCANCODE_L, 0x4C},
    {SDL_SCANCODE_M, 0x4D}, {SDL_SCANCODE_N, 0x4E}, {SDL_SCANCODE_O, 0x4F}, {SDL_SCANCODE_P, 0x50},
    {SDL_SCANCODE_Q, 0x51}, {SDL_SCANCODE_R, 0x52}, {SDL_SCANCODE_S, 0x53}, {SDL_SCANCODE_T, 0x54},
    {SDL_SCANCODE_U, 0x55}, {SDL_SCANCODE_V, 0x56}, {SDL_SCANCODE_W, 0x57}, {SDL_SCANCODE_X, 0x58},
    {SDL_SCANCODE_Y, 0x59}, {SDL_SCANCODE_Z, 0x5A},

    {SDL_SCANCODE_0, 0x30}, {SDL_SCANCODE_1, 0x31}, {SDL_SCANCODE_2, 0x32}, {SDL_SCANCODE_3, 0x33},
    {SDL_SCANCODE_4, 0x34}, {SDL_SCANCODE_5, 0x35}, {SDL_SCANCODE_6, 0x36}, {SDL_SCANCODE_7, 0x37},
    {SDL_SCANCODE_8, 0x38}, {SDL_SCANCODE_9, 0x39},

    {SDL_SCANCODE_F1, 0x70},  {SDL_SCANCODE_F2, 0x71},  {SDL_SCANCODE_F3, 0x72},  {SDL_SCANCODE_F4, 0x73},
    {SDL_SCANCODE_F5, 0x74},  {SDL_SCANCODE_F6, 0x75},  {SDL_SCANCODE_F7, 0x76},  {SDL_SCANCODE_F8, 0x77},
    {SDL_SCANCODE_F9, 0x78},  {SDL_SCANCODE_F10, 0x79}, {SDL_SCANCODE_F11, 0x7A}, {SDL_SCANCODE_F12, 0x7B},
    {SDL_SCANCODE_F13, 0x7C}, {SDL_SCANCODE_F14, 0x7D}, {SDL_SCANCODE_F15, 0x7E}, {SDL_SCANCODE_F16, 0x7F},
    {SDL_SCANCODE_F17, 0x80}, {SDL_SCANCODE_F18, 0x81}, {SDL_SCANCODE_F19, 0x82}, {SDL_SCANCODE_F20, 0x83},
    {SDL_SCANCODE_F21, 0x84}, {SDL_SCANCODE_F22, 0x85}, {SDL_SCANCODE_F23, 0x86}, {SDL_SCANCODE_F24, 0x87},

    {SDL_SCANCODE_RETURN, VirtualKey::Return},       {SDL_SCANCODE_KP_ENTER, VirtualKey::Return},
    {SDL_SCANCODE_ESCAPE, VirtualKey::Escape},       {SDL_SCANCODE_BACKSPACE, VirtualKey::Backspace},
    {SDL_SCANCODE_TAB, VirtualKey::Tab},             {SDL_SCANCODE_SPACE, VirtualKey::Space},
    {SDL_SCANCODE_CAPSLOCK, VirtualKey::CapsLock},   {SDL_SCANCODE_NUMLOCKCLEAR, VirtualKey::NumLock},
    {SDL_SCANCODE_SCROLLLOCK, VirtualKey::ScrollLock}, {SDL_SCANCODE_PAUSE, VirtualKey::Pause},
    {SDL_SCANCODE_PRINTSCREEN, VirtualKey::PrintScreen}, {SDL_SCANCODE_APPLICATION, VirtualKey::Menu},

    {SDL_SCANCODE_LEFT, VirtualKey::Left},   {SDL_SCANCODE_UP, VirtualKey::Up},
    {SDL_SCANCODE_RIGHT, VirtualKey::Right}, {SDL_SCANCODE_DOWN, VirtualKey::Down},
    {SDL_SCANCODE_INSERT, VirtualKey::Insert}, {SDL_SCANCODE_DELETE, VirtualKey::Delete},
    {SDL_SCANCODE_HOME, VirtualKey::Home},   {SDL_SCANCODE_END, VirtualKey::End},
    {SDL_SCANCODE_PAGEUP, VirtualKey::PageUp}, {SDL_SCANCODE_PAGEDOWN, VirtualKey::PageDown},

    {SDL_SCANCODE_KP_0, 0x60}, {SDL_SCANCODE_KP_1, 0x61}, {SDL_SCANCODE_KP_2, 0x62}, {SDL_SCANCODE_KP_3, 0x63},
    {SDL_SCANCODE_KP_4, 0x64}, {SDL_SCANCODE_KP_5, 0x65}, {SDL_SCANCODE_KP_6, 0x66}, {SDL_SCANCODE_KP_7, 0x67},
    {SDL_SCANCODE_KP_8, 0x68}, {SDL_SCANCODE_KP_9, 0x69},
    {SDL_SCANCODE_KP_MULTIPLY, VirtualKey::Multiply}, {SDL_SCANCODE_KP_PLUS, VirtualKey::Add},
    {SDL_SCANCODE_KP_MINUS, VirtualKey::Subtract},    {SDL_SCANCODE_KP_PERIOD, VirtualKey::Decimal},
    {SDL_SCANCODE_KP_DIVIDE, VirtualKey::Divide},

    {SDL_SCANCODE_SEMICOLON, VirtualKey::Semicolon},     {SDL_SCANCODE_EQUALS, VirtualKey::Equals},
    {SDL_SCANCODE_COMMA, VirtualKey::Comma},             {SDL_SCANCODE_MINUS, VirtualKey::Minus},
    {SDL_SCANCODE_PERIOD, VirtualKey::Period},           {SDL_SCANCODE_SLASH, VirtualKey::Slash},
    {SDL_SCANCODE_GRAVE, VirtualKey::Grave},             {SDL_SCANCODE_LEFTBRACKET, VirtualKey::LeftBracket},
    {SDL_SCANCODE_BACKSLASH, VirtualKey::Backslash},     {SDL_SCANCODE_NONUSHASH, VirtualKey::Backslash},
    {SDL_SCANCODE_RIGHTBRACKET, VirtualKey::RightBracket}, {SDL_SCANCODE_APOSTROPHE, VirtualKey::Apostrophe},
    {SDL_SCANCODE_NONUSBACKSLASH, VirtualKey::Oem102},

    {SDL_SCANCODE_LSHIFT, VirtualKey::LeftShift},  {SDL_SCANCODE_RSHIFT, VirtualKey::RightShift},
    {SDL_SCANCODE_LCTRL, VirtualKey::LeftControl}, {SDL_SCANCODE_RCTRL, VirtualKey::RightControl},
    {SDL_SCANCODE_LALT, VirtualKey::LeftAlt},      {SDL_SCANCODE_RALT, VirtualKey::RightAlt},
    {SDL_SCANCODE_LGUI, VirtualKey::LeftSystem},   {SDL_SCANCODE_RGUI, VirtualKey::RightSystem},
};

// A modifier's three codes, each an index into the keyboard state. The neutral one is set when
// either side is down, so with Right Shift held and Left Shift up both RightShift and Shift read
// as down.
struct SideKeys {
  int neutral;
  int left;
  int right;
};

// The left and right system keys have no entry, so each is seen only under its own code.
// ScancodeKeys lists none of the neutral names below, which leaves this table to supply them.
constexpr SideKeys SidedKeys[] = {
    {VirtualKey::Shift, VirtualKey::LeftShift, VirtualKey::RightShift},
    {VirtualKey::Control, VirtualKey::LeftControl, VirtualKey::RightControl},
    {VirtualKey::Alt, VirtualKey::LeftAlt, VirtualKey::RightAlt},
};

}  // namespace OS
