/*
 * Drives TCP, UDP and Unix sockets by hand and builds the local request protocol on top of them.
 * RawSocket owns one descriptor, and its blocking calls go through await(), which keeps this
 * process's loop turning. RawChannel pairs a TCP connection for requests with a datagram socket
 * for pulses; its constructor obtains the handle that later requests carry. Failed setup throws,
 * whereas a transfer that breaks off shows as false, a short result or nothing.
 */
#include <vek/os/loop.h>

#include <support/raw_peer.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include <arpa/inet.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace vek::test {

namespace {

constexpr size_t pulse_size = 6;

int checked(int result)
{
    if (result < 0)
        throw std::system_error(errno, std::generic_category(), "raw socket");
    return result;
}

// The result is ignored on purpose of use: the constructor asks for TCP_NODELAY on Unix and
// datagram sockets too, where the call merely fails.
void switch_on(int descriptor, int level, int option)
{
    const int on = 1;
    setsockopt(descriptor, level, option, &on, sizeof on);
}

/// Calls bind() or connect() for an address.
void attach(int (*call)(int, const sockaddr*, socklen_t), int descriptor, uint16_t port, const char* host)
{
    const sockaddr_in address{AF_INET, htons(port), {inet_addr(host)}};
    checked(call(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address));
}

} // namespace

// The size is also the seed, so equal sizes give equal bytes and a test can build the expected
// data again.
Bytes noise(size_t size)
{
    Bytes bytes(size);
    uint32_t state = size;
    for (uint8_t& byte : bytes) {
        state = state * 1664525 + 1013904223;
        // The top byte is taken because the low bits of such a generator repeat after short
        // periods.
        byte = state >> 24;
    }
    return bytes;
}

// Takes ownership of the descriptor. A negative one throws here, before there is an object to
// destroy.
RawSocket::RawSocket(int descriptor) : descriptor_(checked(descriptor))
{
    switch_on(descriptor_, IPPROTO_TCP, TCP_NODELAY);
}

