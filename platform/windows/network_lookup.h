// The addresses of a network printer's host on Windows. An address written
// as one is read at once; a name is looked up overlapped (GetAddrInfoExW,
// Windows 8 and later), so that a resolver that does not answer can be
// given up at the run's own bound. Where Windows has no overlapped lookup
// (Windows 7), the name is looked up at once, for as long as the resolver
// takes. Winsock must be started. It calls nothing of the platform but the
// conversions.
#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>

#include <windows.h>

#include <stdint.h>

// The most addresses tried, in the order the resolver gives them.
constexpr int kMostAddresses = 8;

struct LookupAddresses {
    DWORD failure;  // 0, or the Winsock error (WSAHOST_NOT_FOUND, ...)
    int count;
    sockaddr_storage addresses[kMostAddresses];
    int lengths[kMostAddresses];
};

// Starts looking up `host` for TCP `port`; `done`, a manual-reset event, is
// set once the answer is there (at once for an address, or when the lookup
// could not start).
void lookup_start(const char* host, uint16_t port, HANDLE done);

// Once `done` is set: the answer.
void lookup_answer(LookupAddresses* answer);

// Ends the lookup: one under way is cancelled, and waited for a short
// while, since it writes its result when it ends. Safe to call twice.
void lookup_stop(HANDLE done);
