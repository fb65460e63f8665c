/*
 * Builds and tears down the broker object, and keeps its points, services, clients and server
 * representatives consistent with one another. A name pair leads to a service in `services` and
 * from there to a point in that service's own registry. Acquiring makes what is missing on that
 * path, and releasing removes the point and then a service left without points. Clients and
 * servers hang on a point by links, and each change of such a link here is followed by
 * srbsvr_searchlist_update(). A point is released last, once nothing more has to be read from it.
 */
#include <vek/broker/server/srbsvr.h>
#include <vek/kernel/sockman.h>

#include <cstdio>

namespace vek {

namespace {

constexpr uint32_t initial_stack_segments = 32768;

// Holds both record definitions or neither: when the second cannot be acquired, the first is given
// back before the failure is reported.
int srbsvr_class_init()
{
    if (record_ConnectionDef.acquire() < 0)
        return -1;
    if (record_ClientDef.acquire() >= 0)
        return 0;
    record_ConnectionDef.release();
    return -1;
}

void srbsvr_class_term()
{
    record_ClientDef.release();
    record_ConnectionDef.release();
}

// Points get a bare maker instead of a registry, because they live in the registries of their
// services. The maker is handed to the service at each acquire.
bool find_products(srbsvr* self)
{
    objctman_init(&self->point_maker, objcthnd_find("srbcnct"));
    return self->point_maker.handler && srbman_registry_init(&self->servers, "srbsrep") &&
           srbman_registry_init(&self->services, "srbservc");
}

// Undoes nothing on failure, even if the name server has started by then. start_managers()
// terminates both name managers in that case.
int join_domain(srbsvr* self, uint32_t address, const srbsvr_config* config)
{
    const auto port = static_cast<uint16_t>(config->port);
    const char* domain = config->domain ? config->domain : "";
    if (srbnsvrman_start(&self->name_server, address, port) < 0 ||
        srbncltman_start(&self->name_client, address, port, domain) < 0)
        return -1;
    std::printf("srbsvr: %s, port %d, domain %s\n", inetaddr_text(&self->name_server.listener.address).data(),
                port, domain);
    return 0;
}

// Each guard takes back one manager if a later step fails. They run in reverse order of
// declaration, so the name client goes before the local manager, as in srbsvr_destruct().
int start_managers(srbsvr* self, uint32_t address, const srbsvr_config* config)
{
    if (srblocman_init(&self->local, self) < 0)
        return -1;
    ScopeExit undo_local([&] { srblocman_term(&self->local); });
    if (srbncltman_init(&self->name_client, self) < 0)
        return -1;
    ScopeExit undo_name_client([&] { srbncltman_term(&self->name_client); });
    if (srbnsvrman_init(&self->name_server, self) < 0)
        return -1;

    // A broker that is not networked has its name managers initialised but not started, so the
    // destructor can terminate them in either case.
    if (!config->networked) {
        std::puts("srbsvr: local");
    } else if (join_domain(self, address, config) < 0) {
        // The name server comes last and has no guard, so it is taken down by hand before the
        // guards run.
        srbnsvrman_term(&self->name_server);
        return -1;
    }
    undo_name_client.dismiss();
    undo_local.dismiss();
    return 0;
}

srbsvr* srbsvr_construct(srbsvr* self, const srbsvr_config* config)
{
    // The address is looked up in any case, but a failure, shown by the broadcast address, counts
    // only for a networked broker.
    const uint32_t address = sockman_setipaddr(config->address);
    if ((config->networked && address == inetaddr_broadcast) || !find_products(self))
        return nullptr;
    assctxt1N_init(&self->search_list);
    // The stack comes before the port because the port pushes onto it. The failure path below and
    // the destructor take them down the other way round.
    if (netstck_init(&self->stack, initial_stack_segments) < 0)
        return nullptr;
    if (srbsvrser_init(&self->port, self) >= 0) {
        if (start_managers(self, address, config) >= 0)
            return self;
        srbsvrser_term(&self->port);
    }
    netstck_term(&self->stack);
    return nullptr;
}

void srbsvr_destruct(srbsvr* self)
{
    // Printing comes before the teardown, so it shows what was still there at the end.
    std::printf("srbcnct: %u\n", self->search_list.count);
    srbman_registry_print(&self->services);
    srbman_registry_print(&self->servers);

    srbnsvrman_term(&self->name_server);
    srbncltman_term(&self->name_client);
    srblocman_term(&self->local);
    // The search list lets go of its points while the services that own them still exist.
    assoc1N_ctxt_term(srbsvr_assocSrbCnct(), self);
    objctman_term(&self->point_maker);
    objctreg_term(&self->services);
    objctreg_term(&self->servers);
    srbsvrser_term(&self->port);
    netstck_term(&self->stack);
}

// Does nothing while the service has a point, so it can be called after any acquire or release.
void release_service(srbsvr* self, srbservc* service)
{
    if (service->points.objects.count == 0)
        objctreg_destroy_objct(&self->services, service);
}

} // namespace

VEK_CLASS(srbsvr, objct, .class_init = adapt<srbsvr_class_init>, .class_term = adapt<srbsvr_class_term>,
          .construct = adapt<srbsvr_construct>, .destruct = adapt<srbsvr_destruct>);
constinit const objct_ops vspec_srbsvr = objct_table(class_srbsvr);

srbcnct* srbsvr_cnct_acquire(srbsvr* self, const strpair* name)
{
    auto* service = static_cast<srbservc*>(objctreg_create_objct(&self->services, &name->first));
    if (!service)
        return nullptr;
    srbcnct* point = srbservc_cnct_acquire(service, &self->point_maker, &name->second);
    // Matters only if no point could be made: a service created just above would otherwise stay
    // behind empty.
    release_service(self, service);
    return point;
}

void srbsvr_cnct_release(srbsvr* self, srbcnct* point)
{
    // The service is read first, since the point may be gone after the next call.
    srbservc* service = point->service;
    srbservc_cnct_release(service, point);
    release_service(self, service);
}

// The reverse of srbsvr_cnct_acquire(): the names are not stored in the point's own fields but are
// the keys under which the two handlers know the objects.
void srbsvr_cnct_getsvrspec(const srbsvr* self, const srbcnct* point, strpair* name)
{
    str_copy(&name->first, objcthnd_key<str>(self->services.handler, point->service));
    str_copy(&name->second, objcthnd_key<str>(self->point_maker.handler, point));
}

int srbsvr_crep_link(srbsvr* self, srbcrep* client, srbcnct* point)
{
    const int result = assocN1_link(srbcrep_assocSrbCnct(), client, point);
    // Runs after a refused link too, where it merely checks the point again.
    srbsvr_searchlist_update(self, point);
    return result;
}

srbcnct* srbsvr_crep_unlink(srbsvr* self, srbcrep* client)
{
    // The link is the only way from the client to its point, so the point is fetched before the
    // link is cut. The search list is updated afterwards, when the client no longer counts.
    srbcnct* point = srbcrep_getcnct(client);
    if (point) {
        assocN1_unlink(srbcrep_assocSrbCnct(), client);
        srbsvr_searchlist_update(self, point);
    }
    return point;
}

srbcrep* srbsvr_crep_create(srbsvr* self, objctreg* clients, const strpair* name)
{
    srbcnct* point = srbsvr_cnct_acquire(self, name);
    if (!point)
        return nullptr;
    auto* client = static_cast<srbcrep*>(objctreg_create_objct(clients, nullptr));
    if (client)
        srbsvr_crep_link(self, client, point);
    else
        srbsvr_cnct_release(self, point);
    return client;
}

// The client must be at a point, because the release at the end reads it. That release comes last,
// when the client no longer holds the point.
void srbsvr_crep_destroy(srbsvr* self, objctreg* clients, srbcrep* client)
{
    srbcnct* point = srbsvr_crep_unlink(self, client);
    objctreg_destroy_objct(clients, client);
    srbsvr_cnct_release(self, point);
}

srbsrep* srbsvr_srep_register(srbsvr* self, const strpair* name)
{
    srbcnct* point = srbsvr_cnct_acquire(self, name);
    if (!point)
        return nullptr;
    // A point that has a server was there before the acquire above, so it is left as it is, with
    // its first server.
    if (srbcnct_getsrep(point)) {
        std::printf("srbsvr_srep_register(): %s:%s - unable to register twice\n", str_text(&name->first),
                    str_text(&name->second));
        return nullptr;
    }

    auto* server = static_cast<srbsrep*>(objctreg_create_objct(&self->servers, nullptr));
    if (!server) {
        srbsvr_cnct_release(self, point);
        return nullptr;
    }
    assoc11_link(srbcnct_assocSrbSrep(), point, server);
    // With a server in place, a point that clients were waiting at leaves the search list.
    srbsvr_searchlist_update(self, point);
    return server;
}

void srbsvr_srep_unregister(srbsvr* self, srbsrep* server)
{
    // Fetched while the representative still exists. The update must follow its destruction, to
    // see the point without a server, and precede the release, which may destroy the point.
    srbcnct* point = srbsrep_getcnct(server);
    objctreg_destroy_objct(&self->servers, server);
    srbsvr_searchlist_update(self, point);
    srbsvr_cnct_release(self, point);
}

// Looks up without creating, so asking for an unknown name leaves no service or point behind. A
// missing service, point, server or channel gives null, and so does a channel that is not local.
srbsrep* srbsvr_srep_find(const srbsvr* self, const strpair* name)
{
    const auto* service = static_cast<srbservc*>(objctreg_find_objct(&self->services, &name->first));
    const void* point = service ? objctreg_find_objct(&service->points, &name->second) : nullptr;
    srbsrep* server = point ? srbcnct_getsrep(static_cast<const srbcnct*>(point)) : nullptr;
    const srbchn* channel = server ? srbsrep_getchn(server) : nullptr;
    return channel && ops(channel).islocal(channel) ? server : nullptr;
}

} // namespace vek
