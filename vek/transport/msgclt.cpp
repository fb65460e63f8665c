#include <vek/kernel/kernel.h>
#include <vek/kernel/platform.h>
#include <vek/os/loop.h>
#include <vek/transport/msgclt.h>
#include <vek/transport/msgreq.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vek {

namespace {

constexpr uint32_t slow_pass_ms = 100;

enum class Fetched { Message, Nothing, Failure };

int64_t fetch(msgclt* self, MsgCode code, std::span<const bufseg> room)
{
    const MsgFetchRequest request{code, self->handle, msg_window};
    return ipcsnd_exchange(&self->connection, segment(&request, sizeof request), {}, room);
}

void forget_message(msgclt* self)
{
    self->reading = false;
    self->position = self->chunk_end = self->unfetched = 0;
}

Fetched fetch_first_chunk(msgclt* self)
{
    const bufseg room = segment(self->chunk, msg_window);
    const int64_t length = fetch(self, MsgCode::TrmReq, {&room, 1});
    uint32_t total = 0;
    if (length < int64_t{sizeof total} || length > msg_window)
        return Fetched::Failure;
    std::memcpy(&total, self->chunk, sizeof total);
    if (total < sizeof total)
        return total == 0 ? Fetched::Nothing : Fetched::Failure;

    self->position = sizeof total;
    self->chunk_end = std::min<uint32_t>(total, length);
    self->unfetched = total - self->chunk_end;
    return Fetched::Message;
}

/// Fetches straight into `wanted`, and only what lies beyond it into the buffer. Gives the number of bytes
/// that went to `wanted`, or -1.
int64_t fetch_next_chunk(msgclt* self, bufseg wanted)
{
    const bufseg room[] = {wanted, segment(self->chunk, msg_window)};
    const int64_t length = fetch(self, MsgCode::TrmNextReq, room);
    if (length <= 0 || length > std::min(self->unfetched, msg_window)) {
        forget_message(self);
        return -1;
    }
    const uint32_t direct = std::min<uint32_t>(wanted.length, length);
    self->unfetched -= length;
    self->position = 0;
    self->chunk_end = length - direct;
    return direct;
}

int read_segment(msgclt* self, const bufseg& wanted)
{
    auto* destination = static_cast<uint8_t*>(wanted.pointer);
    uint32_t done = std::min(wanted.length, self->chunk_end - self->position);
    std::memcpy(destination, self->chunk + self->position, done);
    self->position += done;

    while (done < wanted.length) {
        const int64_t fetched = fetch_next_chunk(self, segment(destination + done, wanted.length - done));
        if (fetched < 0)
            return -1;
        done += fetched;
    }
    return 0;
}

/// A message often queues work whose result another process is waiting for, while the next fetch mostly finds
/// nothing. So the pass lets queued events go first. Clients that ask again from every response keep the
/// channel from ever running dry, so it also lets the loop turn when a turn is owed: to its timers, its other
/// descriptors and its signals. A full event queue must not keep it from giving way, so the pass is then
/// carried on from a timer, which the loop serves after its descriptors.
bool give_way(msgclt* self)
{
    if (!kernel_event_pending() && !loop_turn_due())
        return false;
    self->resuming = kernel_event_post(self, &self->resume, &self->stand_in);
    return self->resuming;
}

/// Fetches and delivers until nothing waits. False if a failure or the owner has cut that short.
bool run_pass(msgclt* self)
{
    const uint32_t earlier = std::exchange(self->resuming, false) ? self->pass_ms : 0;
    const uint32_t began = platform_getclock();
    Fetched fetched = Fetched::Nothing;
    do {
        fetched = fetch_first_chunk(self);
        if (fetched == Fetched::Message) {
            self->reading = true;
            self->receive(self->context, self);
            forget_message(self);
        }
        if (fetched == Fetched::Failure || self->handle == 0)
            return false;
    } while (fetched == Fetched::Message && !give_way(self));

    // A pass that gave way is not over: it is reported once nothing waits, with the time of all its parts.
    const uint32_t elapsed = earlier + (platform_getclock() - began);
    if (fetched != Fetched::Nothing)
        self->pass_ms = elapsed;
    else if (elapsed > slow_pass_ms)
        std::printf("### sr t_diff: %u\n", elapsed);
    return true;
}

void msgclt_pulshnd_event(msgclt* self)
{
    // Every message of a burst brings its own pulse, but one pass takes them all.
    const uint64_t batch = ipcman_pulse_batch();
    if (self->reading || self->resuming || (batch != 0 && batch == self->served_batch))
        return;
    if (run_pass(self))
        self->served_batch = batch;
}

/// The handle of a new channel, or 0.
uint32_t request_channel(msgclt* self)
{
    if (ipcman_make_sigpulse(&self->pulse, self->connection.socket, 0) < 0)
        return 0;
    const str* name = ipcman_getname();
    const MsgOpenRequest head{MsgCode::OpenReq, self->pulse, str_length(name) + 1};
    const bufseg request[] = {segment(&head, sizeof head), segment(str_text(name), head.name_size)};
    uint32_t handle = 0;
    const bufseg reply = segment(&handle, sizeof handle);
    return ipcsnd_sendv(&self->connection, request, std::size(request), &reply, 1) < 0 ? 0 : handle;
}

} // namespace

