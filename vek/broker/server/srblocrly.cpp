/*
 * Brings a server proxy up in the clients' process and takes it down again, one request at a time.
 * Install, operate and uninstall go to the client channel, init and terminate to the server, and
 * the answers trigger the next step. Whether clients are left is asked again on the way up and at
 * the very end, so the direction can change. start_over_or_go and srblocrly_shutdown may destroy
 * the relay, and so may the steps that lead to them; callers must not touch it afterwards.
 */
#include <vek/broker/server/links.h>
#include <vek/broker/server/srbloccrep.h>
#include <vek/broker/server/srblocman.h>
#include <vek/broker/server/srblocrly.h>
#include <vek/kernel/platform.h>

namespace vek {

namespace {

using enum srblocrly::State;

srblocrly* srblocrly_construct(srblocrly* self)
{
    self->manager = nullptr;
    self->state = Idle;
    return self;
}

// The steps. One whose request cannot be sent goes on as if it had been answered.

int install_proxy(srblocrly* self, const str* service)
{
    // Needs a server, whose trace the request carries. The size is one more than the name's
    // length: 5 characters give a tsize of 6, and the buffer is made just as large.
    const reqSrbSinstall request{.shndl = self->handle,
                                 .endn = static_cast<uint8_t>(platform_getendian()),
                                 .tsize = str_length(service) + 1};
    Owned<srbmsgcont> name;
    if (srbmsgcont_dresize(&name, request.tsize) < 0)
        return -1;
    srbchn_name_put(name.data->bytes(), service);
    if (srbchn_send(srbrly_getcchn(self), request, srbrly_getsrep(self)->trace, name.data) < 0)
        return -1;
    self->state = Installing;
    return 0;
}

void start_over_or_go(srblocrly* self)
{
    // Idle comes first, because srblocrly_startup does nothing in any other state. With clients
    // but no server the relay simply stays Idle.
    self->state = Idle;
    self->sctxt = 0;
    if (!srbrly_has_clients(self)) {
        srblocman_srbrly_release(self->manager, self);
    } else if (const srbsrep* server = srbrly_getsrep(self)) {
        Strpair name;
        srbchn_cnct_getsvrspec(srbsrep_getchn(server), srbsrep_getcnct(server), &name);
        srblocrly_startup(self, &name);
    }
}

void uninstall_proxy(srblocrly* self, uint16_t trace)
{
    const reqSrbSuninstall request{.sctxt = self->sctxt, .shndl = self->handle};
    if (srbchn_send(srbrly_getcchn(self), request, trace) < 0)
        start_over_or_go(self);
    else
        self->state = Uninstalling;
}

void uninstall_proxy(srblocrly* self)
{
    const srbsrep* server = srbrly_getsrep(self);
    uninstall_proxy(self, server ? server->trace : 0);
}

// The send also fails when the relay has lost its server, and the proxy is then taken down without
// waiting for an answer.
void terminate_server(srblocrly* self)
{
    if (srbrly_send_reqSrbSterm(self, 0) < 0)
        uninstall_proxy(self);
    else
        self->state = Terminating;
}

// The events

void srblocrly_shutdown(srblocrly* self)
{
    if (srbrly_has_clients(self))
        return;
    switch (self->state) {
    case Idle: srblocman_srbrly_release(self->manager, self); break;
    case Installing:
    case Uninstalling:
        // The answer due here comes from the clients' process, so the relay waits as long as that
        // channel exists. While Initialising it comes from the server, so there the server
        // decides.
        if (!srbrly_getcchn(self))
            srblocman_srbrly_release(self->manager, self);
        break;
    case Initialising:
        if (!srbrly_getsrep(self))
            uninstall_proxy(self);
        break;
    case Operational:
        // Nothing was installed for a relay within one process, so there is nothing to take down.
        if (self->same_process)
            srblocman_srbrly_release(self->manager, self);
        else
            terminate_server(self);
        break;
    case Terminating: uninstall_proxy(self); break;
    }
}

int srblocrly_recv_rspSrbSinit(srblocrly* self, const srbmsgcont* message)
{
    if (self->state != Initialising)
        return 0;
    // The last client left while the server was being told of the proxy, so the server must now be
    // told of its end.
    if (!srbrly_has_clients(self)) {
        terminate_server(self);
        return 0;
    }

    const auto answer = srbmsg_body<rspSrbSinit>(&message->dscr);
    const reqSrbSoperate request{.sctxt = self->sctxt,
                                 .shndl = self->handle,
                                 .open = answer.open,
                                 .openid = answer.openid,
                                 .dsize = message->data->size};
    // No answer follows this request, so the state moves on at once. It goes out before the
    // clients are told, and so precedes the reqSrbConnect that each sends later on this channel
    // with the same sctxt.
    srbchn_forward(srbrly_getcchn(self), request, message);
    self->state = Operational;
    for (srbcrep* client : srbrly_assocSrbCrep()->partners(self))
        srbloccrep_locrly_cbOperational(static_cast<srbloccrep*>(client));
    return 0;
}

int srblocrly_recv_rspSrbSterm(srblocrly* self, const srbmsgcont* message)
{
    if (self->state == Terminating)
        uninstall_proxy(self, message->dscr.trace);
    return 0;
}

bool srblocrly_isoperational(const srblocrly* self)
{
    return self->state == Operational;
}

} // namespace

VEK_CLASS(srblocrly, srbrly, .construct = adapt<srblocrly_construct>);
constinit const srbrly_ops vspec_srblocrly =
    extend<srbrly_ops>(objct_table(class_srblocrly), {.shutdown = adapt<srblocrly_shutdown>,
                                                      .isoperational = adapt<srblocrly_isoperational>,
                                                      .recv_rspSrbSinit = adapt<srblocrly_recv_rspSrbSinit>,
                                                      .recv_rspSrbSterm = adapt<srblocrly_recv_rspSrbSterm>});
VEK_PRODUCT(srblocrly, nullframe);

// Gives 0 as well when the relay is already on its way; the client that asked then waits for
// srbloccrep_locrly_cbOperational.
int srblocrly_startup(srblocrly* self, const strpair* name)
{
    if (!srblocrly_isdown(self))
        return 0;
    // The same channel at both ends means that clients and server share a process. The server's
    // own sctxt then serves in place of a proxy's, and no message is sent.
    if (srbrly_getcchn(self) != srbrly_getschn(self))
        return install_proxy(self, &name->first);

    self->sctxt = srbrly_getsrep(self)->sctxt;
    self->same_process = true;
    self->state = Operational;
    return 0;
}

int srblocrly_recv_rspSrbSinstall(srblocrly* self, uint32_t sctxt)
{
    if (self->state != Installing)
        return 0;
    // 0 is a refusal. The relay stays Idle if it has clients, and is released if it has none.
    if (sctxt == 0) {
        self->state = Idle;
        srblocrly_shutdown(self);
        return -1;
    }

    // Stored before the choice, since the way down needs it too: if the last client left before
    // the answer 40 came, reqSrbSuninstall must name 40.
    self->sctxt = sctxt;
    if (srbrly_has_clients(self) && srbrly_send_reqSrbSinit(self, 0) >= 0)
        self->state = Initialising;
    else
        uninstall_proxy(self);
    return 0;
}

void srblocrly_recv_rspSrbSuninstall(srblocrly* self)
{
    if (self->state == Uninstalling)
        start_over_or_go(self);
}

bool srblocrly_isdown(const srblocrly* self)
{
    return self->state == Idle;
}

} // namespace vek
