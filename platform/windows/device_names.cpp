#include "platform/windows/device_names.h"

namespace {

constexpr const char* kReservedNames[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
constexpr const char* kConsoleNames[] = {"CON", "CONIN$", "CONOUT$"};
// The numbered ones: COM or LPT, then a digit from 1 to 9 or a superscript
// 1, 2 or 3 (U+00B9, U+00B2, U+00B3: C2 B9, C2 B2, C2 B3 in UTF-8).
constexpr const char* kNumberedNames[] = {"COM", "LPT"};
constexpr unsigned char kSuperscriptLead = 0xC2;
constexpr unsigned char kSuperscripts[] = {0xB9, 0xB2, 0xB3};
constexpr char kExtendedPathPrefix[] = "\\\\?\\";

struct Text {
    const char* start;
    size_t length;
};

char upper_ascii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool same_letters(Text text, size_t at, const char* name, size_t name_length) {
    if (text.length - at < name_length) return false;
    for (size_t i = 0; i < name_length; ++i) {
        if (upper_ascii(text.start[at + i]) != name[i]) return false;
    }
    return true;
}

size_t length_of(const char* text) {
    size_t length = 0;
    while (text[length] != '\0') ++length;
    return length;
}

bool equals(Text text, const char* name) {
    size_t length = length_of(name);
    return text.length == length && same_letters(text, 0, name, length);
}

bool is_numbered(Text text) {
    for (const char* name : kNumberedNames) {
        if (!same_letters(text, 0, name, 3)) continue;
        if (text.length == 4 && text.start[3] >= '1' && text.start[3] <= '9') return true;
        if (text.length != 5 || static_cast<unsigned char>(text.start[3]) != kSuperscriptLead) continue;
        for (unsigned char digit : kSuperscripts) {
            if (static_cast<unsigned char>(text.start[4]) == digit) return true;
        }
    }
    return false;
}

template <size_t N>
bool is_one_of(Text text, const char* const (&names)[N]) {
    for (const char* name : names) {
        if (equals(text, name)) return true;
    }
    return false;
}

// The last part of a path: after its last \ or /, or after the colon of a
// drive ("C:nul").
Text last_part(Text path) {
    size_t start = path.length;
    while (start > 0 && path.start[start - 1] != '\\' && path.start[start - 1] != '/') --start;
    if (start == 0 && path.length >= 2 && path.start[1] == ':') start = 2;
    return Text{path.start + start, path.length - start};
}

// The name Windows compares: up to the first dot or colon, without the
// spaces before it.
Text base_name(Text part) {
    size_t end = 0;
    while (end < part.length && part.start[end] != '.' && part.start[end] != ':') ++end;
    while (end > 0 && part.start[end - 1] == ' ') --end;
    return Text{part.start, end};
}

}  // namespace

// 1. a \\?\ path is taken as it is;
// 2. the base of the last part must be a reserved name;
// 3. alone, or with a colon after it, it names the device (the console's
//    names apart); anything more around it is a path Windows would take
//    for the device all the same.
DeviceNameMatch device_name_in(const char* path, size_t length) {
    Text whole{path, length};
    DeviceNameMatch none{DeviceName::none, nullptr, 0};
    if (same_letters(whole, 0, kExtendedPathPrefix, sizeof kExtendedPathPrefix - 1)) return none;
    Text part = last_part(whole);
    Text base = base_name(part);
    if (!is_one_of(base, kReservedNames) && !is_numbered(base)) return none;
    bool alone = part.start == path && (part.length == base.length ||
                                        (part.length == base.length + 1 && part.start[base.length] == ':'));
    DeviceName kind = !alone ? DeviceName::in_path : is_one_of(base, kConsoleNames) ? DeviceName::console
                                                                                     : DeviceName::bare;
    return DeviceNameMatch{kind, base.start, base.length};
}
