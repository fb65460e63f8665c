// A broker client in the harness's own process, linked to a broker that is only a socket in the harness's
// hand: whatever the client sends arrives there, and the harness writes the replies in advance.
//
// The channel is opened once, at start-up, by a short-lived thread that plays the broker's part of the
// opening. After that the process has one thread again, and every exchange is the harness's to arrange.
#pragma once

#include <vek/application/startup_tables.h>
#include <vek/broker/client/srbclt.h>
#include <vek/data/dtype.h>
#include <vek/interfaces/table.h>
#include <vek/interfaces/ui/idataviewer.h>
#include <vek/os/endpoint.h>
#include <vek/transport/msgreq.h>

#include "broker.h"

#include <thread>

#include <arpa/inet.h>
#include <netinet/tcp.h>
#include <poll.h>

namespace vek::fuzz {

inline constexpr uint32_t fake_channel = 1;

/// Reads exactly so many bytes from a blocking socket.
inline bool read_exactly(int socket, void* bytes, size_t size)
{
    for (size_t done = 0; done < size;) {
        const ssize_t received = recv(socket, static_cast<char*>(bytes) + done, size - done, 0);
        if (received <= 0)
            return false;
        done += size_t(received);
    }
    return true;
}

/// The broker's end of the client's connection, once the channel is open.
class FakeBroker {
public:
    explicit FakeBroker(const char* name)
    {
        endpoint_ = endpoint_open(name);
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{AF_INET, 0, {htonl(INADDR_LOOPBACK)}, {}};
        socklen_t length = sizeof address;
        if (endpoint_ == no_socket || listener_ < 0 ||
            bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) < 0 ||
            listen(listener_, 1) < 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) < 0)
            fail("cannot listen");
        thread_ = std::thread([this, port = ntohs(address.sin_port)] { open(port); });
    }

    /// Waits for the opening to end, and gives the connection.
    int connection()
    {
        if (thread_.joinable())
            thread_.join();
        close(listener_);
        socket_close(&endpoint_);
        if (connection_ < 0)
            fail("the client did not open its channel");
        return connection_;
    }

private:
    void open(uint16_t port)
    {
        pollfd waiting{endpoint_, POLLIN, 0};
        if (poll(&waiting, 1, 60'000) != 1)
            return;
        endpoint_answer(endpoint_, port);
        const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        MsgOpenRequest request{};
        std::vector<char> name;
        if (connection < 0 || !read_exactly(connection, &request, sizeof request) ||
            request.code != MsgCode::OpenReq || request.name_size > msg_longest_name)
            return;
        name.resize(request.name_size);
        // Replies go out at once, as a broker's do, and not when the client happens to acknowledge the last.
        const int on = 1;
        setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        const uint32_t reply[] = {sizeof(uint32_t), fake_channel};
        if (read_exactly(connection, name.data(), name.size()) &&
            send(connection, reply, sizeof reply, MSG_NOSIGNAL) == sizeof reply)
            connection_ = connection;
    }

    Socket endpoint_ = no_socket;
    int listener_ = -1;
    int connection_ = -1;
    std::thread thread_;
};

/// Starts a kernel whose client module is g_srbclt, linked to a fake broker. Gives the broker's end.
inline int start_client_kernel(const char* door)
{
    static std::vector<prodentry> products{{&prodhnd_idataviewerChn}};
    for (const prodentry* entry = prodhnd_tbl; entry->handler; ++entry)
        products.push_back({entry->handler});
    products.push_back({});

    static const std::string broker_name = std::string(door) + "-broker";
    static const SrbcltConfig config{broker_name.c_str()};
    static prodtbl product_table;
    static const sysmodule modules[] = {
        {"types", &class_dtypman, &g_dtypman, nullptr},
        {"products", &class_prodtbl, &product_table, products.data()},
        {"interfaces", &class_ifacetbl, &g_ifacetbl, ifacehnd_tbl},
        {"client", &class_srbclt, &g_srbclt, &config},
    };
    FakeBroker broker(broker_name.c_str());
    start_kernel(door, modules);
    if (!g_srbclt.linked)
        fail("the client is not linked");
    return broker.connection();
}

/// Writes the broker's replies, and waits until all of them have reached the client's end, so that those that
/// it does not read are there to be forgotten after the exchange.
inline void write_replies(int broker, std::span<const uint8_t> replies)
{
    if (send(broker, replies.data(), replies.size(), MSG_NOSIGNAL | MSG_DONTWAIT) != ssize_t(replies.size()))
        fail("cannot write the replies");
    const int client = g_srbclt.channel.connection.socket;
    int arrived = 0;
    for (int waited = 0; ioctl(client, FIONREAD, &arrived) == 0 && size_t(arrived) < replies.size();
         ++waited) {
        if (waited > 2000)
            fail("the replies did not reach the client");
        pollfd nothing{-1, 0, 0};
        poll(&nothing, 1, 1);
    }
}

/// Everything that has arrived on a non-blocking read of the socket, without waiting.
inline std::vector<uint8_t> drain(int socket)
{
    std::vector<uint8_t> bytes;
    uint8_t piece[0x4000];
    ssize_t received = 0;
    while ((received = recv(socket, piece, sizeof piece, MSG_DONTWAIT)) > 0)
        bytes.insert(bytes.end(), piece, piece + received);
    return bytes;
}

} // namespace vek::fuzz
