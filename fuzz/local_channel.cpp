// The broker's local channel: what a process sends its broker over the loopback connection.
//
// The input is the byte stream of one connection: requests 4096 to 4100 and the broker messages inside the
// sends. A model of the request protocol cuts it into requests, and the harness writes them one at a time,
// with the handle fields named by the book (support/broker.h). The broker must answer each request with
// exactly one reply, or refuse it and end the connection where the model says, and never wait for more than
// a request holds. Another process, which the harness plays (support/server.h), serves "ianaout" on "desk",
// so that a client of it is installed across processes; the first entry of the book is the handle of that
// server, which the input's process is not entitled to use. When the connection is gone, everything that
// lived on it must be gone too, and a new process must still be able to register.
#include <vek/transport/msgreq.h>

#include "support/server.h"

namespace {

using namespace vek;
using namespace vek::fuzz;

constexpr char door[] = "local_channel";

uint32_t handles_at_rest = 0;
HandleBook book;
LocalProcess* lamp;       ///< another process, which serves "ianaout" on "desk" and takes every installation
uint32_t lamp_server = 0; ///< the broker's handle for lamp's server, which this process must not use

/// The broker messages that a process may send; any other ends its connection.
bool process_may_send(uint16_t code)
{
    for (const uint16_t allowed : {1, 2, 3, 4, 200, 10, 13, 105, 106, 107, 108, 111, 112})
        if (code == allowed)
            return true;
    return false;
}

enum class Outcome { Reply, Refusal };

struct Request {
    size_t length; ///< 0: the stream ends inside it
    Outcome outcome;
};

/// Where the request at the front of the stream ends, and what the broker does with it, given the channel
/// that the connection has open.
Request cut(std::span<const uint8_t> stream, uint32_t channel)
{
    constexpr Request unfinished{0, Outcome::Refusal};
    if (stream.size() < 2)
        return unfinished;
    const auto code = MsgCode{number_at<uint16_t>(stream, 0)};
    const auto holds = [&](uint64_t length, Outcome outcome) {
        return length <= stream.size() ? Request{size_t(length), outcome} : unfinished;
    };
    switch (code) {
    case MsgCode::OpenReq: {
        if (stream.size() < sizeof(MsgOpenRequest))
            return unfinished;
        const uint32_t name_size = number_at<uint32_t>(stream, 10);
        return name_size > msg_longest_name ? Request{sizeof(MsgOpenRequest), Outcome::Refusal}
                                            : holds(sizeof(MsgOpenRequest) + name_size, Outcome::Reply);
    }
    case MsgCode::CloseReq: return holds(sizeof(MsgChannelRequest), Outcome::Reply);
    case MsgCode::TrmReq:
    case MsgCode::TrmNextReq: return holds(sizeof(MsgFetchRequest), Outcome::Reply);
    case MsgCode::RcvReq: {
        constexpr size_t head = sizeof(MsgChannelRequest);
        if (stream.size() < head)
            return unfinished;
        if (channel == 0 || number_at<uint32_t>(stream, 2) != channel)
            return {head, Outcome::Refusal};
        if (stream.size() < head + sizeof(srbmsghead))
            return unfinished;
        const uint16_t message_code = number_at<uint16_t>(stream, head);
        if (!process_may_send(message_code))
            return {head + sizeof(srbmsghead), Outcome::Refusal};
        const uint32_t descriptor = srbmsg_size(message_code);
        if (stream.size() < head + descriptor)
            return unfinished;
        srbmsgdscr message{};
        std::memcpy(&message, stream.data() + head, descriptor);
        const uint64_t data = srbmsg_datasize(&message);
        if (data >= UINT32_MAX - 8 - descriptor)
            return {head + descriptor, Outcome::Refusal};
        return holds(head + descriptor + data, Outcome::Reply);
    }
    }
    return {2, Outcome::Refusal};
}

/// Learns the handles that a reply gives.
void learn(std::span<const uint8_t> request, std::span<const uint8_t> reply, uint32_t& channel)
{
    switch (MsgCode{number_at<uint16_t>(request, 0)}) {
    case MsgCode::OpenReq: {
        // A name that can be read replaces the channel, even by none; one that cannot changes nothing.
        const bool named = request.size() > sizeof(MsgOpenRequest) && request.back() == '\0';
        const uint32_t opened = number_at<uint32_t>(reply, 0);
        if (named || opened != 0)
            channel = opened;
        book.learn(opened);
        break;
    }
    case MsgCode::CloseReq:
        if (number_at<uint32_t>(request, 2) == channel) // another is no business of this connection's
            channel = 0;
        break;
    case MsgCode::TrmReq:
        if (reply.size() > 4)
            book.learn(reply.subspan(4));
        break;
    case MsgCode::RcvReq:
        if (reply.size() == 8)
            book.learn(number_at<uint32_t>(reply, 4)); // the handle of a registration or attachment
        break;
    default: break;
    }
}

/// A new process opens a channel and registers a server, as if no other had been there.
void check_registration()
{
    LocalProcess process(door);
    if (!process.open("checker"))
        fail("a valid opening was refused");
    if (process.provide(0x51, "ifuzz", "check") == 0)
        fail("a valid registration was refused");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    enter_private_network();
    start_broker(door, {});
    lamp = new LocalProcess(door);
    if (!lamp->open("lamp") || (lamp_server = lamp->provide(0x71, "ianaout", "desk")) == 0)
        fail("cannot register the other process's server");

    run_pending();
    handles_at_rest = handle_count();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    book.clear();
    book.learn(lamp_server); // a stranger's handle: whatever the input does with it, lamp's server stays
    const HeapWatch heap;
    LocalProcess process(door);
    std::span<const uint8_t> stream(data, size);
    uint32_t channel = 0;
    bool open = true;
    std::vector<uint8_t> request;
    while (open && !stream.empty()) {
        // The handles go in before the request is cut, since the channel decides where it ends.
        request.assign(stream.begin(), stream.end());
        if (request.size() >= sizeof(MsgChannelRequest) && number_at<uint16_t>(request, 0) > 0x1000 &&
            number_at<uint16_t>(request, 0) <= 0x1004) {
            const uint32_t mapped = book.map(number_at<uint32_t>(request, 2));
            std::memcpy(&request[2], &mapped, sizeof mapped);
            if (number_at<uint16_t>(request, 0) == uint16_t(MsgCode::RcvReq))
                book.map(request.data() + sizeof(MsgChannelRequest),
                         request.size() - sizeof(MsgChannelRequest));
        }
        const Request next = cut(request, channel);
        if (next.length == 0) {
            process.wire.send(request); // the stream ends inside it
            break;
        }
        request.resize(next.length);
        stream = stream.subspan(next.length);

        const LocalProcess::Served served = process.serve(request);
        lamp->answer_all();
        if (served.replies.size() > 1)
            fail("one request got two replies");
        if (next.outcome == Outcome::Reply && (served.closed || served.replies.empty()))
            fail(served.closed ? "a request that the broker can follow ended the connection"
                               : "the broker waits for more than the request holds");
        if (next.outcome == Outcome::Refusal && !served.closed)
            fail("the broker went on after a request that it cannot follow");
        if (!served.replies.empty())
            learn(request, served.replies[0], channel);
        open = !served.closed;
    }

    process.wire.stop_sending();
    serve_until([&] { return !process.wire.receive(); });
    process.wire.close_now();
    run_pending();
    lamp->answer_all();
    if (heap.peak() > heap_for(size))
        fail("a connection took heap that its bytes do not back");
    expect_rest(handles_at_rest, "a connection that has gone left handles behind");
    check_registration();
    expect_rest(handles_at_rest, "a valid registration left handles behind");
    return 0;
}
