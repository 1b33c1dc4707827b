// X servers as a host's machine may have them, at display numbers of their own: one that takes
// connections and never answers (hung), and one in front of the real server that passes nothing
// for a while and then everything (slow but live: a busy machine, a server paused in a debugger).
#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace x11test {

// A listening socket at /tmp/.X11-unix/X<n> for a free n from `first` on; display() is empty
// when none could be made.
class ListeningSocket {
public:
    explicit ListeningSocket(int first);
    ~ListeningSocket();
    ListeningSocket(const ListeningSocket&) = delete;
    ListeningSocket& operator=(const ListeningSocket&) = delete;
    const std::string& display() const { return display_; }
    int descriptor() const { return fd_; }

private:
    int fd_ = -1;
    std::string path_;
    std::string display_;
};

// Takes connections (the system's backlog does) and never answers, as a hung server.
class SilentServer {
public:
    SilentServer() : socket_(700) {}
    const std::string& display() const { return socket_.display(); }

private:
    ListeningSocket socket_;
};

// Forwards every connection to the server that DISPLAY names when it is made, but holds all bytes
// in both directions until `stallMs` after it was made: then everything passes at once.
class StallingServer {
public:
    explicit StallingServer(int stallMs);
    ~StallingServer();
    StallingServer(const StallingServer&) = delete;
    StallingServer& operator=(const StallingServer&) = delete;
    const std::string& display() const { return socket_.display(); }

private:
    void run();

    ListeningSocket socket_;
    std::string target_; // the real server's socket
    std::chrono::steady_clock::time_point flowsFrom_;
    std::vector<std::pair<int, int>> links_; // client, server
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace x11test
