/*
 * Builds a row of processes that answer over loopback TCP, as a measure of what plain blocking
 * sockets cost. The constructor forks the server first and then the relays, each of which takes
 * over the connection to the process before it, so the client ends up talking to the relay made
 * last. A round trip sends a question of fixed size down the row and waits for the whole answer.
 * When one end closes, the loop of its peer fails and that process exits, which closes the next
 * connection in turn.
 */
#include <bench/relay.h>

#include <algorithm>
#include <stdexcept>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vek::bench {

namespace {

constexpr size_t relay_buffer_size = 256 * 1024;

struct Connection {
    int near, far;
};

Connection connect_on_loopback()
{
    // The port is left at 0, so the system picks a free one; getsockname then writes it into the
    // address for connect to use.
    sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
    auto* generic = reinterpret_cast<sockaddr*>(&address);
    socklen_t size = sizeof address;
    const int listener = socket(AF_INET, SOCK_STREAM, 0), near = socket(AF_INET, SOCK_STREAM, 0);
    // One thread can do both ends, because the system completes the connection in the listener's
    // queue before accept is called.
    if (bind(listener, generic, size) < 0 || getsockname(listener, generic, &size) < 0 ||
        listen(listener, 1) < 0 || connect(near, generic, size) < 0)
        throw std::runtime_error("no loopback connection");
    const int far = accept(listener, nullptr, nullptr), on = 1;
    close(listener);
    for (const int end : {near, far})
        setsockopt(end, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return {near, far};
}

bool send_all(int socket, const char* bytes, ssize_t size)
{
    // MSG_NOSIGNAL turns a closed connection into an error return instead of a signal that kills
    // the process.
    return send(socket, bytes, size, MSG_NOSIGNAL) == size;
}

bool receive_all(int socket, char* bytes, ssize_t size)
{
    return recv(socket, bytes, size, MSG_WAITALL) == size;
}

bool pass_on(int from, int to, size_t size, std::vector<char>& buffer)
{
    while (size > 0) {
        // Never asks for more than is left of this message, so that the next one stays in the
        // socket.
        const ssize_t received = recv(from, buffer.data(), std::min(size, buffer.size()), 0);
        if (received <= 0 || !send_all(to, buffer.data(), received))
            return false;
        size -= received;
    }
    return true;
}

/// Forks a process that repeats `step` on its end of a new connection until that fails. Gives the other end.
int fork_peer(const auto& step)
{
    const auto [near, far] = connect_on_loopback();
    if (fork() == 0) {
        // If the child kept this end open, it would never see the connection close and would not
        // exit.
        close(near);
        while (step(far)) {
        }
        // Skips the exit handlers and the output buffers that were copied from the parent.
        _exit(0);
    }
    close(far);
    return near;
}

} // namespace

RelayChain::RelayChain(int relays, size_t answer_size) : answer_(answer_size, 1)
{
    std::vector<char> buffer(relay_buffer_size);
    socket_ = fork_peer([&](int client) {
        return receive_all(client, buffer.data(), question_size) &&
               send_all(client, answer_.data(), answer_size);
    });
    for (int relay = 0; relay < relays; ++relay) {
        const int server = socket_;
        socket_ = fork_peer([&](int client) {
            return pass_on(client, server, question_size, buffer) &&
                   pass_on(server, client, answer_size, buffer);
        });
        // The relay has its own copy from the fork. Once this one is closed, the end of the relay
        // also ends the process behind it.
        close(server);
    }
}

void RelayChain::round_trip()
{
    const char question[question_size] = {};
    if (!send_all(socket_, question, question_size) || !receive_all(socket_, answer_.data(), answer_.size()))
        throw std::runtime_error("the relay has gone");
}

} // namespace vek::bench
