#include <vek/broker/client/srbclt.h>
#include <vek/broker/client/svrproxy.h>

namespace vek {

namespace {

svrproxy* svrproxy_construct(svrproxy* self)
{
    self->peer_endian = 0;
    return self;
}

int receive_response(cltpctxt* client)
{
    int16_t result = 0;
    const msgitem item = item_of(&result);
    const int status = srbclt_readsd(&g_srbclt, &item, 1);
    if (client)
        cltpctxt_respond(client, status < 0 ? int16_t{-1} : result);
    return status;
}

/// A proxy that has missed an opening, because the state could not be sent or read, must still count the
/// closing. With an open id that lags behind, every later request would be dropped as stale.
void receive_close(svrproxy* self)
{
    if (self->context.open)
        svrp_close(self->context.port, self);
    else
        ++self->context.openid;
}

} // namespace

VEK_ABSTRACT_CLASS(svrproxy, commobjct, .construct = adapt<svrproxy_construct>);

void svrproxy_setup(svrproxy* self, uint32_t shndl, uint8_t endian)
{
    self->context.handle = shndl;
    self->context.proxy_owned = true;
    self->peer_endian = endian;
}

int svrproxy_send(svrproxy* self, cltpctxt* client, uint16_t mcode, const msgitem* items, uint32_t n)
{
    const int status = srbclt_send_reqSrbCwrite(&g_srbclt, &self->context, client, mcode, items, n);
    if (status < 0)
        cltpctxt_fail(client);
    return status;
}

int svrproxy_send_abort(svrproxy* self, cltpctxt* client)
{
    return srbclt_send_reqSrbCwrite(&g_srbclt, &self->context, client, mcode_abort, nullptr, 0);
}

void __svrproxy_sendreq(commobjct*, cltpctxt* client)
{
    cltpctxt_exec_event(client);
}

int __svrproxy_receive(svrproxy* self, cltpctxt* client, uint16_t mcode)
{
    switch (mcode) {
    case mcode_open: svrp_open(self->context.port, self); return 0;
    case mcode_close: receive_close(self); return 0;
    case mcode_response: return receive_response(client);
    default: return -1;
    }
}

} // namespace vek
