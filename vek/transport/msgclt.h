// The message client: a process's end of its channel to a message server.
//
// Sending is a synchronous request. Receiving starts with a pulse from the server: the client then fetches
// every waiting message and hands each to its owner, who reads as much of it as it wants. Kernel events that
// are queued meanwhile run before the next fetch. Messages of any size come in chunks through one fixed
// buffer.
#pragma once

#include <vek/kernel/cbrec.h>
#include <vek/kernel/ipcman.h>
#include <vek/kernel/ipcsnd.h>
#include <vek/kernel/rcvhnd.h>
#include <vek/kernel/timer.h>

namespace vek {

struct msgclt {
    /// Takes one message with msgclt_readv(). It may send meanwhile, and may close or terminate the
    /// client, but not free its memory.
    using Receive = void (*)(void* context, msgclt* client);

    sigpulse pulse;
    pulshnd pulse_handler;
    uint64_t served_batch; ///< the batch of pulses that the last complete pass has answered
    cbrec resume;          ///< the event that carries on a pass which has given way to others
    tmr stand_in;          ///< carries it on instead when the kernel's queue had no room for `resume`
    bool32 resuming;
    uint32_t pass_ms; ///< what the pass that has given way took so far, not counting the others
    ipcsnd connection;
    uint32_t handle; ///< of the channel; 0 while none is open
    void* context;
    Receive receive;

    uint8_t* chunk;
    uint32_t chunk_end;
    uint32_t position;  ///< of the next byte of the chunk to hand out
    uint32_t unfetched; ///< bytes of the message that are still with the server
    bool32 reading;     ///< while the owner's receive function runs
};

/// 0, or -1 when memory runs out.
int msgclt_init(msgclt* self, void* context, msgclt::Receive receive);
void msgclt_term(msgclt* self);

/// Opens a channel on the process of that name. 0, also if it is open already; -1 if there is no such
/// process, if it refuses, or if the client is open to another.
int msgclt_open(msgclt* self, const char* server);
void msgclt_close(msgclt* self);

/// Sends the segments as one message and waits for the answer, which must fill the reply segments. 0 or -1.
int msgclt_sendv(msgclt* self, const bufseg* segments, uint32_t count, const bufseg* reply,
                 uint32_t reply_count);

/// Fills the segments with the next bytes of the message being received. 0, or -1: outside the receive
/// function, when the message is too short (nothing is read then), or when the server has gone.
int msgclt_readv(msgclt* self, const bufseg* segments, uint32_t count);

/// The unread bytes of the message being received; 0 outside the receive function.
uint32_t msgclt_remaining(const msgclt* self);

} // namespace vek
