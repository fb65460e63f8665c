// The frame receiver: reads frames from a non-blocking socket into buffers that its owner supplies
// while the payload arrives. What the owner does not ask for is dropped, so a claimed length costs nothing.
#pragma once

#include <vek/kernel/netstck.h>
#include <vek/kernel/sock.h>
#include <vek/transport/netframe.h>

namespace vek {

struct netrcv;

/// Either may supply the next buffers with netrcv_readv(). One that does not has done with the message.
struct netrcv_owner_ops {
    void (*cbRecv)(void* context, netrcv* receiver); ///< a data frame begins
    void (*cbRead)(void* context, netrcv* receiver); ///< the buffers are full, or the frame has ended in them
};

struct netrcv_owner {
    const netrcv_owner_ops* table;
    void* context;
};

enum class ReceiverState : uint8_t { Header, Delivering, Dropping };

struct netrcv {
    const netrcv_owner* owner; ///< null while stopped
    netstck room;              ///< what the next read fills
    FrameHeader header;
    uint32_t length;    ///< of the current payload
    uint32_t remaining; ///< bytes of it that have not been read; hold counts from the peer against this
    ReceiverState state;
};

/// 0, or -1 when memory runs out.
int netrcv_init(netrcv* self);
void netrcv_term(netrcv* self);

/// 0, or -1 if it is started already.
int netrcv_start(netrcv* self, const netrcv_owner* owner);

/// Stops, and forgets what has been read but not delivered. May be called from the callbacks.
void netrcv_finish(netrcv* self);

/// Reads what the socket has, calling the owner on the way. 0; 1 if there was not one byte, which after a
/// notification means that the peer has closed; -1 on failure or when stopped. A peer that never pauses gets
/// a long turn but not an endless one: the rest is notified again.
int netrcv_readloop(netrcv* self, sock* socket);

/// From a callback: supplies the buffers for the next bytes. They are filled only as far as the frame goes.
/// 0, or -1 outside a message, when buffers are already supplied, or when memory runs out.
int netrcv_readv(netrcv* self, const bufseg* segments, uint32_t count);

} // namespace vek
