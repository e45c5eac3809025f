// The overlapped lookup's calls are looked up at run time, so that the
// programs still start on Windows 7, which lacks them.
#undef _WIN32_WINNT
#define _WIN32_WINNT 0x0A00
#include "platform/windows/network_lookup.h"

#include "platform/host/network_target.h"
#include "platform/windows/unicode.h"

#include <string.h>

namespace {

constexpr size_t kServiceRoom = 8;
constexpr int kDecimalBase = 10;

// How long a cancelled lookup is waited for: it writes its result when it
// ends, and the system ends it at once.
constexpr DWORD kCancelWaitMs = 500;

// The calls of an overlapped lookup (Windows 8 and later), or nullptr.
using LookupCancel = INT(WSAAPI*)(LPHANDLE);
using LookupResult = INT(WSAAPI*)(LPOVERLAPPED);
struct OverlappedCalls {
    LookupCancel cancel;
    LookupResult result;
};

template <typename Call>
Call system_call(HMODULE module, const char* name) {
    return reinterpret_cast<Call>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

OverlappedCalls overlapped_calls() {
    HMODULE winsock = GetModuleHandleW(L"ws2_32.dll");
    if (winsock == nullptr) return OverlappedCalls{nullptr, nullptr};
    OverlappedCalls calls{system_call<LookupCancel>(winsock, "GetAddrInfoExCancel"),
                          system_call<LookupResult>(winsock, "GetAddrInfoExOverlappedResult")};
    if (calls.cancel == nullptr || calls.result == nullptr) return OverlappedCalls{nullptr, nullptr};
    return calls;
}

struct Lookup {
    OverlappedCalls calls{nullptr, nullptr};
    OVERLAPPED overlapped{};
    HANDLE cancel = nullptr;
    bool pending = false;     // an overlapped lookup not yet answered
    bool overlapped_used = false;
    DWORD failure = 0;        // of a lookup that ended at once
};

Lookup lookup;

// Written by the lookup when it ends, which may be after it is cancelled:
// it outlives every lookup.
ADDRINFOEXW* result = nullptr;

wchar_t wide_host[kNetworkHostRoom];
wchar_t wide_service[kServiceRoom];

void put_service(uint16_t port) {
    wchar_t digits[kServiceRoom];
    size_t count = 0;
    do {
        digits[count++] = static_cast<wchar_t>(L'0' + port % kDecimalBase);
        port = static_cast<uint16_t>(port / kDecimalBase);
    } while (port != 0);
    for (size_t i = 0; i < count; ++i) wide_service[i] = digits[count - 1 - i];
    wide_service[count] = L'\0';
}

INT look_up(int flags, OVERLAPPED* overlapped, HANDLE* cancel) {
    ADDRINFOEXW hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    hints.ai_flags = flags;
    return GetAddrInfoExW(wide_host, wide_service, NS_ALL, nullptr, &hints, &result, nullptr, overlapped, nullptr,
                          cancel);
}

}  // namespace

// 1. an address written as one, at once;
// 2. a name overlapped, or at once where Windows cannot.
void lookup_start(const char* host, uint16_t port, HANDLE done) {
    lookup_stop(done);
    unicode_wide_from_utf8(host, strlen(host), wide_host, kNetworkHostRoom);
    put_service(port);
    ResetEvent(done);
    lookup.failure = static_cast<DWORD>(look_up(AI_NUMERICHOST, nullptr, nullptr));
    if (lookup.failure != 0) {
        lookup.calls = overlapped_calls();
        INT failure = WSAEINVAL;
        if (lookup.calls.cancel != nullptr) {
            lookup.overlapped = OVERLAPPED{};
            lookup.overlapped.hEvent = done;
            failure = look_up(0, &lookup.overlapped, &lookup.cancel);
        }
        if (failure == WSA_IO_PENDING) {
            lookup.pending = true;
            lookup.overlapped_used = true;
            return;
        }
        if (failure == WSAEINVAL) failure = look_up(0, nullptr, nullptr);
        lookup.failure = static_cast<DWORD>(failure);
    }
    SetEvent(done);
}

void lookup_answer(LookupAddresses* answer) {
    *answer = LookupAddresses{};
    answer->failure = lookup.failure;
    if (lookup.overlapped_used) {
        answer->failure = static_cast<DWORD>(lookup.calls.result(&lookup.overlapped));
        lookup.pending = false;
    }
    if (answer->failure != 0) return;
    // The header names the link by another spelling of the same structure.
    for (ADDRINFOEXW* a = result; a != nullptr && answer->count < kMostAddresses;
         a = reinterpret_cast<ADDRINFOEXW*>(a->ai_next)) {
        if (a->ai_addrlen > sizeof(sockaddr_storage)) continue;
        memcpy(&answer->addresses[answer->count], a->ai_addr, a->ai_addrlen);
        answer->lengths[answer->count] = static_cast<int>(a->ai_addrlen);
        ++answer->count;
    }
    if (answer->count == 0) answer->failure = WSAHOST_NOT_FOUND;
}

void lookup_stop(HANDLE done) {
    if (lookup.pending) {
        lookup.calls.cancel(&lookup.cancel);
        if (done != nullptr && WaitForSingleObject(done, kCancelWaitMs) == WAIT_OBJECT_0) lookup.pending = false;
    }
    // A lookup that has still not ended keeps its result, which it may yet
    // write: the few bytes are left to the end of the program.
    if (result != nullptr && !lookup.pending) FreeAddrInfoExW(result);
    if (!lookup.pending) result = nullptr;
    lookup = Lookup{};
}
