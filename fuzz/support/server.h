// A broker server in the harness's own process, as the srbsvr program makes it, and the plain sockets with
// which a harness plays the process or the peer at the other end.
#pragma once

#include "broker.h"

#include <vek/broker/server/srbsvr.h>
#include <vek/data/dtype.h>
#include <vek/kernel/handle.h>

#include <chrono>
#include <optional>

#include <arpa/inet.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/un.h>

namespace vek::fuzz {

inline srbsvr the_broker;

/// Starts the kernel, whose last module is the broker. Call once, inside the private network.
inline void start_broker(const char* door, const srbsvr_config& config)
{
    static prodtbl products;
    static srbsvr_config settings = config;
    static const sysmodule modules[] = {
        {"dtypman", &class_dtypman, &g_dtypman, nullptr},
        {"prodtbl", &class_prodtbl, &products, srbsvr_products},
        {"srbsvr", &class_srbsvr, &the_broker, &settings},
    };
    start_kernel(door, modules);
}

/// One end of a TCP connection, non-blocking, that the loop of this process serves at the other end.
class PlainSocket {
public:
    PlainSocket() = default;
    /// Takes over a connected socket. Small writes go at once, or the peer would wait for an acknowledgement.
    explicit PlainSocket(int socket) : socket_(socket)
    {
        const int on = 1;
        setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    PlainSocket(PlainSocket&& other) noexcept : socket_(std::exchange(other.socket_, -1)) {}
    PlainSocket& operator=(PlainSocket&& other) noexcept
    {
        std::swap(socket_, other.socket_);
        return *this;
    }
    ~PlainSocket() { close_now(); }

    /// Connects to the address and port, bound first to `from` if it is given.
    static PlainSocket connect_to(const char* address, uint16_t port, const char* from = nullptr)
    {
        PlainSocket made(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        const int on = 1;
        setsockopt(made.socket_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        if (from) {
            const sockaddr_in own{AF_INET, 0, {inet_addr(from)}, {}};
            bind(made.socket_, reinterpret_cast<const sockaddr*>(&own), sizeof own);
        }
        const sockaddr_in to{AF_INET, htons(port), {inet_addr(address)}, {}};
        if (connect(made.socket_, reinterpret_cast<const sockaddr*>(&to), sizeof to) < 0 &&
            errno != EINPROGRESS)
            fail("wire", "cannot connect");
        return made;
    }

    bool open() const { return socket_ >= 0; }
    int socket() const { return socket_; }

    /// Writes all of it, turning the loop while the socket is full. False if the connection has ended.
    bool send(std::span<const uint8_t> bytes)
    {
        while (!bytes.empty() && socket_ >= 0) {
            const ssize_t sent = ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent > 0)
                bytes = bytes.subspan(size_t(sent));
            else if (errno == EAGAIN)
                loop_turn(1);
            else
                return false;
        }
        return bytes.empty();
    }

    void stop_sending() const { shutdown(socket_, SHUT_WR); }

    /// Takes what has arrived. False once the other side has closed and everything has been taken.
    bool receive()
    {
        uint8_t piece[0x4000];
        for (;;) {
            const ssize_t received = recv(socket_, piece, sizeof piece, MSG_DONTWAIT);
            if (received > 0)
                input.insert(input.end(), piece, piece + received);
            else
                return received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        }
    }

    void close_now()
    {
        if (socket_ >= 0)
            ::close(socket_);
        socket_ = -1;
    }

    std::vector<uint8_t> input; ///< received and not yet consumed

private:
    int socket_ = -1;
};

/// Turns the loop until the condition holds or the loop falls idle, which means that it never will by
/// itself. Gives the condition.
template <class Condition>
bool serve_until(Condition condition)
{
    for (int turns = 0; turns < 100000; ++turns) {
        if (condition())
            return true;
        if (loop_turn(0) <= 0 && !condition()) {
            // Data on a loopback connection may take a moment to be seen by the other end's poll.
            if (loop_turn(0) <= 0)
                return condition();
        }
    }
    fail("loop", "never falls idle");
}

/// Everything is back as it was: the handles of this process are those that it had at rest.
inline void expect_rest(const char* door, uint32_t handles_at_rest, const char* what)
{
    run_pending();
    if (handle_count() != handles_at_rest)
        fail(door, what);
}

} // namespace vek::fuzz
