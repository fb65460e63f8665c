#include <vek/kernel/ipcconn.h>
#include <vek/kernel/ipcrcv.h>

#include <utility>

namespace vek {

namespace {

int write_all(Socket socket, bufseg head, std::span<const bufseg> body)
{
    if (IpcConnection* connection = IpcConnection::find(socket))
        return connection->write(head, body);
    const int64_t sent = socket_send_segments(socket, head, body);
    return std::cmp_equal(sent, head.length + segments_size(body)) ? 0 : -1;
}

int read_all(Socket socket, void* destination, uint32_t length)
{
    if (IpcConnection* connection = IpcConnection::find(socket))
        return connection->read(destination, length);
    for (uint32_t done = 0; done < length;) {
        const int64_t received =
            socket_receive(socket, static_cast<char*>(destination) + done, length - done);
        if (received <= 0)
            return -1;
        done += received;
    }
    return 0;
}

} // namespace

void ipcrcv_init(ipcrcv* self)
{
    self->socket = no_socket;
}

void ipcrcv_term(ipcrcv* self)
{
    self->socket = no_socket;
}

std::span<const uint8_t> ipcrcv_peek(ipcrcv* self, uint32_t size)
{
    IpcConnection* connection = IpcConnection::find(self->socket);
    return connection ? connection->peek(size) : std::span<const uint8_t>{};
}

bool ipcrcv_collect(ipcrcv* self, uint32_t head, uint64_t data)
{
    IpcConnection* connection = IpcConnection::find(self->socket);
    return connection && connection->collect(head, data);
}

uint32_t ipcrcv_remaining(const ipcrcv* self)
{
    const IpcConnection* connection = IpcConnection::find(self->socket);
    return connection ? connection->remaining() : UINT32_MAX;
}

int ipcrcv_read(ipcrcv* self, void* destination, uint32_t length)
{
    return read_all(self->socket, destination, length);
}

void* ipcrcv_take_data(ipcrcv* self)
{
    IpcConnection* connection = IpcConnection::find(self->socket);
    return connection ? connection->take_data() : nullptr;
}

int ipcrcv_resp(ipcrcv* self, const void* reply, uint32_t length)
{
    const bufseg whole = segment(reply, length);
    return ipcrcv_respv(self, &whole, 1);
}

int ipcrcv_respv(ipcrcv* self, const bufseg* segments, uint32_t count)
{
    const uint64_t size = segments_size({segments, count});
    const auto length = static_cast<uint32_t>(size);
    return length != size ? -1 : write_all(self->socket, segment(&length, sizeof length), {segments, count});
}

void ipcrcv_hang_up(ipcrcv* self)
{
    if (IpcConnection* connection = IpcConnection::find(self->socket))
        connection->hang_up();
}

void ipcrcv_refuse(ipcrcv* self)
{
    ipcrcv_resp(self, nullptr, 0);
    ipcrcv_hang_up(self);
}

int64_t ipc_read(Socket socket, void* destination, uint32_t length)
{
    const bufseg whole = segment(destination, length);
    return ipc_readv(socket, &whole, 1);
}

int64_t ipc_readv(Socket socket, const bufseg* segments, uint32_t count)
{
    for (const bufseg& part : std::span(segments, count))
        if (part.pointer && read_all(socket, part.pointer, part.length) < 0)
            return -1;
    return static_cast<int64_t>(segments_size({segments, count}));
}

int ipc_write(Socket socket, const void* bytes, uint32_t length)
{
    return write_all(socket, segment(bytes, length), {});
}

int ipc_writev(Socket socket, const bufseg* segments, uint32_t count)
{
    return write_all(socket, {}, {segments, count});
}

} // namespace vek
