// Services and their connection points: the names under which servers and clients meet.
//
// A point is a service name and a server name. It exists only while a server is registered or a client is
// attached there, and a service only while it has a point.
#pragma once

#include <vek/objects/assoc.h>
#include <vek/objects/objctreg.h>

namespace vek {

/// Keyed by the service name.
struct srbservc : objct {
    objctreg points;
};

/// Keyed by the server name.
struct srbcnct : objct {
    assctxt1N clients;
    assctxt11 server;
    assctxt1N marks;    ///< the channels whose search last stopped here
    assctxtN1 searched; ///< in the broker's search list while it has clients and no server
    srbservc* service;
};

VEK_DECLARE_CLASS(srbservc, objct_ops);
VEK_DECLARE_PRODUCT(srbservc);
VEK_DECLARE_CLASS(srbcnct, objct_ops);
VEK_DECLARE_PRODUCT(srbcnct);

/// The service's point of that name, made by `maker`'s handler if there is none. Null when memory runs out.
srbcnct* srbservc_cnct_acquire(srbservc* self, const objctman* maker, const str* server_name);

/// Destroys the point unless it is locked.
void srbservc_cnct_release(srbservc* self, srbcnct* point);

/// Whether the point has a client or a server.
bool srbcnct_islocked(const srbcnct* self);

} // namespace vek
