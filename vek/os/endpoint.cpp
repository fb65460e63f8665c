/*
 * Publishes a port number under a name in the abstract socket namespace. The server opens the
 * endpoint once and calls endpoint_answer() for each waiting client; a client connects, reads the
 * port and closes. Both sides build the address in open_at(), so their names agree byte for byte.
 */
#include <vek/os/endpoint.h>

#include <cerrno>
#include <string_view>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace vek {

namespace {

using namespace std::string_view_literals;

// The leading zero byte marks an abstract name. The sv suffix keeps it, where a plain C string
// would end there.
constexpr std::string_view prefix = "\0vek/"sv;
static_assert(prefix.size() + endpoint_longest_name == sizeof sockaddr_un::sun_path);

/// A new socket on which `attach`, which is bind or connect, has succeeded for that name.
Socket open_at(std::string_view name, int (*attach)(int, const sockaddr*, socklen_t))
{
    sockaddr_un address{.sun_family = AF_UNIX};
    if (name.size() > endpoint_longest_name) {
        errno = ENAMETOOLONG;
        return no_socket;
    }
    prefix.copy(address.sun_path, prefix.size());
    name.copy(address.sun_path + prefix.size(), name.size());
    // Every byte within this length is part of an abstract name, zeros included, so it stops right
    // after the name.
    const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + prefix.size() + name.size());

    Socket socket = socket_open(SocketType::LocalStream);
    if (socket != no_socket &&
        TEMP_FAILURE_RETRY(attach(socket, reinterpret_cast<sockaddr*>(&address), size)) < 0)
        socket_close(&socket);
    return socket;
}

} // namespace

Socket endpoint_open(const char* name)
{
    Socket endpoint = open_at(name, bind);
    if (endpoint != no_socket &&
        (socket_set_nonblocking(endpoint) < 0 || socket_listen(endpoint, socket_long_backlog) < 0))
        socket_close(&endpoint);
    return endpoint;
}

void endpoint_answer(Socket endpoint, uint16_t port)
{
    Socket client = socket_accept(endpoint, nullptr);
    // Sent without waiting, so a slow client cannot hold up the server. The bytes stay in host
    // order, as both ends are on one machine.
    if (client != no_socket)
        socket_send(client, &port, sizeof port, MSG_DONTWAIT);
    socket_close(&client);
}

uint16_t endpoint_lookup(const char* name)
{
    Socket socket = open_at(name, connect);
    uint16_t port = 0;
    // A partial answer counts as none.
    const bool answered =
        socket != no_socket && socket_receive(socket, &port, sizeof port, MSG_WAITALL) == sizeof port;
    socket_close(&socket);
    return answered ? port : 0;
}

} // namespace vek
