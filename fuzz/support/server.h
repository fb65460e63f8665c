// A broker server in the harness's own process, as the srbsvr program makes it, and the plain sockets with
// which a harness plays the process or the peer at the other end.
#pragma once

#include <vek/broker/server/srbsvr.h>
#include <vek/data/dtype.h>
#include <vek/kernel/handle.h>
#include <vek/transport/msgreq.h>

#include "broker.h"

#include <chrono>
#include <cstddef>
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
        if (from) {
            const sockaddr_in own{AF_INET, 0, {inet_addr(from)}, {}};
            bind(made.socket_, reinterpret_cast<const sockaddr*>(&own), sizeof own);
        }
        const sockaddr_in to{AF_INET, htons(port), {inet_addr(address)}, {}};
        if (connect(made.socket_, reinterpret_cast<const sockaddr*>(&to), sizeof to) < 0 &&
            errno != EINPROGRESS)
            fail("cannot connect");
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
    fail("never falls idle");
}

template <class T>
T number_at(std::span<const uint8_t> bytes, size_t offset)
{
    T number{};
    if (offset + sizeof number <= bytes.size())
        std::memcpy(&number, bytes.data() + offset, sizeof number);
    return number;
}

/// A descriptor and its data as bytes.
inline std::vector<uint8_t> message_bytes(const srbmsgdscr& descriptor, std::string_view data = {})
{
    const auto* head = reinterpret_cast<const uint8_t*>(&descriptor);
    std::vector<uint8_t> bytes(head, head + srbmsg_size(descriptor.code));
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

/// A process of this machine as the broker sees it: a connection to its listener and a channel on it. It
/// plays a server that takes every installation and asks nothing: each message that waits for it is fetched
/// and answered as a process would answer it.
class LocalProcess {
public:
    /// The port of the broker's listener, asked for at its name endpoint as a process asks.
    static uint16_t listener_port(const char* broker)
    {
        static uint16_t port = 0;
        if (port != 0)
            return port;
        PlainSocket endpoint(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        sockaddr_un address{AF_UNIX, {}};
        const std::string name = std::string("vek/") + broker;
        name.copy(address.sun_path + 1, sizeof address.sun_path - 1);
        if (connect(endpoint.socket(), reinterpret_cast<sockaddr*>(&address),
                    socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size())) < 0)
            fail("cannot reach the broker's endpoint");
        serve_until([&] {
            endpoint.receive();
            return endpoint.input.size() >= 2;
        });
        port = number_at<uint16_t>(endpoint.input, 0);
        if (port == 0)
            fail("the broker did not give its port");
        return port;
    }

    struct Served {
        std::vector<std::vector<uint8_t>> replies;
        bool closed = false;
    };

    /// Connects, without a channel yet.
    explicit LocalProcess(const char* broker)
        : wire(PlainSocket::connect_to("127.0.0.1", listener_port(broker)))
    {
        run_pending();
    }

    /// Opens a channel under that name. False if the broker refuses.
    bool open(const char* name)
    {
        std::vector<uint8_t> open(sizeof(MsgOpenRequest));
        const MsgOpenRequest head{MsgCode::OpenReq, {htons(9), 0x77, 0}, uint32_t(std::strlen(name) + 1)};
        std::memcpy(open.data(), &head, sizeof head);
        open.insert(open.end(), name, name + head.name_size);
        const Served opened = serve(open);
        channel = opened.replies.size() == 1 && opened.replies[0].size() == 4
                      ? number_at<uint32_t>(opened.replies[0], 0)
                      : 0;
        return channel != 0;
    }

    /// The next reply on the wire, taken from it. Nothing if it has not arrived whole.
    std::optional<std::vector<uint8_t>> take_reply()
    {
        std::vector<uint8_t>& input = wire.input;
        const uint32_t length = number_at<uint32_t>(input, 0);
        if (input.size() < 4 || input.size() - 4 < length)
            return std::nullopt;
        std::vector<uint8_t> reply(input.begin() + 4, input.begin() + 4 + length);
        input.erase(input.begin(), input.begin() + 4 + length);
        return reply;
    }

    /// Writes one request and serves it until its reply has come or the connection has gone; then a turn
    /// more, in which a second reply would show.
    Served serve(std::span<const uint8_t> request)
    {
        Served served;
        const auto collect = [&] {
            served.closed = !wire.receive() || served.closed;
            while (auto reply = take_reply())
                served.replies.push_back(std::move(*reply));
            return served.closed || !served.replies.empty();
        };
        wire.send(request);
        serve_until(collect);
        run_pending();
        collect();
        return served;
    }

    /// Sends a broker message on the channel, and gives the reply: empty if there was none.
    std::vector<uint8_t> send(std::span<const uint8_t> message)
    {
        const MsgChannelRequest head{MsgCode::RcvReq, channel};
        std::vector<uint8_t> request(sizeof head);
        std::memcpy(request.data(), &head, sizeof head);
        request.insert(request.end(), message.begin(), message.end());
        const Served served = serve(request);
        return served.replies.empty() ? std::vector<uint8_t>{} : served.replies[0];
    }

    /// Registers a server, and gives the broker's handle for it: 0 if it refuses.
    uint32_t provide(uint32_t sctxt, const std::string& service, const std::string& server)
    {
        const std::string names = service + '\0' + server + '\0';
        const srbmsgdscr request =
            srbmsg(reqSrbRegister{sctxt, uint32_t(service.size() + 1), uint32_t(server.size() + 1)});
        const std::vector<uint8_t> reply = send(message_bytes(request, names));
        return reply.size() == 8 && number_at<uint32_t>(reply, 0) == sctxt ? number_at<uint32_t>(reply, 4)
                                                                           : 0;
    }

    /// Fetches every message that waits, and answers each as a server that takes everything.
    void answer_all()
    {
        for (int fetched = 0; fetched < 1000; ++fetched) {
            const MsgFetchRequest fetch{MsgCode::TrmReq, channel, msg_window};
            const Served served = serve(std::span(reinterpret_cast<const uint8_t*>(&fetch), sizeof fetch));
            if (served.replies.size() != 1 || served.replies[0].size() <= 4)
                return;
            answer(std::span(served.replies[0]).subspan(4));
        }
        fail("a process is never done fetching");
    }

    PlainSocket wire;
    uint32_t channel = 0;

private:
    void answer(std::span<const uint8_t> bytes)
    {
        srbmsgdscr message{};
        std::memcpy(&message, bytes.data(), std::min(bytes.size(), sizeof message));
        switch (message.code) {
        case reqSrbSinit::code: {
            const auto asked = srbmsg_body<reqSrbSinit>(&message);
            send(message_bytes(srbmsg(rspSrbSinit{asked.shndl_l, asked.shndl_n, 0, 1, 1, 0})));
            break;
        }
        case reqSrbSterm::code: {
            const auto asked = srbmsg_body<reqSrbSterm>(&message);
            send(message_bytes(srbmsg(rspSrbSterm{asked.shndl_l, asked.shndl_n})));
            break;
        }
        case reqSrbCinstall::code: {
            const auto asked = srbmsg_body<reqSrbCinstall>(&message);
            send(message_bytes(srbmsg(rspSrbCinstall{asked.chndl, ++last_proxy})));
            break;
        }
        case reqSrbCuninstall::code:
            send(message_bytes(srbmsg(rspSrbCuninstall{srbmsg_body<reqSrbCuninstall>(&message).chndl})));
            break;
        case reqSrbSinstall::code:
            send(message_bytes(
                srbmsg(rspSrbSinstall{srbmsg_body<reqSrbSinstall>(&message).shndl, ++last_proxy})));
            break;
        case reqSrbSuninstall::code:
            send(message_bytes(srbmsg(rspSrbSuninstall{srbmsg_body<reqSrbSuninstall>(&message).shndl})));
            break;
        default: break;
        }
    }

    uint32_t last_proxy = 0x6000'0000;
};

/// Everything is back as it was: the handles of this process are those that it had at rest.
inline void expect_rest(uint32_t handles_at_rest, const char* what)
{
    run_pending();
    if (handle_count() != handles_at_rest)
        fail(what);
}

} // namespace vek::fuzz
