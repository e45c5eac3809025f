#include "platform/posix/port_target.h"

#include "platform/host/network_target.h"
#include "platform/host/port_setting.h"

#include <string.h>

namespace {

PortTarget copied(PortKind kind, SettingText name, SettingCopy& copy) {
    memcpy(copy, name.start, name.length);
    copy[name.length] = '\0';
    return {kind, copy};
}

}  // namespace

PortTarget port_target_from_setting(const char* setting, SettingCopy& copy) {
    SettingText value = setting_value(setting);
    if (value.length == 0) return {PortKind::default_device, ""};
    if (value.length >= kSettingRoom) return {PortKind::too_long, ""};
    if (value.length >= kQueueMarkLength && memcmp(value.start, kQueueMark, kQueueMarkLength) == 0) {
        SettingText queue =
            setting_trimmed(SettingText{value.start + kQueueMarkLength, value.length - kQueueMarkLength});
        if (queue.length == 0) return {PortKind::empty_queue, ""};
        return copied(PortKind::cups, queue, copy);
    }
    if (network_scheme_in(value)) return copied(PortKind::network, value, copy);
    if (value.start[0] != kCommandMark) return copied(PortKind::path, value, copy);
    SettingText command = setting_trimmed(SettingText{value.start + 1, value.length - 1});
    if (command.length == 0) return {PortKind::empty_command, ""};
    return copied(PortKind::command, command, copy);
}
