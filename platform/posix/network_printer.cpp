// The connection goes through its stages as the bytes ask for it, from the
// byte loop of the printer service, so that the lookup and the connection
// wait within the first byte's bound, and a signal is acted on meanwhile
// as for any byte that waits.
#include "platform/posix/network_printer.h"

#include "platform/host/network_target.h"
#include "platform/host/port_setting.h"
#include "platform/host/status_report.h"
#include "platform/posix/network_resolver.h"
#include "platform/posix/port_report.h"
#include "platform/posix/wait.h"
#include "platform/printer.h"

#include <errno.h>
#include <linux/sockios.h>
#include <poll.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

enum class Stage : uint8_t { closed, resolving, connecting, connected, failed };

// Whether the sending side's close is in the send queue.
enum class Fin : uint8_t { not_queued, queued };

// Room for a reason: an address, the system's message and a time-out.
constexpr size_t kReasonRoom = 320;

// How often the acknowledgement is looked at while nothing else happens:
// the system signals no event when the last byte is acknowledged.
constexpr int kAcknowledgementPollMs = 5;

// How long a printer that has acknowledged every byte is given to close the
// connection, so that one that resets it instead (it closed with bytes it
// had not read, which are lost) is told apart: most printers close as soon
// as they have read the job, and one that keeps the connection open is
// taken at its word after this.
constexpr int kCloseGraceMs = 200;

struct Network {
    Stage stage = Stage::closed;
    NetworkTarget target{};
    int lookup_fd = -1;
    ResolvedAddresses addresses{};
    int tried = 0;  // addresses tried so far
    int fd = -1;
    int last_error = 0;                   // of the last address tried
    char address[kAddressTextRoom] = "";  // the last address tried
};

Network network;

// Why the printer was not reached or failed, for the port's report or the
// status line.
char reason[kReasonRoom];

[[gnu::format(printf, 1, 2)]] void note_reason(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(reason, sizeof reason, format, arguments);
    va_end(arguments);
}

void close_socket() {
    if (network.fd >= 0) close(network.fd);
    network.fd = -1;
}

// The printer counts as not attached: a time-out.
int not_reached() {
    network.stage = Stage::failed;
    close_socket();
    resolver_stop();
    network.lookup_fd = -1;
    return ETIMEDOUT;
}

