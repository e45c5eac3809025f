// The connection goes through its stages as the byte asks for it, in the
// port's steps, so that the lookup and the connection wait within the
// first byte's bound and a control event is acted on meanwhile.
// The declarations of Windows 10 1703 (SIO_TCP_INFO) are used where the
// system answers them; the calls that Windows 7 lacks are looked up at run
// time, so the programs still start there.
#undef _WIN32_WINNT
#define _WIN32_WINNT 0x0A00
#undef NTDDI_VERSION
#define NTDDI_VERSION 0x0A000003
#include <winsock2.h>
#include <ws2tcpip.h>
#include <mstcpip.h>

#include "platform/windows/network_printer.h"

#include "platform/host/network_target.h"
#include "platform/host/status_report.h"
#include "platform/host/port_setting.h"
#include "platform/printer.h"
#include "platform/windows/diagnostics.h"
#include "platform/windows/network_lookup.h"
#include "platform/windows/text_output.h"
#include "platform/windows/wait.h"

#include <string.h>

namespace {

enum class Stage : uint8_t { closed, resolving, connecting, connected, failed };

// What the line on standard error says.
enum class Note : uint8_t {
    none,
    refused_value,      // the value names no printer
    lookup_failed,      // the host is not known, or the lookup failed
    lookup_timed_out,   // no answer from the lookup in time
    no_connection,      // every address refused or unreachable
    connect_timed_out,  // no connection in time
    connection_failed,  // a reset, or another failure of the connection
    byte_timed_out,     // a byte not taken in time
    not_acknowledged,   // bytes not acknowledged at the end, in time
    not_closed,         // the printer did not close its side in time
};

constexpr size_t kAddressTextRoom = 64;

// How often the acknowledgement is asked for while nothing else happens:
// the system signals no event when the last byte is acknowledged.
constexpr DWORD kAcknowledgementPollMs = 5;


struct Network {
    Stage stage = Stage::closed;
    bool started = false;  // WSAStartup done
    NetworkTarget target{};
    LookupAddresses addresses{};
    int tried = 0;
    SOCKET socket = INVALID_SOCKET;
    HANDLE event = nullptr;  // the lookup's, then the socket's events
    Note note = Note::none;
    const char* words = "";  // refused_value
    DWORD error = 0;
    char address[kAddressTextRoom] = "";  // the last address tried
};

Network network;

void note(Note what, DWORD error) {
    if (network.note != Note::none) return;
    network.note = what;
    network.error = error;
}

void close_socket() {
    if (network.socket != INVALID_SOCKET) closesocket(network.socket);
    network.socket = INVALID_SOCKET;
}

DWORD not_reached(Note what, DWORD error) {
    note(what, error);
    network.stage = Stage::failed;
    close_socket();
    lookup_stop(network.event);
    return ERROR_TIMEOUT;
}

// 1. the next address: a connection started without blocking, its end
//    signalled on the event; an address that fails at once is passed over;
// 2. when none is left, the last address's failure is the reason: its own
//    at once, or `failure`, how the connection to the one before ended.
PortStep connect_next(DWORD failure, DWORD* error) {
    close_socket();
    DWORD last_error = failure;
    while (network.tried < network.addresses.count) {
        int i = network.tried++;
        const sockaddr* address = reinterpret_cast<const sockaddr*>(&network.addresses.addresses[i]);
        if (getnameinfo(address, network.addresses.lengths[i], network.address, sizeof network.address, nullptr, 0,
                        NI_NUMERICHOST) != 0) {
            strcpy(network.address, "?");
        }
        network.socket = socket(address->sa_family, SOCK_STREAM, IPPROTO_TCP);
        if (network.socket == INVALID_SOCKET) {
            last_error = static_cast<DWORD>(WSAGetLastError());
            continue;
        }
        ResetEvent(network.event);
        if (WSAEventSelect(network.socket, network.event, FD_CONNECT) == 0 &&
            (connect(network.socket, address, network.addresses.lengths[i]) == 0 || WSAGetLastError() == WSAEWOULDBLOCK)) {
            network.stage = Stage::connecting;
            return PortStep::waiting;
        }
        last_error = static_cast<DWORD>(WSAGetLastError());
        close_socket();
    }
    *error = not_reached(Note::no_connection, last_error);
    return PortStep::failed;
}

PortStep take_addresses(DWORD* error) {
    lookup_answer(&network.addresses);
    lookup_stop(network.event);
    if (network.addresses.failure != 0) {
        *error = not_reached(Note::lookup_failed, network.addresses.failure);
        return PortStep::failed;
    }
    return connect_next(WSAHOST_NOT_FOUND, error);
}

PortStep take_connection(DWORD* error) {
    WSANETWORKEVENTS events{};
    if (WSAEnumNetworkEvents(network.socket, network.event, &events) != 0) {
        *error = not_reached(Note::no_connection, static_cast<DWORD>(WSAGetLastError()));
        return PortStep::failed;
    }
    if ((events.lNetworkEvents & FD_CONNECT) == 0) return PortStep::waiting;
    int failure = events.iErrorCode[FD_CONNECT_BIT];
    if (failure == 0) {
        network.stage = Stage::connected;
        return PortStep::taken;
    }
    return connect_next(static_cast<DWORD>(failure), error);
}

// The stages as far as they go now: taken once connected.
PortStep reach(DWORD* error) {
    switch (network.stage) {
    case Stage::connected: return PortStep::taken;
    case Stage::resolving:
        if (WaitForSingleObject(network.event, 0) != WAIT_OBJECT_0) return PortStep::waiting;
        return take_addresses(error);
    case Stage::connecting: return take_connection(error);
    case Stage::closed:
    case Stage::failed: break;
    }
    *error = ERROR_TIMEOUT;
    return PortStep::failed;
}

// Winsock started, the value read and the lookup started.
DWORD start(const char* setting, size_t length) {
    network_finish(0);
    network = Network{};
    network.target = network_target_from(setting_trimmed(SettingText{setting, length}));
    if (network.target.reading != NetworkReading::accepted) {
        network.note = Note::refused_value;
        network.words = network_refusal_words(network.target.reading);
        return ERROR_INVALID_PARAMETER;
    }
    WSADATA data;
    int failure = WSAStartup(MAKEWORD(2, 2), &data);
    if (failure != 0) {
        note(Note::lookup_failed, static_cast<DWORD>(failure));
        return static_cast<DWORD>(failure);
    }
    network.started = true;
    network.event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (network.event == nullptr) return GetLastError();
    lookup_start(network.target.host, network.target.port, network.event);
    network.stage = Stage::resolving;
    return 0;
}

}  // namespace

