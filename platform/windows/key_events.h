// The console's key events as the PC's keystrokes (character code and scan
// code, as INT 16h gives them); a standard input that is not the console
// goes to platform/host/answer_decoder.h. Pure: no I/O, so it builds and
// is tested on every host; the values are those of wincon.h and winuser.h.
//
// Key events (key-down only; a key-up is dropped):
//   Esc, by its virtual key        Esc (27, scan 01h): wine gives no character
//   Left, plain                    Left (0, 75); with Ctrl or Alt the PC's
//                                  other scan codes, which no editor takes
//   a character (uChar)            the character with the key's scan code; a
//                                  character above 127 as its code page 437
//                                  byte, FFh when the set lacks it
//   Alt with a character           (0, scan), as the PC's Alt keys
//   a key without a character      (0, scan): F-keys, the other arrows
//   Shift, Ctrl, Alt, the locks    dropped, as the BIOS gives no keystroke
//   and the Windows keys alone
#pragma once

#include "platform/keyboard.h"

#include <stdint.h>

enum VirtualKey : uint16_t {
    kVirtualBack = 0x08,
    kVirtualReturn = 0x0D,
    kVirtualShift = 0x10,
    kVirtualControl = 0x11,
    kVirtualMenu = 0x12,  // Alt
    kVirtualCapital = 0x14,
    kVirtualEscape = 0x1B,
    kVirtualLeft = 0x25,
    kVirtualLeftWindows = 0x5B,
    kVirtualRightWindows = 0x5C,
    kVirtualNumLock = 0x90,
    kVirtualScroll = 0x91,
    kVirtualLeftShift = 0xA0,  // to 0xA5, the right Alt
    kVirtualRightMenu = 0xA5,
};

enum ControlKeyState : uint32_t {
    kRightAltPressed = 0x0001,
    kLeftAltPressed = 0x0002,
    kRightCtrlPressed = 0x0004,
    kLeftCtrlPressed = 0x0008,
};

enum class KeyDirection : uint8_t { down, up };

// The parts of a KEY_EVENT_RECORD that decide the keystroke.
struct ConsoleKeyEvent {
    KeyDirection direction;
    uint16_t virtual_key;   // wVirtualKeyCode
    uint16_t scan;          // wVirtualScanCode
    uint16_t character;     // uChar.UnicodeChar, a UTF-16 unit
    uint32_t control_keys;  // dwControlKeyState
};

// The keystroke of `event`; false when the event gives none.
bool key_event_keystroke(const ConsoleKeyEvent& event, Keystroke* key);
