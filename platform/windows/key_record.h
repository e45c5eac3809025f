// A console key event's record as the pure key mapping takes it
// (platform/windows/key_events.h).
#pragma once

#include "platform/windows/key_events.h"

#include <windows.h>

inline ConsoleKeyEvent key_event_of(const KEY_EVENT_RECORD& record) {
    return ConsoleKeyEvent{record.bKeyDown ? KeyDirection::down : KeyDirection::up, record.wVirtualKeyCode,
                           record.wVirtualScanCode, static_cast<uint16_t>(record.uChar.UnicodeChar),
                           record.dwControlKeyState};
}
