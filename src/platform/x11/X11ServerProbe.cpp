/*
 * Finds out, without blocking, whether the server a display name points to answers. The
 * constructor parses the name, builds the candidate addresses (the local socket in two forms, or
 * the TCP addresses of the host) and starts a non-blocking connect to the first of them. `wait`
 * polls the socket: it sends a bare setup request once connected, moves on to the next address
 * when a connect fails, and ends Answered at the first byte the server returns. When the time runs
 * out the state stays Waiting and the socket stays open, so `wait` can be called again to go on.
 */
#include "platform/x11/X11ServerProbe.h"

#include <xcb/xcb.h>

#include <netdb.h>
#include <poll.h>
#include <sys/un.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace platform::x11 {
namespace {

using Clock = std::chrono::steady_clock;

// The remainder is clamped at 0 because a negative timeout would make poll wait without end; past
// the deadline, poll returns at once.
int remainingMs(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? int(left.count()) : 0;
}

} // namespace

ServerProbe::ServerProbe(std::string displayName) : name(std::move(displayName)) {
    char* host = nullptr;
    int display = 0, screen = 0;
    // A name that cannot be parsed leaves no addresses, and the probe is Failed at once.
    if (!xcb_parse_display(name.c_str(), &host, &display, &screen)) {
        state = State::Failed;
        return;
    }
    // An empty host or "unix" means the local socket.
    if (!host[0] || std::strcmp(host, "unix") == 0) {
        // The local socket, first in the abstract namespace, then as a file, as libxcb tries them.
        const std::string path = "/tmp/.X11-unix/X" + std::to_string(display);
        for (const bool abstract : {true, false}) {
            Address a;
            auto* local = reinterpret_cast<sockaddr_un*>(&a.address);
            local->sun_family = AF_UNIX;
            // The abstract name begins one byte into sun_path, and the file path's length counts
            // its terminating zero. For display 0 the path "/tmp/.X11-unix/X0" has 17 characters,
            // so both lengths come to offsetof(sun_path) + 18.
            const size_t offset = abstract ? 1 : 0;
            std::memcpy(local->sun_path + offset, path.data(), path.size());
            a.length = socklen_t(offsetof(sockaddr_un, sun_path) + offset + path.size() +
                                 (abstract ? 0 : 1));
            a.family = AF_UNIX;
            addresses.push_back(a);
        }
    } else {
        addrinfo hints{};
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_flags = AI_NUMERICSERV;
        addrinfo* list = nullptr;
        // The TCP port is 6000 plus the display number, so host:2 is port 6002; AI_NUMERICSERV
        // passes it as digits, with no service lookup.
        const std::string port = std::to_string(6000 + display);
        if (getaddrinfo(host, port.c_str(), &hints, &list) == 0) {
            for (addrinfo* i = list; i; i = i->ai_next) {
                // Addresses that would not fit the storage are skipped.
                if (i->ai_addrlen > sizeof(sockaddr_storage)) continue;
                Address a;
                std::memcpy(&a.address, i->ai_addr, i->ai_addrlen);
                a.length = i->ai_addrlen;
                a.family = i->ai_family;
                addresses.push_back(a);
            }
            freeaddrinfo(list);
        }
    }
    // xcb_parse_display allocates the host with malloc; it is freed here on the path where parsing
    // succeeded.
    std::free(host);
    // A probe with no address, or with none that could be started, is Failed before `wait` is ever
    // called.
    if (!connectNext()) finish(State::Failed);
}

ServerProbe::~ServerProbe() {
    if (fd >= 0) close(fd);
}

void ServerProbe::finish(State final) {
    state = final;
    if (fd >= 0) close(fd);
    fd = -1;
}

bool ServerProbe::connectNext() {
    while (next < addresses.size()) {
        const Address& a = addresses[next++];
        // Each attempt closes the socket of the one before.
        if (fd >= 0) close(fd);
        fd = socket(a.family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) continue;
        // Set again for every new socket, so that `wait` polls for writability until the setup has
        // gone out.
        connected = false;
        // A connect that completes at once sends the setup straight away; if the send fails, the
        // loop tries the next address.
        if (connect(fd, reinterpret_cast<const sockaddr*>(&a.address), a.length) == 0) {
            if (sendSetup()) return true;
        } else if (errno == EINPROGRESS) {
            // Any error other than EINPROGRESS falls through to the next address.
            return true; // the connection completes when the socket becomes writable
        }
    }
    return false;
}

// The setup request in this machine's byte order, protocol 11.0, no authorisation: a server
// answers it at once, if only to refuse it.
bool ServerProbe::sendSetup() {
    // The 12 bytes are the byte-order byte, padding, major version 11 at offset 2, minor version
    // 0, and zero lengths for the authorisation name and data. The version is written in native
    // order to match the order byte.
    uint8_t setup[12] = {};
    setup[0] = std::endian::native == std::endian::little ? 'l' : 'B';
    const uint16_t major = 11;
    std::memcpy(setup + 2, &major, 2);
    // MSG_NOSIGNAL keeps a peer that has already closed from raising SIGPIPE; a partial send
    // counts as failure.
    connected = send(fd, setup, sizeof setup, MSG_NOSIGNAL) == ssize_t(sizeof setup);
    return connected;
}

ServerProbe::State ServerProbe::wait(int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (state == State::Waiting) {
        pollfd p{fd, short(connected ? POLLIN : POLLOUT), 0};
        const int n = poll(&p, 1, remainingMs(deadline));
        // After an interrupted poll the loop goes round again with the remaining time worked out
        // afresh.
        if (n < 0 && errno == EINTR) continue;
        // On timeout the state stays Waiting and the socket stays open for a later `wait`.
        if (n == 0) break; // not yet
        if (n < 0) {
            finish(State::Failed);
        } else if (connected) {
            uint8_t status = 0;
            // Any first byte counts, even a refusal, since it proves that a server is there; a
            // closed connection or a read error is Failed.
            finish(recv(fd, &status, 1, 0) == 1 ? State::Answered : State::Failed);
        } else {
            int error = 0;
            socklen_t size = sizeof error;
            // SO_ERROR reports how the non-blocking connect ended; on failure, or when the setup
            // cannot be sent, the next address is tried, and Failed comes only when none is left.
            const bool made = getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
            if (!(made && sendSetup()) && !connectNext()) finish(State::Failed);
        }
    }
    return state;
}

} // namespace platform::x11
