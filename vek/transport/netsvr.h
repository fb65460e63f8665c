// A listening server: makes a channel (netchn.h) of each connection, and tells its user as they come and go.
#pragma once

#include <vek/transport/netchn.h>
#include <vek/transport/netset.h>

namespace vek {

struct netsvr_user_ops {
    /// Non-zero accepts the channel. This is the place to set its `user`.
    int (*cbAttchReq)(void* context, netsvr* server, netchn* channel);
    /// The channel is running.
    void (*cbAttchAckn)(void* context, netsvr* server, netchn* channel);
    /// An accepted channel has ended, and is soon destroyed.
    void (*cbDetach)(void* context, netsvr* server, netchn* channel);
};

struct netsvr_user {
    void* context;
    const netsvr_user_ops* table;
};

enum class NetsvrState : uint16_t { Idle, Bound, Listening };

struct netsvr {
    netset channels;
    cbrec register_event;
    tmr stand_in; ///< starts listening instead when the kernel's queue had no room for `register_event`
    pulshnd pulse_handler;
    inetaddr address;
    sock socket;
    const netsvr_user* user;
    NetsvrState state;
};

/// 0, or -1 when the product "netchn" is not registered.
int netsvr_init(netsvr* self, const netsvr_user* user);
void netsvr_term(netsvr* self);

/// Binds to the address, and listens from the next event pass on. 0, also if the server is registered at that
/// very address; 1, with nothing changed, if at another; -1 on failure.
int netsvr_register(netsvr* self, uint32_t host, uint16_t port);

/// Stops listening and destroys every channel, without telling the user.
void netsvr_unregister(netsvr* self);

/// Has the channel destroyed by a later event. If `notify` is non-zero the user's cbDetach is called now.
void netsvr_detach(netsvr* self, netchn* channel, int notify);

} // namespace vek
