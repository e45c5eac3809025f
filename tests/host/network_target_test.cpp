// How LPT1 names a network printer: socket://HOST[:PORT].
#include "platform/host/network_target.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>

namespace {

// Each row pairs a value with the reading it must get; host and port are compared for accepted
// rows alone. Brackets are stripped from an IPv6 host, so "[::1]:9100" gives "::1". Without
// brackets "::1" must read as no_host, since nothing stands before its first colon. A port is
// decimal with leading zeros allowed, so "09100" is 9100, and its range is 1 to 65535.
TEST(NetworkTarget, HostAndPortOrTheRawPrintingPort) {
    struct Case {
        const char* value;
        NetworkReading reading;
        const char* host;
        uint16_t port;
    };
    // These two names fix the limit on a host: 253 characters are accepted and 254 are long_host.
    // The four strings must outlive the table, because its rows keep their c_str() pointers.
    const std::string longest_name(253, 'a');
    const std::string too_long_name(254, 'a');
    const std::string longest = "socket://" + longest_name;
    const std::string too_long = "socket://" + too_long_name;
    const Case cases[] = {
        {"socket://printer", NetworkReading::accepted, "printer", 9100},
        {"socket://printer.office.example:9101", NetworkReading::accepted, "printer.office.example", 9101},
        {"SOCKET://Printer_2:1", NetworkReading::accepted, "Printer_2", 1},
        {"Socket://192.168.1.20:65535/", NetworkReading::accepted, "192.168.1.20", 65535},
        {"socket://[::1]:9100", NetworkReading::accepted, "::1", 9100},
        {"socket://[fe80::1]", NetworkReading::accepted, "fe80::1", 9100},
        {"socket://[::ffff:10.0.0.1]/", NetworkReading::accepted, "::ffff:10.0.0.1", 9100},
        {"socket://host/", NetworkReading::accepted, "host", 9100},
        {"socket://host:09100", NetworkReading::accepted, "host", 9100},
        {longest.c_str(), NetworkReading::accepted, longest_name.c_str(), 9100},
        {"socket:", NetworkReading::not_slashes, "", 0},
        {"socket:/host", NetworkReading::not_slashes, "", 0},
        {"socket:host:9100", NetworkReading::not_slashes, "", 0},
        {"socket://", NetworkReading::no_host, "", 0},
        {"socket://:9100", NetworkReading::no_host, "", 0},
        {"socket://[]:9100", NetworkReading::no_host, "", 0},
        {"socket:///", NetworkReading::no_host, "", 0},
        {"socket://[::1", NetworkReading::bad_host, "", 0},
        {"socket://[printer]", NetworkReading::bad_host, "", 0},
        {"socket://user@host", NetworkReading::bad_host, "", 0},
        {"socket://my printer", NetworkReading::bad_host, "", 0},
        {"socket://host?waiteof=false", NetworkReading::bad_host, "", 0},
        {"socket://::1", NetworkReading::no_host, "", 0},
        {too_long.c_str(), NetworkReading::long_host, "", 0},
        {"socket://host:", NetworkReading::bad_port, "", 0},
        {"socket://host:0", NetworkReading::bad_port, "", 0},
        {"socket://host:65536", NetworkReading::bad_port, "", 0},
        {"socket://host:99999999999999999999", NetworkReading::bad_port, "", 0},
        {"socket://host:-1", NetworkReading::bad_port, "", 0},
        {"socket://host:91a", NetworkReading::bad_port, "", 0},
        {"socket://[::1]x", NetworkReading::trailing_part, "", 0},
        {"socket://host:9100/queue", NetworkReading::trailing_part, "", 0},
        {"socket://host//", NetworkReading::trailing_part, "", 0},
        {"socket://host:9100/?waiteof=false", NetworkReading::trailing_part, "", 0},
        {"sock://host", NetworkReading::not_network, "", 0},
        {"./socket://host", NetworkReading::not_network, "", 0},
        {"socke", NetworkReading::not_network, "", 0},
    };
    for (const Case& c : cases) {
        // The value is handed over with its length, the closing NUL not counted.
        NetworkTarget target = network_target_from(SettingText{c.value, strlen(c.value)});
        EXPECT_EQ(target.reading, c.reading) << c.value;
        // The "" and 0 in a refused row are fillers. What the target's host and port hold after a
        // refusal is not tested.
        if (c.reading != NetworkReading::accepted) continue;
        EXPECT_STREQ(target.host, c.host) << c.value;
        EXPECT_EQ(target.port, c.port) << c.value;
    }
}

// The refusals are listed by hand, so a reading added to NetworkReading is not tested here until
// it joins this list.
TEST(NetworkTarget, EveryRefusalHasWordsAndOnlyRefusalsHaveThem) {
    for (NetworkReading reading : {NetworkReading::not_slashes, NetworkReading::no_host, NetworkReading::bad_host,
                                   NetworkReading::long_host, NetworkReading::bad_port,
                                   NetworkReading::trailing_part}) {
        EXPECT_STRNE(network_refusal_words(reading), "") << static_cast<int>(reading);
    }
    EXPECT_STREQ(network_refusal_words(NetworkReading::accepted), "");
    EXPECT_STREQ(network_refusal_words(NetworkReading::not_network), "");
}

}  // namespace
