// The client's dispatcher of broker messages, fed fuzzed messages as the message client hands them over, and
// the client's requests, answered by the broker with what the input says.
//
// For each input the process has a server, "ianaout" on "desk", and a client that waits for it. An input is
// a sequence of records, each a 16-bit little-endian length and that many bytes. The two top bits of the
// length say what the record is, and the rest how long:
//
//     00  a broker message, handed to the dispatcher as a fetch would hand it over
//     01  a step of the process's own server or client; its first byte chooses which (`Step`)
//     10  answers: the broker's replies to the client's next requests, one form each (`Answers`)
//
// Answers serve the next message or step; those that it does not need are forgotten. Answers that come
// first serve the registration and the attachment with which each input begins. Every request that has no
// answer of the input's gets a well-formed one that grants a new handle, which is also what a request that
// expects no content takes.
//
// Handle fields name the handles of the book (support/broker.h), which learns the contexts of that server
// and client from their registration and attachment, and those of the proxies that the dispatcher makes
// from its answers. Every request that the client sends must be a well-formed message. After the input,
// the harness takes down every proxy that was made, and the process must hold exactly the handles that it
// held before; then a plain installation and removal of a server proxy must still work.
#include <vek/broker/client/dispatch.h>
#include <vek/broker/client/srbdiag.h>
#include <vek/interfaces/wrappers/ianaout.h>
#include <vek/kernel/handle.h>

#include "support/client.h"

#include <memory>

namespace {

using namespace vek;
using namespace vek::fuzz;

constexpr char door[] = "broker_dispatch";

/// Replies written for one message or step. A request beyond them would wait for the broker in vain.
constexpr uint32_t replies_per_step = 64;

/// What the replies of one step may take of the socket's buffer at most.
constexpr size_t reply_bytes_per_step = 0x10000;

/// How often the process's own client may act from its callbacks in one message or step.
constexpr int eager_budget = 8;

int broker = -1;
uint32_t handles_at_rest = 0;
HandleBook book;
std::vector<uint32_t> made; ///< the contexts of proxies, for taking them down

/// The handles that the broker grants, counted afresh for each input.
uint32_t next_handle = 0;

/// The last id that the process issued before the input.
Handle issued_before = 0;

constinit const HandleKind<int> probe_kind{"probe"};

/// The last id that the process has issued. Ids count upwards, so an id that it gave out during the input
/// lies between this and `issued_before`.
Handle last_issued()
{
    static int nothing;
    Handle probe = handle_issue(probe_kind, &nothing);
    const Handle last = probe;
    handle_revoke(&probe);
    return last;
}

/// Learns the handle fields of a request that the process issued during the input. Echoes of the input's
/// own values and the broker's handles are left out: whether such a value was already in the book would
/// depend on the inputs that ran before.
void learn(std::span<const uint8_t> request)
{
    const Handle now = last_issued();
    srbmsgdscr message{};
    std::memcpy(&message, request.data(), std::min(request.size(), sizeof message));
    each_handle(&message, [&](uint32_t id) {
        if (id > issued_before && id < now)
            book.learn(id);
        return id;
    });
}

/// The broker's replies to the client's next requests, as answers records give them, each a length and its
/// bytes. A record's reply begins with a byte whose low three bits give its form:
///
///     0  a grant of a new handle: {context, handle}, as a registration and an attachment are answered
///     1  a refusal: a grant of handle 0
///     2  empty, as a message is answered
///     3  cut short: the first (next byte % 8) bytes of a grant
///     4  as it comes: a count in the next byte, and that many bytes
///     5  a grant of an id that stands for something here already: the book's entry that the next byte
///        names, or if there is none that value itself
///     6  long: a grant and then (next byte % 16 + 1) * 256 bytes more, which the client must pass over
///     7  a status: the next two bytes, as a diagnostics query is answered
///
/// A request reads only what it expects of a reply: the context of a removal or a detachment, the first 16
/// bits (0, records follow) of a diagnostics query, and nothing of a message, so a grant is a well-formed
/// answer to each. The client does not look at the context, which the harness cannot know in advance: it is
/// 0.
class Answers {
public:
    void add(std::span<const uint8_t> bytes)
    {
        Input input(bytes.data(), bytes.size());
        while (count_ < replies_per_step) {
            const std::span<const uint8_t> form = input.take(1);
            if (form.empty())
                return;
            add(form[0] & 7, input);
        }
    }

    /// The replies for one message or step, as the broker writes them: those of the input, then grants of new
    /// handles. Valid until the next change.
    std::span<const uint8_t> stream()
    {
        while (count_ < replies_per_step && put_grant(next_handle))
            ++next_handle;
        return bytes_;
    }

