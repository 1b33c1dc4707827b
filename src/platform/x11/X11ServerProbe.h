// Whether an X server answers at a display, asked on a connection of our own so that the host's
// thread never waits on it for longer than it chooses: the connection setup goes out, and the
// first byte of any answer (a refusal too) shows that the server is alive. The question is put at
// once and its answer looked for with a time limit, or without waiting at all (at an idle, for a
// server that was slow to answer the first time).
#pragma once

#include <sys/socket.h>

#include <cstdint>
#include <string>
#include <vector>

namespace platform::x11 {

class ServerProbe {
public:
    enum class State { Waiting, Answered, Failed };

    // Connects to the display `name` (as DISPLAY names one) and sends the setup; Failed at once
    // when the name is no display or nothing listens there. A host name is looked up before this
    // returns (numeric addresses and the local socket take no time).
    explicit ServerProbe(std::string name);
    ~ServerProbe();
    ServerProbe(const ServerProbe&) = delete;
    ServerProbe& operator=(const ServerProbe&) = delete;

    // Waits at most `timeoutMs` (0: only looks) for the answer. Answered and Failed are final
    // (the socket is closed then); Waiting may change at a later look.
    State wait(int timeoutMs);
    const std::string& display() const { return name; }

private:
    struct Address {
        sockaddr_storage address{};
        socklen_t length = 0;
        int family = 0;
    };
    // Connects to the next address that takes a connection; false when none is left.
    bool connectNext();
    bool sendSetup();
    void finish(State final);

    std::string name;
    std::vector<Address> addresses;
    size_t next = 0;
    int fd = -1;
    bool connected = false; // the connection stands and the setup went out: the answer is awaited
    State state = State::Waiting;
};

} // namespace platform::x11
