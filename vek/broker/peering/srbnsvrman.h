// The name server: the half of peering that answers. Peers connect to it, search it for the servers of this
// machine, and use them. A server that this broker knows only through another peer is never passed on.
#pragma once

#include <vek/broker/server/srbman.h>
#include <vek/transport/netsvr.h>

namespace vek {

struct srbchn;
struct srbnsvrcrep;
struct srbnsvrrly;
struct srbsrep;

struct srbnsvrman : srbman {
    objctreg channels;
    objctreg clients;
    objctreg relays;
    netsvr_user user;
    netsvr listener;
};

VEK_DECLARE_CLASS(srbnsvrman, objct_ops);

/// Constructs the manager, which does nothing until it is started. 0 or -1.
int srbnsvrman_init(srbnsvrman* self, srbsvr* server);

/// Prints how many objects are left, and destroys them.
void srbnsvrman_term(srbnsvrman* self);

/// Listens for peers. The result is that of netsvr_register().
int srbnsvrman_start(srbnsvrman* self, uint32_t address, uint16_t port);

/// Stops listening and ends every peer's channel.
void srbnsvrman_finish(srbnsvrman* self);

/// The relay from a peer's channel to the server, made if there is none. Null on failure.
srbnsvrrly* srbnsvrman_srbrly_acquire(srbnsvrman* self, srbchn* peer, srbsrep* server);

/// Destroys the relay if it is down and has no client.
void srbnsvrman_srbrly_release(srbnsvrman* self, srbnsvrrly* relay);

/// A new representative at the point of that name. Null when memory runs out.
srbnsvrcrep* srbnsvrman_crep_install(srbnsvrman* self, const strpair* name);
void srbnsvrman_crep_uninstall(srbnsvrman* self, srbnsvrcrep* client);

} // namespace vek
