// A message channel: the message server's end of one client.
//
// Outwards it holds at most one message, uncopied, until the client has fetched it. Inwards a message has no
// length on the wire: only the owner, who knows the layouts, can tell where it ends. An owner that can
// `cbMeasure` is therefore given only complete messages, and no client can keep the server waiting.
#pragma once

#include <vek/kernel/handle.h>
#include <vek/kernel/ipcman.h>
#include <vek/kernel/ipcrcv.h>
#include <vek/kernel/netstck.h>
#include <vek/objects/objcthnd.h>

namespace vek {

struct msgchn;
struct msgsvr;

/// The size of an incoming message: a small head, and the data that the head announces.
struct MessageExtent {
    uint32_t head;
    uint64_t data;
};

struct msgchn_owner_ops {
    /// Reads one message from `channel->connection` and answers it there, exactly once (ipcrcv.h).
    void (*cbRecv)(void* context, msgchn* channel);

    /// The waiting message has left, fetched or dropped. The next may be written.
    void (*cbWrite)(void* context, msgchn* channel);

    /// Measures the message that begins with the bytes that have `arrived`, which may be none. If they are
    /// too few to tell, it gives a `head` larger than their number and is asked again. May be null.
    MessageExtent (*cbMeasure)(void* context, std::span<const uint8_t> arrived);
};

struct msgchn_owner {
    const msgchn_owner_ops* table;
    void* context;
};

struct msgchn : objct {
    sigpulse pulse;
    netstck pending; ///< what is left of the waiting message, behind its total
    netstck chunk;   ///< the part of it that is being sent
    uint32_t total;  ///< the waiting message's size plus these four bytes; 0 when none waits
    Handle handle;
    ipcrcv connection;
    const msgchn_owner* owner; ///< set and cleared by the owner
    msgsvr* server;
};

VEK_DECLARE_CLASS(msgchn, objct_ops);
VEK_DECLARE_PRODUCT(msgchn);

/// The channel with that handle, or null unless it was opened on that connection.
msgchn* msgchn_find(Handle handle, Socket socket);

/// Ties the channel to its server and its client. Gives 0.
int msgchn_config(msgchn* self, msgsvr* server, Socket socket, const sigpulse* pulse);

/// Makes the segments the waiting message and pulses the client. Their bytes must stay until `cbWrite`.
/// 0, also for no segments; -1 when a message is waiting already, or this one has no bytes.
int msgchn_writev(msgchn* self, const bufseg* segments, uint32_t count);

/// Serves a request that brings a message behind its own `header_size` bytes, which are still unread.
void msgchn_rcvreq(msgchn* self, uint32_t header_size);

/// Answers a fetch with at most `window` bytes. A `first` fetch drops a message that was left half fetched.
void msgchn_trmreq(msgchn* self, uint32_t window, int first);

} // namespace vek