// 1. the next address: a connection started without blocking (EINPROGRESS);
//    an address that fails at once is passed over for the next;
// 2. when none is left, the last address's failure is the reason.
int connect_next() {
    close_socket();
    while (network.tried < network.addresses.count) {
        int i = network.tried++;
        const sockaddr_storage& address = network.addresses.addresses[i];
        resolver_address_text(address, network.addresses.lengths[i], network.address);
        network.fd = socket(address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (network.fd < 0) {
            network.last_error = errno;
            continue;
        }
        if (connect(network.fd, reinterpret_cast<const sockaddr*>(&address), network.addresses.lengths[i]) == 0 ||
            errno == EINPROGRESS) {
            network.stage = Stage::connecting;
            return EINPROGRESS;
        }
        network.last_error = errno;
        close_socket();
    }
    note_reason("%s %s %s %u: %s", kNetworkNoConnectionWords, network.address, kNetworkPortWord,
                static_cast<unsigned>(network.target.port), strerror(network.last_error));
    return not_reached();
}

bool readable(int fd, short events) {
    pollfd ready{fd, events, 0};
    return poll(&ready, 1, 0) > 0;
}

// The lookup's answer, once it is there (EAGAIN before).
int take_addresses() {
    if (!readable(network.lookup_fd, POLLIN)) return EAGAIN;
    bool whole = resolver_answer(&network.addresses);
    resolver_stop();
    network.lookup_fd = -1;
    if (!whole) {
        note_reason("the lookup of %s ended without an answer", network.target.host);
        return not_reached();
    }
    if (network.addresses.failure != 0) {
        note_reason("%s %s: %s", network.target.host, kNetworkNotLookedUpWords, gai_strerror(network.addresses.failure));
        return not_reached();
    }
    return connect_next();
}

// A connection under way: made (0), failed (the next address then), or not
// yet (EAGAIN).
int take_connection() {
    if (!readable(network.fd, POLLOUT)) return EAGAIN;
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(network.fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
    if (error == 0) {
        network.stage = Stage::connected;
        return 0;
    }
    network.last_error = error;
    return connect_next();
}

// The stages as far as they go now: 0 once connected, EAGAIN while under
// way, ETIMEDOUT when the printer cannot be reached. A stage that moves on
// (EINPROGRESS) is looked at again at once: a connection on the same host
// is often made before connect returns.
int reach() {
    for (;;) {
        int result = 0;
        switch (network.stage) {
        case Stage::connected: return 0;
        case Stage::closed:
        case Stage::failed: return ETIMEDOUT;
        case Stage::resolving: result = take_addresses(); break;
        case Stage::connecting: result = take_connection(); break;
        }
        if (result != EINPROGRESS) return result;
    }
}

// The bytes sent and not yet acknowledged; -1 when the system cannot tell.
// The send queue also counts the closing FIN, once it is queued, which
// takes one more round trip and is no byte of the job.
int unacknowledged(Fin fin) {
    int queued = 0;
    if (ioctl(network.fd, SIOCOUTQ, &queued) != 0) return -1;
    int bytes = fin == Fin::queued ? queued - 1 : queued;
    return bytes > 0 ? bytes : 0;
}

// Starts the lookup of the target in `setting`; false, with the reason,
// when it is refused or cannot start.
bool start(const char* setting, int* error) {
    network = Network{};
    reason[0] = '\0';
    network.target = network_target_from(setting_value(setting));
    if (network.target.reading != NetworkReading::accepted) {
        note_reason("%s", network_refusal_words(network.target.reading));
        *error = EINVAL;
        return false;
    }
    network.lookup_fd = resolver_start(network.target.host, network.target.port);
    if (network.lookup_fd < 0) {
        *error = errno;
        note_reason("%s %s: %s", network.target.host, kNetworkNotLookedUpWords, strerror(*error));
        return false;
    }
    network.stage = Stage::resolving;
    return true;
}

// The descriptor and the event the stage waits for.
WaitFd stage_wait() {
    switch (network.stage) {
    case Stage::resolving: return WaitFd{network.lookup_fd, POLLIN};
    case Stage::connecting:
    case Stage::connected: return WaitFd{network.fd, POLLOUT};
    case Stage::closed:
    case Stage::failed: break;
    }
    return WaitFd{-1, 0};
}

}  // namespace

bool network_open(const char* setting, int* error) {
    if (start(setting, error)) return true;
    port_report_unreachable("%s", reason);
    return false;
}

int network_write(uint8_t byte) {
    int reached = reach();
    if (reached != 0) {
        if (reached != EAGAIN) port_report_unreachable("%s", reason);
        return reached;
    }
    ssize_t n = send(network.fd, &byte, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n == 1) return 0;
    int error = n < 0 ? errno : EAGAIN;
    if (error == EAGAIN || error == EWOULDBLOCK || error == EINTR) return error;
    port_report_unreachable("%s: %s", kNetworkFailedWords, strerror(error));
    network.stage = Stage::failed;
    return error;
}

WaitResult network_wait(int64_t left_ms) {
    WaitFd on = stage_wait();
    return wait_for_fd(on.fd, on.events, static_cast<int>(left_ms));
}

void network_note_timed_out(int timeout_ms) {
    char seconds[kSecondsTextRoom];
    seconds_text(timeout_ms, seconds);
    switch (network.stage) {
    case Stage::resolving:
        port_report_unreachable("%s %s %s (LPT1_TIMEOUT)", network.target.host, kNetworkLookupTimedOutWords, seconds);
        break;
    case Stage::connecting:
        port_report_unreachable("%s %s %s %u within %s (LPT1_TIMEOUT)", kNetworkNoConnectionWords, network.address,
                                kNetworkPortWord, static_cast<unsigned>(network.target.port), seconds);
        break;
    case Stage::connected:
    case Stage::closed:
    case Stage::failed: port_report_unreachable("%s %s (LPT1_TIMEOUT)", kNoByteAcceptedWords, seconds); break;
    }
}

namespace {

// The printer ended the connection (`error` 0: closed, else reset) with
// `left` bytes not acknowledged (-1: not known): done only when none is
// left, or when a printer that cannot be asked closed it.
int judge_printer_end(int error, int left) {
    if (left == 0 || (left < 0 && error == 0)) return 0;
    if (error != 0) {
        port_report_unreachable("%s: %s", kNetworkFailedWords, strerror(error));
    } else {
        port_report_unreachable("the printer closed the connection with %d of the bytes sent not acknowledged", left);
    }
    return EIO;
}

// The connection's pending error, such as the printer's reset: 0 when
// there is none.
int socket_error() {
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(network.fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return errno;
    return error;
}

// Every byte is acknowledged: the printer's close, a reset or nothing, within
// kCloseGraceMs. A reset (or a failed read) is the printer's loss of bytes
// it had not read; a close, or a connection it keeps, is success.
int printer_end_after_acknowledgement(bool printer_closed) {
    int64_t until = wait_now_ms() + kCloseGraceMs;
    for (;;) {
        int error = socket_error();
        if (error == 0 && !printer_closed) {
            char dropped[64];
            ssize_t n = recv(network.fd, dropped, sizeof dropped, MSG_DONTWAIT);
            if (n == 0) printer_closed = true;
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) error = errno;
            if (n > 0) continue;
        }
        if (error != 0) {
            port_report_unreachable("%s: %s", kNetworkFailedWords, strerror(error));
            return EIO;
        }
        int64_t left = until - wait_now_ms();
        if (printer_closed || left <= 0) return 0;
        wait_for_fd(network.fd, POLLIN, static_cast<int>(left));
    }
}

void note_not_acknowledged(int left, int timeout_ms) {
    char seconds[kSecondsTextRoom];
    seconds_text(timeout_ms, seconds);
    if (left < 0) {
        port_report_unreachable("%s %s (LPT1_TIMEOUT)", kNetworkNotClosedWords, seconds);
    } else {
        port_report_unreachable("%d of the bytes sent %s %s (LPT1_TIMEOUT)", left, kNetworkNotAcknowledgedWords, seconds);
    }
}

}  // namespace

// 1. the sending side closed, so that the printer sees the job end;
// 2. until the bound: done once nothing is left unacknowledged; what the
//    printer sends is read and dropped, and its reset is a failure; its
//    close with bytes left is one only when they are still not
//    acknowledged at the bound, since a printer that closed only its
//    sending side goes on taking them, while one that closed both resets
//    the connection when they reach it (where the system cannot tell what
//    is left, the printer's close is the end);
// 3. the connection closed in every case.
int network_finish(int timeout_ms, bool (*stop_waiting)()) {
    bool connected = network.stage == Stage::connected;
    resolver_stop();
    network.lookup_fd = -1;
    if (!connected) {
        close_socket();
        network.stage = Stage::closed;
        return 0;
    }
    Fin fin = shutdown(network.fd, SHUT_WR) == 0 ? Fin::queued : Fin::not_queued;
    int64_t deadline = wait_now_ms() + timeout_ms;
    int result = ETIMEDOUT;
    bool printer_closed = false;
    for (;;) {
        int left = unacknowledged(fin);
        if (left == 0) {
            result = printer_end_after_acknowledgement(printer_closed);
            break;
        }
        if (printer_closed) {
            if (int error = socket_error()) {
                result = judge_printer_end(error, left);
                break;
            }
        } else {
            char dropped[64];
            ssize_t n = recv(network.fd, dropped, sizeof dropped, MSG_DONTWAIT);
            if (n == 0 && left > 0) {
                printer_closed = true;
                continue;
            }
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                result = judge_printer_end(n == 0 ? 0 : errno, unacknowledged(fin));
                break;
            }
            if (n > 0) continue;
        }
        int64_t remaining = deadline - wait_now_ms();
        if (remaining <= 0) {
            if (printer_closed) {
                result = judge_printer_end(0, left);
            } else {
                note_not_acknowledged(left, timeout_ms);
            }
            break;
        }
        int slice = remaining < kAcknowledgementPollMs ? static_cast<int>(remaining) : kAcknowledgementPollMs;
        // Once the printer has closed, its socket is readable for good:
        // the wait is a sleep that a signal cuts.
        int readable_fd = printer_closed ? -1 : network.fd;
        if (wait_for_fd(readable_fd, POLLIN, slice) == WaitResult::signalled && stop_waiting()) {
            result = 0;  // the bytes stay with the system, which goes on sending them
            break;
        }
    }
    close_socket();
    network.stage = Stage::closed;
    return result;
}

