/*
 * Delivers a server's event in two steps. iface_cbLocal runs callbacks in this process, and its
 * result 0 tells the caller to go on with one of the remote functions. Those either run the
 * callbacks of proxies or send one message through g_srbclt.
 */
#include <vek/interfaces/relay.h>

namespace vek {

int iface_cbLocal(const svrp* port, void* server, cltpctxt* client, CallbackSlot callback)
{
    svrpctxt* context = svrp_context(port, server);
    if (!context->open)
        return 1;
    if (!client) {
        svrpctxt_cblocal_multi(context, callback);
        // With two local clients and one remote, both callbacks have run and the result is 0;
        // without the remote one it is 1.
        return context->remote_clients == 0;
    }
    // A proxy's callback is left to the remote step, which would otherwise run it twice.
    if (client->proxy_owned)
        return 0;
    cltpctxt_callb(client, callback);
    return 1;
}

void iface_cbRemoteData(const svrp* port, void* server, cltpctxt* client, CallbackSlot callback)
{
    if (client)
        cltpctxt_callb(client, callback);
    else
        svrpctxt_cbremote_multi(svrp_context(port, server), callback);
}

void iface_cbRemoteVoid(const svrp* port, void* server, cltpctxt* client, uint16_t mcode)
{
    srbclt_send_reqSrbSwrite(&g_srbclt, svrp_context(port, server), client, mcode, nullptr, 0);
}

#define VEK_RELAY(Name, T)                                                                                   \
    void iface_cbRemote##Name(const svrp* port, void* server, cltpctxt* client, uint16_t mcode,              \
                              GetterOp<Stored<T>> getter)                                                    \
    {                                                                                                        \
        iface_cbRemote<T>(port, server, client, mcode, getter);                                              \
    }
VEK_RELAYED_TYPES(VEK_RELAY)

} // namespace vek
