#include <vek/kernel/kernel.h>
#include <vek/transport/nettrm.h>

#include <utility>

namespace vek {

namespace {

constexpr uint32_t initial_segments = 8;

void request_transmit(nettrm* self)
{
    self->owner->table->cbExec(self->owner->context, self);
}

void begin_frame(nettrm* self, FrameType type, netstck* payload)
{
    self->header = FrameHeader::of(type, payload->total);
    const bufseg header = segment(&self->header, sizeof self->header);
    bstack_push(payload, &header, 1, bstack_no_limit);
    self->current = payload;
    request_transmit(self);
}

void nettrm_write_event(nettrm* self)
{
    begin_frame(self, FrameType::Data, &self->message);
}

} // namespace

int nettrm_init(nettrm* self)
{
    *self = {.write_event = {self, adapt<nettrm_write_event>}};
    tmr_init(&self->stand_in, self, adapt<nettrm_write_event>);
    if (netstck_init(&self->keep_alive, 1) == 0 && netstck_init(&self->message, initial_segments) == 0)
        return 0;
    netstck_term(&self->keep_alive);
    return -1;
}

void nettrm_term(nettrm* self)
{
    nettrm_finish(self);
    netstck_term(&self->message);
    netstck_term(&self->keep_alive);
}

int nettrm_start(nettrm* self, const nettrm_owner* owner)
{
    if (self->owner)
        return -1;
    self->owner = owner;
    return 0;
}

void nettrm_finish(nettrm* self)
{
    if (self->pending && !self->current)
        kernel_event_withdraw(self, &self->write_event, &self->stand_in);
    bstack_clear(&self->keep_alive);
    bstack_clear(&self->message);
    self->current = nullptr;
    self->sent = 0;
    self->pending = false;
    self->owner = nullptr;
}

int nettrm_writev(nettrm* self, const bufseg* segments, uint32_t count)
{
    if (count == 0)
        return 0;
    if (!self->owner || self->pending ||
        segments_size({segments, count}) > UINT32_MAX - sizeof self->header ||
        netstck_alloc(&self->message, count + 1) < 0 || netstck_push(&self->message, segments, count) < 0)
        return -1;
    self->pending = true;
    // Nothing else would start the message, nor would keep-alives go out while it waits.
    if (!self->current)
        kernel_event_post(self, &self->write_event, &self->stand_in);
    return 0;
}

void nettrm_alive(nettrm* self)
{
    if (self->owner && !self->current && !self->pending)
        begin_frame(self, FrameType::KeepAlive, &self->keep_alive);
}

int nettrm_transmit(nettrm* self, sock* socket, uint32_t* sent)
{
    const int result = sock_writest(socket, self->current ? self->current : &self->keep_alive, &self->sent);
    *sent = self->sent;
    return result;
}

void nettrm_exec(nettrm* self)
{
    if (!self->current)
        return;
    bstack_pop(self->current, std::exchange(self->sent, 0));
    if (self->current->total > 0)
        return request_transmit(self);

    if (std::exchange(self->current, nullptr) == &self->message) {
        self->pending = false;
        self->owner->table->cbWrite(self->owner->context, self);
    } else if (self->pending) {
        begin_frame(self, FrameType::Data, &self->message);
    }
}

} // namespace vek
