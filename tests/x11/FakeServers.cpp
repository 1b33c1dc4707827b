/*
 * Provides fake X display servers for tests. ListeningSocket claims the first unused display
 * socket under /tmp/.X11-unix from a starting number and removes it again when destroyed.
 * StallingServer listens on such a socket from number 600 and relays each client to the display
 * named by DISPLAY. Bytes flow only after a delay, so clients see a server that accepts
 * connections but does not answer. All relaying runs on one background thread, which the
 * destructor stops before closing the links.
 */
#include "FakeServers.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace x11test {
namespace {

// snprintf cuts a path that is too long for sun_path and always ends it with a zero.
sockaddr_un localAddress(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    return address;
}

} // namespace

ListeningSocket::ListeningSocket(int first) {
    // Tries at most 100 numbers and stops at the first that binds and listens. A number whose
    // socket file already exists is skipped, and a failed socket, bind or listen moves on to the
    // next number.
    for (int n = first; n < first + 100 && fd_ < 0; ++n) {
        path_ = "/tmp/.X11-unix/X" + std::to_string(n);
        if (access(path_.c_str(), F_OK) == 0) continue;
        fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_un address = localAddress(path_);
        if (bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            listen(fd_, 8) != 0) {
            close(fd_);
            fd_ = -1;
            continue;
        }
        display_ = ":" + std::to_string(n);
    }
}

ListeningSocket::~ListeningSocket() {
    if (fd_ < 0) return;
    close(fd_);
    // Removing the socket file frees the display number for later tests.
    unlink(path_.c_str());
}

StallingServer::StallingServer(int stallMs)
    : socket_(600), flowsFrom_(std::chrono::steady_clock::now() + std::chrono::milliseconds(stallMs)) {
    const char* real = std::getenv("DISPLAY"); // ":N", as with-xvfb sets it
    // Turns ":N" into the socket path of display N. Without a usable DISPLAY, target_ stays empty,
    // every connect fails, and each client is closed at once.
    if (real && real[0] == ':') target_ = std::string("/tmp/.X11-unix/X") + (real + 1);
    // The thread is started last, after socket_, flowsFrom_ and target_ are set.
    thread_ = std::thread([this] { run(); });
}

StallingServer::~StallingServer() {
    // links_ is used only by the thread, so it is closed here only after join.
    stop_ = true;
    thread_.join();
    for (const auto& [client, server] : links_) {
        close(client);
        close(server);
    }
}

void StallingServer::run() {
    while (!stop_) {
        // Until flowsFrom_, only the listening socket is watched. Clients are accepted and
        // connected, but their bytes wait unread in the socket buffers. The 5 ms poll timeout lets
        // stop_ be seen soon.
        std::vector<pollfd> watched{{socket_.descriptor(), POLLIN, 0}};
        const bool flowing = std::chrono::steady_clock::now() >= flowsFrom_;
        if (flowing)
            for (const auto& [client, server] : links_) {
                watched.push_back({client, POLLIN, 0});
                watched.push_back({server, POLLIN, 0});
            }
        if (poll(watched.data(), watched.size(), 5) <= 0) continue;
        if (watched[0].revents & POLLIN) {
            const int client = accept4(socket_.descriptor(), nullptr, nullptr, SOCK_CLOEXEC);
            const int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const sockaddr_un address = localAddress(target_);
            if (client >= 0 && server >= 0 &&
                connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
                links_.push_back({client, server});
            } else {
                if (client >= 0) close(client);
                if (server >= 0) close(server);
            }
        }
        // A link whose either end closed is closed whole.
        std::vector<size_t> ended;
        // watched holds the listener, then each link's client and server ends in pairs, so entry i
        // belongs to link (i - 1) / 2. For example, entry 3 is link 1's client end. Links accepted
        // during this pass are not in watched yet.
        for (size_t i = 1; i < watched.size(); ++i) {
            if (!(watched[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const auto& [client, server] = links_[(i - 1) / 2];
            const int from = watched[i].fd, to = from == client ? server : client;
            char buffer[1 << 16];
            const ssize_t n = read(from, buffer, sizeof buffer);
            // End of file, a read error or a short send ends the link.
            if (n <= 0 || send(to, buffer, size_t(n), MSG_NOSIGNAL) != n) ended.push_back((i - 1) / 2);
        }
        // Erasing from the back keeps earlier indices valid. Both ends of one link add the same
        // index next to each other, so a repeated index is skipped and each link is closed only
        // once.
        for (auto it = ended.rbegin(); it != ended.rend(); ++it) {
            if (it + 1 != ended.rend() && *(it + 1) == *it) continue;
            close(links_[*it].first);
            close(links_[*it].second);
            links_.erase(links_.begin() + long(*it));
        }
    }
}

} // namespace x11test
