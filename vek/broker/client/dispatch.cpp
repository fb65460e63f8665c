/*
 * Takes one message from the broker and turns it into calls on local servers, clients and proxies.
 * srbclt_rcv_event pulls the descriptor from the client's port and hands it to Dispatcher, whose
 * overload for that message type does the work. Contexts are named by id and looked up through the
 * find functions, which also check that the context is of the kind the message expects. Calls into
 * servers and proxies can unregister contexts, so handlers that go on afterwards look the ids up
 * again. Names, items and diagnostic records that follow the descriptor are read from the same
 * port.
 */
#include <vek/broker/client/cltproxy.h>
#include <vek/broker/client/dispatch.h>
#include <vek/broker/client/ifacereg.h>
#include <vek/broker/client/srbclt.h>
#include <vek/broker/client/svrproxy.h>
#include <vek/broker/srbmsg.h>
#include <vek/kernel/endian.h>

#include <cstdio>
#include <cstring>

namespace vek {

namespace {

using FromBroker =
    SrbMessages<reqSrbSinstall, reqSrbSuninstall, reqSrbSinit, reqSrbSterm, reqSrbSoperate, reqSrbSwrite,
                reqSrbCinstall, reqSrbCuninstall, reqSrbCwrite, reqSrbConnect, reqSrbDiagResult>;

svrpctxt* find_real_server(Handle id)
{
    svrpctxt* context = svrpctxt_find(id);
    return context && !context->proxy_owned ? context : nullptr;
}

// The cast holds because proxy_owned is tested first; without the test, an application's server
// object would be used as a svrproxy.
svrproxy* find_server_proxy(Handle id)
{
    const svrpctxt* context = svrpctxt_find(id);
    return context && context->proxy_owned ? static_cast<svrproxy*>(svrpctxt_server(context)) : nullptr;
}

cltproxy* find_client_proxy(Handle id)
{
    const cltpctxt* context = cltpctxt_find(id);
    return context && context->proxy_owned ? static_cast<cltproxy*>(cltpctxt_client(context)) : nullptr;
}

// A client in any other state than Requested is treated like one that is gone, so a late
// reqSrbConnect cannot join it.
cltpctxt* find_waiting_client(Handle id)
{
    cltpctxt* context = cltpctxt_find(id);
    return context && context->connection == ConnectionState::Requested ? context : nullptr;
}

/// The message's terminated name, valid until the next. Null if it is unreadable.
const char* read_iface_name(srbclt* self, uint32_t size)
{
    buf* name = &self->iface_name;
    // The size comes from the message, so it is checked against the port before the buffer is
    // resized to it. The search for a zero byte matters because the name goes on to strcmp: "abc"
    // has to arrive with size 4, and with size 3 it is refused.
    if (size == 0 || !serport_holds(&self->port, size, 1) || buf_resize(name, size) < 0 ||
        serport_pull(&self->port, name->data, size) < 0 || !std::memchr(name->data, '\0', size))
        return nullptr;
    return reinterpret_cast<const char*>(name->data);
}

/// The id of the new proxy's context, or 0.
Handle install_server_proxy(srbclt* self, const reqSrbSinstall& request)
{
    const char* name = read_iface_name(self, request.tsize);
    svrproxy* proxy = name ? ifacereg_sproxy_create(name) : nullptr;
    if (!proxy)
        return 0;

    svrproxy_setup(proxy, request.shndl, request.endn);
    // Publishing comes after the setup, so the context already has its remote handle and byte
    // order when it gets an id. If no id is given, the proxy is destroyed and the resulting 0
    // reports the failure.
    const Handle id = svrpctxt_publish(&proxy->context);
    if (!id)
        ifacereg_sproxy_destroy(proxy);
    return id;
}

/// The context of a new proxy that the server has accepted, or null.
cltpctxt* install_client_proxy(const reqSrbCinstall& request)
{
    // The interface name is taken from the server's own port, so the proxy matches the server
    // whatever the message says.
    svrpctxt* server = find_real_server(request.sctxt);
    cltproxy* proxy = server ? ifacereg_cproxy_create(server->port->name) : nullptr;
    if (!proxy)
        return nullptr;

    // The server may unregister while it is being asked.
    cltpctxt* client = ops(proxy).getcctxt(proxy);
    // The order counts: the context is published before the server is asked about it, and the
    // server's id is looked up last, because the pointer may be stale by then. A failure at any of
    // the three steps destroys the proxy.
    if (!cltpctxt_publish(client) || !cltproxy_attachreq(proxy, server) || !svrpctxt_find(request.sctxt)) {
        ifacereg_cproxy_destroy(proxy);
        return nullptr;
    }
    cltproxy_setup(proxy, request.chndl);
    return client;
}

/// One function for each message.
struct Dispatcher {
    srbclt* self;
    // Refers to the local descriptor in srbclt_rcv_event, so a Dispatcher must not outlive that
    // call.
    const srbmsgdscr& message;

    // The reply takes over the request's trace flag, so a traced exchange is traced in both
    // directions.
    void answer(const auto& body) const { srbclt_send(self, srbmsg(body, message.trace)); }

    void operator()(const reqSrbSinstall& request) const
    {
        answer(rspSrbSinstall{.shndl = request.shndl, .sctxt = install_server_proxy(self, request)});
    }

    void operator()(const reqSrbSuninstall& request) const
    {
        // The reply is sent even if the proxy is already gone, and echoes shndl.
        if (svrproxy* proxy = find_server_proxy(request.sctxt))
            ifacereg_sproxy_destroy(proxy);
        answer(rspSrbSuninstall{.shndl = request.shndl});
    }

