/*
 * Keeps a counted, linked list of interface descriptors and makes and destroys proxies through the
 * two object registries inside each descriptor. ifacereg_add checks a descriptor, initialises its
 * handlers and the interface, and links it last; ifacereg_remove unlinks it first and then takes
 * the rest down. Proxy calls find their descriptor by name, on creation from the caller's string
 * and on destruction from the proxy itself. ifacetbl ties one use of the registry to the life of a
 * module object.
 */
#include <vek/broker/client/cltproxy.h>
#include <vek/broker/client/ifacereg.h>
#include <vek/broker/client/svrproxy.h>
#include <vek/objects/table.h>

#include <cstdio>
#include <cstring>

namespace vek {

namespace {

// Uses held. While it is 0 the list may be uninitialised, so ifacereg_first and ifacereg_next give
// null without touching it.
int32_t irinit_cnt = 0;
list irlist;

using Proxies = objctreg ifacehnd::*;

// The loops over the registry end on a null interface, so a null node has to come out as null.
ifacehnd* iface_of(lnode* node)
{
    return owner_of(&ifacehnd::node, node);
}

// With two interfaces of one name, the one nearer the front of the list is found and the other
// stays hidden until that one is removed.
ifacehnd* find_iface(const char* name)
{
    for (ifacehnd* iface = ifacereg_first(); iface; iface = ifacereg_next(iface))
        if (std::strcmp(iface->name, name) == 0)
            return iface;
    std::printf("ifacereg: unknown '%s'\n", name);
    return nullptr;
}

// A missing handler fails the test too, so later steps can use both handlers without checking for
// null.
bool makes(const objcthnd* handler, const objctspec& base)
{
    return handler && is_class(&base, handler->spec);
}

bool is_valid(const ifacehnd* iface)
{
    if (!iface->name || !*iface->name)
        std::puts("ifacereg_add(): invalid interface descriptor");
    else if (!makes(iface->sproxy_handler, class_svrproxy))
        std::printf("ifacereg_add(): '%s' has invalid server proxy class\n", iface->name);
    else if (!makes(iface->cproxy_handler, class_cltproxy))
        std::printf("ifacereg_add(): '%s' has invalid client proxy class\n", iface->name);
    else
        return true;
    return false;
}

bool init_handler(const objcthnd* handler)
{
    if (ops(handler).init(handler) >= 0)
        return true;
    std::printf("ifacereg_add(): unable to initialize '%s'\n", handler->name);
    return false;
}

void term_handler(const objcthnd* handler)
{
    ops(handler).term(handler);
}

// `kind` picks the client or the server registry of the descriptor, so one function serves both
// sorts of proxy. Proxies are made without a key.
void* create_proxy(Proxies kind, const char* name, const char* caller)
{
    ifacehnd* iface = find_iface(name);
    if (!iface)
        return nullptr;
    void* proxy = objctreg_create_objct(&(iface->*kind), nullptr);
    if (!proxy)
        std::printf("%s(): cannot create '%s' proxy\n", caller, name);
    return proxy;
}

void destroy_proxy(Proxies kind, auto* proxy)
{
    if (ifacehnd* iface = find_iface(ops(proxy).get_ifacename()))
        objctreg_destroy_objct(&(iface->*kind), proxy);
}

} // namespace

VEK_CLASS(ifacetbl, objct, .construct = adapt<ifacetbl_construct>, .destruct = adapt<ifacetbl_destruct>);
constinit const objct_ops vspec_ifacetbl = objct_table(class_ifacetbl);

ifacetbl g_ifacetbl;

void ifacereg_init()
{
    // A further use must not initialise the list again, as that would lose the interfaces already
    // linked.
    if (irinit_cnt++ == 0)
        list_init(&irlist);
}

void ifacereg_term()
{
    if (irinit_cnt < 1)
        return;
    // The count is lowered after the loop. At 0 the lookups would find nothing, and an interface's
    // term() could no longer destroy proxies of interfaces still in the list.
    if (irinit_cnt == 1)
        while (irlist.first)
            ifacereg_remove(iface_of(irlist.first));
    --irinit_cnt;
}

int ifacereg_add(ifacehnd* iface)
{
    if (!is_valid(iface))
        return -1;
    // Linking a descriptor a second time would make its node point at itself.
    if (list_contains(&irlist, &iface->node)) {
        std::printf("ifacereg_add(): '%s' is registered already\n", iface->name);
        return -1;
    }
    // Each later failure undoes the earlier steps in reverse order. The descriptor is linked after
    // all of them, so a lookup never meets one that is half initialised.
    if (!init_handler(iface->cproxy_handler))
        return -1;
    if (!init_handler(iface->sproxy_handler)) {
        term_handler(iface->cproxy_handler);
        return -1;
    }
    if (iface->init() < 0) {
        std::printf("ifacereg_add(): %s_init() failed\n", iface->name);
        term_handler(iface->sproxy_handler);
        term_handler(iface->cproxy_handler);
        return -1;
    }
    objctreg_init(&iface->cproxies, iface->cproxy_handler);
    objctreg_init(&iface->sproxies, iface->sproxy_handler);
    list_insert(&irlist, nullptr, &iface->node);
    return 0;
}

void ifacereg_remove(ifacehnd* iface)
{
    // Once unlinked, the interface can no longer be found by name, so no new proxies of it are
    // made while it goes down. The handlers are terminated last because the registries still need
    // them to destroy the remaining proxies.
    list_erase(&irlist, &iface->node);
    iface->term();
    objctreg_term(&iface->sproxies);
    objctreg_term(&iface->cproxies);
    term_handler(iface->sproxy_handler);
    term_handler(iface->cproxy_handler);
}

ifacehnd* ifacereg_first()
{
    return irinit_cnt >= 1 ? iface_of(irlist.first) : nullptr;
}

ifacehnd* ifacereg_next(ifacehnd* iface)
{
    return irinit_cnt >= 1 && iface ? iface_of(iface->node.next) : nullptr;
}

svrproxy* ifacereg_sproxy_create(const char* name)
{
    return static_cast<svrproxy*>(create_proxy(&ifacehnd::sproxies, name, __func__));
}

cltproxy* ifacereg_cproxy_create(const char* name)
{
    return static_cast<cltproxy*>(create_proxy(&ifacehnd::cproxies, name, __func__));
}

void ifacereg_sproxy_destroy(svrproxy* proxy)
{
    destroy_proxy(&ifacehnd::sproxies, proxy);
}

void ifacereg_cproxy_destroy(cltproxy* proxy)
{
    destroy_proxy(&ifacehnd::cproxies, proxy);
}

ifacetbl* ifacetbl_construct(ifacetbl* self, ifacehnd* table)
{
    ifacereg_init();
    if (table_init(table_entries(table, &ifacehnd::name), ifacereg_add, ifacereg_remove) == 0)
        return self;
    // A failed table gives its use back, so the count is what it was before the call.
    ifacereg_term();
    return nullptr;
}

void ifacetbl_destruct(ifacetbl*)
{
    // Entries are not removed one by one: if another use is held, this table's interfaces stay
    // registered, and the table must stay in place.
    ifacereg_term();
}

} // namespace vek
