// One framed TCP connection: a socket, a receiver, a transmitter, and the timers that watch both directions.
//
// An idle connection sends a keep-alive frame every second. It times out after three seconds in which nothing
// arrives, or one in which the socket takes nothing of a frame. What then happens is for the subclasses to
// say: netchn for an accepted connection, netclt for an outgoing one.
#pragma once

#include <vek/kernel/rcvhnd.h>
#include <vek/kernel/timer.h>
#include <vek/transport/netrcv.h>
#include <vek/transport/nettrm.h>

namespace vek {

struct netio;

/// The user reads with netrcv_readv() on `receiver` and writes with nettrm_writev() on `transmitter`. Its
/// callbacks may finish the connection, but not destroy it.
struct netio_user_ops {
    void (*cbRecv)(void* context, netio* connection);  ///< a message begins
    void (*cbRead)(void* context, netio* connection);  ///< the buffers supplied are full
    void (*cbWrite)(void* context, netio* connection); ///< the pending message has been sent
};

struct netio_user {
    const netio_user_ops* table;
    void* context;
};

/// In netio itself none of them does anything.
struct netio_ops : objct_ops {
    void (*onconnect)(netio* self, int ok) = [](netio*, int) {};
    void (*onstart)(netio* self) = [](netio*) {};
    void (*onclose)(netio* self) = [](netio*) {};
    void (*trm_error)(netio* self) = [](netio*) {};
    void (*trm_tmout)(netio* self) = [](netio*) {};
    void (*rcv_error)(netio* self) = [](netio*) {};
    void (*rcv_tmout)(netio* self) = [](netio*) {};
};

struct netio : objct {
    using Ops = netio_ops;
    pulshnd pulse_handler;
    netrcv_owner receiver_owner;
    nettrm_owner transmitter_owner;
    netrcv receiver;
    nettrm transmitter;
    tmr read_timer;
    tmr write_timer;
    sock socket;
    uint16_t silent_ticks;
    bool32 started;
    const netio_user* user; ///< set and cleared by the user
};

VEK_DECLARE_CLASS(netio, netio_ops);

/// A base for applications' managers of connections. It adds nothing.
VEK_DECLARE_CLASS(netman, objct_ops);

/// Begins to connect; `onconnect` tells how that ends. 0, or -1 with no socket left.
int netio_connect(netio* self, const inetaddr* address);

/// Takes over a connected socket. 0, or -1 with the socket still the caller's.
int netio_attchhndl(netio* self, Socket handle);

/// Starts the traffic on a connected socket, and calls `onstart`. 0, also if it is running; -1 on failure.
int netio_start(netio* self);

/// Closes the socket and forgets the messages under way. The connection can then be used again.
void netio_finish(netio* self);

} // namespace vek
