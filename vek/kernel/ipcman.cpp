#include <vek/kernel/ipcconn.h>
#include <vek/kernel/ipcman.h>
#include <vek/kernel/rcvhnd.h>
#include <vek/kernel/sockman.h>
#include <vek/os/endpoint.h>
#include <vek/os/loop.h>

#include <cerrno>
#include <cstring>

namespace vek {

namespace {

struct [[gnu::packed]] PulseDatagram {
    uint32_t id;
    uint16_t arg;
};

constexpr int pulse_buffer_size = 0x100000;

struct {
    str name;
    msgwnd window;
    Socket endpoint = no_socket;
    Socket listener = no_socket;
    Socket pulse_receiver = no_socket;
    Socket pulse_sender = no_socket;
    uint16_t port = 0; ///< of the listener
    uint64_t batches = 0;
    uint64_t current_batch = 0;
} s_ipcman;

void deliver_pulses()
{
    const Socket receiver = s_ipcman.pulse_receiver;
    std::array<ShortDatagram, socket_datagram_batch> datagrams;
    const int count = socket_receive_datagrams(receiver, datagrams);

    s_ipcman.current_batch = ++s_ipcman.batches;
    for (int i = 0; i < count && s_ipcman.pulse_receiver == receiver; ++i) { // a handler may stop the kernel
        PulseDatagram pulse;
        if (datagrams[i].length < sizeof pulse)
            continue;
        std::memcpy(&pulse, datagrams[i].bytes, sizeof pulse);
        pulshnd_process(static_cast<int32_t>(pulse.id), receiver, pulse.arg);
    }
    s_ipcman.current_batch = 0;
}

void ipcman_process(Notice notice, Socket socket)
{
    if (IpcConnection* connection = IpcConnection::find(socket)) {
        if (notice == Notice::Closed)
            connection->close();
        else
            connection->on_ready();
    } else if (socket == s_ipcman.pulse_receiver) {
        deliver_pulses();
    } else if (socket == s_ipcman.endpoint) {
        endpoint_answer(socket, s_ipcman.port);
    } else if (const Socket accepted = socket_accept(s_ipcman.listener, nullptr); accepted != no_socket) {
        IpcConnection::open(&s_ipcman.window, accepted);
    }
}

/// A non-blocking socket on a free port of the loopback address.
bool open_on_loopback(Socket* socket, SocketType type)
{
    inetaddr address;
    inetaddr_set(&address, inetaddr_loopback, 0);
    *socket = socket_open(type);
    return *socket != no_socket && socket_set_nonblocking(*socket) == 0 &&
           socket_bind(*socket, &address) == 0;
}

bool watch(Socket socket)
{
    return loop_watch_input(&s_ipcman.window, socket) == 0;
}

bool open_pulse_sockets()
{
    return open_on_loopback(&s_ipcman.pulse_receiver, SocketType::Datagram) &&
           socket_set_option(s_ipcman.pulse_receiver, socket_level, socket_receive_buffer, &pulse_buffer_size,
                             sizeof pulse_buffer_size) == 0 &&
           watch(s_ipcman.pulse_receiver) && open_on_loopback(&s_ipcman.pulse_sender, SocketType::Datagram);
}

/// The connections keep the system's buffer sizes, which grow with need. A fixed size is capped at far less
/// than one chunk of a large message.
bool open_listener()
{
    inetaddr address;
    if (!open_on_loopback(&s_ipcman.listener, SocketType::Stream) ||
        socket_own_address(s_ipcman.listener, &address) < 0)
        return false;
    s_ipcman.port = inetaddr_port(&address);
    return socket_listen(s_ipcman.listener, socket_long_backlog) == 0 && watch(s_ipcman.listener);
}

bool open_endpoint()
{
    if (str_empty(&s_ipcman.name))
        return true;
    s_ipcman.endpoint = endpoint_open(str_text(&s_ipcman.name));
    return s_ipcman.endpoint != no_socket && watch(s_ipcman.endpoint);
}

} // namespace

int ipcman_init(const char* name)
{
    if (sockman_init() < 0)
        return -1;
    if (str_assign(&s_ipcman.name, name) == 0 && msgwnd_init(&s_ipcman.window, "Ipc", ipcman_process) == 0 &&
        open_pulse_sockets() && open_listener() && open_endpoint())
        return 0;

    const int reason = errno; // for the caller's message
    ipcman_term();
    errno = reason;
    return -1;
}

void ipcman_term()
{
    IpcConnection::discard_all();
    for (Socket* socket :
         {&s_ipcman.endpoint, &s_ipcman.listener, &s_ipcman.pulse_receiver, &s_ipcman.pulse_sender})
        socket_close(socket);
    s_ipcman.port = 0;
    msgwnd_term(&s_ipcman.window);
    sockman_term();
    str_term(&s_ipcman.name);
    str_init(&s_ipcman.name);
}

const str* ipcman_getname()
{
    return &s_ipcman.name;
}

int ipcman_make_sigpulse(sigpulse* pulse, uint32_t id, uint16_t arg)
{
    inetaddr address;
    if (socket_own_address(s_ipcman.pulse_receiver, &address) < 0)
        return -1;
    *pulse = {.port = address.port, .id = id, .arg = arg};
    return 0;
}

int ipcman_trigger_sigpulse(const sigpulse* pulse)
{
    inetaddr address;
    inetaddr_set(&address, inetaddr_loopback, 0);
    address.port = pulse->port;
    const PulseDatagram datagram{pulse->id, pulse->arg};
    return static_cast<int>(socket_send(s_ipcman.pulse_sender, &datagram, sizeof datagram, 0, &address));
}

uint64_t ipcman_pulse_batch()
{
    return s_ipcman.current_batch;
}

} // namespace vek