RawSocket RawSocket::connect_to(uint16_t port, const char* host)
{
    RawSocket made(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    attach(connect, made.descriptor_, port, host);
    return made;
}

RawSocket RawSocket::connect_to_process(const std::string& name)
{
    sockaddr_un address{AF_UNIX};
    // The first byte of sun_path stays zero, which on Linux marks an abstract name. Such a name
    // has no terminator, so the length must be exact: for "broker" it is 1 + 10 = 11.
    const size_t length = 1 + ("vek/" + name).copy(address.sun_path + 1, sizeof address.sun_path - 1);
    RawSocket endpoint(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    checked(connect(endpoint.descriptor_, reinterpret_cast<sockaddr*>(&address),
                    offsetof(sockaddr_un, sun_path) + length));
    // The endpoint only tells the TCP port, as two bytes in memory order; the conversation itself
    // runs over the second connection.
    return connect_to(number_at<uint16_t>(endpoint.receive(sizeof(uint16_t))));
}

RawSocket RawSocket::listener(uint16_t port, const char* host)
{
    // Non-blocking, so that accept() throws when await() has run out instead of hanging in
    // accept4().
    RawSocket made(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    // An earlier test of the same process may have left the port in TIME_WAIT.
    switch_on(made.descriptor_, SOL_SOCKET, SO_REUSEADDR);
    attach(bind, made.descriptor_, port, host);
    checked(listen(made.descriptor_, SOMAXCONN));
    return made;
}

RawSocket RawSocket::datagrams(uint16_t port, const char* host)
{
    RawSocket made(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    // With port 0 the option stays off, because on Linux it lets datagram sockets share a port and
    // this one needs its own.
    if (port != 0)
        switch_on(made.descriptor_, SOL_SOCKET, SO_REUSEADDR);
    switch_on(made.descriptor_, SOL_SOCKET, SO_BROADCAST);
    attach(bind, made.descriptor_, port, host);
    return made;
}

uint16_t RawSocket::port() const
{
    sockaddr_in address{};
    socklen_t size = sizeof address;
    checked(getsockname(descriptor_, reinterpret_cast<sockaddr*>(&address), &size));
    return ntohs(address.sin_port);
}

RawSocket RawSocket::accept()
{
    await(POLLIN);
    return RawSocket(accept4(descriptor_, nullptr, nullptr, SOCK_CLOEXEC));
}

void RawSocket::close()
{
    // The exchange makes a second call harmless, such as the destructor's after an explicit
    // close().
    if (descriptor_ >= 0)
        ::close(std::exchange(descriptor_, -1));
}

void RawSocket::stop_sending()
{
    shutdown(descriptor_, SHUT_WR);
}

bool RawSocket::has_input() const
{
    // An ended or broken connection counts as input as well; a read then tells which it is.
    pollfd watched{descriptor_, POLLIN};
    return poll(&watched, 1, 0) > 0;
}

bool RawSocket::await(short events)
{
    // With no loop to turn, waiting on the socket itself is far quicker than looking at it now and then.
    constexpr int wait_ms = 100;
    pollfd watched{descriptor_, events};
    // The loop gets a turn whenever the socket is not ready. True can also mean a hang-up or an
    // error, which the caller's next send or recv reports.
    return wait_until(
        [&] { return poll(&watched, 1, 0) > 0 || (loop_turn(0) < 0 && poll(&watched, 1, wait_ms) > 0); });
}

bool RawSocket::send(const Bytes& bytes)
{
    for (size_t done = 0; done < bytes.size();) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error, where SIGPIPE would end
        // the test program. One call may take only part of the bytes, hence the loop.
        const ssize_t sent = await(POLLOUT) ? ::send(descriptor_, &bytes[done], bytes.size() - done,
                                                     MSG_DONTWAIT | MSG_NOSIGNAL)
                                            : -1;
        if (sent < 0)
            return false;
        done += sent;
    }
    return true;
}

void RawSocket::send_to(uint16_t port, const Bytes& datagram, const char* host)
{
    // Connecting a datagram socket only sets its peer, but from then on it also receives from that
    // address alone.
    attach(connect, descriptor_, port, host);
    checked(::send(descriptor_, datagram.data(), datagram.size(), 0));
}

Bytes RawSocket::receive(size_t size)
{
    Bytes bytes(size);
    size_t done = 0;
    // A size of 0 returns at once without waiting.
    while (done < size && await(POLLIN)) {
        const ssize_t received = recv(descriptor_, &bytes[done], size - done, MSG_DONTWAIT);
        if (received <= 0)
            break;
        done += received;
    }
    bytes.resize(done);
    return bytes;
}

bool RawSocket::closed_by_peer()
{
    Bytes dropped(0x10000);
    return wait_until([&] {
        ssize_t received = 1;
        while (received > 0)
            received = recv(descriptor_, dropped.data(), dropped.size(), MSG_DONTWAIT);
        // 0 is an orderly end, and an error other than EAGAIN, such as a reset, counts as closed
        // too.
        return received == 0 || errno != EAGAIN;
    });
}

std::optional<Bytes> RawSocket::request(const Bytes& bytes)
{
    return send(bytes) ? receive_reply() : std::nullopt;
}

std::optional<Bytes> RawSocket::receive_reply()
{
    const Bytes length = receive(sizeof(uint32_t));
    // A length cut short reads as 0, so this does not wait a second time. The check below tells
    // that case from a genuine empty reply, which is given as empty bytes.
    Bytes reply = receive(number_at<uint32_t>(length));
    if (length.size() != sizeof(uint32_t) || reply.size() != number_at<uint32_t>(length))
        return std::nullopt;
    return reply;
}

RawChannel::RawChannel(const std::string& server, const std::string& client_name)
    : connection(RawSocket::connect_to_process(server)), pulses(RawSocket::datagrams())
{
    const Bytes pulse = bytes_of<uint16_t>(htons(pulses.port())) + hex("78563412 cdab");
    // The terminator is sent and counted: "raw" goes out with length 4.
    const Bytes name(client_name.c_str(), client_name.c_str() + client_name.size() + 1);
    const auto reply = connection.request(hex("0010") + pulse + bytes_of<uint32_t>(name.size()) + name);
    // No reply, or one under four bytes, leaves the handle 0.
    handle = number_at<uint32_t>(reply.value_or(Bytes{}));
}

Bytes RawChannel::message_header() const
{
    return hex("0310") + bytes_of(handle);
}

Bytes RawChannel::fetch_request(bool first, uint32_t window) const
{
    return hex(first ? "0210" : "0410") + bytes_of(handle) + bytes_of(window);
}

std::optional<Bytes> RawChannel::send(const Bytes& message)
{
    return connection.request(message_header() + message);
}

std::optional<Bytes> RawChannel::fetch()
{
    Bytes transfer;
    do {
        const auto chunk = connection.request(fetch_request(transfer.empty()));
        // An empty chunk must end the loop, or a transfer that stays incomplete would be asked for
        // forever.
        if (!chunk || chunk->empty())
            return std::nullopt;
        transfer.insert(transfer.end(), chunk->begin(), chunk->end());
    } while (transfer.size() < number_at<uint32_t>(transfer));
    if (number_at<uint32_t>(transfer) == 0)
        return std::nullopt;
    return Bytes(transfer.begin() + sizeof(uint32_t), transfer.end());
}

std::optional<Bytes> RawChannel::receive()
{
    std::optional<Bytes> message = fetch();
    // Fetching comes first because the message may already be there. A pulse left over from a
    // message fetched earlier only costs one empty fetch, after which the wait goes on.
    while (!message && !pulses.receive(pulse_size).empty())
        message = fetch();
    return message;
}

} // namespace vek::test
