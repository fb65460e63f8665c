/*
 * Reads a connection through a buffer whose unread bytes lie between begin and end. ipcbuf_read()
 * first takes what is buffered, then refills the buffer or, for a large remainder, receives
 * straight into the destination until the length is met.
 */
#include <vek/kernel/ipcbuf.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace vek {

namespace {

/// From this size on, a copy costs more than the system call that reading ahead might save.
constexpr uint32_t smallest_direct = 0x4000;

} // namespace

void ipcbuf_init(ipcbuf* self)
{
    *self = {};
}

void ipcbuf_term(ipcbuf* self)
{
    std::free(self->bytes);
    ipcbuf_init(self);
}

int64_t ipcbuf_fill(ipcbuf* self, Socket socket)
{
    if (!self->bytes)
        self->bytes = static_cast<uint8_t*>(std::malloc(ipcbuf::capacity));
    if (!self->bytes) {
        errno = ENOMEM;
        return -1;
    }
    // Moves the unread bytes to the front so that the free room is one stretch: with begin 100 and
    // end 150, end becomes 50 and those 50 bytes move to offset 0.
    self->end -= self->begin;
    std::memmove(self->bytes, self->bytes + std::exchange(self->begin, 0), self->end);

    const int64_t received = socket_receive(socket, self->bytes + self->end, ipcbuf::capacity - self->end);
    self->end += std::max<int64_t>(received, 0);
    return received;
}

uint32_t ipcbuf_take(ipcbuf* self, void* destination, uint32_t length)
{
    const uint32_t taken = std::min(length, self->end - self->begin);
    if (destination && taken > 0)
        std::memcpy(destination, self->bytes + self->begin, taken);
    self->begin += taken;
    return taken;
}

int ipcbuf_read(ipcbuf* self, Socket socket, void* destination, uint32_t length)
{
    uint32_t done = ipcbuf_take(self, destination, length);
    while (done < length) {
        uint8_t* next = destination ? static_cast<uint8_t*>(destination) + done : nullptr;
        const uint32_t missing = length - done;
        // The buffer is empty by now, or the request would be complete, so bytes received past it
        // cannot overtake older ones.
        const bool direct = next && missing >= smallest_direct;
        const int64_t received = direct ? socket_receive(socket, next, missing) : ipcbuf_fill(self, socket);
        if (received > 0)
            done += direct ? received : ipcbuf_take(self, next, missing);
        else if (received == 0 || !socket_would_block() || !socket_wait_for_input(socket, ipc_patience_ms))
            return -1;
    }
    return 0;
}

} // namespace vek
