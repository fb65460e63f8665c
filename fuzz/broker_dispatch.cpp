// The client's dispatcher of broker messages, fed fuzzed messages as the message client hands them over.
//
// For each input the process has a server, "ianaout" on "desk", and a client that waits for it. An input is
// a sequence of messages, each a 16-bit little-endian length and that many bytes; handle fields name the
// handles of the book (support/broker.h), which learns the contexts of that server and client from their
// registration and attachment, and those of the proxies that the dispatcher makes from its answers.
// Every answer that the client sends must be a well-formed request. After the input, the harness takes down
// every proxy that was made, and the process must hold exactly the handles that it held before; then a
// plain installation and removal of a server proxy must still work.
#include <vek/broker/client/dispatch.h>
#include <vek/interfaces/wrappers/ianaout.h>
#include <vek/kernel/handle.h>

#include "support/client.h"

#include <memory>

namespace {

using namespace vek;
using namespace vek::fuzz;

constexpr char door[] = "broker_dispatch";

/// Replies that wait for the client's answers to one message. None of them answers with content.
constexpr uint32_t replies_per_message = 64;

int broker = -1;
uint32_t handles_at_rest = 0;
HandleBook book;
std::vector<uint32_t> made; ///< the contexts of proxies, for taking them down

/// A real server and a waiting client of the process, made anew for each input: "ianaout" on "desk".
struct Lamp : IAnaoutAcptHnd {
    double getValue(void*, cltpctxt*) override { return level; }
    void setValue(void*, cltpctxt* client, double value) override
    {
        level = value;
        cltpctxt_respond(client, 0);
        ianaout_cbValue(output.ianaoutPort, &output, nullptr);
    }