    void clear()
    {
        bytes_.clear();
        count_ = 0;
    }

private:
    void add(uint8_t form, Input& input)
    {
        switch (form) {
        case 0: put_grant(next_handle++); return;
        case 1: put_grant(0); return;
        case 2: put({}); return;
        case 3: put_grant(next_handle++, input.byte() % 8); return;
        case 4: put(input.take(input.byte())); return;
        case 5: put_grant(book.map(input.byte())); return;
        case 6: put_grant(next_handle++, 8, (input.byte() % 16 + 1) * 256); return;
        default: put(input.take(2)); return;
        }
    }

    /// The first `size` bytes of a grant, and `more` bytes after them. False if there is no room.
    bool put_grant(uint32_t handle, size_t size = 8, size_t more = 0)
    {
        uint8_t grant[8] = {};
        std::memcpy(&grant[4], &handle, sizeof handle);
        if (!put(std::span(grant, size), more))
            return false;
        bytes_.resize(bytes_.size() + more, 0xA5);
        return true;
    }

    /// Appends a reply of these bytes and room for `more`. False if there is no room, which is kept for a
    /// grant in each place after it, so that no request goes without an answer.
    bool put(std::span<const uint8_t> reply, size_t more = 0)
    {
        const auto length = static_cast<uint32_t>(reply.size() + more);
        const size_t kept = (replies_per_step - count_ - 1) * (sizeof length + 8);
        if (bytes_.size() + sizeof length + length + kept > reply_bytes_per_step)
            return false;
        const size_t at = bytes_.size();
        bytes_.resize(at + sizeof length + reply.size());
        std::memcpy(&bytes_[at], &length, sizeof length);
        if (!reply.empty())
            std::memcpy(&bytes_[at + sizeof length], reply.data(), reply.size());
        ++count_;
        return true;
    }

    std::vector<uint8_t> bytes_;
    uint32_t count_ = 0;
};

Answers answers;

/// A real server of the process, made anew for each input: "ianaout" on "desk".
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

/// The process's client of "desk", made anew for each input. Once eager, it acts from its callbacks as
/// applications do: it asks again once open and from each response, attaches again when it is refused, and
/// detaches and attaches again when its server goes, within a budget for each message or step.
struct Dial : IAnaoutCnctHnd {
    void cbOpen(void*) override
    {
        if (spend())
            ask(level + 1);
    }
    void cbRespond(void*, int16_t) override
    {
        if (spend())
            ask(level + 1);
    }
    void cbAbort(void*) override
    {
        if (spend())
            link.attach("");
    }
    void cbDisconn(void*) override
    {
        if (spend()) {
            cltp_detach(link.ianaoutPort, &link);
            link.attach("");
        }
    }

    void ask(double value)
    {
        level = value;
        ianaout_setValue(link.ianaoutPort, &link, value);
    }

    bool spend()
    {
        if (!eager || budget == 0)
            return false;
        --budget;
        return true;
    }

