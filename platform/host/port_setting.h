// The rules both hosted platforms read LPT1 and LPT1_TIMEOUT by. What LPT1
// names differs by platform (platform/<posix|windows>/port_target.h); what
// is shared is how a value is taken:
//   - spaces and tabs around it are dropped (cmd's `set X=value & prog`
//     keeps the blank before the &, and shows nothing of it);
//   - an empty value, or one of blanks only, is the same as none.
// LPT1_TIMEOUT is the longest wait for one byte, in seconds: digits,
// optionally a point and more digits (0, 2, 0.5, .5, 1.), at most a day.
// Anything else is refused before anything is drawn or sent.
//
// Pure: the caller looks the values up and acts on them.
#pragma once

#include <stddef.h>
#include <stdint.h>

// A part of a setting, which lasts as long as the setting does.
struct SettingText {
    const char* start;
    size_t length;
};

// `text` without the spaces and tabs around it.
SettingText setting_trimmed(SettingText text);

// The value of a setting (`setting` nullptr when it is unset), trimmed;
// length 0 when it is unset, empty or blank.
SettingText setting_value(const char* setting);

// The 20 s a PC BIOS waits for a printer, when LPT1_TIMEOUT is unset.
constexpr int kDefaultTimeoutMs = 20000;
constexpr int kLongestTimeoutSeconds = 86400;

// How often a port is tried again when it cannot say when it will take a
// byte, or another run holds it.
constexpr int kRetryIntervalMs = 10;

enum class TimeoutReading : uint8_t { accepted, refused };

struct TimeoutSetting {
    TimeoutReading reading;
    int ms;  // accepted: the wait in milliseconds (fractions of one dropped)
};

// LPT1_TIMEOUT read (`setting` nullptr when it is unset): the default when
// it is unset or blank.
TimeoutSetting timeout_setting(const char* setting);

// The line that refuses a value, on standard error:
//   PROGRAM: LPT1_TIMEOUT 'VALUE' is not a number of seconds from 0 to 86400
// with the value as found, blanks and all; the run ends with kExitUsage
// (platform/host/exit_status.h).
constexpr char kTimeoutVariable[] = "LPT1_TIMEOUT";
constexpr char kTimeoutRefusedWords[] = "is not a number of seconds from 0 to 86400";

// A time-out as the lines on standard error give it: "20 s", "0.3 s",
// "1.25 s".
constexpr size_t kSecondsTextRoom = 16;

// What a port that took no byte in time is said to have done, before the
// time-out: "no byte accepted within 20 s (LPT1_TIMEOUT)".
constexpr char kNoByteAcceptedWords[] = "no byte accepted within";
void seconds_text(int ms, char (&text)[kSecondsTextRoom]);