int msgclt_init(msgclt* self, void* context, msgclt::Receive receive)
{
    *self = {.resume = {self, adapt<run_pass>}, .context = context, .receive = receive};
    tmr_init(&self->stand_in, self, adapt<run_pass>);
    pulshnd_init(&self->pulse_handler, self, adapt<msgclt_pulshnd_event>);
    ipcsnd_init(&self->connection);
    self->chunk = static_cast<uint8_t*>(std::calloc(msg_window, 1));
    return self->chunk ? 0 : -1;
}

void msgclt_term(msgclt* self)
{
    msgclt_close(self);
    ipcsnd_term(&self->connection);
    pulshnd_term(&self->pulse_handler);
    std::free(std::exchange(self->chunk, nullptr));
}

int msgclt_open(msgclt* self, const char* server)
{
    if (ipcsnd_open(&self->connection, server) < 0)
        return -1;
    if (self->handle != 0)
        return 0;

    self->handle = request_channel(self);
    if (self->handle == 0 || pulshnd_register(&self->pulse_handler, self->connection.socket) < 0) {
        self->handle = 0;
        ipcsnd_close(&self->connection);
        return -1;
    }
    self->served_batch = 0;
    return 0;
}

void msgclt_close(msgclt* self)
{
    if (self->handle == 0)
        return;
    const MsgChannelRequest request{MsgCode::CloseReq, std::exchange(self->handle, 0)};
    ipcsnd_send(&self->connection, &request, sizeof request, nullptr, 0);
    ipcsnd_close(&self->connection);
    pulshnd_unregister(&self->pulse_handler);
    if (std::exchange(self->resuming, false))
        kernel_event_withdraw(self, &self->resume, &self->stand_in);
    forget_message(self);
}

// A send waits for its acknowledgement even when that is empty. Posting it, and dropping the acknowledgement
// while the next fetch waits, keeps the bytes but was measured slower on the request road.
int msgclt_sendv(msgclt* self, const bufseg* segments, uint32_t count, const bufseg* reply,
                 uint32_t reply_count)
{
    const MsgChannelRequest head{MsgCode::RcvReq, self->handle};
    const int64_t length = ipcsnd_exchange(&self->connection, segment(&head, sizeof head), {segments, count},
                                           {reply, reply_count});
    return std::cmp_less(length, segments_size({reply, reply_count})) ? -1 : 0;
}

int msgclt_readv(msgclt* self, const bufseg* segments, uint32_t count)
{
    if (!self->reading || segments_size({segments, count}) > msgclt_remaining(self))
        return -1;
    for (const bufseg& wanted : std::span(segments, count))
        if (wanted.pointer && read_segment(self, wanted) < 0)
            return -1;
    return 0;
}

uint32_t msgclt_remaining(const msgclt* self)
{
    return self->chunk_end - self->position + self->unfetched;
}

} // namespace vek
