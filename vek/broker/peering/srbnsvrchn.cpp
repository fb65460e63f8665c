/*
 * Carries out what a peer asks over its channel: searches, registration answers, and the
 * installation and removal of client proxies. A complete message goes through Accepted::dispatch()
 * to the take() for its body, which passes the event to a relay, a client or the base channel. A
 * search creates the relays whose handles later messages quote.
 */
#include <vek/broker/peering/srbnsvrchn.h>
#include <vek/broker/peering/srbnsvrcrep.h>
#include <vek/broker/peering/srbnsvrrly.h>
#include <vek/broker/server/srbsvr.h>

#include <cstdio>

namespace vek {

namespace {

using Accepted = SrbMessages<reqSrbSearch, rspSrbRegister, rspSrbUnregister, reqSrbSinit, reqSrbSterm,
                             reqSrbCinstall, reqSrbCuninstall, reqSrbCwrite>;

srbnsvrman* manager_of(const srbnsvrchn* self)
{
    return static_cast<srbnsvrman*>(self->manager);
}

// The handle comes from the peer, so the callers test for null and then ignore the message.
srbnsvrrly* own_relay(const srbnsvrchn* self, Handle handle)
{
    return static_cast<srbnsvrrly*>(srbchn_own_client_relay(self, handle));
}

void offer(srbnsvrchn* self, const strpair* name)
{
    srbsrep* server = srbsvr_srep_find(srbchn_getsvr(self), name);
    srbnsvrrly* relay = server ? srbnsvrman_srbrly_acquire(manager_of(self), self, server) : nullptr;
    // A relay that is already registering or registered makes the startup fail, and the release
    // keeps it because it is not down. So a repeated search leaves it as it was, while a new relay
    // that could not start is destroyed.
    if (relay && srbnsvrrly_startup(relay, name) < 0)
        srbnsvrman_srbrly_release(manager_of(self), relay);
}

void take(srbnsvrchn* self, const reqSrbSearch& request)
{
    const char* next = self->received.data->bytes();
    const char* end = next + self->received.data->size;
    // The peer's count is only an upper limit: the loop ends early once srbchn_svrspec_obtain()
    // gives null.
    for (uint16_t i = 0; i < request.ssize && (next = srbchn_svrspec_obtain(self, next, end)); ++i) {
        offer(self, &self->svrspec);
        std::printf("%s:%s\n", str_text(&self->svrspec.first), str_text(&self->svrspec.second));
    }
}

void take(srbnsvrchn* self, const rspSrbRegister& answer)
{
    if (srbnsvrrly* relay = own_relay(self, answer.sctxt))
        srbnsvrrly_recv_rspSrbRegister(relay, answer.shndl);
}

void take(srbnsvrchn* self, const rspSrbUnregister& answer)
{
    if (srbnsvrrly* relay = own_relay(self, answer.sctxt)) {
        std::puts("srbnsvrchn_recv_rspSrbUnregister()");
        srbnsvrrly_recv_rspSrbUnregister(relay);
    }
}

void take(srbnsvrchn* self, const reqSrbSinit& request)
{
    if (srbnsvrrly* relay = own_relay(self, request.sctxt))
        srbnsvrrly_recv_reqSrbSinit(relay, request.shndl_l);
}

void take(srbnsvrchn* self, const reqSrbSterm& request)
{
    if (srbnsvrrly* relay = own_relay(self, request.sctxt)) {
        std::puts("srbnsvrchn_recv_reqSrbSterm()");
        srbnsvrrly_recv_reqSrbSterm(relay, request.shndl_l);
    }
}

void take(srbnsvrchn* self, const reqSrbCinstall& request)
{
    // Where the server has gone, the unregistration that is on its way ends the peer's wait.
    const srbnsvrrly* relay = own_relay(self, request.sctxt);
    const srbsrep* server = relay ? srbrly_getsrep(relay) : nullptr;
    if (!server)
        return;

    srbchn_cnct_getsvrspec(self, srbsrep_getcnct(server), &self->svrspec);
    srbnsvrcrep* client = srbnsvrman_crep_install(manager_of(self), &self->svrspec);
    if (!client)
        return;
    // The channel, `cctxt` and `trace` must be set before the startup, which needs the channel,
    // and before a refusal, which uses all three for its answer.
    assocN1_link(srbcrep_assocSrbChn(), client, self);
    client->cctxt = request.chndl;
    client->trace = self->received.dscr.trace;
    ops(client).startup(client, &self->svrspec);
    // The state is tested because the startup also returns 0 where the server has gone or the
    // relay is not registered.
    if (!srbnsvrcrep_isactive(client))
        srbnsvrcrep_refuse(client);
}

void take(srbnsvrchn* self, const reqSrbCuninstall& request)
{
    // The peer quotes the handle that it was given as `cctxt` in the answer to its installation.
    if (srbcrep* client = srbchn_own_client(self, request.cctxt))
        ops(client).shutdown(client);
}

void take(srbnsvrchn* self, const reqSrbCwrite& request)
{
    srbchn_recv(self, request);
}

void srbnsvrchn_receive(srbnsvrchn* self)
{
    Accepted::dispatch(&self->received.dscr, [&](const auto& body) { take(self, body); });
}

} // namespace

VEK_CLASS(srbnsvrchn, srbnetchn);
// The accepted codes and the dispatch come from one list, so a new message type is added there
// together with its take().
constinit const srbnetchn_ops vspec_srbnsvrchn = srbnetchn_table(
    class_srbnsvrchn,
    {.accepts = Accepted::accepts, .receive = adapt<srbnsvrchn_receive>, .written = adapt<srbchn_written>});
VEK_PRODUCT(srbnsvrchn, nullframe);

int srbnsvrchn_netchn_link(srbnsvrchn* self, netchn* connection)
{
    return srbnetchn_link(self, connection);
}

void srbnsvrchn_netchn_unlink(srbnsvrchn* self)
{
    srbnetchn_unlink(self);
}

} // namespace vek
