/*
 * Receives messages part by part and hands each complete one to the subclass. The receive callback
 * asks for the head; the read callback then has read_on() check the part that has come and ask for
 * the next, until the data is whole. `reading` holds the part awaited and `received` the message
 * so far, so a channel takes one frame at a time. It must be linked to a connection before it can
 * read or transmit.
 */
#include <vek/broker/peering/srbnetchn.h>
#include <vek/kernel/endian.h>

namespace vek {

namespace {

using enum srbnetchn::Reading;

// Each step asks for the next part of the frame. One that does not has the receiver drop the rest.

bool ask_for(srbnetchn* self, srbnetchn::Reading part, bufseg room)
{
    // Set before the read is started, so that read_on() knows which part has come however soon the
    // callback follows.
    self->reading = part;
    return netrcv_readv(&self->connection->receiver, &room, 1) >= 0;
}

bool frame_holds(const srbnetchn* self, uint64_t size)
{
    return size <= self->connection->receiver.length;
}

bool after_head(srbnetchn* self)
{
    srbmsgdscr* descriptor = &self->received.dscr;
    const uint32_t size = srbmsg_size(descriptor->code);
    // The code is checked first, so the subtraction is made only for a code that the channel
    // accepts.
    return ops(self).accepts(descriptor->code) && frame_holds(self, size) &&
           ask_for(self, Descriptor, segment(descriptor->body, size - sizeof(srbmsghead)));
}

bool after_data(srbnetchn* self)
{
    const auto claimed = static_cast<uint32_t>(srbmsg_datasize(&self->received.dscr));
    // A message without data is complete at once. Otherwise each call makes room for a further
    // piece and is reached again after the read, until the size held equals the claim.
    if (self->received.data->size == claimed) {
        ops(self).receive(self);
        return false;
    }
    bufseg room;
    return srbmsgcont_dextend(&self->received, claimed, &room) >= 0 && ask_for(self, Data, room);
}

bool after_descriptor(srbnetchn* self)
{
    srbmsgdscr* descriptor = &self->received.dscr;
    // The lengths must be in this machine's order before the data size is worked out: a 6 from the
    // other order reads as 100663296.
    if (self->other_byte_order && descriptor->code == reqSrbRegister::code) {
        auto request = srbmsg_body<reqSrbRegister>(descriptor);
        request.svclen = endian_conv32(request.svclen);
        request.svrlen = endian_conv32(request.svrlen);
        srbmsg_set(descriptor, request, descriptor->trace);
    }
    return frame_holds(self, srbmsg_size(descriptor->code) + srbmsg_datasize(descriptor)) && after_data(self);
}

bool read_on(srbnetchn* self)
{
    switch (self->reading) {
    case Nothing: return false;
    case Head: return after_head(self);
    case Descriptor: return after_descriptor(self);
    case Data: return after_data(self);
    }
    return false;
}

void srbnetchn_cbRecv(srbnetchn* self)
{
    if (frame_holds(self, sizeof(srbmsghead)))
        ask_for(self, Head, segment(&self->received.dscr, sizeof(srbmsghead)));
}

void srbnetchn_cbRead(srbnetchn* self)
{
    // False means that the frame was refused or that its message has been handled. Both must leave
    // `received` empty, since after_data() would count leftover bytes towards the next message.
    // The channel is still used here, so a receive() handler must not destroy it.
    if (!read_on(self)) {
        self->reading = Nothing;
        srbmsgcont_clear(&self->received);
    }
}

void srbnetchn_cbWrite(srbnetchn* self)
{
    ops(self).written(self);
}

constexpr netio_user_ops connection_callbacks{.cbRecv = adapt<srbnetchn_cbRecv>,
                                              .cbRead = adapt<srbnetchn_cbRead>,
                                              .cbWrite = adapt<srbnetchn_cbWrite>};

srbnetchn* srbnetchn_construct(srbnetchn* self)
{
    self->user = {.table = &connection_callbacks, .context = self};
    self->connection = nullptr;
    self->manager = nullptr;
    self->reading = Nothing;
    return self;
}

} // namespace

VEK_ABSTRACT_CLASS(srbnetchn, srbchn, .construct = adapt<srbnetchn_construct>);

int srbnetchn_link(srbnetchn* self, netio* connection)
{
    if (connection->user || self->connection)
        return -1;
    connection->user = &self->user;
    self->connection = connection;
    self->ready = true;
    return 0;
}

void srbnetchn_unlink(srbnetchn* self)
{
    if (self->connection)
        self->connection->user = nullptr;
    self->connection = nullptr;
    self->ready = false;
}

void srbnetchn_end(objctreg* channels, const netio* connection)
{
    if (!connection->user)
        return;
    auto* self = static_cast<srbnetchn*>(connection->user->context);
    // `user` is a member of the channel, so the connection must let go of it before the channel is
    // destroyed.
    srbnetchn_unlink(self);
    objctreg_destroy_objct(channels, self);
}

bool srbnetchn_islocal()
{
    return false;
}

srbman* srbnetchn_getroot(const srbnetchn* self)
{
    return self->manager;
}

int srbnetchn_transmit(srbnetchn* self, const srbmsgcont* message)
{
    const auto segments = srbmsgcont_segments(message);
    srbmsgcont_trace(message);
    return nettrm_writev(&self->connection->transmitter, segments.data(), segments.size());
}

} // namespace vek
