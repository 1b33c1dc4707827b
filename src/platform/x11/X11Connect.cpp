#include "platform/x11/X11Connect.h"

#include <xcb/xcbext.h>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace platform::x11 {
namespace {

using Clock = std::chrono::steady_clock;

int remainingMs(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? int(left.count()) : 0;
}

// Waits for `events` on the socket until the deadline.
bool waitFor(int fd, short events, Clock::time_point deadline) {
    pollfd p{fd, events, 0};
    for (;;) {
        const int n = poll(&p, 1, remainingMs(deadline));
        if (n > 0) return (p.revents & events) != 0;
        if (n == 0 || errno != EINTR) return false;
    }
}

// A non-blocking connection to the address, made before the deadline; -1 when refused or late.
int connectBefore(const sockaddr* address, socklen_t length, int family,
                  Clock::time_point deadline) {
    const int fd = socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, address, length) == 0) return fd;
    int error = 0;
    socklen_t size = sizeof error;
    if (errno == EINPROGRESS && waitFor(fd, POLLOUT, deadline) &&
        getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0)
        return fd;
    close(fd);
    return -1;
}

int connectLocal(int display, Clock::time_point deadline) {
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(display);
    for (const bool abstract : {true, false}) { // as libxcb tries them
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const size_t offset = abstract ? 1 : 0;
        std::memcpy(address.sun_path + offset, path.data(), path.size());
        const socklen_t length =
            socklen_t(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
        const int fd = connectBefore(reinterpret_cast<sockaddr*>(&address), length, AF_UNIX, deadline);
        if (fd >= 0) return fd;
    }
    return -1;
}

int connectTcp(const char* host, int display, Clock::time_point deadline) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* list = nullptr;
    const std::string port = std::to_string(6000 + display);
    if (getaddrinfo(host, port.c_str(), &hints, &list) != 0) return -1;
    int fd = -1;
    for (addrinfo* a = list; a && fd < 0; a = a->ai_next)
        fd = connectBefore(a->ai_addr, a->ai_addrlen, a->ai_family, deadline);
    freeaddrinfo(list);
    return fd;
}

// Whether an X server answers at the display within the time: it answers any connection setup
// at once, if only to refuse it.
bool serverAnswers(const char* name, int timeoutMs) {
    char* host = nullptr;
    int display = 0, screen = 0;
    if (!xcb_parse_display(name, &host, &display, &screen)) return false;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const bool local = !host[0] || std::strcmp(host, "unix") == 0;
    const int fd = local ? connectLocal(display, deadline) : connectTcp(host, display, deadline);
    std::free(host);
    if (fd < 0) return false;
    // Setup request in this machine's byte order, protocol 11.0, no authorisation.
    uint8_t setup[12] = {};
    setup[0] = std::endian::native == std::endian::little ? 'l' : 'B';
    const uint16_t major = 11;
    std::memcpy(setup + 2, &major, 2);
    bool answered = false;
    if (send(fd, setup, sizeof setup, MSG_NOSIGNAL) == ssize_t(sizeof setup) &&
        waitFor(fd, POLLIN, deadline)) {
        uint8_t status = 0;
        answered = recv(fd, &status, 1, 0) == 1;
    }
    close(fd);
    return answered;
}

} // namespace

xcb_connection_t* connectBounded(int timeoutMs) {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) return nullptr;
    // Only a server that has just answered is connected to: xcb_connect itself would wait for
    // as long as a hung server keeps it waiting.
    if (!serverAnswers(name, timeoutMs)) return nullptr;
    xcb_connection_t* c = xcb_connect(name, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return nullptr;
    }
    return c;
}

bool roundTripBounded(xcb_connection_t* connection, int timeoutMs) {
    if (xcb_connection_has_error(connection)) return false;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const unsigned int request = xcb_get_input_focus(connection).sequence;
    if (xcb_flush(connection) <= 0) return false;
    for (;;) {
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        const int done = xcb_poll_for_reply(connection, request, &reply, &error);
        std::free(reply);
        std::free(error);
        if (done) return true;
        if (xcb_connection_has_error(connection)) return false;
        const int left = remainingMs(deadline);
        if (left <= 0) return false;
        pollfd p{xcb_get_file_descriptor(connection), POLLIN, 0};
        if (poll(&p, 1, left) < 0 && errno != EINTR) return false;
    }
}

} // namespace platform::x11