DWORD network_open(const char* setting, size_t length) {
    DWORD error = start(setting, length);
    if (error != 0) network.stage = Stage::failed;
    return error;
}

PortStep network_write(uint8_t character, DWORD* error) {
    PortStep step = reach(error);
    if (step != PortStep::taken) return step;
    char byte = static_cast<char>(character);
    if (send(network.socket, &byte, 1, 0) == 1) return PortStep::taken;
    int failure = WSAGetLastError();
    if (failure == WSAEWOULDBLOCK) return PortStep::not_taken;
    note(Note::connection_failed, static_cast<DWORD>(failure));
    network.stage = Stage::failed;
    *error = static_cast<DWORD>(failure);
    return PortStep::failed;
}

HANDLE network_event() { return network.event; }

// The lookup or the connection may have ended since the last look: one
// more look, so that a printer reached just in time (at LPT1_TIMEOUT=0, one
// reached at once) takes the byte.
PortStep network_write_cancel(uint8_t character, DWORD* error) {
    if (network.stage != Stage::resolving && network.stage != Stage::connecting) return PortStep::not_taken;
    PortStep step = network_write(character, error);
    return step == PortStep::waiting ? PortStep::not_taken : step;
}

void network_note_timed_out() {
    switch (network.stage) {
    case Stage::resolving: note(Note::lookup_timed_out, 0); break;
    case Stage::connecting: note(Note::connect_timed_out, 0); break;
    case Stage::connected:
    case Stage::closed:
    case Stage::failed: note(Note::byte_timed_out, 0); break;
    }
}

