#include <vek/kernel/ipcman.h>
#include <vek/kernel/ipcsnd.h>
#include <vek/os/endpoint.h>

#include <algorithm>

namespace vek {

void ipcsnd_init(ipcsnd* self)
{
    self->socket = no_socket;
    str_init(&self->name);
    ipcbuf_init(&self->input);
}

void ipcsnd_term(ipcsnd* self)
{
    ipcsnd_close(self);
    str_term(&self->name);
}

int ipcsnd_open(ipcsnd* self, const char* name)
{
    if (self->socket != no_socket)
        return str_view(&self->name) == name ? 0 : -1;

    const uint16_t port = str_view(ipcman_getname()) == name ? 0 : endpoint_lookup(name);
    if (port == 0)
        return -1;
    inetaddr listener;
    inetaddr_set(&listener, inetaddr_loopback, port);

    self->socket = socket_open(SocketType::Stream);
    if (self->socket == no_socket || socket_connect(self->socket, &listener) < 0 ||
        str_assign(&self->name, name) < 0)
        ipcsnd_close(self);
    return self->socket;
}

void ipcsnd_close(ipcsnd* self)
{
    socket_close(&self->socket);
    str_clear(&self->name);
    ipcbuf_term(&self->input);
}

int ipcsnd_send(ipcsnd* self, const void* request, uint32_t length, void* reply, uint32_t reply_size)
{
    const bufseg room = segment(reply, reply_size);
    return ipcsnd_exchange(self, segment(request, length), {}, {&room, 1}) < 0 ? -1 : 0;
}

int ipcsnd_sendv(ipcsnd* self, const bufseg* request, uint32_t count, const bufseg* reply,
                 uint32_t reply_count)
{
    const int64_t length = ipcsnd_exchange(self, {}, {request, count}, {reply, reply_count});
    return std::cmp_less(length, segments_size({reply, reply_count})) ? -1 : 0;
}

int64_t ipcsnd_exchange(ipcsnd* self, bufseg head, std::span<const bufseg> body,
                        std::span<const bufseg> reply)
{
    const auto read = [self](void* destination, uint32_t length) {
        return ipcbuf_read(&self->input, self->socket, destination, length) == 0;
    };

    uint32_t length = 0;
    if (self->socket == no_socket || socket_send_segments(self->socket, head, body) < 0 ||
        !read(&length, sizeof length))
        return -1;

    uint32_t unread = length;
    for (const bufseg& room : reply) {
        const uint32_t part = room.pointer ? std::min(room.length, unread) : 0;
        if (!read(room.pointer, part))
            return -1;
        unread -= part;
    }
    return read(nullptr, unread) ? int64_t{length} : -1;
}

} // namespace vek
