#include <vek/broker/server/srblocchn.h>
#include <vek/broker/server/srbloccrep.h>
#include <vek/broker/server/srblocrly.h>
#include <vek/broker/server/srbsvr.h>

#include <algorithm>

namespace vek {

namespace {

constexpr char module[] = "srblocchn";

/// The process waits for a reply that tells it something.
using Requests =
    SrbMessages<reqSrbRegister, reqSrbUnregister, reqSrbAttach, reqSrbDetach, reqSrbDiagConnection>;

/// These get the empty reply.
using Notices = SrbMessages<reqSrbSwrite, reqSrbCwrite, rspSrbSinstall, rspSrbSuninstall, rspSrbSinit,
                            rspSrbSterm, rspSrbCinstall, rspSrbCuninstall>;

bool accepted(uint16_t code)
{
    return Requests::accepts(code) || Notices::accepts(code);
}

void trace_received(const srblocchn* self)
{
    const strpair& name = self->svrspec;
    srbmsg_trace(&self->received.dscr, module, str_text(&name.first), str_text(&name.second));
}

template <class Body>
void reply(srblocchn* self, const Body& body)
{
    const srbmsgdscr traced = srbmsg(body, self->received.dscr.trace);
    srbmsg_trace(&traced, module);
    ipcrcv_resp(&self->transport->connection, &body, sizeof body);
}

void serve(srblocchn* self, const reqSrbRegister& request)
{
    const bool named = srbchn_svrspec_receive(self);
    trace_received(self);
    srbsrep* server = named ? srbchn_srep_install(self, request.sctxt) : nullptr;
    reply(self, rspSrbRegister{.sctxt = request.sctxt, .shndl = server ? server->handle : 0});
    if (server)
        srbsrep_alive(server, &self->svrspec);
}

void serve(srblocchn* self, const reqSrbUnregister& request)
{
    trace_received(self);
    reply(self, rspSrbUnregister{.sctxt = request.sctxt});
    if (srbsrep* server = srbchn_own_server(self, request.shndl))
        srbchn_srep_uninstall(self, server);
}

void serve(srblocchn* self, const reqSrbAttach& request)
{
    const bool named = srbchn_svrspec_receive(self);
    trace_received(self);
    srbloccrep* client =
        named && request.cctxt ? srblocman_crep_install(self->manager, self, &self->svrspec) : nullptr;
    reply(self, rspSrbAttach{.cctxt = request.cctxt, .chndl = client ? client->handle : 0});
    if (client) {
        client->cctxt = request.cctxt;
        client->trace = self->received.dscr.trace;
        ops(client).startup(client, &self->svrspec);
    }
}

void serve(srblocchn* self, const reqSrbDetach& request)
{
    trace_received(self);
    reply(self, rspSrbDetach{.cctxt = request.cctxt});
    if (srbcrep* client = srbchn_own_client(self, request.chndl)) {
        client->cctxt = 0;
        ops(client).shutdown(client);
    }
}

void serve(srblocchn* self, const reqSrbDiagConnection&)
{
    Str name;
    Owned<srbmsgcont> result;
    srbmsgdata* data = self->received.data;
    const bool sent = srbchn_name_obtain(&name, data->bytes(), data->bytes() + data->size) &&
                      srbsvr_query_connections(srbchn_getsvr(self), &name, &result) >= 0 &&
                      srbchn_msg_send(self, &result) >= 0;
    const int16_t status = sent ? 0 : -1;
    ipcrcv_resp(&self->transport->connection, &status, sizeof status);
}

void take(srblocchn* self, const rspSrbSinstall& answer)
{
    if (srbrly* relay = srbchn_own_client_relay(self, answer.shndl))
        srblocrly_recv_rspSrbSinstall(static_cast<srblocrly*>(relay), answer.sctxt);
}

void take(srblocchn* self, const rspSrbSuninstall& answer)
{
    if (srbrly* relay = srbchn_own_client_relay(self, answer.shndl))
        srblocrly_recv_rspSrbSuninstall(static_cast<srblocrly*>(relay));
}

void take(srblocchn* self, const auto& notice)
{
    srbchn_recv(self, notice);
}

/// False for a code that no process may send.
bool read_descriptor(ipcrcv* connection, srbmsgdscr* descriptor)
{
    return ipcrcv_read(connection, descriptor, sizeof(srbmsghead)) >= 0 && accepted(descriptor->code) &&
           ipcrcv_read(connection, descriptor->body, srbmsg_size(descriptor->code) - sizeof(srbmsghead)) >= 0;
}

/// False, with the message left without data, when that cannot be held. The transport then drops it.
bool read_data(ipcrcv* connection, srbmsgcont* message)
{
    const uint64_t size = srbmsg_datasize(&message->dscr);
    if (size == 0)
        return true;
    if (size != ipcrcv_remaining(connection))
        return false;

    static_assert(sizeof(srbmsgdata) == ipcrcv_headroom);
    if (void* block = ipcrcv_take_data(connection)) {
        srbmsgcont_dadopt(message, block, size);
        return true;
    }
    return srbmsgcont_dresize(message, size) >= 0 &&
           ipcrcv_read(connection, message->data->bytes(), size) >= 0;
}

/// With this the transport collects a whole message before it calls srblocchn_cbRecv().
MessageExtent srblocchn_cbMeasure(srblocchn*, std::span<const uint8_t> arrived)
{
    srbmsgdscr descriptor{};
    std::copy_n(arrived.data(), std::min(arrived.size(), sizeof descriptor),
                reinterpret_cast<uint8_t*>(&descriptor));
    if (arrived.size() < sizeof(srbmsghead) || !accepted(descriptor.code))
        return {.head = sizeof(srbmsghead)};
    return {.head = srbmsg_size(descriptor.code), .data = srbmsg_datasize(&descriptor)};
}

void srblocchn_cbRecv(srblocchn* self)
{
    ipcrcv* connection = &self->transport->connection;
    srbmsgcont* message = &self->received;
    const ScopeExit done([&] { srbmsgcont_clear(message); });
    if (!read_descriptor(connection, &message->dscr)) {
        ipcrcv_refuse(connection);
        return;
    }

    const bool complete = read_data(connection, message);
    if (Requests::dispatch(&message->dscr, [&](const auto& request) { serve(self, request); }))
        return;
    trace_received(self);
    if (complete)
        Notices::dispatch(&message->dscr, [&](const auto& notice) { take(self, notice); });
    ipcrcv_resp(connection, nullptr, 0);
}

void srblocchn_cbWrite(srblocchn* self)
{
    srbchn_written(self);
}

constexpr msgchn_owner_ops transport_callbacks{.cbRecv = adapt<srblocchn_cbRecv>,
                                               .cbWrite = adapt<srblocchn_cbWrite>,
                                               .cbMeasure = adapt<srblocchn_cbMeasure>};

srblocchn* srblocchn_construct(srblocchn* self)
{
    self->owner = {.table = &transport_callbacks, .context = self};
    self->transport = nullptr;
    self->manager = nullptr;
    return self;
}

bool srblocchn_islocal()
{
    return true;
}

srbman* srblocchn_getroot(const srblocchn* self)
{
    return self->manager;
}

int srblocchn_transmit(srblocchn* self, const srbmsgcont* message)
{
    const auto segments = srbmsgcont_segments(message);
    srbmsgcont_trace(message);
    return msgchn_writev(self->transport, segments.data(), segments.size());
}

} // namespace

VEK_CLASS(srblocchn, srbchn, .construct = adapt<srblocchn_construct>);
constinit const srbchn_ops vspec_srblocchn =
    extend<srbchn_ops>(objct_table(class_srblocchn, __objct_oninit, adapt<__srbchn_onterm>),
                       {.islocal = adapt<srblocchn_islocal>,
                        .getroot = adapt<srblocchn_getroot>,
                        .transmit = adapt<srblocchn_transmit>});
VEK_PRODUCT(srblocchn, nullframe);

int srblocchn_msgchn_link(srblocchn* self, msgchn* transport)
{
    if (transport->owner || self->transport)
        return -1;
    transport->owner = &self->owner;
    self->transport = transport;
    self->ready = true;
    return 0;
}

void srblocchn_msgchn_unlink(srblocchn* self)
{
    if (self->transport)
        self->transport->owner = nullptr;
    self->transport = nullptr;
    self->ready = false;
}

} // namespace vek
