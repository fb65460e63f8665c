// The message server: the default message handler of its process, with one channel for each client.
//
// It reads each request of a client's connection and passes it to that connection's channel. A request that
// it cannot follow gets the empty reply and ends the connection, since nobody can tell where the next begins.
#pragma once

#include <vek/kernel/rcvhnd.h>
#include <vek/objects/objctreg.h>
#include <vek/transport/msgchn.h>

namespace vek {

struct msgsvr_owner_ops {
    /// A client asks for a channel. Non-zero accepts it.
    int (*cbOpenReq)(void* context, msgsvr* server, msgchn* channel, const str* client_name);
    void (*cbOpenAckn)(void* context, msgsvr* server, msgchn* channel);
    /// The client has closed the channel or has gone. The channel is destroyed after this call.
    void (*cbClose)(void* context, msgsvr* server, msgchn* channel);
};

struct msgsvr_owner {
    void* context;
    const msgsvr_owner_ops* table;
};

struct msgsvr {
    msghnd handler;
    objctreg channels; ///< keyed by the socket of their connection
    ipcrcv current;    ///< the connection whose request is being served
    const msgsvr_owner* owner;
};

/// 0, or -1 when the product "msgchn" is not registered or the process has a default handler already.
int msgsvr_init(msgsvr* self, const msgsvr_owner* owner);

/// Destroys the channels without telling the owner.
void msgsvr_term(msgsvr* self);

} // namespace vek
