// The local manager: the part of a broker that serves the processes of its own machine.
//
// It owns the message server, a channel for each process, a representative for each attached client, and a
// relay for each pair of a server and a process with clients of it.
#pragma once

#include <vek/broker/server/srbman.h>
#include <vek/transport/msgsvr.h>

namespace vek {

struct srbchn;
struct srbloccrep;
struct srblocrly;
struct srbsrep;

struct srblocman : srbman {
    objctreg channels;
    objctreg clients;
    objctreg relays;
    msgsvr_owner owner;
    msgsvr transport;
};

VEK_DECLARE_CLASS(srblocman, objct_ops);

/// Constructs the manager, which serves from then on. 0 or -1.
int srblocman_init(srblocman* self, srbsvr* server);

/// Prints how many objects are left, and destroys them.
void srblocman_term(srblocman* self);

/// A new representative on that channel and at the point of that name. Null when memory runs out.
srbloccrep* srblocman_crep_install(srblocman* self, srbchn* channel, const strpair* name);
void srblocman_crep_uninstall(srblocman* self, srbloccrep* client);

/// Joins the client to the relay from its channel to the server, which is made if need be. Null on failure.
srblocrly* srblocman_srbrly_acquire(srblocman* self, srbloccrep* client, srbsrep* server);

/// Destroys the relay unless it has a client.
void srblocman_srbrly_release(srblocman* self, srblocrly* relay);

} // namespace vek
