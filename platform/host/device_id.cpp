#include "platform/host/device_id.h"

namespace {

char upper_ascii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool is_blank(char c) { return c == ' ' || c == '\t'; }

DeviceIdText trimmed(const char* start, size_t length) {
    while (length > 0 && is_blank(*start)) ++start, --length;
    while (length > 0 && is_blank(start[length - 1])) --length;
    return DeviceIdText{start, length};
}

// `text` is `word`, or begins with it when `whole` is false, in any case.
bool matches(DeviceIdText text, const char* word, bool whole) {
    size_t i = 0;
    for (; word[i] != '\0'; ++i) {
        if (i >= text.length || upper_ascii(text.start[i]) != word[i]) return false;
    }
    return !whole || i == text.length;
}

bool key_is(DeviceIdText key, DeviceIdField field) {
    switch (field) {
    case DeviceIdField::maker: return matches(key, "MFG", true) || matches(key, "MANUFACTURER", true);
    case DeviceIdField::model: return matches(key, "MDL", true) || matches(key, "MODEL", true);
    case DeviceIdField::command_sets: return matches(key, "CMD", true) || matches(key, "COMMAND SET", true);
    }
    return false;
}

}  // namespace

DeviceIdText device_id_field(const char* id, size_t length, DeviceIdField field) {
    size_t begin = 0;
    while (begin < length) {
        size_t end = begin;
        while (end < length && id[end] != ';' && id[end] != '\0') ++end;
        size_t colon = begin;
        while (colon < end && id[colon] != ':') ++colon;
        if (colon < end && key_is(trimmed(id + begin, colon - begin), field)) {
            return trimmed(id + colon + 1, end - colon - 1);
        }
        if (end < length && id[end] == '\0') break;
        begin = end + 1;
    }
    return DeviceIdText{id, 0};
}

bool device_id_speaks_escp(DeviceIdText command_sets) {
    size_t begin = 0;
    while (begin < command_sets.length) {
        size_t end = begin;
        while (end < command_sets.length && command_sets.start[end] != ',') ++end;
        DeviceIdText set = trimmed(command_sets.start + begin, end - begin);
        if (matches(set, "ESC/P", false) || matches(set, "ESCP", false)) return true;
        begin = end + 1;
    }
    return false;
}