namespace {

// Whether Windows says the printer has acknowledged the closing FIN, and
// so every byte before it: `known` false where it cannot tell (before
// Windows 10 1703, and under wine).
bool all_acknowledged(bool* known) {
    DWORD version = 0;
    TCP_INFO_v0 info{};
    DWORD returned = 0;
    *known = WSAIoctl(network.socket, SIO_TCP_INFO, &version, sizeof version, &info, sizeof info, &returned, nullptr,
                      nullptr) == 0;
    return *known && (info.State == TCPSTATE_FIN_WAIT_2 || info.State == TCPSTATE_TIME_WAIT);
}

DWORD connection_failed(DWORD error) {
    note(Note::connection_failed, error);
    return error;
}

// 1. the sending side closed, which a connection already reset refuses;
// 2. until the bound: done once every byte is acknowledged, where Windows
//    tells, or once the printer closes its side; its reset is a failure,
//    whether the read or the close event says so (the system may tell a
//    reset by the event alone, and the read then finds a plain end);
// 3. the bound, and a console control event, hold however much the
//    printer sends meanwhile;
// 4. the connection closed in every case.
DWORD wait_for_printer(int timeout_ms) {
    if (shutdown(network.socket, SD_SEND) != 0) return connection_failed(static_cast<DWORD>(WSAGetLastError()));
    WSAEventSelect(network.socket, network.event, FD_READ | FD_CLOSE);
    int64_t deadline = wait_now_ms() + timeout_ms;
    bool known = false;
    for (;;) {
        if (all_acknowledged(&known)) return 0;
        // Taking the events also resets the event, so that none that comes
        // after the read is lost.
        WSANETWORKEVENTS events{};
        bool evented = WSAEnumNetworkEvents(network.socket, network.event, &events) == 0;
        if (evented && (events.lNetworkEvents & FD_CLOSE) != 0 && events.iErrorCode[FD_CLOSE_BIT] != 0) {
            return connection_failed(static_cast<DWORD>(events.iErrorCode[FD_CLOSE_BIT]));
        }
        char dropped[64];
        int n = recv(network.socket, dropped, sizeof dropped, 0);
        if (n == 0) return 0;
        if (n < 0 && WSAGetLastError() != WSAEWOULDBLOCK) {
            return connection_failed(static_cast<DWORD>(WSAGetLastError()));
        }
        int64_t left = deadline - wait_now_ms();
        if (left <= 0) {
            note(known ? Note::not_acknowledged : Note::not_closed, 0);
            return WAIT_TIMEOUT;
        }
        // With more to read, the wait only looks whether a control event
        // came.
        bool more = n > 0 || (evented && (events.lNetworkEvents & (FD_READ | FD_CLOSE)) != 0);
        DWORD slice = more                                   ? 0
                      : known && left > kAcknowledgementPollMs ? kAcknowledgementPollMs
                                                               : static_cast<DWORD>(left);
        if (wait_for_handle(network.event, slice) == WaitResult::woken) return 0;  // the bytes stay with the system
    }
}

}  // namespace

DWORD network_finish(int timeout_ms) {
    DWORD error = network.stage == Stage::connected ? wait_for_printer(timeout_ms) : 0;
    lookup_stop(network.event);
    close_socket();
    if (network.event != nullptr) CloseHandle(network.event);
    network.event = nullptr;
    if (network.started) WSACleanup();
    network.started = false;
    network.stage = Stage::closed;
    return error;
}

