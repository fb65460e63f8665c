/*
 * Steps one client through the messages that put its proxy at the server and then connect it.
 * srbloccrep_startup joins a relay and goes as far as that relay's state allows; the answers and
 * srbloccrep_locrly_cbOperational carry the client on from there. Each event looks at the state
 * first, so an answer that does not fit it changes nothing. come_to_rest has the representative
 * destroyed once cctxt is 0, so nothing may touch it after a call that can end there.
 */
#include <vek/broker/server/links.h>
#include <vek/broker/server/srbloccrep.h>
#include <vek/broker/server/srblocman.h>
#include <vek/broker/server/srblocrly.h>

namespace vek {

namespace {

using enum srbloccrep::State;

srbloccrep* srbloccrep_construct(srbloccrep* self)
{
    self->manager = nullptr;
    self->state = Idle;
    return self;
}

// The steps. Each gives -1, with the state unchanged, when its request cannot be sent.

int install_proxy(srbloccrep* self)
{
    if (srbcrep_send_reqSrbCinstall(self) < 0)
        return -1;
    self->state = Installing;
    return 0;
}

int connect_client(srbloccrep* self)
{
    const reqSrbConnect request{.cctxt = self->cctxt, .sctxt = srbcrep_getrly(self)->sctxt};
    if (srbchn_send(srbcrep_getchn(self), request, self->trace) < 0)
        return -1;
    self->state = Connected;
    return 0;
}

int uninstall_proxy(srbloccrep* self)
{
    if (srbcrep_send_reqSrbCuninstall(self) < 0)
        return -1;
    self->state = Uninstalling;
    return 0;
}

// Gives 0 with the client still Idle when the relay is not operational yet;
// srbloccrep_locrly_cbOperational resumes it later. Within one process the client is connected at
// once, and its proxy stays 0.
int start_on(srbloccrep* self, srblocrly* relay, const strpair* name)
{
    if (srblocrly_startup(relay, name) < 0)
        return -1;
    if (!ops(relay).isoperational(relay))
        return 0;
    return relay->same_process ? connect_client(self) : install_proxy(self);
}

/// No proxy is left, and no answer is awaited.
void come_to_rest(srbloccrep* self)
{
    self->state = Idle;
    self->proxy = 0;
    srbcrep_leave_relay(self);
    if (self->cctxt == 0)
        srblocman_crep_uninstall(self->manager, self);
}

// The events

int srbloccrep_startup(srbloccrep* self, const strpair* name)
{
    const srbchn* channel = srbcrep_getchn(self);
    if (!srbloccrep_isdown(self) || !channel)
        return -1;
    srbsrep* server = srbcnct_getsrep(srbcrep_getcnct(self));
    // A missing server is no failure: the client stays Idle until srbsrep_alive starts it again.
    if (!server)
        return 0;
    if (!ops(channel).islocal(channel))
        return -1;

    srblocrly* relay = srblocman_srbrly_acquire(self->manager, self, server);
    if (relay && start_on(self, relay, name) >= 0)
        return 0;
    srbcrep_leave_relay(self);
    return -1;
}

// While an answer is due from a live server, nothing is sent. If the client detaches during
// Installing and the answer brings proxy 7, srbloccrep_recv_rspSrbCinstall finds cctxt 0, skips
// the connection and uninstalls 7.
void srbloccrep_shutdown(srbloccrep* self)
{
    if (self->cctxt == 0)
        assocN1_unlink(srbcrep_assocSrbChn(), self);

    const bool server_lives = srbcrep_getsrep(self) != nullptr;
    switch (self->state) {
    case Idle: come_to_rest(self); break;
    case Installing:
    case Uninstalling:
        if (!server_lives)
            come_to_rest(self);
        break;
    case Connected:
        if (!server_lives || !self->proxy || uninstall_proxy(self) < 0)
            come_to_rest(self);
        break;
    }
}

int srbloccrep_recv_rspSrbCinstall(srbloccrep* self, uint32_t proxy)
{
    if (self->state != Installing)
        return 0;
    if (proxy == 0) {
        // A refused client that is still attached keeps its place at the relay; a later shutdown
        // takes it off.
        self->state = Idle;
        if (self->cctxt == 0)
            come_to_rest(self);
        return -1;
    }

    self->proxy = proxy;
    if (self->cctxt != 0 && connect_client(self) >= 0)
        return 0;
    if (uninstall_proxy(self) < 0)
        come_to_rest(self);
    return -1;
}

int srbloccrep_recv_rspSrbCuninstall(srbloccrep* self)
{
    if (self->state == Uninstalling)
        come_to_rest(self);
    return 0;
}

} // namespace

VEK_CLASS(srbloccrep, srbcrep, .construct = adapt<srbloccrep_construct>);
constinit const srbcrep_ops vspec_srbloccrep = extend<srbcrep_ops>(
    objct_table(class_srbloccrep), {.startup = adapt<srbloccrep_startup>,
                                    .shutdown = adapt<srbloccrep_shutdown>,
                                    .recv_rspSrbCinstall = adapt<srbloccrep_recv_rspSrbCinstall>,
                                    .recv_rspSrbCuninstall = adapt<srbloccrep_recv_rspSrbCuninstall>});
VEK_PRODUCT(srbloccrep, nullframe);

// A relay within one process is operational from srblocrly_startup on and does not report it here,
// so the next step is the proxy and not the connection.
void srbloccrep_locrly_cbOperational(srbloccrep* self)
{
    if (self->state == Idle)
        install_proxy(self);
}

bool srbloccrep_isdown(const srbloccrep* self)
{
    return self->state == Idle;
}

} // namespace vek
