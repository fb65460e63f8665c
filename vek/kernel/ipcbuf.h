// The bytes of a local connection that have been received but not yet read.
//
// Requests and replies are read in small pieces. Receiving as much as there is, once, makes a whole small
// message cost one system call; large pieces go past the buffer, straight to where they are wanted.
#pragma once

#include <vek/os/socket.h>

namespace vek {

/// How long a server bears with a client that has stopped in the middle of a request or a reply.
inline constexpr uint32_t ipc_patience_ms = 2000;

struct ipcbuf {
    static constexpr uint32_t capacity = 0x10000;

    uint8_t* bytes; ///< allocated by the first receive
    uint32_t begin;
    uint32_t end;
};

void ipcbuf_init(ipcbuf* self);

/// Frees the buffer and leaves it as new.
void ipcbuf_term(ipcbuf* self);

inline std::span<const uint8_t> ipcbuf_contents(const ipcbuf* self)
{
    return {self->bytes + self->begin, self->bytes + self->end};
}

/// Adds what one receive brings to a buffer that is not full. Gives what socket_receive() gives.
int64_t ipcbuf_fill(ipcbuf* self, Socket socket);

/// Hands out up to `length` buffered bytes and gives their number. A null `destination` drops them.
uint32_t ipcbuf_take(ipcbuf* self, void* destination, uint32_t length);

/// Hands out exactly `length` bytes, waiting for those that have yet to come. A null `destination` drops
/// them. -1 when the connection ends first, or a non-blocking socket runs out of patience.
int ipcbuf_read(ipcbuf* self, Socket socket, void* destination, uint32_t length);

} // namespace vek
