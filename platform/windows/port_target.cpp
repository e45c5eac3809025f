#include "platform/windows/port_target.h"

#include "platform/windows/device_names.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

namespace {

constexpr double kLongestTimeoutSeconds = 86400.0;
constexpr char kDevicePrefix[] = "\\\\.\\";

// A part of a setting.
struct Text {
    const char* start;
    size_t length;
};

bool is_blank(char c) { return c == ' ' || c == '\t'; }

Text trimmed(Text text) {
    size_t start = 0;
    size_t end = text.length;
    while (start < end && is_blank(text.start[start])) ++start;
    while (end > start && is_blank(text.start[end - 1])) --end;
    return Text{text.start + start, end - start};
}

char lower_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

enum class Letters : uint8_t { exact, any_case };

// `text` begins with `prefix` (lower case where `letters` is any_case).
bool begins_with(Text text, const char* prefix, Letters letters) {
    for (size_t i = 0; prefix[i] != '\0'; ++i) {
        if (i >= text.length) return false;
        char c = letters == Letters::any_case ? lower_ascii(text.start[i]) : text.start[i];
        if (c != prefix[i]) return false;
    }
    return true;
}

PortTarget target(PortKind kind, Text name) { return PortTarget{kind, name.start, name.length}; }

}  // namespace

PortTarget port_target_from_setting(const char* setting) {
    const char* start = setting == nullptr ? "" : setting;
    Text value{start, strlen(start)};
    if (trimmed(value).length == 0) return target(PortKind::device, Text{kDefaultDevice, sizeof kDefaultDevice - 1});
    if (begins_with(value, kQueueMark, Letters::any_case)) {
        constexpr size_t kMarkLength = sizeof kQueueMark - 1;
        Text name = trimmed(Text{value.start + kMarkLength, value.length - kMarkLength});
        return target(name.length == 0 ? PortKind::no_queue : PortKind::queue, name);
    }
    if (begins_with(value, kDevicePrefix, Letters::exact)) return target(PortKind::device, value);
    DeviceNameMatch device = device_name_in(value.start, value.length);
    if (device.kind == DeviceName::bare) return target(PortKind::device, Text{device.name, device.length});
    return target(device.kind == DeviceName::none ? PortKind::file : PortKind::not_a_file, value);
}

int port_target_timeout_ms(const char* setting) {
    if (setting == nullptr || *setting == '\0') return kDefaultTimeoutMs;
    char* end = nullptr;
    double seconds = strtod(setting, &end);
    if (*end != '\0' || !isfinite(seconds) || seconds < 0 || seconds > kLongestTimeoutSeconds) return kDefaultTimeoutMs;
    return static_cast<int>(seconds * 1000);
}
