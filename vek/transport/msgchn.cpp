/*
 * Carries messages between one client and the channel's owner. Outwards, msgchn_writev() stacks
 * the owner's segments under a total and pulses the client, whose fetches drain the stack through
 * msgchn_trmreq(), one window at a time. `total` is non-zero from the write until the message has
 * left, and blocks a second write. Inwards, msgchn_rcvreq() hands a request to the owner, after
 * measuring it if the owner can.
 */
#include <vek/transport/msgchn.h>

namespace vek {

namespace {

constexpr uint32_t initial_segments = 3;

constinit const HandleKind<msgchn> channel_handle{"msgchn"};

void msgchn_destruct(msgchn* self)
{
    handle_revoke(&self->handle);
    ipcrcv_term(&self->connection);
    netstck_term(&self->chunk);
    netstck_term(&self->pending);
}

msgchn* msgchn_construct(msgchn* self)
{
    *self = extend<msgchn, objct>(*self, {});
    ipcrcv_init(&self->connection);
    self->handle = handle_issue(channel_handle, self);
    if (self->handle == 0 || netstck_init(&self->pending, initial_segments) < 0 ||
        netstck_init(&self->chunk, initial_segments) < 0) {
        msgchn_destruct(self);
        return nullptr;
    }
    return self;
}

void message_left(msgchn* self)
{
    // Cleared before the owner is told, since cbWrite may call msgchn_writev() at once, which
    // refuses while `total` is set.
    bstack_clear(&self->pending);
    self->total = 0;
    if (self->owner)
        self->owner->table->cbWrite(self->owner->context, self);
}

/// Whether the message behind the request's header has arrived in full.
bool collect_message(msgchn* self, uint32_t header_size)
{
    const auto arrived = ipcrcv_peek(&self->connection, header_size);
    if (arrived.empty())
        return false;
    const MessageExtent extent =
        self->owner->table->cbMeasure(self->owner->context, arrived.subspan(header_size));
    // With a 6-byte header and a measured head of 8, the result is false until 14 bytes are there,
    // and each new try measures afresh.
    const uint32_t head = header_size + extent.head;
    return !ipcrcv_peek(&self->connection, head).empty() &&
           ipcrcv_collect(&self->connection, head, extent.data);
}

} // namespace

VEK_CLASS(msgchn, objct, .construct = adapt<msgchn_construct>, .destruct = adapt<msgchn_destruct>);
constinit const objct_ops vspec_msgchn = objct_table(class_msgchn);
VEK_PRODUCT(msgchn, longframe);

msgchn* msgchn_find(Handle handle, Socket socket)
{
    msgchn* channel = handle_find(channel_handle, handle);
    return channel && channel->connection.socket == socket ? channel : nullptr;
}

int msgchn_config(msgchn* self, msgsvr* server, Socket socket, const sigpulse* pulse)
{
    self->server = server;
    self->connection.socket = socket;
    self->pulse = *pulse;
    return 0;
}

int msgchn_writev(msgchn* self, const bufseg* segments, uint32_t count)
{
    if (count == 0)
        return 0;
    if (self->total != 0 || netstck_alloc(&self->pending, count + 1) < 0 ||
        netstck_alloc(&self->chunk, count + 1) < 0)
        return -1;

    // Pushed last, so it travels first. The segment points at the field, so the client reads the
    // value set below: 14 for a message of 10 bytes.
    const bufseg total = segment(&self->total, sizeof self->total);
    if (netstck_push(&self->pending, segments, count) < 0 || self->pending.total == 0 ||
        netstck_push(&self->pending, &total, 1) < 0) {
        bstack_clear(&self->pending);
        return -1;
    }
    self->total = self->pending.total;
    ipcman_trigger_sigpulse(&self->pulse);
    return 0;
}

void msgchn_rcvreq(msgchn* self, uint32_t header_size)
{
    if (!self->owner)
        return ipcrcv_refuse(&self->connection);
    if (self->owner->table->cbMeasure && !collect_message(self, header_size))
        return;
    ipcrcv_read(&self->connection, nullptr, header_size);
    self->owner->table->cbRecv(self->owner->context, self);
}

void msgchn_trmreq(msgchn* self, uint32_t window, int first)
{
    // Say `total` is 14 and the window 8: the first fetch leaves 6 pending, the next leaves none.
    // A new first fetch in between finds 6 instead of 14, and drops the rest.
    if (first && self->pending.total != self->total)
        message_left(self);
    // Tested after the drop, because cbWrite may have supplied a new message, which this answer
    // then begins.
    if (self->total == 0) {
        ipcrcv_resp(&self->connection, &self->total, sizeof self->total);
        return;
    }

    bstack_splice(&self->pending, &self->chunk, window);
    const auto segments = bstack_segments(&self->chunk);
    ipcrcv_respv(&self->connection, segments.data(), segments.size());
    bstack_clear(&self->chunk);
    if (self->pending.total == 0)
        message_left(self);
}

} // namespace vek