// 1. the lookup and the connection, as for the first byte, until the
//    bound;
// 2. the line that says how it went; nothing was sent, so nothing is
//    waited for after it.
uint8_t network_printer_status(const char* setting, int timeout_ms, bool (*stop_waiting)()) {
    int error = 0;
    uint8_t status = kPrinterIoError;
    bool stopped = false;
    if (start(setting, &error)) {
        int64_t deadline = wait_now_ms() + timeout_ms;
        for (;;) {
            error = reach();
            if (error != EAGAIN) break;
            int64_t remaining = deadline - wait_now_ms();
            if (remaining <= 0) {
                char seconds[kSecondsTextRoom];
                seconds_text(timeout_ms, seconds);
                note_reason("not reached within %s (LPT1_TIMEOUT)", seconds);
                break;
            }
            WaitFd on = stage_wait();
            if (wait_for_fd(on.fd, on.events, static_cast<int>(remaining)) == WaitResult::signalled &&
                stop_waiting()) {
                stopped = true;
                break;
            }
        }
        if (error == 0) {
            note_reason("%s (%s %s %u)", kNetworkAcceptsWords, network.address, kNetworkPortWord,
                        static_cast<unsigned>(network.target.port));
        }
        status = error == 0 ? kPrinterAccepted : static_cast<uint8_t>(kPrinterTimeOut);
    }
    resolver_stop();
    close_socket();
    network.stage = Stage::closed;
    SettingText value = setting_value(setting);
    if (!stopped) {
        dprintf(STDOUT_FILENO, "%s: %.*s, %s\n%s: %s\n", kStatusPortLabel, static_cast<int>(value.length),
                value.start, kNetworkKindWords, kStatusStateLabel, reason);
    }
    return status;
}
