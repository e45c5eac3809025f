/*
 * Reads a time-out setting into milliseconds and turns milliseconds back into text for messages.
 * The setting is trimmed before parsing, and the parser must then consume all that is left, so a
 * sign or an inner blank is refused. Trimmed text points into the caller's string and is not a
 * copy.
 */
#include "platform/host/port_setting.h"

#include <string.h>

namespace {

constexpr int kMsPerSecond = 1000;
constexpr int kDecimalBase = 10;

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
int digit_value(char c) { return c - '0'; }

TimeoutSetting refused() { return TimeoutSetting{TimeoutReading::refused, 0}; }

}  // namespace

SettingText setting_trimmed(SettingText text) {
    size_t start = 0;
    size_t end = text.length;
    while (start < end && is_blank(text.start[start])) ++start;
    while (end > start && is_blank(text.start[end - 1])) --end;
    return SettingText{text.start + start, end - start};
}

SettingText setting_value(const char* setting) {
    const char* start = setting == nullptr ? "" : setting;
    return setting_trimmed(SettingText{start, strlen(start)});
}

// Digits, then optionally a point and more digits, with a digit on at least
// one side of the point. The seconds grow only while they are at most a
// day, so no number of digits can overflow them.
TimeoutSetting timeout_setting(const char* setting) {
    SettingText value = setting_value(setting);
    if (value.length == 0) return TimeoutSetting{TimeoutReading::accepted, kDefaultTimeoutMs};
    const char* at = value.start;
    const char* end = value.start + value.length;
    int seconds = 0;
    bool digits = false;
    for (; at < end && is_digit(*at); ++at) {
        seconds = seconds * kDecimalBase + digit_value(*at);
        if (seconds > kLongestTimeoutSeconds) return refused();
        digits = true;
    }
    int ms = 0;
    bool fraction = false;
    if (at < end && *at == '.') {
        ++at;
        int scale = kMsPerSecond;
        for (; at < end && is_digit(*at); ++at) {
            // Remembers a nonzero digit even where ms loses it: 86400.0001 leaves ms at 0 yet is
            // more than a day.
            if (*at != '0') fraction = true;
            // The scale runs 100, 10, 1, then stays 0, so .0379 gives 37 and later digits add
            // nothing.
            scale /= kDecimalBase;
            ms += digit_value(*at) * scale;
            digits = true;
        }
    }
    if (at != end || !digits) return refused();
    if (seconds == kLongestTimeoutSeconds && fraction) return refused();
    return TimeoutSetting{TimeoutReading::accepted, seconds * kMsPerSecond + ms};
}

void seconds_text(int ms, char (&text)[kSecondsTextRoom]) {
    char digits[kSecondsTextRoom];
    size_t length = 0;
    int whole = ms / kMsPerSecond;
    // Runs at least once, so a time under a second still gets its leading 0. The digits come out
    // last first and are reversed below.
    do {
        digits[length++] = static_cast<char>('0' + whole % kDecimalBase);
        whole /= kDecimalBase;
    } while (whole != 0);
    size_t used = 0;
    while (length > 0) text[used++] = digits[--length];
    int fraction = ms % kMsPerSecond;
    if (fraction != 0) {
        text[used++] = '.';
        // Stops when nothing remains, which leaves out trailing zeros: 1250 has 250 left and gives
        // 2, then 5; 50 gives 0, then 5, for "0.05 s".
        for (int scale = kMsPerSecond / kDecimalBase; fraction != 0; scale /= kDecimalBase) {
            text[used++] = static_cast<char>('0' + fraction / scale);
            fraction %= scale;
        }
    }
    text[used++] = ' ';
    text[used++] = 's';
    text[used] = '\0';
}
