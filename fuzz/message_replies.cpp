// The message client's reading of its server's replies, checked against a model of the fetch protocol.
//
// The input is what the server answers, written in advance: after two bytes that choose how the owner
// reads, a stream of replies, each a 32-bit length and that many bytes, which ends where the input ends.
// First comes the reply to one request whose answer the caller wants in full, then a pulse starts a pass that
// fetches until nothing waits. The model reads the same stream: it knows which request each reply answers,
// and what each message holds. The client must ask, deliver and refuse exactly as the model says.
#include <vek/transport/msgclt.h>
#include <vek/transport/msgreq.h>

#include "support/broker.h"

#include <optional>

namespace {

using namespace vek;
using namespace vek::fuzz;

constexpr char door[] = "message_replies";

/// Each request of the client takes a kilobyte or so of the socket's buffer, however small it is.
constexpr int most_replies = 64;

/// The server's side: the replies, one after the other.
class Replies {
public:
    explicit Replies(std::span<const uint8_t> stream) : stream_(stream) {}

    /// The next reply; nothing if the stream ends first.
    std::optional<std::span<const uint8_t>> next()
    {
        uint32_t length = 0;
        if (stream_.size() < sizeof length)
            return std::nullopt;
        std::memcpy(&length, stream_.data(), sizeof length);
        if (stream_.size() - sizeof length < length) {
            stream_ = {};
            return std::nullopt;
        }
        const auto reply = stream_.subspan(sizeof length, length);
        stream_ = stream_.subspan(sizeof length + length);
        return reply;
    }

private:
    std::span<const uint8_t> stream_;
};

struct Model {
    std::vector<MsgCode> requests;                  ///< the fetches, in order
    std::vector<std::vector<uint8_t>> messages;     ///< what each delivered message holds, as far as it goes
    std::vector<bool> complete;                     ///< whether the message arrived whole
    std::optional<std::vector<uint8_t>> sent_reply; ///< the answer to the first request, if it fills the room
};

Model model(std::span<const uint8_t> stream, uint32_t wanted)
{
    Model expected;
    Replies replies(stream);
    if (const auto reply = replies.next(); reply && reply->size() >= wanted)
        expected.sent_reply.emplace(reply->begin(), reply->begin() + wanted);

    for (;;) {
        expected.requests.push_back(MsgCode::TrmReq);
        const auto first = replies.next();
        if (!first || first->size() < 4 || first->size() > msg_window)
            return expected;
        uint32_t total = 0;
        std::memcpy(&total, first->data(), sizeof total);
        if (total < 4)
            return expected;
        const uint32_t chunk_end = std::min<uint32_t>(total, first->size());
        std::vector<uint8_t> message(first->begin() + 4, first->begin() + chunk_end);
        uint32_t unfetched = total - chunk_end;
        bool whole = unfetched == 0;
        while (unfetched > 0) {
            expected.requests.push_back(MsgCode::TrmNextReq);
            const auto next = replies.next();
            if (!next) {
                expected.messages.push_back(message);
                expected.complete.push_back(false);
                expected.requests.push_back(MsgCode::TrmReq); // which finds the end of the stream
                return expected;
            }
            if (next->empty() || next->size() > std::min(unfetched, msg_window))
                break;
            message.insert(message.end(), next->begin(), next->end());
            unfetched -= next->size();
            whole = unfetched == 0;
        }
        expected.messages.push_back(message);
        expected.complete.push_back(whole);
    }
}

struct Owner {
    msgclt client;
    uint32_t piece;
    std::vector<std::vector<uint8_t>> messages;

    static void receive(void* context, msgclt* client)
    {
        auto* self = static_cast<Owner*>(context);
        std::vector<uint8_t>& message = self->messages.emplace_back();
        while (const uint32_t left = msgclt_remaining(client)) {
            std::vector<uint8_t> room(std::min(left, self->piece));
            const bufseg segments[] = {segment(room.data(), room.size())};
            if (msgclt_readv(client, segments, 1) < 0)
                return;
            message.insert(message.end(), room.begin(), room.end());
        }
        const bufseg beyond = segment(&self->piece, 1);
        if (msgclt_readv(client, &beyond, 1) == 0)
            fail("a message gave more than it holds");
    }
};

Owner owner;

/// The client's requests to the server, which must all be fetches of its channel with the whole window.
std::vector<MsgCode> fetches(int server)
{
    std::vector<MsgCode> codes;
    uint8_t bytes[0x4000];
    const ssize_t received = recv(server, bytes, sizeof bytes, MSG_DONTWAIT);
    std::span<const uint8_t> requests(bytes, size_t(std::max<ssize_t>(received, 0)));
    if (!requests.empty() && requests[0] == uint8_t(MsgCode::RcvReq))
        requests = requests.subspan(sizeof(MsgChannelRequest) + 1); // the first request, which sent one byte
    for (; requests.size() >= sizeof(MsgFetchRequest); requests = requests.subspan(sizeof(MsgFetchRequest))) {
        MsgFetchRequest request{};
        std::memcpy(&request, requests.data(), sizeof request);
        if (request.channel != 1 || request.window != msg_window)
            fail("a fetch names another channel or window");
        codes.push_back(request.code);
    }
    if (!requests.empty())
        fail("a request was cut short");
    return codes;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    enter_private_network();
    start_kernel(door, {});
    if (msgclt_init(&owner.client, &owner, Owner::receive) < 0)
        fail("no client");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The server's replies are written before they are asked for, so they must fit the socket at once; and
    // the client's requests are read only at the end, so there must be few.
    if (size < 2 || size > 0x8000)
        return 0;
    owner.piece = 1u + data[0] * 3u;
    const uint32_t wanted = data[1] % 16;
    const std::span<const uint8_t> stream(data + 2, size - 2);
    Replies counted(stream);
    for (int replies = 0; counted.next(); ++replies)
        if (replies == most_replies)
            return 0;

    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) < 0 ||
        send(pair[1], stream.data(), stream.size(), MSG_NOSIGNAL) != ssize_t(stream.size()))
        fail("cannot write the replies");
    shutdown(pair[1], SHUT_WR);

    msgclt& client = owner.client;
    client.connection.socket = pair[0];
    client.handle = 1;
    client.served_batch = 0;
    owner.messages.clear();
    pulshnd_register(&client.pulse_handler, pair[0]);

    std::vector<uint8_t> reply(wanted, 0xEE);
    const bufseg room = segment(reply.data(), wanted);
    const uint8_t request = 0x5A;
    const bufseg body = segment(&request, 1);
    const bool answered = msgclt_sendv(&client, &body, 1, &room, 1) == 0;

    pulshnd_process(pair[0], 0, 0);
    run_pending();

    const Model expected = model(stream, wanted);
    if (answered != expected.sent_reply.has_value() || (answered && reply != *expected.sent_reply))
        fail("the reply to a request is not the server's");
    if (fetches(pair[1]) != expected.requests)
        fail("the fetches are not those of the model");
    if (owner.messages.size() != expected.messages.size())
        fail("a different number of messages");
    for (size_t i = 0; i < expected.messages.size(); ++i) {
        const auto& got = owner.messages[i];
        const auto& want = expected.messages[i];
        if (expected.complete[i]
                ? got != want
                : got.size() > want.size() || !std::equal(got.begin(), got.end(), want.begin()))
            fail("a message differs from the server's");
    }

    pulshnd_unregister(&client.pulse_handler);
    client.handle = 0;
    ipcbuf_term(&client.connection.input);
    socket_close(&client.connection.socket);
    close(pair[1]);
    return 0;
}
