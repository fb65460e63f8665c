/*
 * Holds the registries of channels, clients and relays, and the listener that peers connect to. An
 * attach request gives the connection a channel of its own, and a detach destroys that channel.
 * Channels, relays and representatives come back here to acquire or release relays and to install
 * or uninstall clients. For that they need their `manager` pointer, which is set here as each is
 * handed out.
 */
#include <vek/broker/peering/srbnsvrchn.h>
#include <vek/broker/peering/srbnsvrcrep.h>
#include <vek/broker/peering/srbnsvrman.h>
#include <vek/broker/peering/srbnsvrrly.h>
#include <vek/broker/server/srbsvr.h>

namespace vek {

namespace {

int srbnsvrman_cbAttchReq(srbnsvrman* self, netsvr*, netchn* connection)
{
    auto* channel = static_cast<srbnsvrchn*>(objctreg_create_objct(&self->channels, nullptr));
    if (!channel)
        return false;
    // Set before the link, since from then on messages can reach the channel's handlers, which get
    // the manager from it.
    channel->manager = self;
    srbnsvrchn_netchn_link(channel, connection);
    return true;
}

void srbnsvrman_cbAttchAckn() {}

void srbnsvrman_cbDetach(srbnsvrman* self, netsvr*, netchn* connection)
{
    srbnetchn_end(&self->channels, connection);
}

constexpr netsvr_user_ops listener_callbacks{.cbAttchReq = adapt<srbnsvrman_cbAttchReq>,
                                             .cbAttchAckn = adapt<srbnsvrman_cbAttchAckn>,
                                             .cbDetach = adapt<srbnsvrman_cbDetach>};

// Leaves the connections without a user, so that a later detach finds no channel to destroy.
void unlink_channels(srbnsvrman* self)
{
    for (srbnsvrchn* channel : elements<srbnsvrchn>(self->channels.objects))
        srbnsvrchn_netchn_unlink(channel);
}

srbnsvrman* srbnsvrman_construct(srbnsvrman* self)
{
    self->user = {.context = self, .table = &listener_callbacks};
    // The chain stops at the first part that fails, and the null result reports it.
    const bool built = srbman_registry_init(&self->channels, "srbnsvrchn") &&
                       srbman_registry_init(&self->clients, "srbnsvrcrep") &&
                       srbman_registry_init(&self->relays, "srbnsvrrly") &&
                       netsvr_init(&self->listener, &self->user) >= 0;
    return built ? self : nullptr;
}

void srbnsvrman_destruct(srbnsvrman* self)
{
    // Unlinking writes to the connections, so it must come before the listener is terminated.
    unlink_channels(self);
    srbman_registries_term({&self->relays, &self->clients, &self->channels});
    netsvr_term(&self->listener);
}

} // namespace

VEK_CLASS(srbnsvrman, srbman, .construct = adapt<srbnsvrman_construct>,
          .destruct = adapt<srbnsvrman_destruct>);
constinit const objct_ops vspec_srbnsvrman = objct_table(class_srbnsvrman);

int srbnsvrman_init(srbnsvrman* self, srbsvr* server)
{
    return srbman_init(self, &class_srbnsvrman, server);
}

void srbnsvrman_term(srbnsvrman* self)
{
    destruct(self);
}

int srbnsvrman_start(srbnsvrman* self, uint32_t address, uint16_t port)
{
    return netsvr_register(&self->listener, address, port);
}

void srbnsvrman_finish(srbnsvrman* self)
{
    // The listener destroys its connections without a word, and no channel may outlive its own.
    unlink_channels(self);
    objctreg_clear(&self->channels);
    netsvr_unregister(&self->listener);
}

srbnsvrrly* srbnsvrman_srbrly_acquire(srbnsvrman* self, srbchn* peer, srbsrep* server)
{
    auto* relay = static_cast<srbnsvrrly*>(srbrly_acquire(&self->relays, peer, server));
    // The relay may be new or may have existed already. It needs the manager in go_down(), to have
    // itself released.
    if (relay)
        relay->manager = self;
    return relay;
}

void srbnsvrman_srbrly_release(srbnsvrman* self, srbnsvrrly* relay)
{
    // Callers need not check first: a relay that is registered, or that waits for the peer's
    // answer, is kept even when it has no clients.
    if (!srbrly_has_clients(relay) && srbnsvrrly_isdown(relay))
        objctreg_destroy_objct(&self->relays, relay);
}

srbnsvrcrep* srbnsvrman_crep_install(srbnsvrman* self, const strpair* name)
{
    auto* client = static_cast<srbnsvrcrep*>(srbsvr_crep_create(self->server, &self->clients, name));
    if (client)
        client->manager = self;
    return client;
}

void srbnsvrman_crep_uninstall(srbnsvrman* self, srbnsvrcrep* client)
{
    srbsvr_crep_destroy(self->server, &self->clients, client);
}

} // namespace vek
