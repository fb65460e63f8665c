#include <vek/transport/netrcv.h>

#include <algorithm>
#include <cstring>

namespace vek {

namespace {

constexpr uint32_t initial_segments = 8;
constexpr int reads_per_turn = 256;

/// A small frame is asked for in several pieces, and one read of this size brings them all.
constexpr uint32_t read_ahead = 0x1000;

uint8_t junkbuf[0x4000];

void expect_header(netrcv* self)
{
    self->state = ReceiverState::Header;
    self->header = {};
    const bufseg header = segment(&self->header, sizeof self->header);
    bstack_push(&self->room, &header, 1, bstack_no_limit);
}

/// Tells the owner that what was asked for has arrived.
void deliver(netrcv* self)
{
    if (self->state == ReceiverState::Delivering) {
        self->owner->table->cbRead(self->owner->context, self);
    } else if (self->state == ReceiverState::Header && self->header.type() == FrameType::Data) {
        self->length = self->remaining = self->header.length();
        self->state = ReceiverState::Delivering;
        self->owner->table->cbRecv(self->owner->context, self);
    }
}

/// Finds room for the next bytes, which the owner has not asked for.
void expect_unwanted(netrcv* self)
{
    if (self->remaining == 0)
        return expect_header(self);
    self->state = ReceiverState::Dropping;
    const bufseg junk = segment(junkbuf, sizeof junkbuf);
    bstack_push(&self->room, &junk, 1, self->remaining);
}

/// So many bytes of the room have been filled.
void advance(netrcv* self, uint32_t filled)
{
    bstack_pop(&self->room, filled);
    if (self->state != ReceiverState::Header)
        self->remaining -= filled;
    if (self->room.total == 0)
        deliver(self);
    if (self->owner && self->room.total == 0)
        expect_unwanted(self);
}

/// Hands out bytes that were read ahead, until they or the receiver come to an end.
void distribute(netrcv* self, std::span<const uint8_t> bytes)
{
    while (!bytes.empty() && self->owner) {
        const bufseg& next = *self->room.top;
        const uint32_t length = std::min<size_t>(next.length, bytes.size());
        std::memcpy(next.pointer, bytes.data(), length);
        bytes = bytes.subspan(length);
        advance(self, length);
    }
}

} // namespace

int netrcv_init(netrcv* self)
{
    *self = {};
    return netstck_init(&self->room, initial_segments);
}

void netrcv_term(netrcv* self)
{
    netrcv_finish(self);
    netstck_term(&self->room);
}

int netrcv_start(netrcv* self, const netrcv_owner* owner)
{
    if (self->owner)
        return -1;
    self->owner = owner;
    expect_header(self);
    return 0;
}

void netrcv_finish(netrcv* self)
{
    bstack_clear(&self->room);
    self->length = self->remaining = 0;
    self->state = ReceiverState::Header;
    self->owner = nullptr;
}

int netrcv_readloop(netrcv* self, sock* socket)
{
    if (!self->owner)
        return -1;

    uint8_t ahead[read_ahead];
    bufseg whole = segment(ahead, read_ahead);
    const bstack ahead_room{.base = &whole, .end = &whole + 1, .top = &whole, .total = read_ahead};

    for (int reads = 0; reads < reads_per_turn && self->owner; ++reads) {
        const bool direct = self->room.total >= read_ahead;
        uint32_t received = 0;
        if (sock_readst(socket, direct ? &self->room : &ahead_room, &received) < 0)
            return -1;
        if (received == 0)
            return reads == 0 ? 1 : 0;

        if (direct) {
            advance(self, received);
        } else {
            distribute(self, {ahead, received});
            if (received < read_ahead)
                break; // the socket has no more
        }
    }
    return 0;
}

int netrcv_readv(netrcv* self, const bufseg* segments, uint32_t count)
{
    if (self->state != ReceiverState::Delivering || self->room.total != 0 ||
        netstck_alloc(&self->room, count) < 0)
        return -1;
    return bstack_push(&self->room, segments, count, self->remaining);
}

} // namespace vek
