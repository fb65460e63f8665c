#include <vek/broker/server/links.h>
#include <vek/broker/server/srbcrep.h>
#include <vek/objects/number.h>

#include <cstdio>

namespace vek {

constinit const HandleKind<srbcrep> srbcrep_handle{"srbcrep"};

namespace {

srbcrep* srbcrep_construct(srbcrep* self)
{
    assctxtN1_init(&self->point);
    assctxtN1_init(&self->channel);
    assctxtN1_init(&self->relay);
    self->cctxt = 0;
    self->proxy = 0;
    self->trace = 0;
    self->handle = handle_issue(srbcrep_handle, self);
    return self->handle ? self : nullptr;
}

void srbcrep_destruct(srbcrep* self)
{
    handle_revoke(&self->handle);
    assocN1_ctxt_term(srbcrep_assocSrbCnct(), self);
    assocN1_ctxt_term(srbcrep_assocSrbChn(), self);
    assocN1_ctxt_term(srbcrep_assocSrbRly(), self);
}

} // namespace

VEK_ABSTRACT_CLASS(srbcrep, objct, .construct = adapt<srbcrep_construct>,
                   .destruct = adapt<srbcrep_destruct>);

int srbcrep_send_reqSrbCinstall(srbcrep* self)
{
    const srbsrep* server = srbcrep_getsrep(self);
    if (!server)
        return 0;
    const reqSrbCinstall request{.chndl = self->handle, .sctxt = server->sctxt};
    return srbchn_send(srbsrep_getchn(server), request, self->trace);
}

int srbcrep_send_reqSrbCuninstall(srbcrep* self)
{
    std::printf("srbcrep_send_reqSrbCuninstall(): cctxt %s, chndl %s\n", format_handle(self->proxy).c_str(),
                format_handle(self->handle).c_str());
    const srbsrep* server = srbcrep_getsrep(self);
    if (!server)
        return 0;
    const reqSrbCuninstall request{.cctxt = self->proxy, .chndl = self->handle};
    return srbchn_send(srbsrep_getchn(server), request, self->trace);
}

void srbcrep_leave_relay(srbcrep* self)
{
    if (srbrly* relay = srbcrep_getrly(self)) {
        assocN1_unlink(srbcrep_assocSrbRly(), self);
        ops(relay).shutdown(relay);
    }
}

} // namespace vek