    bool eager = false;
    int budget = 0;
    double level = 0;
    IAnaoutCnctSrb link{this};
};

std::unique_ptr<Lamp> lamp;
std::unique_ptr<Dial> dial;

/// The requests that the client has sent, read as messages to the broker.
std::vector<std::vector<uint8_t>> requests()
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
/// Gives the requests that it sent.
template <class Action>
std::vector<std::vector<uint8_t>> with_replies(Action action)
{
    write_replies(broker, answers.stream());
    answers.clear();
    if (dial)
        dial->budget = eager_budget;
    action();
    run_pending();
    msgclt& channel = g_srbclt.channel;
    drain(channel.connection.socket);
    ipcbuf_term(&channel.connection.input);
    std::vector<std::vector<uint8_t>> sent = requests();
    for (const auto& request : sent)
        learn(request);
    return sent;
}

/// Hands one message to the dispatcher, as a fetch would, and gives the requests that it sent.
std::vector<std::vector<uint8_t>> deliver(std::span<const uint8_t> bytes)
{
    std::vector<std::vector<uint8_t>> sent = with_replies([&] {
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
    for (const auto& request : sent) {
        srbmsgdscr message{};
        std::memcpy(&message, request.data(), std::min(request.size(), sizeof message));
        if (message.code == rspSrbSinstall::code)
            made.push_back(srbmsg_body<rspSrbSinstall>(&message).sctxt);
        if (message.code == rspSrbCinstall::code)
            made.push_back(srbmsg_body<rspSrbCinstall>(&message).cctxt);
    }
    return sent;
}

/// What the first byte of a step record chooses, modulo their number.
enum class Step : uint8_t {
    Attach,      ///< the client attaches to "desk", if it is detached
    Detach,      ///< the client detaches
    Provide,     ///< the server registers as "desk", if it is not registered
    Withdraw,    ///< the server unregisters
    Ask,         ///< the client asks to set the value that the next eight bytes hold
    Abort,       ///< the client aborts its request
    OpenOrClose, ///< the server opens, or closes if it is open
    Tell,        ///< the server tells its clients its value
    Query,       ///< the process asks for the connections of the name that the rest of the record holds
    Eager,       ///< the client becomes eager, or stops being so
    count
};

void take_step(std::span<const uint8_t> bytes)
{
    Input input(bytes.data(), bytes.size());
    const auto step = static_cast<Step>(input.byte() % static_cast<uint8_t>(Step::count));
    const std::span<const uint8_t> rest = input.rest();
    with_replies([&] {
        IAnaoutCnctSrb& link = dial->link;
        IAnaoutAcptSrb& output = lamp->output;
        switch (step) {
        case Step::Attach: link.attach(""); break;
        case Step::Detach: cltp_detach(link.ianaoutPort, &link); break;
        case Step::Provide: output.provide(""); break;
        case Step::Withdraw: svrp_unregister(output.ianaoutPort, &output); break;
        case Step::Ask: {
            double value = 0;
            if (!rest.empty())
                std::memcpy(&value, rest.data(), std::min(rest.size(), sizeof value));
            dial->ask(value);
            break;
        }
        case Step::Abort: cltp_abort(link.ianaoutPort, &link); break;
        case Step::OpenOrClose:
            if (output.context.open)
                svrp_close(output.ianaoutPort, &output);
            else
                svrp_open(output.ianaoutPort, &output);
            break;
        case Step::Tell: ianaout_cbValue(output.ianaoutPort, &output, nullptr); break;
        case Step::Query: {
            const auto* text = reinterpret_cast<const char*>(rest.data());
            const Str name(std::string_view(text, std::find(text, text + rest.size(), '\0')));
            srbdiag_query_connections(&name);
            break;
        }
        case Step::Eager: dial->eager = !dial->eager; break;
        case Step::count: break;
        }
    });
}

/// Calls `message`, `step` or `answers` with the bytes of each record of the input, as the top bits of its
/// length say. A record that the input cuts short has the bytes that are there.
template <class Message, class StepOf, class AnswersOf>
void each_record(std::span<const uint8_t> input, Message message, StepOf step, AnswersOf answer)
{
    std::vector<uint8_t> bytes;
    while (input.size() >= 2) {
        const uint16_t head = input[0] | input[1] << 8;
        const size_t length = std::min<size_t>(head & 0x3FFF, input.size() - 2);
        bytes.assign(input.begin() + 2, input.begin() + 2 + length);
        input = input.subspan(2 + length);
        if (head & 0x8000)
            answer(bytes);
        else if (head & 0x4000)
            step(bytes);
        else
            message(bytes);
    }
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

/// The only request that a message made, which must have this code.
template <class Body>
Body only_request(const std::vector<std::vector<uint8_t>>& sent)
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
    const auto installed = only_request<rspSrbSinstall>(
        deliver_body(reqSrbSinstall{.shndl = shndl, .endn = 0, .tsize = sizeof name},
                     std::span(reinterpret_cast<const uint8_t*>(name), sizeof name)));
    if (installed.shndl != shndl || installed.sctxt == 0)
        fail("a valid installation was refused");
    made.clear();
    if (only_request<rspSrbSuninstall>(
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
    answers.clear();
    next_handle = 0x2000'0001;
    issued_before = last_issued();
    lamp = std::make_unique<Lamp>();
    dial = std::make_unique<Dial>();

    // The server registers and the client attaches before the first message or step, with the answers that
    // came first.
    bool started = false;
    const auto start = [&] {
        if (!std::exchange(started, true))
            with_replies([] {
                lamp->output.provide("desk");
                dial->link.attach("desk");
            });
    };
    const auto message = [&](std::vector<uint8_t>& bytes) {
        start();
        book.map(bytes.data(), bytes.size());
        deliver(bytes);
    };
    const auto step = [&](std::span<const uint8_t> bytes) {
        start();
        take_step(bytes);
    };
    each_record({data, size}, message, step, [](std::span<const uint8_t> bytes) { answers.add(bytes); });
    start();

    answers.clear();
    take_everything_down();
    with_replies([] {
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
