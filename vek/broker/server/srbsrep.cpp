/*
 * Stands for a server and passes its coming and going on to relays and clients. srbsrep_alive
 * starts the clients at its connection point, srbsrep_dead cuts the relays loose and then shuts
 * those clients down, and srbsrep_unused lets go of a remote server that nobody uses. Clients are
 * reached through the point and not through the relays, so those without a relay are included.
 */
#include <vek/broker/server/links.h>
#include <vek/broker/server/srbsrep.h>

namespace vek {

constinit const HandleKind<srbsrep> srbsrep_handle{"srbsrep"};

namespace {

srbsrep* srbsrep_construct(srbsrep* self)
{
    assctxt11_init(&self->point);
    assctxtN1_init(&self->channel);
    assctxt1N_init(&self->relays);
    self->sctxt = 0;
    self->trace = 0;
    self->handle = handle_issue(srbsrep_handle, self);
    return self->handle ? self : nullptr;
}

void srbsrep_destruct(srbsrep* self)
{
    handle_revoke(&self->handle);
    assoc11_ctxt_term(srbsrep_assocSrbCnct(), self);
    assocN1_ctxt_term(srbsrep_assocSrbChn(), self);
    assoc1N_ctxt_term(srbsrep_assocSrbRly(), self);
}

auto clients_of(const srbsrep* self)
{
    return srbcnct_assocSrbCrep()->partners(srbsrep_getcnct(self));
}

} // namespace

VEK_CLASS(srbsrep, objct, .construct = adapt<srbsrep_construct>, .destruct = adapt<srbsrep_destruct>);
constinit const objct_ops vspec_srbsrep = objct_table(class_srbsrep);
VEK_PRODUCT(srbsrep, nullframe);

// The point, the channel and sctxt must be set by now: the relays that the clients acquire take
// the channel, and one within a single process copies sctxt.
void srbsrep_alive(srbsrep* self, const strpair* name)
{
    for (srbcrep* client : clients_of(self))
        ops(client).startup(client, name);
}

void srbsrep_dead(srbsrep* self)
{
    if (!srbsrep_getcnct(self))
        return;
    // From here on srbsrep_unused sends nothing for this server.
    self->sctxt = 0;

    // Nothing more is awaited of a server that has gone, so its relays must lose it before any client moves.
    for (srbrly* relay : srbsrep_assocSrbRly()->partners(self)) {
        // Without this link srblocrly_shutdown stops waiting for the server's answer to
        // reqSrbSinit.
        assocN1_unlink(srbrly_assocSrbSrep(), relay);
        if (!srbrly_has_clients(relay))
            ops(relay).shutdown(relay);
    }
    for (srbcrep* client : clients_of(self)) {
        // There is no proxy left to uninstall, and with 0 here a connected srbloccrep goes
        // straight to rest.
        client->proxy = 0;
        ops(client).shutdown(client);
    }
    assocN1_unlink(srbsrep_assocSrbChn(), self);
}

void srbsrep_unused(srbsrep* self)
{
    srbchn* channel = srbsrep_getchn(self);
    const srbcnct* point = srbsrep_getcnct(self);
    // A local server is left alone, and so is one that still has a relay or a client at its point.
    if (!channel || ops(channel).islocal(channel) || self->sctxt == 0 || !point ||
        srbsrep_assocSrbRly()->first_partner(self) || srbcnct_assocSrbCrep()->first_partner(point))
        return;
    // The answer to a withdrawal that the peer has not begun makes it begin one.
    srbchn_send(channel, rspSrbUnregister{.sctxt = self->sctxt}, self->trace);
}

int srbsrep_recv_reqSrbSwrite(srbsrep* self, const srbmsgcont* message)
{
    const Handle addressee = srbmsg_body<reqSrbSwrite>(&message->dscr).chndl;
    // 0 addresses every client. Relays within one process are passed over, as their clients and
    // the server do without the broker.
    if (addressee == 0) {
        for (srbrly* relay : srbsrep_assocSrbRly()->partners(self))
            if (!relay->same_process)
                srbrly_recv_reqSrbSwrite(relay, message);
    } else if (const srbcrep* client = handle_find(srbcrep_handle, addressee)) {
        // The handle may belong to another server's client, and the report is then dropped.
        if (srbcrep_getsrep(client) == self)
            srbrly_recv_reqSrbSwrite(srbcrep_getrly(client), message);
    }
    return 0;
}

} // namespace vek