    double level = 0;
    IAnaoutAcptSrb output{this};
};

struct Dial : IAnaoutCnctHnd {
    IAnaoutCnctSrb link{this};
};

/// The answers that the client has sent, read as its requests to the broker.
std::vector<std::vector<uint8_t>> answers()
{
    const std::vector<uint8_t> bytes = drain(broker);
    std::vector<std::vector<uint8_t>> messages;
    for (size_t position = 0; position < bytes.size();) {
        MsgChannelRequest head{};
        srbmsgdscr message{};
        const size_t left = bytes.size() - position;
        if (left < sizeof head + sizeof(srbmsghead))
            fail("a request was cut short");
        std::memcpy(&head, &bytes[position], sizeof head);
        std::memcpy(&message, &bytes[position + sizeof head], std::min(left - sizeof head, sizeof message));
        const uint64_t size = srbmsg_size(message.code);
        if (head.code != MsgCode::RcvReq || head.channel != fake_channel || size == 0 ||
            left - sizeof head < size || left - sizeof head - size < srbmsg_datasize(&message))
            fail("the client sent a request that is no message");
        const size_t whole = size + srbmsg_datasize(&message);
        messages.emplace_back(&bytes[position + sizeof head], &bytes[position + sizeof head + whole]);
        position += sizeof head + whole;
    }
    return messages;
}

/// Writes the broker's replies to what `action` sends, runs it, and forgets the replies that it did not need.
template <class Action>
std::vector<std::vector<uint8_t>> with_replies(std::span<const uint32_t> words, Action action)
{
    if (send(broker, words.data(), words.size_bytes(), MSG_NOSIGNAL | MSG_DONTWAIT) !=
        ssize_t(words.size_bytes()))
        fail("cannot write the replies");
    action();
    run_pending();
    msgclt& channel = g_srbclt.channel;
    drain(channel.connection.socket);
    ipcbuf_term(&channel.connection.input);
    std::vector<std::vector<uint8_t>> sent = answers();
    for (const auto& answer : sent)
        book.learn(answer);
    return sent;
}

/// Hands one message to the dispatcher, as a fetch would, and gives the answers.
std::vector<std::vector<uint8_t>> deliver(std::span<const uint8_t> bytes)
{
    static const std::vector<uint32_t> empty_replies(replies_per_message, 0);
    std::vector<std::vector<uint8_t>> sent = with_replies(empty_replies, [&] {
        msgclt& channel = g_srbclt.channel;
        std::copy(bytes.begin(), bytes.end(), channel.chunk + sizeof(uint32_t));
        channel.position = sizeof(uint32_t);
        channel.chunk_end = sizeof(uint32_t) + bytes.size();
        channel.unfetched = 0;
        channel.reading = true;
        {
            const HeapWatch heap;
            srbclt_rcv_event(&g_srbclt);
            if (heap.peak() > heap_for(bytes.size()))
                fail("a message took heap that its bytes do not back");
        }
        channel.reading = false;
        channel.position = channel.chunk_end = 0;
    });
    for (const auto& answer : sent) {
        srbmsgdscr message{};
        std::memcpy(&message, answer.data(), std::min(answer.size(), sizeof message));
        if (message.code == rspSrbSinstall::code)
            made.push_back(srbmsg_body<rspSrbSinstall>(&message).sctxt);
        if (message.code == rspSrbCinstall::code)
            made.push_back(srbmsg_body<rspSrbCinstall>(&message).cctxt);
    }
    return sent;
}

template <class Body>
std::vector<std::vector<uint8_t>> deliver_body(const Body& body, std::span<const uint8_t> data = {})
{
    const srbmsgdscr descriptor = srbmsg(body);
    std::vector<uint8_t> bytes(reinterpret_cast<const uint8_t*>(&descriptor),
                               reinterpret_cast<const uint8_t*>(&descriptor) + srbmsg_size(Body::code));
    bytes.insert(bytes.end(), data.begin(), data.end());
    return deliver(bytes);
}

/// The only answer to a message, which must have this code.
template <class Body>
Body only_answer(const std::vector<std::vector<uint8_t>>& sent)
{
    srbmsgdscr message{};
    if (sent.size() != 1 || sent[0].size() != srbmsg_size(Body::code))
        fail("a valid message did not get its one answer");
    std::memcpy(&message, sent[0].data(), sent[0].size());
    if (message.code != Body::code)
        fail("a valid message got the wrong answer");
    return srbmsg_body<Body>(&message);
}

void take_everything_down()
{
    for (const uint32_t id : made) {
        deliver_body(reqSrbSuninstall{.sctxt = id, .shndl = 0});
        deliver_body(reqSrbCuninstall{.cctxt = id, .chndl = 0});
    }
    made.clear();
}

/// A server proxy is made and removed as if nothing had come before.
void check_installation()
{
    static constexpr char name[] = "ianaout";
    constexpr uint32_t shndl = 0x7777'0001;
    const auto installed = only_answer<rspSrbSinstall>(
        deliver_body(reqSrbSinstall{.shndl = shndl, .endn = 0, .tsize = sizeof name},
                     std::span(reinterpret_cast<const uint8_t*>(name), sizeof name)));
    if (installed.shndl != shndl || installed.sctxt == 0)
        fail("a valid installation was refused");
    made.clear();
    if (only_answer<rspSrbSuninstall>(
            deliver_body(reqSrbSuninstall{.sctxt = installed.sctxt, .shndl = shndl}))
            .shndl != shndl)
        fail("a valid removal was answered for another");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    enter_private_network();
    broker = start_client_kernel(door);
    handles_at_rest = handle_count();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    book.clear();
    // The broker's answers to the registration and the attachment: a length, the context, a handle.
    static constexpr uint32_t registered[] = {8, 0, 0x2000'0001}, attached[] = {8, 0, 0x2000'0002};
    auto lamp = std::make_unique<Lamp>();
    auto dial = std::make_unique<Dial>();
    with_replies(registered, [&] { lamp->output.provide("desk"); });
    with_replies(attached, [&] { dial->link.attach("desk"); });
    each_message({data, size}, book, [](const std::vector<uint8_t>& message) { deliver(message); });

    take_everything_down();
    static constexpr uint32_t empty_replies[16] = {};
    with_replies(empty_replies, [&] {
        dial.reset();
        lamp.reset();
    });
    if (handle_count() != handles_at_rest)
        fail("an input left handles behind");
    check_installation();
    if (handle_count() != handles_at_rest)
        fail("a valid installation left handles behind");
    return 0;
}
