// The far end of a connection, written by hand: plain sockets that share no code with the library.
//
// Every call blocks until it is done or patience runs out. While it waits it turns the loop of this process's
// kernel, if there is one, so the peer can talk to a server in the test's own process as well as in another.
#pragma once

#include <support/kernel.h>
#include <support/wire.h>

#include <cstring>
#include <optional>
#include <utility>

namespace vek::test {

/// The bytes of a number as it lies in memory, and back.
template <class T>
Bytes bytes_of(T number)
{
    Bytes bytes(sizeof number);
    std::memcpy(bytes.data(), &number, sizeof number);
    return bytes;
}

template <class T>
T number_at(const Bytes& bytes, size_t offset = 0)
{
    T number{};
    if (offset + sizeof number <= bytes.size())
        std::memcpy(&number, bytes.data() + offset, sizeof number);
    return number;
}

/// Bytes that do not repeat, so that any that are lost, doubled or moved show.
Bytes noise(size_t size);

/// A socket, by default on the loopback address.
class RawSocket {
public:
    static constexpr char loopback[] = "127.0.0.1";

    /// These throw on failure.
    static RawSocket connect_to(uint16_t port, const char* host = loopback);
    static RawSocket connect_to_process(const std::string& name);
    static RawSocket listener(uint16_t port = 0, const char* host = loopback);
    static RawSocket datagrams(uint16_t port = 0, const char* host = loopback);

    RawSocket(RawSocket&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}
    ~RawSocket() { close(); }

    uint16_t port() const;
    RawSocket accept();
    void close();

    /// Ends this side's half of the connection.
    void stop_sending();

    /// Whether accept() or a receive would find something now.
    bool has_input() const;

    /// False if the connection ends first.
    bool send(const Bytes& bytes);
    void send_to(uint16_t port, const Bytes& datagram, const char* host = loopback);

    /// Gives fewer bytes if the connection ends first.
    Bytes receive(size_t size);

    /// Whether the other side closes the connection. What it sends until then is dropped.
    bool closed_by_peer();

    /// Sends a local request and gives the reply without its length. Nothing if the connection ends first.
    std::optional<Bytes> request(const Bytes& bytes);
    std::optional<Bytes> receive_reply();

private:
    explicit RawSocket(int descriptor);
    bool await(short events);

    int descriptor_;
};

/// A channel on the message server of a process.
struct RawChannel {
    explicit RawChannel(const std::string& server, const std::string& client_name = "raw");

    /// What goes in front of a message, and a request for its first or next chunk.
    Bytes message_header() const;
    Bytes fetch_request(bool first, uint32_t window = 0x200000) const;

    /// Sends a message and gives the answer of the channel's owner.
    std::optional<Bytes> send(const Bytes& message);

    /// The message that is waiting now, if any.
    std::optional<Bytes> fetch();

    /// The next message, waiting for its pulse if need be.
    std::optional<Bytes> receive();

    RawSocket connection;
    RawSocket pulses;
    uint32_t handle; ///< 0 if the server refused
};

} // namespace vek::test
