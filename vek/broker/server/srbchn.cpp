#include <vek/broker/server/srbchn.h>
#include <vek/broker/server/srbsvr.h>

#include <algorithm>

namespace vek {

namespace {

srbchn* srbchn_construct(srbchn* self)
{
    if (srbsndque_init(&self->queue) < 0)
        return nullptr;
    assctxt1N_init(&self->clients);
    assctxt1N_init(&self->servers);
    assctxt1N_init(&self->client_relays);
    assctxt1N_init(&self->server_relays);
    str_init(&self->name);
    srbmsgcont_init(&self->current);
    srbmsgcont_init(&self->received);
    Value<strpair>::init(&self->svrspec);
    self->ready = false;
    self->other_byte_order = false;
    return self;
}

void srbchn_destruct(srbchn* self)
{
    Value<strpair>::term(&self->svrspec);
    srbmsgcont_term(&self->received);
    srbmsgcont_term(&self->current);
    str_term(&self->name);
    assoc1N_ctxt_term(srbchn_assocSrbSrly(), self);
    assoc1N_ctxt_term(srbchn_assocSrbCrly(), self);
    assoc1N_ctxt_term(srbchn_assocSrbSrep(), self);
    assoc1N_ctxt_term(srbchn_assocSrbCrep(), self);
    srbsndque_term(&self->queue);
}

/// A message that the transport refuses is lost, but it must not hold up those behind it.
int transmit_current(srbchn* self)
{
    const int result = ops(self).transmit(self, &self->current);
    if (result < 0)
        srbmsgcont_clear(&self->current);
    return result;
}

/// A relay whose server is at the channel's other end.
srbrly* served_relay(const srbchn* self, Handle handle)
{
    srbrly* relay = handle_find(srbrly_handle, handle);
    return relay && srbrly_getschn(relay) == self ? relay : nullptr;
}

/// A client whose server is at the channel's other end.
srbcrep* served_client(const srbchn* self, Handle handle)
{
    srbcrep* client = handle_find(srbcrep_handle, handle);
    const srbrly* relay = client ? srbcrep_getrly(client) : nullptr;
    return relay && srbrly_getschn(relay) == self ? client : nullptr;
}

} // namespace

VEK_ABSTRACT_CLASS(srbchn, objct, .construct = adapt<srbchn_construct>, .destruct = adapt<srbchn_destruct>);

void __srbchn_onterm(srbchn* self)
{
    for (srbcrep* client : srbchn_assocSrbCrep()->partners(self)) {
        client->cctxt = 0;
        ops(client).shutdown(client);
    }
    for (srbrly* relay : srbchn_assocSrbCrly()->partners(self)) {
        assocN1_unlink(srbrly_assocSrbCchn(), relay);
        ops(relay).shutdown(relay);
    }
    for (srbsrep* server : srbchn_assocSrbSrep()->partners(self))
        srbchn_srep_uninstall(self, server);

    // These have all lost their server by now, and wait only for their clients' end.
    assoc1N_clear(srbchn_assocSrbSrly(), self);
}

int srbchn_msg_send(srbchn* self, const srbmsgcont* message)
{
    if (!self->ready)
        return -1;
    if (srbmsgcont_dscrsize(&self->current) > 0)
        return srbsndque_put(&self->queue, message);
    srbmsgcont_copy(&self->current, message);
    return transmit_current(self);
}

void srbchn_written(srbchn* self)
{
    while (srbsndque_get(&self->queue, &self->current))
        if (transmit_current(self) >= 0)
            return;
    srbmsgcont_clear(&self->current);
}

char* srbchn_name_put(char* destination, const str* name)
{
    return std::copy_n(str_text(name), str_length(name) + 1, destination);
}

char* srbchn_svrspec_put(char* destination, const strpair* name)
{
    return srbchn_name_put(srbchn_name_put(destination, &name->first), &name->second);
}

const char* srbchn_name_obtain(str* name, const char* data, const char* end)
{
    const char* terminator = std::find(data, end, '\0');
    return terminator == end || str_assign_view(name, {data, terminator}) < 0 ? nullptr : terminator + 1;
}

const char* srbchn_svrspec_obtain(srbchn* self, const char* data, const char* end)
{
    const char* rest = srbchn_name_obtain(&self->svrspec.first, data, end);
    rest = rest ? srbchn_name_obtain(&self->svrspec.second, rest, end) : nullptr;
    if (!rest)
        Value<strpair>::clear(&self->svrspec);
    return rest;
}

bool srbchn_svrspec_receive(srbchn* self)
{
    srbmsgdata* names = self->received.data;
    return srbchn_svrspec_obtain(self, names->bytes(), names->bytes() + names->size) != nullptr;
}

void srbchn_cnct_getsvrspec(const srbchn* self, const srbcnct* point, strpair* name)
{
    srbsvr_cnct_getsvrspec(srbchn_getsvr(self), point, name);
}

srbsvr* srbchn_getsvr(const srbchn* self)
{
    return ops(self).getroot(self)->server;
}

srbrly* srbchn_srbrly_find(const srbchn* self, const srbsrep* server)
{
    // The relay is on both lists. One process may use thousands of servers, so take the shorter.
    if (server->relays.count < self->client_relays.count) {
        for (srbrly* relay : srbsrep_assocSrbRly()->partners(server))
            if (srbrly_getcchn(relay) == self)
                return relay;
    } else {
        for (srbrly* relay : srbchn_assocSrbCrly()->partners(self))
            if (srbrly_getsrep(relay) == server)
                return relay;
    }
    return nullptr;
}

srbsrep* srbchn_own_server(const srbchn* self, Handle handle)
{
    srbsrep* server = handle_find(srbsrep_handle, handle);
    return server && srbsrep_getchn(server) == self ? server : nullptr;
}

srbcrep* srbchn_own_client(const srbchn* self, Handle handle)
{
    srbcrep* client = handle_find(srbcrep_handle, handle);
    return client && srbcrep_getchn(client) == self ? client : nullptr;
}

srbrly* srbchn_own_client_relay(const srbchn* self, Handle handle)
{
    srbrly* relay = handle_find(srbrly_handle, handle);
    return relay && srbrly_getcchn(relay) == self ? relay : nullptr;
}

srbsrep* srbchn_srep_install(srbchn* self, uint32_t sctxt)
{
    srbsrep* server = sctxt ? srbsvr_srep_register(srbchn_getsvr(self), &self->svrspec) : nullptr;
    if (server) {
        assocN1_link(srbsrep_assocSrbChn(), server, self);
        server->sctxt = sctxt;
        server->trace = self->received.dscr.trace;
    }
    return server;
}

void srbchn_srep_uninstall(srbchn* self, srbsrep* server)
{
    srbsrep_dead(server);
    srbsvr_srep_unregister(srbchn_getsvr(self), server);
}

void srbchn_recv(srbchn* self, const reqSrbCwrite& request)
{
    if (srbrly* relay = srbchn_own_client_relay(self, request.shndl))
        srbrly_recv_reqSrbCwrite(relay, &self->received);
}

void srbchn_recv(srbchn* self, const reqSrbSwrite& report)
{
    if (srbsrep* server = srbchn_own_server(self, report.shndl))
        srbsrep_recv_reqSrbSwrite(server, &self->received);
}

void srbchn_recv(srbchn* self, const rspSrbSinit& answer)
{
    if (srbrly* relay = served_relay(self, answer.shndl_l))
        ops(relay).recv_rspSrbSinit(relay, &self->received);
}

void srbchn_recv(srbchn* self, const rspSrbSterm& answer)
{
    if (srbrly* relay = served_relay(self, answer.shndl_l))
        ops(relay).recv_rspSrbSterm(relay, &self->received);
}

void srbchn_recv(srbchn* self, const rspSrbCinstall& answer)
{
    if (srbcrep* client = served_client(self, answer.chndl))
        ops(client).recv_rspSrbCinstall(client, answer.cctxt);
}

void srbchn_recv(srbchn* self, const rspSrbCuninstall& answer)
{
    if (srbcrep* client = served_client(self, answer.chndl))
        ops(client).recv_rspSrbCuninstall(client);
}

} // namespace vek
