// The broker's local channel: what a process sends its broker over the loopback connection.
//
// The input is the byte stream of one connection: requests 4096 to 4100 and the broker messages inside the
// sends. A model of the request protocol cuts it into requests, and the harness writes them one at a time,
// with the handle fields named by the book (support/broker.h). The broker must answer each request with
// exactly one reply, or refuse it and end the connection where the model says, and never wait for more than
// a request holds. When the connection is gone, everything that lived on it must be gone too, and a new
// process must still be able to register.
#include "support/server.h"

#include <vek/transport/msgreq.h>

namespace {

using namespace vek;
using namespace vek::fuzz;

constexpr char door[] = "local_channel";

uint16_t listener_port = 0;
uint32_t handles_at_rest = 0;
HandleBook book;

/// The broker messages that a process may send; any other ends its connection.
bool process_may_send(uint16_t code)
{
    for (const uint16_t allowed : {1, 2, 3, 4, 200, 10, 13, 105, 106, 107, 108, 111, 112})
        if (code == allowed)
            return true;
    return false;
}

template <class T>
T number_at(std::span<const uint8_t> bytes, size_t offset)
{
    T number{};
    std::memcpy(&number, bytes.data() + offset, sizeof number);
    return number;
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

/// The next reply on the wire, taken from it. Nothing if it has not arrived whole.
std::optional<std::vector<uint8_t>> take_reply(PlainSocket& wire)
{
    std::vector<uint8_t>& input = wire.input;
    if (input.size() < 4)
        return std::nullopt;
    const uint32_t length = number_at<uint32_t>(input, 0);
    if (input.size() - 4 < length)
        return std::nullopt;
    std::vector<uint8_t> reply(input.begin() + 4, input.begin() + 4 + length);
    input.erase(input.begin(), input.begin() + 4 + length);
    return reply;
}

/// Learns the handles that a reply gives.
void learn(std::span<const uint8_t> request, std::span<const uint8_t> reply, uint32_t& channel)
{
    switch (MsgCode{number_at<uint16_t>(request, 0)}) {
    case MsgCode::OpenReq:
        channel = reply.size() == 4 ? number_at<uint32_t>(reply, 0) : 0;
        book.learn(channel);
        break;
    case MsgCode::CloseReq: channel = 0; break;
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

struct Served {
    std::vector<std::vector<uint8_t>> replies;
    bool closed = false;
};

/// Writes one request and serves it until its reply has come or the connection has gone.
Served serve(PlainSocket& wire, std::span<const uint8_t> request)
{
    Served served;
    wire.send(request);
    serve_until([&] {
        served.closed = !wire.receive();
        while (auto reply = take_reply(wire))
            served.replies.push_back(std::move(*reply));
        return served.closed || !served.replies.empty();
    });
    // A second reply would only show after a further turn.
    run_pending();
    served.closed = served.closed || !wire.receive();
    while (auto reply = take_reply(wire))
        served.replies.push_back(std::move(*reply));
    return served;
}

PlainSocket connect_to_broker()
{
    PlainSocket wire = PlainSocket::connect_to("127.0.0.1", listener_port);
    run_pending();
    return wire;
}

/// A new process opens a channel and registers a server, as if no other had been there.
void check_registration()
{
    PlainSocket wire = connect_to_broker();
    static constexpr char client_name[] = "checker";
    std::vector<uint8_t> open(sizeof(MsgOpenRequest));
    const MsgOpenRequest head{MsgCode::OpenReq, {htons(9), 0x77, 0}, sizeof client_name};
    std::memcpy(open.data(), &head, sizeof head);
    open.insert(open.end(), client_name, client_name + sizeof client_name);
    const Served opened = serve(wire, open);
    if (opened.closed || opened.replies.size() != 1 || opened.replies[0].size() != 4)
        fail(door, "a valid opening was not answered with a channel");
    const uint32_t channel = number_at<uint32_t>(opened.replies[0], 0);
    if (channel == 0)
        fail(door, "a valid opening was refused");

    static constexpr char names[] = "ifuzz\0check";
    const MsgChannelRequest send_head{MsgCode::RcvReq, channel};
    const srbmsgdscr message = srbmsg(reqSrbRegister{.sctxt = 0x51, .svclen = 6, .svrlen = 6});
    std::vector<uint8_t> request(sizeof send_head);
    std::memcpy(request.data(), &send_head, sizeof send_head);
    const auto* descriptor = reinterpret_cast<const uint8_t*>(&message);
    request.insert(request.end(), descriptor, descriptor + srbmsg_size(message.code));
    request.insert(request.end(), names, names + sizeof names);
    const Served registered = serve(wire, request);
    if (registered.closed || registered.replies.size() != 1 || registered.replies[0].size() != 8 ||
        number_at<uint32_t>(registered.replies[0], 0) != 0x51 || number_at<uint32_t>(registered.replies[0], 4) == 0)
        fail(door, "a valid registration was refused");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    enter_private_network(door);
    start_broker(door, {});

    // The broker's listener, as a process finds it.
    PlainSocket endpoint(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    sockaddr_un address{AF_UNIX, {}};
    const std::string name = std::string("vek/") + door;
    name.copy(address.sun_path + 1, sizeof address.sun_path - 1);
    if (connect(endpoint.socket(), reinterpret_cast<sockaddr*>(&address),
                socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size())) < 0)
        fail(door, "cannot reach the broker's endpoint");
    serve_until([&] {
        endpoint.receive();
        return endpoint.input.size() >= 2;
    });
    if (endpoint.input.size() < 2)
        fail(door, "the broker did not give its port");
    listener_port = number_at<uint16_t>(endpoint.input, 0);

    run_pending();
    handles_at_rest = handle_count();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    book.clear();
    PlainSocket wire = connect_to_broker();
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
                book.map(request.data() + sizeof(MsgChannelRequest), request.size() - sizeof(MsgChannelRequest));
        }
        const Request next = cut(request, channel);
        if (next.length == 0) {
            wire.send(request); // the stream ends inside it
            break;
        }
        request.resize(next.length);
        stream = stream.subspan(next.length);

        const Served served = serve(wire, request);
        if (served.replies.size() > 1)
            fail(door, "one request got two replies");
        if (next.outcome == Outcome::Reply && (served.closed || served.replies.empty()))
            fail(door, served.closed ? "a request that the broker can follow ended the connection"
                                     : "the broker waits for more than the request holds");
        if (next.outcome == Outcome::Refusal && !served.closed)
            fail(door, "the broker went on after a request that it cannot follow");
        if (!served.replies.empty())
            learn(request, served.replies[0], channel);
        open = !served.closed;
    }

    wire.stop_sending();
    serve_until([&] { return !wire.receive(); });
    wire.close_now();
    expect_rest(door, handles_at_rest, "a connection that has gone left handles behind");
    check_registration();
    expect_rest(door, handles_at_rest, "a valid registration left handles behind");
    return 0;
}
