/*
 * Serves one event at a time: msgsvr_msghnd_event() puts the event's socket in `current`, peeks at
 * the request's code and picks the function that serves it. Except for an opening, that function
 * finds the channel by handle and socket together. If part of the request is still to come, it
 * returns without a reply, so that a later event can start over from the code. The end of a
 * connection closes its channel too.
 */
#include <vek/transport/msgreq.h>
#include <vek/transport/msgsvr.h>

#include <cstdio>
#include <cstring>
#include <optional>

namespace vek {

namespace {

/// The start of the current request, left unread. Nothing if it has not arrived yet.
template <class T>
std::optional<T> peek(msgsvr* self)
{
    const auto arrived = ipcrcv_peek(&self->current, sizeof(T));
    if (arrived.empty())
        return std::nullopt;
    T start;
    std::memcpy(&start, arrived.data(), sizeof start);
    return start;
}

/// The same for a request that is no more than that, and is consumed.
template <class T>
std::optional<T> take(msgsvr* self)
{
    const auto request = peek<T>(self);
    return request && ipcrcv_collect(&self->current, sizeof(T), 0) ? request : std::nullopt;
}

// Does nothing for a socket without a channel, so callers need not check. The owner hears of the
// closing while the channel still exists.
void close_channel(msgsvr* self, Socket socket)
{
    if (auto* channel = static_cast<msgchn*>(objctreg_find_objct(&self->channels, &socket)))
        self->owner->table->cbClose(self->owner->context, self, channel);

    // Looked up anew, since the owner may have stopped the server.
    if (void* channel = objctreg_find_objct(&self->channels, &socket))
        objctreg_destroy_objct(&self->channels, channel);
}

/// The handle of a new channel on the current connection, or 0.
Handle open_channel(msgsvr* self, const sigpulse& pulse, std::string_view client)
{
    const Socket socket = self->current.socket;
    Str name;
    // Done before the old channel is closed, so that a failed copy leaves that one open.
    if (str_assign_view(&name, client) < 0)
        return 0;

    close_channel(self, socket); // a connection has one channel at a time
    auto* channel = static_cast<msgchn*>(objctreg_create_objct(&self->channels, &socket));
    if (!channel)
        return 0;
    // The channel has no socket or pulse until msgchn_config(), so the owner must not write to it
    // before cbOpenAckn. A refusal destroys it without cbClose.
    if (!self->owner->table->cbOpenReq(self->owner->context, self, channel, &name)) {
        objctreg_destroy_objct(&self->channels, channel);
        return 0;
    }
    // Read first, since the owner may end the channel inside cbOpenAckn.
    const Handle handle = channel->handle;
    msgchn_config(channel, self, socket, &pulse);
    self->owner->table->cbOpenAckn(self->owner->context, self, channel);
    return handle;
}

void serve_open(msgsvr* self)
{
    const auto request = peek<MsgOpenRequest>(self);
    if (!request)
        return;

    Handle handle = 0;
    const uint32_t name_size = request->name_size;
    // Checked before collecting, so that an oversized name is not waited for: 1024 passes, while
    // 1025 hangs up and leaves the handle 0.
    if (name_size > msg_longest_name) {
        ipcrcv_hang_up(&self->current);
    } else if (ipcrcv_collect(&self->current, sizeof *request, name_size)) {
        const auto name = ipcrcv_peek(&self->current, 0).subspan(sizeof *request, name_size);
        // The client's name is passed on as a bare pointer and read up to its first zero byte, so
        // this last one keeps the reading inside the request.
        if (!name.empty() && name.back() == '\0')
            handle = open_channel(self, request->pulse, reinterpret_cast<const char*>(name.data()));
    } else {
        return;
    }
    ipcrcv_resp(&self->current, &handle, sizeof handle);
}

void serve_close(msgsvr* self)
{
    const auto request = take<MsgChannelRequest>(self);
    if (!request)
        return;
    // A handle that does not belong to this connection closes nothing, yet gets the same empty
    // reply.
    if (msgchn_find(request->channel, self->current.socket))
        close_channel(self, self->current.socket);
    ipcrcv_resp(&self->current, nullptr, 0);
}

void serve_fetch(msgsvr* self)
{
    const auto request = take<MsgFetchRequest>(self);
    if (!request)
        return;
    // An unknown channel gets an empty reply, not a total of 0: the client takes the first for a
    // failure, the second for nothing waiting.
    if (msgchn* channel = msgchn_find(request->channel, self->current.socket))
        msgchn_trmreq(channel, request->window, request->code == MsgCode::TrmReq);
    else
        ipcrcv_resp(&self->current, nullptr, 0);
}

void serve_message(msgsvr* self)
{
    const auto request = peek<MsgChannelRequest>(self);
    if (!request)
        return;
    if (msgchn* channel = msgchn_find(request->channel, self->current.socket))
        msgchn_rcvreq(channel, sizeof *request);
    else
        ipcrcv_refuse(&self->current);
}

void serve_request(msgsvr* self, MsgCode code)
{
    switch (code) {
    case MsgCode::OpenReq: return serve_open(self);
    case MsgCode::CloseReq: return serve_close(self);
    case MsgCode::TrmReq:
    case MsgCode::TrmNextReq: return serve_fetch(self);
    case MsgCode::RcvReq: return serve_message(self);
    }
    std::printf("msgsvr_msghnd_event(): msgDefault %d\n", self->current.socket);
    ipcrcv_refuse(&self->current);
}

void msgsvr_msghnd_event(msgsvr* self, const msghnd* message)
{
    const auto socket = static_cast<Socket>(message->arg1);
    if (message->source == 0 && message->arg2 == ipc_connection_ended) {
        close_channel(self, socket);
        std::printf("msgsvr_handle_sysmsg(): DeathMsg %d\n", socket);
        return;
    }
    self->current.socket = socket;
    if (const auto code = peek<MsgCode>(self))
        serve_request(self, *code);
    self->current.socket = no_socket;
}

} // namespace

int msgsvr_init(msgsvr* self, const msgsvr_owner* owner)
{
    const objcthnd* product = objcthnd_find("msgchn");
    if (!product)
        return -1;
    msghnd_init(&self->handler, self, adapt<msgsvr_msghnd_event>);
    objctreg_init(&self->channels, product);
    ipcrcv_init(&self->current);
    self->owner = owner;
    // Registered last, so that no event meets a half-built server.
    return msghnd_register(&self->handler, msghnd_default);
}

void msgsvr_term(msgsvr* self)
{
    msghnd_term(&self->handler);
    ipcrcv_term(&self->current);
    objctreg_term(&self->channels);
}

} // namespace vek