    void operator()(const reqSrbSinit& request) const
    {
        // The pointer is not kept across proxy_init; the count below is raised on the result of a
        // second lookup.
        if (svrpctxt* server = find_real_server(request.sctxt))
            ops(server->port).proxy_init(server->port, server, request.shndl_l, request.shndl_n);
        if (svrpctxt* server = find_real_server(request.sctxt)) // unless one of its getters has unregistered
            ++server->remote_clients;
    }

    void operator()(const reqSrbSterm& request) const
    {
        // The count stops at zero: after one reqSrbSinit, a first reqSrbSterm takes it from 1 to 0
        // and a second leaves it there. Both are answered.
        svrpctxt* server = find_real_server(request.sctxt);
        if (server && server->remote_clients > 0)
            --server->remote_clients;
        answer(rspSrbSterm{.shndl_l = request.shndl_l, .shndl_n = request.shndl_n});
    }

    void operator()(const reqSrbSoperate& request) const
    {
        if (svrproxy* proxy = find_server_proxy(request.sctxt))
            ops(proxy).operate(proxy, request.open, request.openid);
    }

    /// On this last hop `shndl` and `chndl` are the ids of our own contexts; likewise for reqSrbCwrite.
    void operator()(const reqSrbSwrite& request) const
    {
        svrproxy* proxy = find_server_proxy(request.shndl);
        if (!proxy)
            return;
        // A chndl of 0 means no particular client, and receive then gets null. Any other id must
        // name a client joined to this very proxy, or the message is dropped.
        cltpctxt* client = cltpctxt_find(request.chndl);
        if (request.chndl != 0 && (!client || client->server != &proxy->context))
            return;
        // A code 2 written by a peer of the other byte order reads as 0x0200, or 512, until its
        // bytes are swapped.
        const bool foreign = proxy->peer_endian != self->endian;
        ops(proxy).receive(proxy, client, foreign ? endian_conv16(request.mcode) : request.mcode);
    }

    void operator()(const reqSrbCinstall& request) const
    {
        cltpctxt* client = install_client_proxy(request);
        if (!client) {
            answer(rspSrbCinstall{.chndl = request.chndl, .cctxt = 0});
            return;
        }
        // The flag is set before the answer and the connection, so what follows on this client is
        // traced like the request. The request itself is traced here because srbclt_rcv_event
        // leaves it out.
        client->trace = message.trace != 0;
        srbmsg_trace(&message, srbclt_module);

        // The answer goes first, so that the remote client is connected before the server can write to it.
        answer(rspSrbCinstall{.chndl = request.chndl, .cctxt = client->id});
        cltpctxt_connect(client, svrpctxt_find(request.sctxt));
    }

    void operator()(const reqSrbCuninstall& request) const
    {
        if (cltproxy* proxy = find_client_proxy(request.cctxt))
            ifacereg_cproxy_destroy(proxy);
        answer(rspSrbCuninstall{.chndl = request.chndl});
    }

    void operator()(const reqSrbCwrite& request) const
    {
        if (cltproxy* proxy = find_client_proxy(request.chndl))
            ops(proxy).receive(proxy, request.mcode, request.openid);
    }

    void operator()(const reqSrbConnect& request) const
    {
        // The server may be a real one or a proxy here, unlike in reqSrbCinstall, where a proxy is
        // refused.
        cltpctxt* client = find_waiting_client(request.cctxt);
        svrpctxt* server = svrpctxt_find(request.sctxt);
        if (!client || !server)
            return;

        // Joined to a server of another interface, the client would read its state and events as its own.
        if (std::strcmp(client->port->name, server->port->name) != 0) {
            std::printf("srbclt_rcv_event(): '%s' client refused by '%s' server\n", client->port->name,
                        server->port->name);
            refuse(client);
            return;
        }
        // attachreq can remove either side, so both ids are checked again before the pointers are
        // used, even for a refusal.
        const bool accepted = server->port->attachreq(svrpctxt_server(server), server->port, client);
        if (!find_waiting_client(request.cctxt) || !svrpctxt_find(request.sctxt))
            return; // one of them has left while the server was being asked
        if (accepted)
            cltpctxt_connect(client, server);
        else
            refuse(client);
    }

    void refuse(cltpctxt* client) const
    {
        // The detach request reads the client's id and trace flag, so it is sent before the
        // connection attempt is aborted.
        srbclt_send_reqSrbDetach(self, client->handle, client);
        cltpctxt_conabrt(client);
    }

    void operator()(const reqSrbDiagResult&) const
    {
        // The records stay in the client while the callback runs, which is when
        // srbclt_read_SrbDiagResult can copy them. They are cleared afterwards, unless the
        // callback has destructed the client and the records with it.
        self->diag_result = static_cast<int16_t>(mrcrd_pull(&self->diag_records, &self->port));
        cbrec_call(self->diag_callback);
        if (self->linked) // the callback may have stopped the kernel
            mrcrd_clear(&self->diag_records);
    }
};

} // namespace

void srbclt_rcv_event(srbclt* self)
{
    srbmsgdscr message{};
    if (srbmsg_pull(&message, &self->port) < 0 || !FromBroker::accepts(message.code))
        return;
    if (message.code != reqSrbCinstall::code) // shown only once the server has accepted
        srbmsg_trace(&message, srbclt_module);
    FromBroker::dispatch(&message, Dispatcher{self, message});
}

} // namespace vek