namespace {

void put_seconds(TextOutput& line, int ms) {
    char text[kSecondsTextRoom];
    seconds_text(ms, text);
    text_output_put(line, text);
    text_output_put(line, " (LPT1_TIMEOUT)");
}

void put_address(TextOutput& line) {
    text_output_put(line, network.address);
    text_output_put(line, " ");
    text_output_put(line, kNetworkPortWord);
    text_output_put(line, " ");
    text_output_put_number(line, network.target.port);
}

// The reason, after "LPT1 SETTING: ".
void put_reason(TextOutput& line, int timeout_ms) {
    switch (network.note) {
    case Note::none: break;
    case Note::refused_value: text_output_put(line, network.words); break;
    case Note::lookup_failed:
        text_output_put(line, network.target.host);
        text_output_put(line, " ");
        text_output_put(line, kNetworkNotLookedUpWords);
        text_output_put(line, ": ");
        diagnostics_put_system_message(line, network.error);
        break;
    case Note::lookup_timed_out:
        text_output_put(line, network.target.host);
        text_output_put(line, " ");
        text_output_put(line, kNetworkLookupTimedOutWords);
        text_output_put(line, " ");
        put_seconds(line, timeout_ms);
        break;
    case Note::no_connection:
        text_output_put(line, kNetworkNoConnectionWords);
        text_output_put(line, " ");
        put_address(line);
        text_output_put(line, ": ");
        diagnostics_put_system_message(line, network.error);
        break;
    case Note::connect_timed_out:
        text_output_put(line, kNetworkNoConnectionWords);
        text_output_put(line, " ");
        put_address(line);
        text_output_put(line, " within ");
        put_seconds(line, timeout_ms);
        break;
    case Note::connection_failed:
        text_output_put(line, kNetworkFailedWords);
        text_output_put(line, ": ");
        diagnostics_put_system_message(line, network.error);
        break;
    case Note::byte_timed_out:
        text_output_put(line, kNoByteAcceptedWords);
        text_output_put(line, " ");
        put_seconds(line, timeout_ms);
        break;
    case Note::not_acknowledged:
        text_output_put(line, "bytes ");
        text_output_put(line, kNetworkNotAcknowledgedWords);
        text_output_put(line, " ");
        put_seconds(line, timeout_ms);
        break;
    case Note::not_closed:
        text_output_put(line, kNetworkNotClosedWords);
        text_output_put(line, " ");
        put_seconds(line, timeout_ms);
        break;
    }
}

}  // namespace

void network_report(const char* setting, size_t length, int timeout_ms) {
    if (network.note == Note::none) return;
    TextOutput line;
    diagnostics_line_begin(line);
    text_output_put(line, "LPT1 ");
    text_output_put_bytes(line, setting, length);
    text_output_put(line, ": ");
    put_reason(line, timeout_ms);
    diagnostics_line_end(line);
    network.note = Note::none;
}

// 1. the lookup and the connection, as for the first byte, until the
//    bound;
// 2. the line that says how it went; nothing was sent, so nothing is
//    waited for after it.
uint8_t network_printer_status(TextOutput& line, const char* setting, size_t length, int timeout_ms) {
    DWORD error = 0;
    PortStep step = network_open(setting, length) == 0 ? PortStep::waiting : PortStep::failed;
    int64_t deadline = wait_now_ms() + timeout_ms;
    bool stopped = false;
    while (step == PortStep::waiting) {
        step = reach(&error);
        if (step != PortStep::waiting) break;
        int64_t left = deadline - wait_now_ms();
        if (left <= 0) {
            // One more look at the bound, as a byte gets.
            step = reach(&error);
            if (step == PortStep::waiting) network_note_timed_out();
            break;
        }
        if (wait_for_handle(network.event, static_cast<DWORD>(left)) == WaitResult::woken) {
            stopped = true;
            break;
        }
    }
    bool accepted = step == PortStep::taken;
    uint8_t status = accepted ? kPrinterAccepted
                     : network.note == Note::refused_value ? static_cast<uint8_t>(kPrinterIoError)
                                                          : static_cast<uint8_t>(kPrinterTimeOut);
    if (!stopped) {
        text_output_put(line, kStatusPortLabel);
        text_output_put(line, ": ");
        text_output_put_bytes(line, setting, length);
        text_output_put(line, ", ");
        text_output_put(line, kNetworkKindWords);
        text_output_put(line, "\n");
        text_output_put(line, kStatusStateLabel);
        text_output_put(line, ": ");
        if (accepted) {
            text_output_put(line, kNetworkAcceptsWords);
            text_output_put(line, " (");
            put_address(line);
            text_output_put(line, ")");
        } else {
            put_reason(line, timeout_ms);
        }
        text_output_put(line, "\n");
    }
    network.note = Note::none;
    network_finish(0);
    return status;
}
