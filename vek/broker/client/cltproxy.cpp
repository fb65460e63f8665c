#include <vek/broker/client/cltproxy.h>
#include <vek/broker/client/srbclt.h>
#include <vek/broker/client/svrp.h>

namespace vek {

namespace {

cltproxy* cltproxy_construct(cltproxy* self)
{
    self->request_code = 0;
    return self;
}

cltpctxt* context_of(cltproxy* self)
{
    return ops(self).getcctxt(self);
}

} // namespace

VEK_ABSTRACT_CLASS(cltproxy, objct, .construct = adapt<cltproxy_construct>);

int cltproxy_attachreq(cltproxy* self, svrpctxt* server)
{
    return server->port->attachreq(svrpctxt_server(server), server->port, context_of(self));
}

void cltproxy_setup(cltproxy* self, uint32_t chndl)
{
    cltpctxt* context = context_of(self);
    context->handle = chndl;
    context->proxy_owned = true;
}

bool cltproxy_is_current(cltproxy* self, uint32_t openid)
{
    const svrpctxt* server = context_of(self)->server;
    return server && server->openid == openid;
}

int cltproxy_send(cltproxy* self, uint16_t mcode, const msgitem* items, uint32_t n)
{
    cltpctxt* context = context_of(self);
    if (!context->server)
        return -1;
    return srbclt_send_reqSrbSwrite(&g_srbclt, context->server, context, mcode, items, n);
}

int cltproxy_send_response(cltproxy* self, const msgitem* items, uint32_t n)
{
    const int status = cltproxy_send(self, mcode_response, items, n);
    if (status < 0) {
        const int16_t failure = -1;
        const msgitem item = item_of(&failure);
        cltproxy_send(self, mcode_response, &item, 1);
    }
    return status;
}

int __cltproxy_receive(cltproxy* self, uint16_t mcode, uint32_t openid)
{
    if (mcode != mcode_abort)
        return -1;
    if (cltproxy_is_current(self, openid)) {
        const cltpctxt* context = context_of(self);
        cltp_abort(context->port, cltpctxt_channel(context));
    }
    return 0;
}

} // namespace vek
