#include <vek/broker/client/cltp.h>
#include <vek/broker/client/srbclt.h>

namespace vek {

namespace {

int __scltpspec_ctxt_init(const cltpspec*, const cltp* port, void* client)
{
    ops(port).chnctxt_init(port, cltp_context(port, client));
    return 0;
}

void __scltpspec_ctxt_term(const cltpspec*, const cltp* port, void* client)
{
    cltp_detach(port, client);
    ops(port).chnctxt_term(port, cltp_context(port, client));
}

int __scltpspec_channel_getkey(const cltpspec*, void*, void*, str* key)
{
    str_clear(key);
    return 0;
}

bool __scltpspec_channel_first(const cltpspec*, void* client, void** channel)
{
    *channel = client;
    return true;
}

bool __scltpspec_channel_next(const cltpspec*, void*, void** channel)
{
    *channel = nullptr;
    return false;
}

constexpr cltpspec_ops single_connection{
    .ctxt_init = __scltpspec_ctxt_init,
    .ctxt_term = __scltpspec_ctxt_term,
    .channel_create = [](const cltpspec*, const cltp*, void*, const str*) -> void* { return nullptr; },
    .channel_destroy = [](const cltpspec*, const cltp*, void*, void*) {},
    .channel_find = [](const cltpspec*, void*, const str*) -> void* { return nullptr; },
    .channel_getkey = __scltpspec_channel_getkey,
    .channel_size = [](const cltpspec*, void*) { return 1U; },
    .channel_first = __scltpspec_channel_first,
    .channel_next = __scltpspec_channel_next,
    .channel_alloc = [](const cltpspec*, void*, uint32_t) { return -1; },
    .channel_free = [](const cltpspec*, void*) {},
    .getclt = [](void* channel) { return channel; },
};

} // namespace

constinit const lightspec class_cltp{"cltp", nullptr, nullptr};
constinit const lightspec class_cltpspec{"cltpspec", nullptr, nullptr};
constinit const lightspec class_scltpspec{"scltpspec", &vspec_scltpspec, &class_cltpspec};
constinit const cltpspec_ops vspec_scltpspec = extend(optable{&class_scltpspec}, single_connection);

void __cltp_chnctxt_init(const cltp* self, cltpctxt* context)
{
    cltpctxt_init(context, self);
}

void __cltp_chnctxt_term(const cltp*, cltpctxt* context)
{
    cltpctxt_term(context);
}

void srbport_cbConnect(void*, const cltp*, void*) {}
void srbport_cbDisconn(void*, const cltp*, void*) {}
void srbport_cbAbort(void*, const cltp*, void*) {}
void srbport_cbOpen(void*, const cltp*, void*) {}
void srbport_cbClose(void*, const cltp*, void*) {}
void srbport_cbRespond(void*, const cltp*, void*) {}

int cltp_spec_init(const cltp* self, void* client)
{
    return ops(self->spec).ctxt_init(self->spec, self, client);
}

void cltp_spec_term(const cltp* self, void* client)
{
    ops(self->spec).ctxt_term(self->spec, self, client);
}

int cltp_attach(const cltp* self, void* channel)
{
    cltpctxt* context = cltp_context(self, channel);
    if (context->connection != ConnectionState::Detached)
        return 0;
    if (str_empty(&context->name))
        return -1;

    const uint32_t handle = srbclt_send_reqSrbAttach(&g_srbclt, context);
    if (!handle) {
        cltpctxt_revoke(context);
        return -1;
    }
    cltpctxt_conreq(context, handle);
    return 0;
}

void cltp_detach(const cltp* self, void* channel)
{
    cltpctxt* context = cltp_context(self, channel);
    if (context->connection == ConnectionState::Detached)
        return;
    if (!context->proxy_owned)
        srbclt_send_reqSrbDetach(&g_srbclt, context->handle, context);
    cltpctxt_detach(context);
}

void cltp_abort(const cltp* self, void* channel)
{
    cltpctxt* context = cltp_context(self, channel);
    if (context->open)
        cltpctxt_abortreq(context);
}

void cltp_trace(const cltp* self, void* channel, int on)
{
    cltp_context(self, channel)->trace = on & 1;
}

} // namespace vek
