/*
 * Parses an LPT1 value into a NetworkTarget in one pass from left to right. The scheme and slashes
 * are checked first, then read_host and read_port each move the same Text cursor past what they
 * took, so they must run in that order, and what is left at the cursor decides whether the value
 * has a trailing part. The first step that fails settles the reading, and a refused value comes
 * back with an empty host and port 0.
 */
#include "platform/host/network_target.h"

#include <string.h>

namespace {

constexpr uint32_t kHighestPort = 65535;
constexpr int kDecimalBase = 10;

// Compares ASCII ranges alone, so the locale plays no part and a byte above 127 counts as neither
// letter nor digit.
char lower_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return lower_ascii(c) >= 'a' && lower_ascii(c) <= 'z'; }
bool is_hex_digit(char c) { return is_digit(c) || (lower_ascii(c) >= 'a' && lower_ascii(c) <= 'f'); }

bool is_name_byte(char c) { return is_letter(c) || is_digit(c) || c == '-' || c == '.' || c == '_'; }
// The dot lets in forms such as ::ffff:10.0.0.1. There is no '%', so an address with a zone,
// fe80::1%eth0, is bad_host.
bool is_address6_byte(char c) { return is_hex_digit(c) || c == ':' || c == '.'; }

NetworkTarget reading(NetworkReading result) { return NetworkTarget{result, {}, 0}; }

// A cursor over the value.
struct Text {
    // The value is bounded by its length, not by a NUL, so done() has to be tested before *at is
    // read.
    const char* at;
    const char* end;
    bool done() const { return at == end; }
};

// 1. the host: in brackets an IPv6 address, else a name or IPv4 address, up
//    to ':', '/' or the end; copied, without brackets, into `target`.
NetworkReading read_host(Text& text, NetworkTarget& target) {
    const char* start = text.at;
    size_t length = 0;
    if (!text.done() && *text.at == '[') {
        ++start;
        const char* close = static_cast<const char*>(memchr(start, ']', static_cast<size_t>(text.end - start)));
        if (close == nullptr) return NetworkReading::bad_host;
        length = static_cast<size_t>(close - start);
        for (const char* c = start; c < close; ++c) {
            if (!is_address6_byte(*c)) return NetworkReading::bad_host;
        }
        // What follows the bracket is not judged here: in [::1]x the x passes read_port, which
        // takes the default port, and ends as trailing_part.
        text.at = close + 1;
    } else {
        while (!text.done() && is_name_byte(*text.at)) ++text.at;
        length = static_cast<size_t>(text.at - start);
        // An IPv6 address without brackets stops at its first ':', so ::1 has length 0 and gives
        // no_host.
        if (!text.done() && *text.at != ':' && *text.at != '/') return NetworkReading::bad_host;
    }
    if (length == 0) return NetworkReading::no_host;
    // 253 bytes still fit with the NUL; 254 do not.
    if (length >= kNetworkHostRoom) return NetworkReading::long_host;
    memcpy(target.host, start, length);
    target.host[length] = '\0';
    return NetworkReading::accepted;
}

// 2. the port after ':', the default without one. The number grows only
//    while it can still be a port, so no count of digits overflows it.
NetworkReading read_port(Text& text, NetworkTarget& target) {
    target.port = kRawPrintingPort;
    if (text.done() || *text.at != ':') return NetworkReading::accepted;
    ++text.at;
    uint32_t port = 0;
    const char* digits = text.at;
    while (!text.done() && is_digit(*text.at)) {
        // The largest value reachable is 65535 * 10 + 9 = 655359; later digits are passed over
        // without being added, and the range test below refuses the number.
        if (port <= kHighestPort) port = port * kDecimalBase + static_cast<uint32_t>(*text.at - '0');
        ++text.at;
    }
    if (text.at == digits || port == 0 || port > kHighestPort) return NetworkReading::bad_port;
    if (!text.done() && *text.at != '/') return NetworkReading::bad_port;
    target.port = static_cast<uint16_t>(port);
    return NetworkReading::accepted;
}

}  // namespace

bool network_scheme_in(SettingText value) {
    constexpr size_t kLength = sizeof kNetworkScheme - 1;
    // Must come before the loop, which indexes the value; callers also rely on it to step over the
    // scheme.
    if (value.length < kLength) return false;
    for (size_t i = 0; i < kLength; ++i) {
        if (lower_ascii(value.start[i]) != kNetworkScheme[i]) return false;
    }
    return true;
}

// 3. a lone '/' may close the value; anything else after the port is refused.
NetworkTarget network_target_from(SettingText value) {
    if (!network_scheme_in(value)) return reading(NetworkReading::not_network);
    Text text{value.start + sizeof kNetworkScheme - 1, value.start + value.length};
    constexpr size_t kSlashes = sizeof kNetworkSchemeSlashes - 1;
    if (static_cast<size_t>(text.end - text.at) < kSlashes || memcmp(text.at, kNetworkSchemeSlashes, kSlashes) != 0) {
        return reading(NetworkReading::not_slashes);
    }
    text.at += kSlashes;
    NetworkTarget target = reading(NetworkReading::accepted);
    NetworkReading result = read_host(text, target);
    if (result == NetworkReading::accepted) result = read_port(text, target);
    if (result == NetworkReading::accepted && !text.done() && !(text.end - text.at == 1 && *text.at == '/')) {
        result = NetworkReading::trailing_part;
    }
    // A fresh result drops the host already copied when only the port or the end was refused.
    if (result != NetworkReading::accepted) return reading(result);
    return target;
}

const char* network_refusal_words(NetworkReading result) {
    switch (result) {
    case NetworkReading::not_slashes: return "is not socket://HOST[:PORT]";
    case NetworkReading::no_host: return "names no host";
    case NetworkReading::bad_host: return "names no host: a name, an IPv4 address or an IPv6 address in brackets";
    // The 253 here is kNetworkHostRoom less the NUL, and has to change with it.
    case NetworkReading::long_host: return "names a host longer than 253 bytes";
    case NetworkReading::bad_port: return "names no port from 1 to 65535";
    case NetworkReading::trailing_part: return "has more after the port than socket://HOST[:PORT]";
    case NetworkReading::not_network:
    case NetworkReading::accepted: break;
    }
    return "";
}
