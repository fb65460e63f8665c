/*
 * Joins a client channel to a server and carries messages between them. srbrly_acquire keeps one
 * relay for each such pair and links it to both channels and to the server. The writes name a
 * client by its broker handle, which is looked up here and replaced by the number that the
 * receiver uses. A write that finds no receiver is dropped and still gives 0, so one that comes
 * late is not an error.
 */
#include <vek/broker/server/links.h>
#include <vek/broker/server/srbrly.h>

namespace vek {

constinit const HandleKind<srbrly> srbrly_handle{"srbrly"};

namespace {

srbrly* srbrly_construct(srbrly* self)
{
    assctxt1N_init(&self->clients);
    assctxtN1_init(&self->server);
    assctxtN1_init(&self->client_channel);
    assctxtN1_init(&self->server_channel);
    self->sctxt = 0;
    self->same_process = false;
    self->handle = handle_issue(srbrly_handle, self);
    return self->handle ? self : nullptr;
}

void srbrly_destruct(srbrly* self)
{
    // Revoked first, so that the handle cannot lead to a relay that is being taken apart.
    handle_revoke(&self->handle);
    assoc1N_ctxt_term(srbrly_assocSrbCrep(), self);
    assocN1_ctxt_term(srbrly_assocSrbSrep(), self);
    assocN1_ctxt_term(srbrly_assocSrbCchn(), self);
    assocN1_ctxt_term(srbrly_assocSrbSchn(), self);
}

/// The client behind the handle, if it has joined this relay and has not detached.
const srbcrep* attached_client(const srbrly* self, Handle chndl)
{
    // The handle comes from a message and may be stale or belong to a client of another relay, so
    // finding it is not enough.
    const srbcrep* client = handle_find(srbcrep_handle, chndl);
    return client && srbcrep_getrly(client) == self && client->cctxt ? client : nullptr;
}

template <class Request>
int send_to_server(srbrly* self, uint32_t peer_relay)
{
    const srbsrep* server = srbrly_getsrep(self);
    if (!server)
        return -1;
    const Request request{.sctxt = server->sctxt, .shndl_l = self->handle, .shndl_n = peer_relay};
    return srbchn_send(srbrly_getschn(self), request, server->trace);
}

} // namespace

VEK_ABSTRACT_CLASS(srbrly, objct, .construct = adapt<srbrly_construct>, .destruct = adapt<srbrly_destruct>);

srbrly* srbrly_acquire(objctreg* relays, srbchn* client_channel, srbsrep* server)
{
    // Without this, a second client on the same channel would get a second relay, and with it a
    // second proxy, for the same server.
    if (srbrly* known = srbchn_srbrly_find(client_channel, server))
        return known;
    auto* self = static_cast<srbrly*>(objctreg_create_objct(relays, nullptr));
    if (self) {
        assocN1_link(srbrly_assocSrbCchn(), self, client_channel);
        assocN1_link(srbrly_assocSrbSchn(), self, srbsrep_getchn(server));
        assocN1_link(srbrly_assocSrbSrep(), self, server);
    }
    return self;
}

int srbrly_recv_reqSrbCwrite(srbrly* self, const srbmsgcont* message)
{
    auto request = srbmsg_body<reqSrbCwrite>(&message->dscr);
    const srbsrep* server = srbrly_getsrep(self);
    const srbcrep* client = attached_client(self, request.chndl);
    // A proxy of 0 means that the server has no name for this client, so there is nothing to put
    // in chndl.
    if (!server || !client || !client->proxy)
        return 0;

    // For a server with sctxt 40 and a client with handle 12 and proxy 5, a request that names 12
    // leaves with shndl 40 and chndl 5.
    request.shndl = server->sctxt;
    request.chndl = client->proxy;
    srbchn_forward(srbsrep_getchn(server), request, message);
    return 0;
}

int srbrly_recv_reqSrbSwrite(srbrly* self, const srbmsgcont* message)
{
    // Outside that state sctxt may be 0 or name a proxy that is being taken down.
    if (!ops(self).isoperational(self))
        return 0;

    auto report = srbmsg_body<reqSrbSwrite>(&message->dscr);
    report.shndl = self->sctxt;
    if (report.chndl != 0) {
        // 0 means every client, so what was meant for one that has gone must stop here.
        const srbcrep* client = attached_client(self, report.chndl);
        if (!client)
            return 0;
        // attached_client has checked that cctxt is not 0, so the rewritten report cannot become
        // one to every client.
        report.chndl = client->cctxt;
    }
    srbchn_forward(srbrly_getcchn(self), report, message);
    return 0;
}

int srbrly_send_reqSrbSinit(srbrly* self, uint32_t peer_relay)
{
    return send_to_server<reqSrbSinit>(self, peer_relay);
}

int srbrly_send_reqSrbSterm(srbrly* self, uint32_t peer_relay)
{
    return send_to_server<reqSrbSterm>(self, peer_relay);
}

} // namespace vek
