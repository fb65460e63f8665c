// The registry of the interfaces that can be carried between processes, and `ifacetbl`, the system module
// that fills it from a table. It makes proxies by interface name and owns them until they are destroyed.
// The registry is in use from the first ifacereg_init() to the last ifacereg_term().
#pragma once

#include <vek/objects/objctreg.h>

namespace vek {

struct svrproxy;
struct cltproxy;

/// One interface. It belongs to whoever registers it and must stay in place while it is registered.
struct ifacehnd {
    const char* name;
    int (*init)(); ///< negative for failure
    void (*term)();
    const objcthnd* sproxy_handler;
    const objcthnd* cproxy_handler;

    // The rest is the registry's.
    objctreg cproxies;
    objctreg sproxies;
    lnode node;
};

void ifacereg_init();

/// Gives a use back. The last one removes every interface, in the order of registration.
void ifacereg_term();

/// Initialises the interface and its handlers, and registers it. 0, or -1 after a message with all undone.
/// A descriptor that is registered already is refused; another one of the same name is not.
int ifacereg_add(ifacehnd* iface);

/// Unregisters and terminates the interface, and destroys the proxies that are left.
void ifacereg_remove(ifacehnd* iface);

ifacehnd* ifacereg_first();
ifacehnd* ifacereg_next(ifacehnd* iface);

/// A new proxy of the first interface of that name, or null after a message.
svrproxy* ifacereg_sproxy_create(const char* name);
cltproxy* ifacereg_cproxy_create(const char* name);

/// A proxy whose interface is not registered is left alone, after a message.
void ifacereg_sproxy_destroy(svrproxy* proxy);
void ifacereg_cproxy_destroy(cltproxy* proxy);

/// Holds one use of the registry. Its argument is a table of ifacehnd, ended by a null name, that is
/// registered as a whole or not at all.
struct ifacetbl : objct {};
VEK_DECLARE_CLASS(ifacetbl, objct_ops);

extern ifacetbl g_ifacetbl;

ifacetbl* ifacetbl_construct(ifacetbl* self, ifacehnd* table);
void ifacetbl_destruct(ifacetbl* self);

} // namespace vek
