#include "platform/posix/port_target.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

namespace {

constexpr double kLongestTimeoutSeconds = 86400.0;

bool blank(const char* text) {
    for (; *text != '\0'; ++text) {
        if (*text != ' ' && *text != '\t') return false;
    }
    return true;
}

}  // namespace

PortTarget port_target_from_setting(const char* setting) {
    if (setting == nullptr || *setting == '\0') return {PortKind::default_device, ""};
    if (setting[0] != kCommandMark) return {PortKind::path, setting};
    if (blank(setting + 1)) return {PortKind::empty_command, ""};
    return {PortKind::command, setting + 1};
}

int port_target_timeout_ms(const char* setting) {
    if (setting == nullptr || *setting == '\0') return kDefaultTimeoutMs;
    char* end = nullptr;
    double seconds = strtod(setting, &end);
    if (*end != '\0' || !isfinite(seconds) || seconds < 0 || seconds > kLongestTimeoutSeconds) return kDefaultTimeoutMs;
    return static_cast<int>(seconds * 1000);
}

void port_target_seconds_text(int ms, char (&text)[kSecondsTextRoom]) {
    snprintf(text, sizeof text, "%g s", ms / 1000.0);
}
