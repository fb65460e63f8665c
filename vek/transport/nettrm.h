// The frame transmitter: sends one message at a time, uncopied, and keep-alive frames in between.
//
// It decides what is to be sent and leaves the socket to its owner, who on each transmit request calls
// nettrm_transmit(), asks to be told when the socket can take more, and then calls nettrm_exec(). A
// keep-alive frame has a stack of its own, so a message that is queued meanwhile simply follows it.
#pragma once

#include <vek/kernel/cbrec.h>
#include <vek/kernel/netstck.h>
#include <vek/kernel/sock.h>
#include <vek/kernel/timer.h>
#include <vek/transport/netframe.h>

namespace vek {

struct nettrm;

struct nettrm_owner_ops {
    void (*cbWrite)(void* context, nettrm* transmitter); ///< the message has been sent
    void (*cbExec)(void* context, nettrm* transmitter);  ///< the transmit request
};

struct nettrm_owner {
    const nettrm_owner_ops* table;
    void* context;
};

struct nettrm {
    const nettrm_owner* owner; ///< null while stopped
    cbrec write_event;
    tmr stand_in; ///< starts the message instead when the kernel's queue had no room for `write_event`
    netstck keep_alive;
    netstck message;
    netstck* current; ///< the one of the two whose frame is being sent; null between frames
    FrameHeader header;
    uint32_t sent; ///< by the last transmit, and not yet popped
    bool pending;  ///< a message has been queued and is not yet completely sent
};

/// 0, or -1 when memory runs out.
int nettrm_init(nettrm* self);
void nettrm_term(nettrm* self);

/// 0, or -1 if it is started already.
int nettrm_start(nettrm* self, const nettrm_owner* owner);

/// Stops, and forgets what has not been sent. May be called from the callbacks.
void nettrm_finish(nettrm* self);

/// Queues the segments as one message, whose bytes must stay until `cbWrite`. 0, also for no segments; -1
/// when stopped, while a message is pending, or when memory runs out.
int nettrm_writev(nettrm* self, const bufseg* segments, uint32_t count);

/// Sends a keep-alive frame if there is nothing else to send.
void nettrm_alive(nettrm* self);

/// Hands the socket as much of the current frame as it takes, and stores how much that was. 0 or -1.
int nettrm_transmit(nettrm* self, sock* socket, uint32_t* sent);

/// Accounts for the last transmit, and goes on with the frame, the next frame or `cbWrite`.
void nettrm_exec(nettrm* self);

} // namespace vek
