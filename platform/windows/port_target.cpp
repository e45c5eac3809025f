#include "platform/windows/port_target.h"

#include <math.h>
#include <stdlib.h>

namespace {

constexpr double kLongestTimeoutSeconds = 86400.0;
constexpr const char* kDevicePrefix = "\\\\.\\";

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string trimmed(const std::string& text) {
    size_t start = 0;
    size_t end = text.size();
    while (start < end && is_blank(text[start])) ++start;
    while (end > start && is_blank(text[end - 1])) --end;
    return text.substr(start, end - start);
}

char lower_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

enum class Letters : uint8_t { exact, any_case };

// `text` begins with `prefix` (lower case where `letters` is any_case).
bool begins_with(const std::string& text, const char* prefix, Letters letters) {
    for (size_t i = 0; prefix[i] != '\0'; ++i) {
        if (i >= text.size()) return false;
        char c = letters == Letters::any_case ? lower_ascii(text[i]) : text[i];
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

PortTarget port_target_from_setting(const char* setting) {
    std::string value = setting == nullptr ? "" : setting;
    if (trimmed(value).empty()) return {PortKind::device, kDefaultDevice};
    if (begins_with(value, kQueueMark, Letters::any_case)) {
        std::string name = trimmed(value.substr(std::string(kQueueMark).size()));
        return {name.empty() ? PortKind::no_queue : PortKind::queue, name};
    }
    if (begins_with(value, kDevicePrefix, Letters::exact)) return {PortKind::device, value};
    return {PortKind::file, value};
}

int port_target_timeout_ms(const char* setting) {
    if (setting == nullptr || *setting == '\0') return kDefaultTimeoutMs;
    char* end = nullptr;
    double seconds = strtod(setting, &end);
    if (*end != '\0' || !isfinite(seconds) || seconds < 0 || seconds > kLongestTimeoutSeconds) return kDefaultTimeoutMs;
    return static_cast<int>(seconds * 1000);
}
