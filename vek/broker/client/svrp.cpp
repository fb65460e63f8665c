/*
 * Takes a server port through registration, opening and closing, on a context that lies inside the
 * server object and is found through the spec's offset. The context must be initialised before the
 * other calls and terminated after them. Registration and serving are independent states: a
 * non-zero handle marks the one, `open` the other. Local clients are reached through the svrpctxt
 * functions, remote ones through the broker client or the port's proxy_open, and a client's steps
 * are handed to the server object's own operations.
 */
#include <vek/broker/client/commobjct.h>
#include <vek/broker/client/srbclt.h>
#include <vek/broker/client/svrp.h>

namespace vek {

constinit const lightspec class_svrp{"svrp", nullptr, nullptr};
constinit const lightspec class_svrpspec{"svrpspec", &vspec_svrpspec, nullptr};
constinit const svrpspec_ops vspec_svrpspec{{&class_svrpspec}};

namespace {

/// Brings the remote clients up to date. They count the closes to know the open id, so they must hear of
/// every change in order, also when a local client's callback makes the next before the last was announced.
void announce(svrpctxt* context)
{
    // The state counts as announced even when no remote client is there to hear it, so a later
    // call does not send an old change.
    const bool changed = std::exchange(context->announced_open, context->open) != context->open;
    if (!changed || context->remote_clients == 0)
        return;
    if (context->open)
        ops(context->port).proxy_open(context->port, context);
    else
        srbclt_send_reqSrbSwrite(&g_srbclt, context, nullptr, mcode_close, nullptr, 0);
}

// The cast is unchecked: an object that is no commobjct must not reach svrp_sendreq() or
// svrp_cancelreq().
commobjct* server_object(const svrpctxt* context)
{
    return static_cast<commobjct*>(svrpctxt_server(context));
}

} // namespace

int __svrpspec_ctxt_init(const svrpspec* self, void* server, const svrp* port)
{
    svrpctxt_init(at_offset<svrpctxt>(server, self->offset), port);
    return 0;
}

void __svrpspec_ctxt_term(const svrpspec* self, void* server)
{
    svrpctxt_term(at_offset<svrpctxt>(server, self->offset));
}

void __svrpspec_ctxt_open(const svrpspec*, void*) {}
void __svrpspec_ctxt_close(const svrpspec*, void*) {}
void __svrp_set_cbdata() {}

int srbport_attachreq(void*, const svrp*, cltpctxt*)
{
    return 1;
}

void srbport_attachackn(void*, cltpctxt*) {}
void srbport_detach(void*, cltpctxt*) {}
void srbport_abort(void*, cltpctxt*) {}

int svrp_ctxt_init(const svrp* self, void* server)
{
    return ops(self->spec).ctxt_init(self->spec, server, self);
}

void svrp_ctxt_term(const svrp* self, void* server)
{
    svrp_unregister(self, server);
    svrpctxt_disconnect(svrp_context(self, server)); // clients may have been connected without a broker
    ops(self->spec).ctxt_term(self->spec, server);
}

int svrp_register(const svrp* self, void* server)
{
    svrpctxt* context = svrp_context(self, server);
    if (context->handle)
        return 0;
    if (str_empty(&context->name))
        return -1;

    // Handle 0 means unregistered, so after a failure the next call asks the broker again.
    context->handle = srbclt_send_reqSrbRegister(&g_srbclt, context);
    if (context->handle)
        return 0;
    svrpctxt_revoke(context);
    return -1;
}

void svrp_unregister(const svrp* self, void* server)
{
    svrpctxt* context = svrp_context(self, server);
    if (!context->handle)
        return;
    // A proxy got its handle from svrproxy_setup(), not by registering, so there is no
    // registration of its own to withdraw.
    if (!context->proxy_owned)
        srbclt_send_reqSrbUnregister(&g_srbclt, context->handle, context);
    svrpctxt_revoke(context);
    svrpctxt_disconnect(context);
    context->handle = 0;
}

void svrp_open(const svrp* self, void* server)
{
    svrpctxt* context = svrp_context(self, server);
    if (context->open)
        return;
    // Sends a close that is still pending. Suppose svrp_close() has set `open` to 0 and a local
    // client's callback opens the port again before the close was announced: this call sends the
    // close, the one at the end sends the new state, and the outer svrp_close() then finds nothing
    // changed. Without it, `open` would be back at 1 and remote clients would miss both changes.
    announce(context);
    ops(self->spec).ctxt_open(self->spec, server);
    svrpctxt_open(context);
    announce(context);
}

void svrp_close(const svrp* self, void* server)
{
    svrpctxt* context = svrp_context(self, server);
    if (!context->open)
        return;
    announce(context);
    ops(self->spec).ctxt_close(self->spec, server);
    svrpctxt_close(context);
    announce(context);
}

void svrp_trace(const svrp* self, void* server, int on)
{
    svrp_context(self, server)->trace = on & 1;
}

void svrp_sendreq(const svrp*, svrpctxt* server, cltpctxt* client)
{
    commobjct* owner = server_object(server);
    ops(owner).sendreq(owner, client);
}

void svrp_cancelreq(const svrp*, svrpctxt* server, cltpctxt* client)
{
    commobjct* owner = server_object(server);
    ops(owner).cancelreq(owner, client);
}

} // namespace vek
