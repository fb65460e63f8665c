/*
 * Turns the loop's notices about sockets into pulses, using the socket handle itself as the pulse
 * code. sockman_ionotify() has the loop watch a socket for the one window set up by
 * sockman_init(), and sockman_process() then calls the handler registered under that handle. An
 * owner therefore needs a pulse handler in place before input arrives, or the input is paused.
 */
#include <vek/kernel/rcvhnd.h>
#include <vek/kernel/sockman.h>
#include <vek/os/loop.h>

#include <cstdio>

namespace vek {

namespace {

struct {
    msgwnd window;
    uint32_t address;
    uint32_t first_address;
} s_sockman;

void report_input(Socket socket)
{
    // Input that nobody takes would be reported in every turn of the loop.
    if (!pulshnd_process(socket, socket, sock_pulse_input))
        loop_pause_input(socket);
}

void sockman_process(Notice notice, Socket socket)
{
    switch (notice) {
    case Notice::Writable: pulshnd_process(socket, socket, sock_pulse_output); break;
    case Notice::Readable:
        if (socket_bytes_waiting(socket) > 0)
            report_input(socket);
        else
            socket_receive(socket, nullptr, 0); // takes an empty datagram away
        break;
    case Notice::Acceptable:
        std::puts("FD_ACCEPT received");
        report_input(socket);
        break;
    case Notice::Closed:
        std::printf("FD_CLOSE received %d\n", socket);
        report_input(socket);
        break;
    default: std::printf("sockman_process(): default %d, %d\n", static_cast<int>(notice), socket);
    }
}

} // namespace

int sockman_init()
{
    if (msgwnd_init(&s_sockman.window, "Socket", sockman_process) < 0)
        return -1;
    // The host's first address is kept apart, so that a null argument to sockman_setipaddr() can
    // bring it back.
    s_sockman.address = s_sockman.first_address = inetaddr_first_host();
    return 0;
}

void sockman_term()
{
    msgwnd_term(&s_sockman.window);
}

uint32_t sockman_setipaddr(const char* dotted)
{
    if (!dotted)
        return s_sockman.address = s_sockman.first_address;
    inetaddr chosen;
    if (inetaddr_sets(&chosen, dotted, 0) < 0 || inetaddr_host(&chosen) == inetaddr_broadcast)
        return inetaddr_broadcast;
    return s_sockman.address = inetaddr_host(&chosen);
}

uint32_t sockman_getipaddr()
{
    return s_sockman.address;
}

int sockman_ionotify(Socket socket, uint32_t mask)
{
    // A mask of `sock_event_close` alone asks the loop for nothing and gives 0.
    if ((mask & (sock_event_read | sock_event_accept)) && loop_watch_input(&s_sockman.window, socket) < 0)
        return socket_error();
    if ((mask & sock_event_write) && loop_watch_output(&s_sockman.window, socket) < 0)
        return socket_error();
    return 0;
}

} // namespace vek
