/*
 * Holds a process's connection to its broker and builds the messages that go out over it. Incoming
 * messages reach srbclt_rcv_event through the channel's callback; outgoing ones pass through
 * transmit, which refuses them while `linked` is false. Requests with a fixed reply go through
 * ask, and messages with values through send_data, which assembles them on the `outgoing` stack.
 * The port serves both directions, pushing onto that stack and pulling from the channel. Stack,
 * port and name buffers are shared by all calls, so one message must be finished before the next
 * is built.
 */
#include <vek/broker/client/cltp.h>
#include <vek/broker/client/dispatch.h>
#include <vek/broker/client/srbclt.h>
#include <vek/broker/client/svrp.h>
#include <vek/broker/srbmsg.h>
#include <vek/kernel/platform.h>

#include <cstdio>

namespace vek {

namespace {

/// Enough for all but the rarest message, for which the stack grows.
constexpr uint32_t initial_segments = 32768;

// Data is only stacked here; nothing leaves until send_data transmits the whole message.
int __srbserport_push(srbserport* self, const bufseg* segments, uint32_t count)
{
    return netstck_push(&self->owner->outgoing, segments, count);
}

int __srbserport_pull(srbserport* self, const bufseg* segments, uint32_t count)
{
    return msgclt_readv(&self->owner->channel, segments, count);
}

uint32_t __srbserport_remaining(const srbserport* self)
{
    return msgclt_remaining(&self->owner->channel);
}

constexpr serport_ops srbserport_slots{
    .push = adapt<__srbserport_push>,
    .pull = adapt<__srbserport_pull>,
    .remaining = adapt<__srbserport_remaining>,
};

// Stands in while no callback is attached, so the dispatcher can call diag_callback without a null
// check.
void srbclt_cbDiagResult() {}

/// For a step of the construction: false after a message if it has failed.
bool succeeded(int status, const char* step)
{
    if (status < 0)
        std::printf("srbclt_construct(): error in %s()\n", step);
    return status >= 0;
}

// A prefix "desk" is stored as "desk/", ready to be put before a name; an empty one gets no slash.
bool set_prefix(srbclt* self, const char* prefix)
{
    return succeeded(str_assign(&self->prefix, prefix), "str_assign") &&
           (str_empty(&self->prefix) || succeeded(str_ccat(&self->prefix, "/"), "str_ccat"));
}

// After a failed open the channel is already terminated, so the caller must release just what it
// set up itself.
bool open_channel(srbclt* self, const char* broker)
{
    if (!succeeded(msgclt_init(&self->channel, self, adapt<srbclt_rcv_event>), "msgclt_init"))
        return false;
    if (msgclt_open(&self->channel, broker) >= 0)
        return true;
    std::printf("srbclt_construct(): cannot open '%s'\n", broker);
    msgclt_term(&self->channel);
    return false;
}

// The length counts the terminator, so "abc" gives 4. The receiver relies on that zero byte.
bufseg terminated(const char* text)
{
    return segment(text, static_cast<uint32_t>(std::strlen(text) + 1));
}

int transmit(srbclt* self, std::span<const bufseg> message, bufseg reply = {})
{
    if (!self->linked)
        return -1;
    // An empty reply segment is passed as a count of 0, meaning that no reply is expected.
    return msgclt_sendv(&self->channel, message.data(), static_cast<uint32_t>(message.size()), &reply,
                        reply.length > 0 ? 1 : 0);
}

/// Sends a request, with its names if it has any, and gives the broker's bare reply. Zeros on failure.
template <class Reply>
Reply ask(srbclt* self, const srbmsgdscr& request, bufseg service = {}, bufseg server = {})
{
    srbmsg_trace(&request, srbclt_module, static_cast<const char*>(service.pointer),
                 static_cast<const char*>(server.pointer));
    // Names that are not given go as empty segments and add no bytes.
    const bufseg message[] = {srbmsg_segment(&request), service, server};
    Reply reply{};
    // A failed exchange gives zeros, so a handle taken from the reply is 0, which callers treat as
    // no handle.
    if (transmit(self, message, segment(&reply, sizeof reply)) < 0)
        return {};

    const srbmsgdscr traced = srbmsg(reply, request.trace);
    srbmsg_trace(&traced, srbclt_module);
    return reply;
}

/// Registers or attaches: both name an interface and a server, and are answered with a handle.
template <class Request, class Reply>
Reply ask_for_handle(srbclt* self, Handle id, const auto* context)
{
    // An id of 0 means that the context could not be published, and the broker would have nothing
    // to refer back to.
    if (!self->linked || !id)
        return {};
    // The server segment points into this shared string, so it must stay unchanged until ask
    // returns. Prefix "desk/" and name "rates" give "desk/rates", sent with length 11.
    str* name = &self->full_name;
    str_clear(name);
    if (str_cat(name, &self->prefix) < 0 || str_cat(name, &context->name) < 0)
        return {};

    const bufseg service = terminated(context->port->name);
    const bufseg server = terminated(str_text(name));
    return ask<Reply>(self, srbmsg(Request{id, service.length, server.length}, context->trace), service,
                      server);
}

/// Sends the items behind a descriptor whose `dsize` is still to be filled in.
int send_data(srbclt* self, auto body, bool trace, const msgitem* items, uint32_t n)
{
    if (!self->linked)
        return -1;

    // Clears the stack on every way out, so the remains of a failed message cannot end up in the
    // next one.
    const ScopeExit empty_stack([&] { bstack_clear(&self->outgoing); });
    // What is pushed last is sent first, so the items go on backwards: of three, 2, 1, 0 and then
    // the descriptor, which makes the wire order descriptor, 0, 1, 2. With n at 0 the loop does
    // not run.
    for (uint32_t i = n; i-- > 0;)
        if (items[i].push(items[i].value, &self->port) < 0)
            return -1;

    // Taken before the descriptor is pushed, so it counts the bytes of the items alone.
    body.dsize = self->outgoing.total;
    const srbmsgdscr descriptor = srbmsg(body, trace);
    const bufseg head = srbmsg_segment(&descriptor);
    if (netstck_push(&self->outgoing, &head, 1) < 0)
        return -1;
    srbmsg_trace(&descriptor, srbclt_module);
    return transmit(self, bstack_segments(&self->outgoing));
}

} // namespace

VEK_CLASS(srbserport, serport);
constinit const serport_ops vspec_srbserport = extend(optable{&class_srbserport}, srbserport_slots);

VEK_CLASS(srbclt, objct, .construct = adapt<srbclt_construct>, .destruct = adapt<srbclt_destruct>);
constinit const objct_ops vspec_srbclt = objct_table(class_srbclt);

srbclt g_srbclt;

int srbserport_init(srbserport* self, srbclt* owner)
{
    // Set first because the port's operations reach the stack and the channel through the owner.
    self->owner = owner;
    return construct(&class_srbserport, self, nullptr) ? 0 : -1;
}

void srbserport_term(srbserport* self)
{
    destruct(self);
}

srbclt* srbclt_construct(srbclt* self, const SrbcltConfig* config)
{
    // Stays false until the last step, so nothing can be sent from a half-built client.
    self->linked = false;
    str_init(&self->prefix);
    if (!succeeded(netstck_init(&self->outgoing, initial_segments), "netstck_init"))
        return nullptr;
    if (!set_prefix(self, config->prefix) || !open_channel(self, config->broker)) {
        netstck_term(&self->outgoing);
        str_term(&self->prefix);
        return nullptr;
    }

    srbserport_init(&self->port, self);
    str_init(&self->full_name);
    buf_init(&self->iface_name);
    self->endian = platform_getendian();
    self->diag_result = 0;
    mrcrd_init(&self->diag_records, &rcrddscr_null);
    self->diag_default = {self, adapt<srbclt_cbDiagResult>};
    self->diag_callback = &self->diag_default;
    self->linked = true;
    return self;
}

void srbclt_destruct(srbclt* self)
{
    // Cleared first, so that sending is refused from here on and a diagnostic handler still
    // running leaves the records alone. The members then go in the reverse order of their
    // construction.
    self->linked = false;
    mrcrd_term(&self->diag_records);
    buf_term(&self->iface_name);
    str_term(&self->full_name);
    srbserport_term(&self->port);
    msgclt_term(&self->channel);
    netstck_term(&self->outgoing);
    str_term(&self->prefix);
}

// Publishing gives the context the id that the request carries. The result is the broker's handle,
// or 0 on failure.
uint32_t srbclt_send_reqSrbRegister(srbclt* self, svrpctxt* server)
{
    return ask_for_handle<reqSrbRegister, rspSrbRegister>(self, svrpctxt_publish(server), server).shndl;
}

uint32_t srbclt_send_reqSrbAttach(srbclt* self, cltpctxt* client)
{
    return ask_for_handle<reqSrbAttach, rspSrbAttach>(self, cltpctxt_publish(client), client).chndl;
}

void srbclt_send_reqSrbUnregister(srbclt* self, uint32_t shndl, svrpctxt* server)
{
    // A reply is asked for although nothing in it is used, and a failure is not reported.
    ask<rspSrbUnregister>(self, srbmsg(reqSrbUnregister{.shndl = shndl, .sctxt = server->id}, server->trace));
}

void srbclt_send_reqSrbDetach(srbclt* self, uint32_t chndl, cltpctxt* client)
{
    ask<rspSrbDetach>(self, srbmsg(reqSrbDetach{.chndl = chndl, .cctxt = client->id}, client->trace));
}

int srbclt_send_reqSrbSwrite(srbclt* self, svrpctxt* server, cltpctxt* client, uint16_t mcode,
                             const msgitem* items, uint32_t n)
{
    if (client && !client->handle)
        return -1; // its message must not go to everybody
    // The receiver takes a chndl of 0 as no particular client. Without a client the trace flag
    // comes from the server.
    const reqSrbSwrite body{.shndl = server->handle, .chndl = client ? client->handle : 0, .mcode = mcode};
    return send_data(self, body, client ? client->trace : server->trace, items, n);
}

int srbclt_send_reqSrbCwrite(srbclt* self, svrpctxt* server, cltpctxt* client, uint16_t mcode,
                             const msgitem* items, uint32_t n)
{
    const reqSrbCwrite body{
        .shndl = server->handle, .chndl = client->handle, .mcode = mcode, .openid = server->openid};
    return send_data(self, body, client->trace, items, n);
}

int srbclt_send_rspSrbSinit(srbclt* self, svrpctxt* server, uint32_t shndl_l, uint32_t shndl_n, int16_t ret,
                            const msgitem* items, uint32_t n)
{
    const rspSrbSinit body{
        .shndl_l = shndl_l, .shndl_n = shndl_n, .ret = ret, .open = server->open, .openid = server->openid};
    const int status = send_data(self, body, server->trace, items, n);
    // If the state cannot be sent, a reply without items goes out instead, with ret -1 and open
    // false, so that the request is still answered. The caller gets the first status and so learns
    // of the failure even if this reply gets through.
    if (status < 0) {
        const rspSrbSinit stateless{
            .shndl_l = shndl_l, .shndl_n = shndl_n, .ret = -1, .open = false, .openid = server->openid};
        srbclt_send(self, srbmsg(stateless, server->trace));
    }
    return status;
}

int srbclt_send(srbclt* self, const srbmsgdscr& message)
{
    srbmsg_trace(&message, srbclt_module);
    const bufseg descriptor[] = {srbmsg_segment(&message)};
    return transmit(self, descriptor);
}

// Items are read in the order they were sent. The first failure ends the loop: earlier values have
// been overwritten by then, later ones are untouched.
int srbclt_readsd(srbclt* self, const msgitem* items, uint32_t n)
{
    int status = 0;
    for (uint32_t i = 0; i < n && status >= 0; ++i)
        status = items[i].pull(items[i].value, &self->port);
    return status;
}

int16_t srbclt_send_reqSrbDiagConnection(srbclt* self, const str* name)
{
    const bufseg text = terminated(str_text(name));
    const srbmsgdscr request = srbmsg(reqSrbDiagConnection{.namelen = text.length});
    const bufseg message[] = {srbmsg_segment(&request), text};
    int16_t reply = 0;
    // The reply is a bare 16-bit number without a descriptor; -1 also stands for a failed
    // transmission.
    return transmit(self, message, segment(&reply, sizeof reply)) < 0 ? int16_t{-1} : reply;
}

int16_t srbclt_read_SrbDiagResult(srbclt* self, mrcrd* records)
{
    if (!self->linked)
        return -1;
    // With a result other than 0 the caller's records are left as they are. The call belongs
    // inside the callback: afterwards the records are cleared while the result remains.
    if (self->diag_result == 0)
        mrcrd_copy(records, &self->diag_records);
    return self->diag_result;
}

int srbclt_cbDiagResult_attach(srbclt* self, const cbrec* callback)
{
    // There is room for one callback. Attaching the same one again succeeds, while another gets -1
    // until the first is detached. The pointer is kept, so the record must stay in place until
    // then.
    if (self->diag_callback == &self->diag_default)
        self->diag_callback = callback;
    return self->diag_callback == callback ? 0 : -1;
}

void srbclt_cbDiagResult_detach(srbclt* self)
{
    self->diag_callback = &self->diag_default;
}

} // namespace vek
