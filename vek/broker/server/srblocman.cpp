/*
 * Ties the local message server to the broker's objects. The transport's callbacks create and
 * destroy the channels, while representatives and relays come and go as clients need them. Three
 * registries own these objects, and the functions here link each new one to its neighbours. The
 * callbacks use the registries, so those must be ready before the message server starts.
 */
#include <vek/broker/server/srblocchn.h>
#include <vek/broker/server/srbloccrep.h>
#include <vek/broker/server/srblocman.h>
#include <vek/broker/server/srblocrly.h>
#include <vek/broker/server/srbsvr.h>

namespace vek {

namespace {

// Gives 1 when a channel was made and 0 when not. Manager and name are filled in before the link,
// because the link makes the channel ready.
int srblocman_cbOpenReq(srblocman* self, msgsvr*, msgchn* transport, const str* process_name)
{
    auto* channel = static_cast<srblocchn*>(objctreg_create_objct(&self->channels, nullptr));
    if (!channel)
        return false;
    channel->manager = self;
    str_copy(&channel->name, process_name);
    srblocchn_msgchn_link(channel, transport);
    return true;
}

void srblocman_cbOpenAckn() {}

void srblocman_cbClose(srblocman* self, msgsvr*, msgchn* transport)
{
    if (!transport->owner)
        return;
    auto* channel = static_cast<srblocchn*>(transport->owner->context);
    // The transport's owner structure is part of the channel, so the link is cut before the
    // channel is destroyed.
    srblocchn_msgchn_unlink(channel);
    objctreg_destroy_objct(&self->channels, channel);
}

constexpr msgsvr_owner_ops transport_callbacks{.cbOpenReq = adapt<srblocman_cbOpenReq>,
                                               .cbOpenAckn = adapt<srblocman_cbOpenAckn>,
                                               .cbClose = adapt<srblocman_cbClose>};

srblocman* srblocman_construct(srblocman* self)
{
    self->owner = {.context = self, .table = &transport_callbacks};
    const bool built = srbman_registry_init(&self->channels, "srblocchn") &&
                       srbman_registry_init(&self->clients, "srbloccrep") &&
                       srbman_registry_init(&self->relays, "srblocrly") &&
                       msgsvr_init(&self->transport, &self->owner) >= 0;
    return built ? self : nullptr;
}

void srblocman_destruct(srblocman* self)
{
    // The transports live on until msgsvr_term, so they must let go of the channels first. Relays
    // are destroyed before the clients and channels that they are linked to.
    for (srblocchn* channel : elements<srblocchn>(self->channels.objects))
        srblocchn_msgchn_unlink(channel);
    srbman_registries_term({&self->relays, &self->clients, &self->channels});
    msgsvr_term(&self->transport);
}

} // namespace

VEK_CLASS(srblocman, srbman, .construct = adapt<srblocman_construct>, .destruct = adapt<srblocman_destruct>);
constinit const objct_ops vspec_srblocman = objct_table(class_srblocman);

int srblocman_init(srblocman* self, srbsvr* server)
{
    return srbman_init(self, &class_srblocman, server);
}

void srblocman_term(srblocman* self)
{
    destruct(self);
}

srbloccrep* srblocman_crep_install(srblocman* self, srbchn* channel, const strpair* name)
{
    auto* client = static_cast<srbloccrep*>(srbsvr_crep_create(self->server, &self->clients, name));
    if (client) {
        // The constructor leaves this null, and come_to_rest needs it to have the client
        // destroyed.
        client->manager = self;
        assocN1_link(srbcrep_assocSrbChn(), client, channel);
    }
    return client;
}

void srblocman_crep_uninstall(srblocman* self, srbloccrep* client)
{
    srbsvr_crep_destroy(self->server, &self->clients, client);
}

// The relay may already serve other clients. The link counts this one among them, and
// srblocman_srbrly_release spares the relay as long as any is left.
srblocrly* srblocman_srbrly_acquire(srblocman* self, srbloccrep* client, srbsrep* server)
{
    auto* relay = static_cast<srblocrly*>(srbrly_acquire(&self->relays, srbcrep_getchn(client), server));
    if (relay) {
        relay->manager = self;
        assocN1_link(srbcrep_assocSrbRly(), client, relay);
    }
    return relay;
}

void srblocman_srbrly_release(srblocman* self, srblocrly* relay)
{
    if (srbrly_has_clients(relay))
        return;
    // Read now, because the relay's destruction cuts the link. srbsrep_unused comes after that,
    // since it does nothing while the server still has a relay.
    srbsrep* server = srbrly_getsrep(relay);
    objctreg_destroy_objct(&self->relays, relay);
    if (server)
        srbsrep_unused(server);
}

} // namespace vek
