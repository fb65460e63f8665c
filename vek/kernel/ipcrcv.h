// The server end of a local connection, as a message handler sees it while it serves one request.
//
// One thread serves every client, so it should never wait for one. A handler that knows how long its request
// is asks for it with ipcrcv_peek() and ipcrcv_collect(); if either says no, the handler returns and is
// called again, for the same request, when the bytes are there. A handler that just reads is served too, but
// the whole process then waits with it. Replies never wait: what the client does not take at once is kept and
// sent later. A connection that makes no progress for two seconds in mid-request or mid-reply is closed.
#pragma once

#include <vek/os/socket.h>

namespace vek {

struct ipcrcv {
    Socket socket;
};

/// A message handler is told of a request with the socket as source, type and `arg1`. It is told of the end
/// of a connection with the source 0 and this in `arg2`.
inline constexpr uint32_t ipc_connection_ended = 0xFFFFFFFF;

void ipcrcv_init(ipcrcv* self);
void ipcrcv_term(ipcrcv* self);

/// All the unread bytes that have arrived if they are at least `size`, which is at most 64 KB. Else none.
std::span<const uint8_t> ipcrcv_peek(ipcrcv* self, uint32_t size);

/// Whether a request of `head` bytes, which have been peeked at, and `data` more is there in full. If so,
/// reads end with it, and what the handler leaves unread is dropped. Memory is spent only as bytes arrive.
bool ipcrcv_collect(ipcrcv* self, uint32_t head, uint64_t data);

/// The unread bytes of the collected request. UINT32_MAX if none was collected.
uint32_t ipcrcv_remaining(const ipcrcv* self);

/// Reads exactly `length` bytes of the request. 0 or -1.
int ipcrcv_read(ipcrcv* self, void* destination, uint32_t length);

/// The spare bytes in front of the data in a block from ipcrcv_take_data(), for a header of the new owner's.
inline constexpr uint32_t ipcrcv_headroom = 8;

/// Reads without copying. If just the data of a collected request is unread, and it is more than 64 KB, gives
/// the block that it arrived in, which the caller must free(). Otherwise null, and nothing is read.
void* ipcrcv_take_data(ipcrcv* self);

/// Send the reply: its length, then its bytes, in one write. A null buffer is the empty reply. 0 or -1.
int ipcrcv_resp(ipcrcv* self, const void* reply, uint32_t length);
int ipcrcv_respv(ipcrcv* self, const bufseg* segments, uint32_t count);

/// Has the connection closed, in the usual way, once the handler has returned.
void ipcrcv_hang_up(ipcrcv* self);

/// For a request that cannot be understood: sends the empty reply and hangs up.
void ipcrcv_refuse(ipcrcv* self);

// Whole transfers on a blocking socket, or on the connection that is being served.

/// Fill everything. Give the number of bytes, or -1 when the connection fails or ends first.
int64_t ipc_read(Socket socket, void* destination, uint32_t length);
int64_t ipc_readv(Socket socket, const bufseg* segments, uint32_t count);

/// Send everything. 0 or -1.
int ipc_write(Socket socket, const void* bytes, uint32_t length);
int ipc_writev(Socket socket, const bufseg* segments, uint32_t count);

} // namespace vek
