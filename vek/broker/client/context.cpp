#include <vek/broker/client/alive.h>
#include <vek/broker/client/cltproxy.h>
#include <vek/broker/client/commque.h>
#include <vek/broker/client/context.h>
#include <vek/broker/client/ifacereg.h>
#include <vek/broker/client/svrp.h>

namespace vek {

namespace {

constexpr uint32_t first_openid = 1;

constinit const HandleKind<cltpctxt> client_context{"cltpctxt"};
constinit const HandleKind<svrpctxt> server_context{"svrpctxt"};

/// Answers only the requests that were waiting when the event began. A client that tries again from every
/// `cbRespond` would otherwise keep the process here for good.
void answer_failed_requests(commque* queue)
{
    commque_halt(queue);
    for (cltpctxt* client : members(queue->requests, &cltpctxt::queue_link))
        cltpctxt_respond(client, -1);
    commque_run(queue);
}

/// An executing request is in no server's queue, so its link is free for this one.
commque* failed_requests()
{
    static commque queue;
    if (!queue.event.context)
        commque_init(&queue, &queue, adapt<answer_failed_requests>);
    return &queue;
}

void forget_failure(cltpctxt* self)
{
    if (std::exchange(self->failing, false))
        commque_remove(failed_requests(), &self->queue_link);
}

void notify(cltpctxt* self, CallbackSlot which)
{
    which.in(self->port)(cltpctxt_client(self), self->port, cltpctxt_channel(self));
}

void hand_to_server(cltpctxt* self, RequestState step)
{
    self->request = step;
    svrp_sendreq(self->server->port, self->server, self);
}

void withdraw_from_server(cltpctxt* self)
{
    if (self->request == RequestState::Queued || self->request == RequestState::AbortQueued)
        svrp_cancelreq(self->server->port, self->server, self);
    self->request = RequestState::Idle;
}

void end_held_request(cltpctxt* self)
{
    if (self->held) {
        self->spec->term(self);
        self->spec = nullptr;
    }
    self->held = false;
    self->resend = false;
}

/// Leaves the context closed and idle, as if it had never sent a request.
void reset(cltpctxt* self)
{
    end_held_request(self);
    withdraw_from_server(self);
    forget_failure(self);
    self->open = false;
    self->executed = false;
}

bool is_linked(const cltpctxt* self)
{
    return self->connection == ConnectionState::Linked || self->connection == ConnectionState::Connected;
}

/// Leaves the server, if there is one. False if the server's `detach` has destroyed the client.
bool leave_server(cltpctxt* self)
{
    if (!is_linked(self))
        return true;

    const Alive alive(self);
    svrpctxt* server = self->server;
    list_erase(&server->clients, &self->link);
    self->connection = ConnectionState::Requested;
    server->port->detach(svrpctxt_server(server), self);
    if (!alive)
        return false;
    self->server = nullptr;
    return true;
}

void run_abort(cltpctxt* self)
{
    const Alive alive(self);
    self->request = RequestState::Idle;
    self->executed = false;
    self->server->port->abort(svrpctxt_server(self->server), self);
    if (alive && std::exchange(self->resend, false))
        hand_to_server(self, RequestState::Queued);
}

void deliver_response(cltpctxt* self, int16_t result)
{
    const Alive alive(self);
    const reqspec* answered = self->spec;
    self->result = result;
    self->request = RequestState::Idle;
    end_held_request(self);
    notify(self, &cltp::cbRespond);
    if (alive)
        answered->oclear(self);
}

void call_clients(svrpctxt* self, CallbackSlot which, bool proxies)
{
    for (cltpctxt* client : members(self->clients, &cltpctxt::link))
        if (client->proxy_owned == proxies)
            cltpctxt_callb(client, which);
}

template <class Context>
Handle publish(const HandleKind<Context>& kind, Context* self)
{
    if (!self->id)
        self->id = handle_issue(kind, self);
    return self->id;
}

} // namespace

void ifaceCltpctxt_iterm(cltpctxt*) {}
void ifaceCltpctxt_oclear(cltpctxt*) {}

void cltpctxt_init(cltpctxt* self, const cltp* port)
{
    *self = {.port = port};
    str_init(&self->name);
}

void cltpctxt_term(cltpctxt* self)
{
    Alive::end(self);
    cltpctxt_revoke(self);
    str_term(&self->name);
}

void* cltpctxt_channel(const cltpctxt* self)
{
    return at_offset<void>(self, -ptrdiff_t{self->port->offset});
}

void* cltpctxt_client(const cltpctxt* self)
{
    return ops(self->port->spec).getclt(cltpctxt_channel(self));
}

void cltpctxt_conreq(cltpctxt* self, uint32_t handle)
{
    self->handle = handle;
    self->connection = ConnectionState::Requested;
}

void cltpctxt_conresp(cltpctxt* self, svrpctxt* server)
{
    list_insert(&server->clients, nullptr, &self->link);
    self->server = server;
    self->connection = ConnectionState::Linked;
}

void cltpctxt_conackn(cltpctxt* self)
{
    if (!is_linked(self))
        return;

    const Alive alive(self);
    self->connection = ConnectionState::Connected;
    notify(self, &cltp::cbConnect);
    if (alive && is_linked(self) && self->server->open && !self->open)
        cltpctxt_open(self);
}

void cltpctxt_connect(cltpctxt* self, svrpctxt* server)
{
    const Alive alive(self);
    cltpctxt_conresp(self, server);
    server->port->attachackn(svrpctxt_server(server), self);
    if (alive)
        cltpctxt_conackn(self);
}

void cltpctxt_conabrt(cltpctxt* self)
{
    cltpctxt_revoke(self);
    self->connection = ConnectionState::Detached;
    notify(self, &cltp::cbAbort);
}

void cltpctxt_disconnect(cltpctxt* self)
{
    if (is_linked(self) && leave_server(self) && self->connection != ConnectionState::Detached)
        notify(self, &cltp::cbDisconn);
}

void cltpctxt_detach(cltpctxt* self)
{
    reset(self);
    if (!leave_server(self))
        return;
    cltpctxt_revoke(self);
    self->handle = 0;
    self->connection = ConnectionState::Detached;
}

void cltpctxt_open(cltpctxt* self)
{
    self->open = true;
    notify(self, &cltp::cbOpen);
}

void cltpctxt_close(cltpctxt* self)
{
    reset(self);
    notify(self, &cltp::cbClose);
}

void cltpctxt_sendreq(cltpctxt* self, const reqspec* spec)
{
    self->spec = spec;
    self->held = true;
    if (self->request == RequestState::Idle)
        hand_to_server(self, RequestState::Queued);
    else if (self->request == RequestState::Aborting || self->request == RequestState::AbortQueued)
        self->resend = true;
}

void cltpctxt_exec_event(cltpctxt* self)
{
    if (self->request == RequestState::Queued) {
        self->request = RequestState::Executing;
        self->executed = true;
        self->spec->exec(self->server, self);
    } else if (self->request == RequestState::AbortQueued) {
        run_abort(self);
    }
}

void cltpctxt_respond(cltpctxt* self, int16_t result)
{
    forget_failure(self);
    if (self->request == RequestState::Executing)
        deliver_response(self, result);
    else if (self->request == RequestState::Aborting)
        hand_to_server(self, RequestState::AbortQueued);
}

void cltpctxt_fail(cltpctxt* self)
{
    if (self->request == RequestState::Executing && !std::exchange(self->failing, true))
        commque_put(failed_requests(), &self->queue_link);
}

void cltpctxt_abortreq(cltpctxt* self)
{
    end_held_request(self);
    switch (self->request) {
    case RequestState::Idle:
        if (self->executed)
            hand_to_server(self, RequestState::AbortQueued);
        break;
    case RequestState::Queued:
        if (self->executed)
            self->request = RequestState::AbortQueued; // keeps its place in the server's queue
        else
            withdraw_from_server(self);
        break;
    case RequestState::Executing: self->request = RequestState::Aborting; break;
    case RequestState::Aborting:
    case RequestState::AbortQueued: break;
    }
}

void cltpctxt_callb(cltpctxt* self, CallbackSlot which)
{
    if (self->open)
        notify(self, which);
}

void svrpctxt_init(svrpctxt* self, const svrp* port)
{
    *self = {.port = port, .openid = first_openid};
    list_init(&self->clients);
    str_init(&self->name);
}

void svrpctxt_term(svrpctxt* self)
{
    svrpctxt_revoke(self);
    str_term(&self->name);
    list_term(&self->clients);
}

void* svrpctxt_server(const svrpctxt* self)
{
    return at_offset<void>(self, -ptrdiff_t{self->port->spec->offset});
}

// A callback may close a server that is being opened, or open one that is being closed. The clients end up
// as the server does.

void svrpctxt_open(svrpctxt* self)
{
    self->open = true;
    for (cltpctxt* client : members(self->clients, &cltpctxt::link))
        if (self->open && !client->open)
            cltpctxt_open(client);
}

void svrpctxt_close(svrpctxt* self)
{
    self->open = false;
    ++self->openid;
    for (cltpctxt* client : members(self->clients, &cltpctxt::link))
        if (client->open)
            cltpctxt_close(client);
    if (self->open)
        svrpctxt_open(self);
}

void svrpctxt_disconnect(svrpctxt* self)
{
    self->remote_clients = 0;

    // One callback at a time, and then a fresh look at the list.
    while (cltpctxt* client = owner_of(&cltpctxt::link, self->clients.first)) {
        if (client->open) {
            cltpctxt_close(client);
            continue;
        }
        const Alive alive(client);
        cltpctxt_disconnect(client);
        if (alive && client->proxy_owned)
            ifacereg_cproxy_destroy(static_cast<cltproxy*>(cltpctxt_client(client)));
    }
    self->open = false;
    self->announced_open = false;
    self->openid = first_openid;
}

void svrpctxt_cblocal_multi(svrpctxt* self, CallbackSlot which)
{
    call_clients(self, which, false);
}

void svrpctxt_cbremote_multi(svrpctxt* self, CallbackSlot which)
{
    call_clients(self, which, true);
}

Handle cltpctxt_publish(cltpctxt* self)
{
    return publish(client_context, self);
}

Handle svrpctxt_publish(svrpctxt* self)
{
    return publish(server_context, self);
}

void cltpctxt_revoke(cltpctxt* self)
{
    handle_revoke(&self->id);
}

void svrpctxt_revoke(svrpctxt* self)
{
    handle_revoke(&self->id);
}

cltpctxt* cltpctxt_find(Handle id)
{
    return handle_find(client_context, id);
}

svrpctxt* svrpctxt_find(Handle id)
{
    return handle_find(server_context, id);
}

} // namespace vek
