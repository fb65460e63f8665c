// A connector: keeps one outgoing connection (netclt.h) for each address, and tells its user how they fare.
#pragma once

#include <vek/transport/netclt.h>
#include <vek/transport/netset.h>

namespace vek {

struct netcnct_user_ops {
    /// The client is connected. This is the place to set its `user`.
    void (*cbConnect)(void* context, netcnct* connector, netclt* client);
    /// It has lost its connection. Non-zero lets it reconnect; 0 drops it.
    int (*cbDisconn)(void* context, netcnct* connector, netclt* client);
    /// It cannot connect, perhaps never has, and is soon destroyed.
    void (*cbAbort)(void* context, netcnct* connector, netclt* client);
};

struct netcnct_user {
    const netcnct_user_ops* table;
    void* context;
};

struct netcnct {
    netset clients;
    const netcnct_user* user;
};

/// 0, or -1 when the product "netclt" is not registered.
int netcnct_init(netcnct* self, const netcnct_user* user);

/// Destroys every client, without telling the user.
void netcnct_term(netcnct* self);

/// The client for that address, made and attached with `peer_flag` if there is none. Null on failure.
netclt* netcnct_install(netcnct* self, const inetaddr* address, uint8_t peer_flag);

/// Destroys a client at once, so not from a callback about that client.
void netcnct_uninstall(netcnct* self, netclt* client);

/// For the clients: call the user, and drop the client where that is due.
void netcnct_notify_connect(netcnct* self, netclt* client);
void netcnct_notify_disconn(netcnct* self, netclt* client);
void netcnct_notify_abort(netcnct* self, netclt* client);

} // namespace vek
