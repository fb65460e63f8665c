// The broker server: the one object that a machine's broker process is built around.
//
// It keeps the services with their connection points, the registered servers, and the search list: the points
// that have clients but no server, which the peers are asked about. Its managers bring it the traffic of the
// machine's processes and, when it is networked, of the other brokers of its domain.
#pragma once

#include <vek/broker/peering/srbncltman.h>
#include <vek/broker/peering/srbnsvrman.h>
#include <vek/broker/server/links.h>
#include <vek/broker/server/srblocman.h>
#include <vek/broker/server/srbsvrser.h>
#include <vek/data/rcrddef.h>
#include <vek/objects/prodreg.h>

namespace vek {

struct srbncltchn;

/// The argument for constructing a srbsvr.
struct srbsvr_config {
    bool32 networked;    ///< the other members count only with this
    uint32_t port;       ///< of the domain, for TCP and UDP alike
    const char* address; ///< dotted; null for the machine's first
    const char* domain;
};

struct srbsvr : objct {
    srbsvrser port;
    netstck stack; ///< what `port` pushes onto
    srblocman local;
    srbncltman name_client;
    srbnsvrman name_server;
    objctreg servers;
    objctreg services;
    objctman point_maker;
    assctxt1N search_list;
};

/// Needs a running kernel, and the handlers of srbsvr_products in the product registry.
VEK_DECLARE_CLASS(srbsvr, objct_ops);

/// The product handlers of a broker, as the argument for a prodtbl.
extern prodentry srbsvr_products[];

// Declares srbsvr_assocSrbCnct, srbcnct_assocSrbSvr.
VEK_SRB_LINK(srbsvr, search_list, Svr, srbcnct, searched, Cnct);

/// A row for each connection point, and within it one for each client. An owner is the name of a process.
VEK_DECLARE_RECORD(ConnectionDef);
VEK_DECLARE_RECORD(ClientDef);

// Connection points. A name is a service name and a server name.

/// The point of that name, made if there is none. Null when memory runs out.
srbcnct* srbsvr_cnct_acquire(srbsvr* self, const strpair* name);

/// Destroys the point unless it is locked, and its service if that was its last.
void srbsvr_cnct_release(srbsvr* self, srbcnct* point);

void srbsvr_cnct_getsvrspec(const srbsvr* self, const srbcnct* point, strpair* name);

/// After any change at a point: keeps it in the search list exactly while it has clients and no server.
void srbsvr_searchlist_update(srbsvr* self, srbcnct* point);

// Clients

/// Attaches the client to the point. 0, or -1 if it is at one already.
int srbsvr_crep_link(srbsvr* self, srbcrep* client, srbcnct* point);

/// Takes the client from its point, and gives that for the caller to release. Null if it had none.
srbcnct* srbsvr_crep_unlink(srbsvr* self, srbcrep* client);

/// Make a client in a manager's registry and at the point of that name (null on failure), and undo both.
srbcrep* srbsvr_crep_create(srbsvr* self, objctreg* clients, const strpair* name);
void srbsvr_crep_destroy(srbsvr* self, objctreg* clients, srbcrep* client);

// Servers

/// A new representative at the point of that name. Null when memory runs out or, after a message, when the
/// point has a server already.
srbsrep* srbsvr_srep_register(srbsvr* self, const strpair* name);

/// Destroys a representative for which srbsrep_dead() has run. Its point is searched for if it has clients.
void srbsvr_srep_unregister(srbsvr* self, srbsrep* server);

/// The server of that name if it runs on this machine, else null.
srbsrep* srbsvr_srep_find(const srbsvr* self, const strpair* name);

// Messages about the whole broker. Both give 0, or -1 when memory runs out.

/// Builds the channel's next reqSrbSearch, for up to ten points after the one at which its last ended.
/// At the end of the search list `request` is left empty, and the call after that starts over.
int srbsvr_svr_searchreq(srbsvr* self, srbncltchn* channel, srbmsgcont* request);

/// Builds the reqSrbDiagResult that lists every point, whatever the name.
int srbsvr_query_connections(srbsvr* self, const str* name, srbmsgcont* result);

} // namespace vek
