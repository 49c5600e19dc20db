/*
 * Names key and mouse button codes that follow the Windows virtual-key numbering, as compile-time
 * constants. Some name the first code of a run, from which the others are reached by adding an
 * offset.
 */
#pragma once

// The virtual-key codes the engine's key tables are written in. Only the codes
// the platform layer produces by name are listed; letters and digits are their
// ASCII capitals and digits.
namespace OS::VirtualKey {

constexpr int LeftButton = 0x01;
constexpr int RightButton = 0x02;
constexpr int MiddleButton = 0x04;
constexpr int ExtraButton1 = 0x05;
constexpr int ExtraButton2 = 0x06;
constexpr int Backspace = 0x08;
constexpr int Tab = 0x09;
constexpr int Return = 0x0D;
// Shift, Control and Alt here do not tell the sides apart; the codes from LeftShift to RightAlt
// do.
constexpr int Shift = 0x10;
constexpr int Control = 0x11;
constexpr int Alt = 0x12;
constexpr int Pause = 0x13;
constexpr int CapsLock = 0x14;
constexpr int Escape = 0x1B;
constexpr int Space = 0x20;
constexpr int PageUp = 0x21;
constexpr int PageDown = 0x22;
constexpr int End = 0x23;
constexpr int Home = 0x24;
constexpr int Left = 0x25;
constexpr int Up = 0x26;
constexpr int Right = 0x27;
constexpr int Down = 0x28;
constexpr int PrintScreen = 0x2C;
constexpr int Insert = 0x2D;
constexpr int Delete = 0x2E;
// Base of the digit run: 7 is Digit0 + 7 = 0x37.
constexpr int Digit0 = 0x30;
// Base of the letter run: Z is LetterA + 25 = 0x5A.
constexpr int LetterA = 0x41;
constexpr int LeftSystem = 0x5B;
constexpr int RightSystem = 0x5C;
constexpr int Menu = 0x5D;
// Numpad 9 is Numpad0 + 9 = 0x69, the last code before Multiply.
constexpr int Numpad0 = 0x60;
constexpr int Multiply = 0x6A;
constexpr int Add = 0x6B;
// 0x6C is skipped, so this is not Add + 1.
constexpr int Subtract = 0x6D;
constexpr int Decimal = 0x6E;
constexpr int Divide = 0x6F;
constexpr int F1 = 0x70;
// Continues the run from F1: F1 + 12 = 0x7C.
constexpr int F13 = 0x7C;
constexpr int NumLock = 0x90;
constexpr int ScrollLock = 0x91;
constexpr int LeftShift = 0xA0;
constexpr int RightShift = 0xA1;
constexpr int LeftControl = 0xA2;
constexpr int RightControl = 0xA3;
constexpr int LeftAlt = 0xA4;
constexpr int RightAlt = 0xA5;
constexpr int Semicolon = 0xBA;
constexpr int Equals = 0xBB;
constexpr int Comma = 0xBC;
constexpr int Minus = 0xBD;
constexpr int Period = 0xBE;
constexpr int Slash = 0xBF;
constexpr int Grave = 0xC0;
constexpr int LeftBracket = 0xDB;
constexpr int Backslash = 0xDC;
constexpr int RightBracket = 0xDD;
constexpr int Apostrophe = 0xDE;
constexpr int Oem102 = 0xE2;

}  // namespace OS::VirtualKey
