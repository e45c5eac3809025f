// The addresses of a network printer's host. An address written as one is
// read at once; a name is looked up in a child process, since getaddrinfo
// can wait for ever on a resolver that does not answer and offers no way
// to give up: the run waits on a pipe instead, within its own bound, and
// the child is ended when the run stops waiting. The bottom of the host: it
// calls nothing of the platform.
#pragma once

#include <netdb.h>
#include <stddef.h>
#include <stdint.h>
#include <sys/socket.h>

// The most addresses tried, in the order the resolver gives them.
constexpr int kMostAddresses = 8;

struct ResolvedAddresses {
    int failure;  // 0, or the getaddrinfo error (EAI_...)
    int count;
    sockaddr_storage addresses[kMostAddresses];
    socklen_t lengths[kMostAddresses];
};

// Starts resolving `host` for TCP `port`. Returns the descriptor that
// becomes readable once the answer is there, or -1 with the errno; for an
// address written as one the answer is there at once.
int resolver_start(const char* host, uint16_t port);

// Reads the answer once the descriptor is readable: true when it is whole
// (it may still say the host is not known); false when the lookup ended
// without one.
bool resolver_answer(ResolvedAddresses* answer);

// Ends the lookup: the child, if any, is ended and waited for, and the
// descriptor closed. Safe to call twice.
void resolver_stop();

// The numeric form of an address, for the lines that name it.
constexpr size_t kAddressTextRoom = NI_MAXHOST;
void resolver_address_text(const sockaddr_storage& address, socklen_t length, char (&text)[kAddressTextRoom]);
