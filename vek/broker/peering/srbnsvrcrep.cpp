/*
 * Takes a peer's client through installation at a local server and out again. The startup acquires
 * a relay and sends the request; the server's answers arrive at the two recv functions, which tell
 * the peer and move the state on. A `cctxt` of 0 marks a client that the peer no longer knows, and
 * no answer is sent for it. finish() destroys the representative, so it must not be touched
 * afterwards.
 */
#include <vek/broker/peering/srbnsvrchn.h>
#include <vek/broker/peering/srbnsvrcrep.h>
#include <vek/broker/peering/srbnsvrman.h>
#include <vek/broker/peering/srbnsvrrly.h>
#include <vek/broker/server/links.h>

#include <cstdio>

namespace vek {

namespace {

using enum srbnsvrcrep::State;

srbnsvrcrep* srbnsvrcrep_construct(srbnsvrcrep* self)
{
    self->manager = nullptr;
    self->state = Idle;
    return self;
}

/// Every change of state comes through here, so that the relay need not search for its active clients.
void enter(srbnsvrcrep* self, srbnsvrcrep::State next)
{
    // Only a step into or out of Idle changes the count. Idle to Installing adds 1 - 0 = 1,
    // Installing to Installed adds 1 - 1 = 0, and Installed to Idle adds 0 - 1 = -1.
    if (auto* relay = static_cast<srbnsvrrly*>(srbcrep_getrly(self)))
        relay->active_clients += (next != Idle) - (self->state != Idle);
    self->state = next;
}

void finish(srbnsvrcrep* self)
{
    // Must come first: once the relay is left, enter() could no longer take this client off its
    // count.
    enter(self, Idle);
    srbcrep_leave_relay(self);
    srbnsvrman_crep_uninstall(self->manager, self);
}

void srbnsvrcrep_send_rspSrbCinstall(srbnsvrcrep* self, uint32_t proxy)
{
    if (self->cctxt == 0)
        return;
    std::puts("srbnsvrcrep_send_rspSrbCinstall()");
    srbchn_send(srbcrep_getchn(self), rspSrbCinstall{.chndl = self->cctxt, .cctxt = proxy}, self->trace);
}

void srbnsvrcrep_send_rspSrbCuninstall(srbnsvrcrep* self)
{
    if (self->cctxt == 0)
        return;
    std::puts("srbnsvrcrep_send_rspSrbCuninstall()");
    srbchn_send(srbcrep_getchn(self), rspSrbCuninstall{.chndl = self->cctxt}, self->trace);
}

// The events

int srbnsvrcrep_startup(srbnsvrcrep* self)
{
    srbchn* channel = srbcrep_getchn(self);
    if (srbcrep_getrly(self) || !channel)
        return -1;
    srbsrep* server = srbcnct_getsrep(srbcrep_getcnct(self));
    if (!server)
        return 0;
    if (!is_class(&class_srbnsvrchn, class_of(channel)))
        return -1;

    srbnsvrrly* relay = srbnsvrman_srbrly_acquire(self->manager, channel, server);
    if (!relay)
        return -1;
    if (!srbnsvrrly_isoperational(relay)) {
        srbnsvrman_srbrly_release(self->manager, relay);
        return 0;
    }
    // Linked before enter() is called, which counts the client at the relay that it finds by this
    // link.
    assocN1_link(srbcrep_assocSrbRly(), self, relay);
    if (srbcrep_send_reqSrbCinstall(self) < 0) {
        assocN1_unlink(srbcrep_assocSrbRly(), self);
        return -1;
    }
    enter(self, Installing);
    return 0;
}

void srbnsvrcrep_shutdown(srbnsvrcrep* self)
{
    std::printf("__srbnsvrcrep_shutdown() %d\n", static_cast<int>(self->state));
    if (self->cctxt == 0)
        assocN1_unlink(srbcrep_assocSrbChn(), self);

    const bool server_lives = srbcrep_getsrep(self) != nullptr;
    switch (self->state) {
    case Idle: break;
    case Installing:
    case Uninstalling:
        // The server still owes an answer, and its handler carries on from there. An installation
        // that succeeds for a forgotten client comes back here as Installed.
        if (server_lives)
            return;
        break;
    case Installed:
        if (server_lives && srbcrep_send_reqSrbCuninstall(self) >= 0)
            return enter(self, Uninstalling);
        break;
    }

    if (self->cctxt == 0)
        return finish(self);
    // The peer still knows this client, so it stays, idle. The relay is asked to unregister; when
    // the peer confirms, srbnsvrrly_recv_rspSrbUnregister() clears `cctxt` and calls this function
    // again, which then ends in finish().
    enter(self, Idle);
    if (srbrly* relay = srbcrep_getrly(self))
        ops(relay).shutdown(relay);
}

int srbnsvrcrep_recv_rspSrbCinstall(srbnsvrcrep* self, uint32_t proxy)
{
    if (self->state != Installing)
        return 0;
    if (proxy == 0) {
        srbnsvrcrep_refuse(self);
        return -1;
    }

    srbnsvrcrep_send_rspSrbCinstall(self, self->handle);
    self->proxy = proxy;
    enter(self, Installed);
    // The peer has forgotten the client in the meantime, so the new proxy is removed at once. The
    // state must be Installed by now, as the shutdown sends its request only from there.
    if (self->cctxt == 0)
        srbnsvrcrep_shutdown(self);
    return 0;
}

int srbnsvrcrep_recv_rspSrbCuninstall(srbnsvrcrep* self)
{
    if (self->state == Uninstalling) {
        srbnsvrcrep_send_rspSrbCuninstall(self);
        finish(self);
    }
    return 0;
}

} // namespace

VEK_CLASS(srbnsvrcrep, srbcrep, .construct = adapt<srbnsvrcrep_construct>);
constinit const srbcrep_ops vspec_srbnsvrcrep = extend<srbcrep_ops>(
    objct_table(class_srbnsvrcrep), {.startup = adapt<srbnsvrcrep_startup>,
                                     .shutdown = adapt<srbnsvrcrep_shutdown>,
                                     .recv_rspSrbCinstall = adapt<srbnsvrcrep_recv_rspSrbCinstall>,
                                     .recv_rspSrbCuninstall = adapt<srbnsvrcrep_recv_rspSrbCuninstall>});
VEK_PRODUCT(srbnsvrcrep, nullframe);

void srbnsvrcrep_refuse(srbnsvrcrep* self)
{
    srbnsvrcrep_send_rspSrbCinstall(self, 0);
    finish(self);
}

bool srbnsvrcrep_isactive(const srbnsvrcrep* self)
{
    return self->state != Idle;
}

} // namespace vek
