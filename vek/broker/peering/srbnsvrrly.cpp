/*
 * Registers a server with the peer, then passes inits and terms between the two until the
 * registration is withdrawn. `state` follows the registration, and an answer that does not fit it
 * has no effect. The counts decide, through in_use(), whether srbnsvrrly_shutdown() may
 * unregister. The path ends in go_down(), which may destroy the relay, so whoever calls it or the
 * shutdown must not count on the relay afterwards.
 */
#include <vek/broker/peering/srbnsvrman.h>
#include <vek/broker/peering/srbnsvrrly.h>
#include <vek/broker/server/links.h>

#include <cstdio>

namespace vek {

namespace {

using enum srbnsvrrly::State;

srbnsvrrly* srbnsvrrly_construct(srbnsvrrly* self)
{
    self->manager = nullptr;
    self->state = Down;
    self->init_count = 0;
    self->terms_owed = 0;
    self->active_clients = 0;
    return self;
}

bool in_use(const srbnsvrrly* self)
{
    // The two counts matter only while both ends exist, for otherwise nobody is left to bring them
    // down. With an init_count of 2 and the server gone, a relay without active clients is not in
    // use and can be unregistered.
    const bool connects = srbrly_getcchn(self) && srbrly_getsrep(self);
    return self->active_clients > 0 || (connects && (self->init_count > 0 || self->terms_owed > 0));
}

// The result of the send is not looked at, so the loop ends after terms_owed rounds even where the
// server has gone.
void go_down(srbnsvrrly* self)
{
    // A peer that has vanished cannot tell the server that its proxies have too.
    for (; self->terms_owed > 0; --self->terms_owed)
        srbrly_send_reqSrbSterm(self, 0);
    self->init_count = 0;
    self->sctxt = 0;
    self->state = Down;
    srbnsvrman_srbrly_release(self->manager, self);
}

void srbnsvrrly_shutdown(srbnsvrrly* self)
{
    if (in_use(self))
        return;
    srbchn* peer = srbrly_getcchn(self);
    // Without a peer no answer can come, so the relay goes down at once whatever its state. While
    // an answer is awaited nothing is done here.
    switch (peer ? self->state : Down) {
    case Down: go_down(self); break;
    case Registering:
    case Unregistering: break;
    case Registered:
        srbchn_send(peer, reqSrbUnregister{.shndl = self->sctxt, .sctxt = self->handle}, 0);
        self->state = Unregistering;
        break;
    }
}

int srbnsvrrly_recv_rspSrbSinit(srbnsvrrly* self, const srbmsgcont* message)
{
    if (self->state != Registered)
        return 0;
    auto answer = srbmsg_body<rspSrbSinit>(&message->dscr);
    answer.shndl_l = answer.shndl_n;
    answer.shndl_n = 0;
    srbchn_forward(srbrly_getcchn(self), answer, message);
    if (answer.ret >= 0)
        ++self->init_count;
    return 0;
}

int srbnsvrrly_recv_rspSrbSterm(srbnsvrrly* self, const srbmsgcont* message)
{
    std::printf("__srbnsvrrly_recv_rspSrbSterm %d\n", static_cast<int>(self->state));
    if (self->state != Registered)
        return 0;
    const rspSrbSterm answer{.shndl_l = srbmsg_body<rspSrbSterm>(&message->dscr).shndl_n, .shndl_n = 0};
    srbchn_forward(srbrly_getcchn(self), answer, message);
    // The first test keeps the unsigned count from wrapping. With two inits granted, the first
    // term leaves 1 and the second 0, which tries to unregister; active clients or owed terms
    // still prevent that.
    if (self->init_count > 0 && --self->init_count == 0)
        srbnsvrrly_shutdown(self);
    return 0;
}

} // namespace

VEK_CLASS(srbnsvrrly, srbrly, .construct = adapt<srbnsvrrly_construct>);
constinit const srbrly_ops vspec_srbnsvrrly = extend<srbrly_ops>(
    objct_table(class_srbnsvrrly), {.shutdown = adapt<srbnsvrrly_shutdown>,
                                    .isoperational = adapt<srbnsvrrly_isoperational>,
                                    .recv_rspSrbSinit = adapt<srbnsvrrly_recv_rspSrbSinit>,
                                    .recv_rspSrbSterm = adapt<srbnsvrrly_recv_rspSrbSterm>});
VEK_PRODUCT(srbnsvrrly, nullframe);

int srbnsvrrly_startup(srbnsvrrly* self, const strpair* name)
{
    // Each length includes one for the terminator: names of 4 and 6 characters give 5 + 7 = 12
    // bytes of data.
    const reqSrbRegister request{.sctxt = self->handle,
                                 .svclen = str_length(&name->first) + 1,
                                 .svrlen = str_length(&name->second) + 1};
    Owned<srbmsgcont> message;
    if (!srbnsvrrly_isdown(self) || srbmsgcont_dresize(&message, request.svclen + request.svrlen) < 0)
        return -1;
    srbchn_svrspec_put(message.data->bytes(), name);
    srbmsg_set(&message.dscr, request, srbrly_getsrep(self)->trace);
    srbmsg_trace(&message.dscr, "srbnsvrrly", str_text(&name->first), str_text(&name->second));
    if (srbchn_msg_send(srbrly_getcchn(self), &message) < 0)
        return -1;
    // Set only now, so that a failed send leaves the relay down and offer() can have it destroyed.
    self->state = Registering;
    return 0;
}

int srbnsvrrly_recv_rspSrbRegister(srbnsvrrly* self, uint32_t shndl)
{
    if (self->state != Registering)
        return 0;
    if (shndl == 0) {
        go_down(self);
        return -1;
    }
    self->sctxt = shndl;
    self->state = Registered;
    // The server may have gone while the answer was awaited, when srbnsvrrly_shutdown() had to
    // leave the relay alone. That is made up for here.
    if (!srbrly_getsrep(self))
        srbnsvrrly_shutdown(self);
    return 0;
}

int srbnsvrrly_recv_rspSrbUnregister(srbnsvrrly* self)
{
    // Unasked, it is a peer's word that nobody there wants the server: unless it is in use, it is withdrawn.
    if (self->state == Registered) {
        if (!srbrly_has_clients(self))
            srbnsvrrly_shutdown(self);
        return 0;
    }
    if (self->state != Unregistering)
        return 0;
    if (!srbrly_has_clients(self)) {
        go_down(self);
        return 0;
    }

    // The peer has forgotten the server, and with it these clients. The last to leave takes the relay along.
    self->state = Down;
    for (srbcrep* client : srbrly_assocSrbCrep()->partners(self)) {
        // With `cctxt` at 0 the shutdown of an idle client destroys it. Otherwise it would go on
        // waiting for an unregistration that has already come.
        client->cctxt = 0;
        ops(client).shutdown(client);
    }
    return 0;
}

int srbnsvrrly_recv_reqSrbSinit(srbnsvrrly* self, uint32_t peer_relay)
{
    if (self->state != Registered)
        return -1;
    // A term is owed as soon as the init is sent, whatever the server answers; init_count rises
    // only when it is granted.
    if (srbrly_send_reqSrbSinit(self, peer_relay) >= 0)
        ++self->terms_owed;
    return 0;
}

int srbnsvrrly_recv_reqSrbSterm(srbnsvrrly* self, uint32_t peer_relay)
{
    std::printf("srbnsvrrly_recv_reqSrbSterm %d\n", static_cast<int>(self->state));
    if (self->state != Registered)
        return -1;

    // The server only counts its proxies, so a term too many would cut off somebody else's.
    if (self->terms_owed > 0 && srbrly_send_reqSrbSterm(self, peer_relay) >= 0)
        --self->terms_owed;
    return 0;
}

bool srbnsvrrly_isoperational(const srbnsvrrly* self)
{
    return self->state == Registered;
}

bool srbnsvrrly_isdown(const srbnsvrrly* self)
{
    return self->state == Down;
}

} // namespace vek
