#include <vek/broker/peering/srbncltchn.h>
#include <vek/broker/server/srbcnct.h>
#include <vek/broker/server/srbsvr.h>

namespace vek {

namespace {

srbservc* srbservc_construct(srbservc* self)
{
    objctreg_init(&self->points, nullptr);
    return self;
}

void srbservc_destruct(srbservc* self)
{
    objctreg_term(&self->points);
}

srbcnct* srbcnct_construct(srbcnct* self)
{
    assctxt1N_init(&self->clients);
    assctxt11_init(&self->server);
    assctxt1N_init(&self->marks);
    assctxtN1_init(&self->searched);
    self->service = nullptr;
    return self;
}

void srbcnct_destruct(srbcnct* self)
{
    assoc1N_ctxt_term(srbcnct_assocSrbCrep(), self);
    assoc11_ctxt_term(srbcnct_assocSrbSrep(), self);
    assoc1N_ctxt_term(srbcnct_assocSrbNclt(), self);
    assocN1_ctxt_term(srbcnct_assocSrbSvr(), self);
}

} // namespace

VEK_CLASS(srbservc, objct, .construct = adapt<srbservc_construct>, .destruct = adapt<srbservc_destruct>);
constinit const objct_ops vspec_srbservc = objct_table(class_srbservc);
VEK_PRODUCT(srbservc, strframe);

VEK_CLASS(srbcnct, objct, .construct = adapt<srbcnct_construct>, .destruct = adapt<srbcnct_destruct>);
constinit const objct_ops vspec_srbcnct = objct_table(class_srbcnct);
VEK_PRODUCT(srbcnct, strframe);

srbcnct* srbservc_cnct_acquire(srbservc* self, const objctman* maker, const str* server_name)
{
    self->points.handler = maker->handler;
    auto* point = static_cast<srbcnct*>(objctreg_create_objct(&self->points, server_name));
    if (point)
        point->service = self;
    return point;
}

void srbservc_cnct_release(srbservc* self, srbcnct* point)
{
    if (!srbcnct_islocked(point))
        objctreg_destroy_objct(&self->points, point);
}

bool srbcnct_islocked(const srbcnct* self)
{
    return self->clients.count > 0 || self->server.partner;
}

} // namespace vek
