// A network printer as LPT1 names it, by the rule both hosted platforms
// read it by: socket://HOST[:PORT], the raw protocol of printers' network
// interfaces (AppSocket, JetDirect), which takes the bytes as they come over
// one TCP connection.
//   - the scheme in any case (SOCKET:// too), as URI schemes are read;
//   - HOST a name, an IPv4 address or an IPv6 address in brackets
//     ([::1]), of letters, digits, '-', '.' and '_' (':' inside brackets);
//   - PORT 1 to 65535 in decimal, 9100 when it is left out;
//   - a single '/' after them is allowed, as printer addresses are often
//     written, but nothing more: a path, a query or a user part would be
//     options of some other program's, which these programs could not
//     honour, so such a value is refused rather than half obeyed.
// Any value that begins "socket:" is read by this rule; a file of such a
// name is written ./socket:NAME.
//
// Pure: the caller looks the value up and acts on it.
#pragma once

#include "platform/host/port_setting.h"

#include <stddef.h>
#include <stdint.h>

constexpr char kNetworkScheme[] = "socket:";
constexpr char kNetworkSchemeSlashes[] = "//";

// The raw printing port of printers' network interfaces.
constexpr uint16_t kRawPrintingPort = 9100;

// A name of the DNS is at most 253 bytes; the room holds it and its NUL.
constexpr size_t kNetworkHostRoom = 254;

enum class NetworkReading : uint8_t {
    not_network,    // the value is not for this rule
    accepted,
    not_slashes,    // "socket:" without "//" after it
    no_host,        // nothing, or an empty [], before the port
    bad_host,       // a byte no host name or address holds, or [ unclosed
    long_host,      // longer than a DNS name can be
    bad_port,       // not 1 to 65535, or ':' with no digits
    trailing_part,  // a path, a query or anything else after the port
};

struct NetworkTarget {
    NetworkReading reading;
    char host[kNetworkHostRoom];  // accepted: the name or address, without brackets
    uint16_t port;                // accepted: 1 to 65535
};

// Whether the value (trimmed, as setting_value gives it) begins with the
// scheme, in any case.
bool network_scheme_in(SettingText value);

// The value read by the rule above.
NetworkTarget network_target_from(SettingText value);

// What the lines on standard error and --status say of a network printer,
// on both hosted platforms, around the host, the address ("ADDRESS port
// N"), the system's reason (after ": ") or the time-out (after " "):
//   HOST could not be looked up: REASON
//   HOST not looked up within 20 s (LPT1_TIMEOUT)
//   no connection to ADDRESS port N: REASON | within 20 s (LPT1_TIMEOUT)
//   the connection failed: REASON
//   [N of the] bytes [sent] not acknowledged within 20 s (LPT1_TIMEOUT)
//   the printer did not close the connection within 20 s (LPT1_TIMEOUT)
//   LPT1: socket://..., a network printer
//   state: accepts a connection (ADDRESS port N)
constexpr char kNetworkNotLookedUpWords[] = "could not be looked up";
constexpr char kNetworkLookupTimedOutWords[] = "not looked up within";
constexpr char kNetworkNoConnectionWords[] = "no connection to";
constexpr char kNetworkPortWord[] = "port";
constexpr char kNetworkFailedWords[] = "the connection failed";
constexpr char kNetworkNotAcknowledgedWords[] = "not acknowledged within";
constexpr char kNetworkNotClosedWords[] = "the printer did not close the connection within";
constexpr char kNetworkKindWords[] = "a network printer";
constexpr char kNetworkAcceptsWords[] = "accepts a connection";

// The words for a refused value, after "PROGRAM: LPT1 VALUE: ", as the
// other refused values of LPT1 are said; "" for accepted and not_network.
const char* network_refusal_words(NetworkReading reading);
