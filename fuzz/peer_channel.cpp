// The channels between brokers, and the beacons by which they find each other.
//
// A networked broker runs in the harness's own process, in a private network, with one server of its own
// ("ifuzz:check"), whose process the harness plays too (support/server.h). That server's handle is the
// first entry of the book: no peer is entitled to use it, and the server must stay whatever a peer does. The
// first byte of the input chooses the door:
//   0  the harness is a peer's name client: it connects to the broker's name server;
//   1  the harness is a peer's name server: it beacons, and takes the connection of the broker's name client;
//      with bit 3 set it says that it has the other byte order;
//   2  beacons, each a byte of length and the datagram, from another address of the network.
// On doors 0 and 1 the rest is a sequence of messages, each a 16-bit little-endian length and that many
// bytes, sent one frame each with the handle fields named by the book (support/broker.h); with bit 2 of the
// first byte set it is written as it stands, frames and all. Every frame that the broker sends must hold one
// message. After the input a plain search, or a plain registration, must still work on the same connection,
// and once the connection has gone everything that lived on it must be gone too. On door 2 the broker must
// connect exactly when a beacon of its own domain was heard.
#include <vek/kernel/endian.h>
#include <vek/transport/netframe.h>

#include "support/server.h"

namespace {

using namespace vek;
using namespace vek::fuzz;

constexpr char door[] = "peer_channel";
constexpr uint16_t domain_port = 4711;
constexpr char domain[] = "fuzz";
constexpr char broker_address[] = "127.0.0.1";
constexpr char peer_address[] = "127.0.0.2";
constexpr char client_address[] = "127.0.0.3";

uint32_t handles_at_rest = 0;
int peer_listener = -1;
int beacon_sender = -1;
uint32_t inputs = 0;
HandleBook book;
LocalProcess* server_process; ///< the process of the broker's own server, "ifuzz:check"
uint32_t own_server = 0;      ///< the broker's handle for that server, which no peer is entitled to use

std::vector<uint8_t> framed(std::span<const uint8_t> message)
{
    const FrameHeader header = FrameHeader::of(FrameType::Data, message.size());
    const auto* head = reinterpret_cast<const uint8_t*>(&header);
    std::vector<uint8_t> frame(head, head + sizeof header);
    frame.insert(frame.end(), message.begin(), message.end());
    return frame;
}

/// The messages of the frames that have arrived whole, taken off the wire.
std::vector<std::vector<uint8_t>> take_messages(PlainSocket& wire)
{
    std::vector<std::vector<uint8_t>> messages;
    std::vector<uint8_t>& input = wire.input;
    size_t position = 0;
    while (input.size() - position >= sizeof(FrameHeader)) {
        FrameHeader header{};
        std::memcpy(&header, &input[position], sizeof header);
        const size_t length = header.type() == FrameType::Data ? header.length() : 0;
        if (input.size() - position - sizeof header < length)
            break;
        const auto payload = std::span(input).subspan(position + sizeof header, length);
        position += sizeof header + length;
        if (header.type() != FrameType::Data)
            continue;

        srbmsgdscr message{};
        std::memcpy(&message, payload.data(), std::min(payload.size(), sizeof message));
        const uint32_t size = srbmsg_size(message.code);
        if (payload.size() < sizeof(srbmsghead) || size == 0 || payload.size() < size ||
            payload.size() - size != srbmsg_datasize(&message))
            fail("the broker sent a frame that is not one message");
        book.learn(payload);
        messages.emplace_back(payload.begin(), payload.end());
    }
    input.erase(input.begin(), input.begin() + position);
    return messages;
}

/// Sends, and serves until the broker and the process of its server have nothing more to do. Gives the
/// messages that the broker has sent meanwhile.
std::vector<std::vector<uint8_t>> converse(PlainSocket& wire, std::span<const uint8_t> bytes)
{
    wire.send(bytes);
    std::vector<std::vector<uint8_t>> messages;
    const auto collect = [&] {
        wire.receive();
        for (auto& message : take_messages(wire))
            messages.push_back(std::move(message));
        return false;
    };
    serve_until(collect);
    server_process->answer_all();
    serve_until(collect);
    return messages;
}

bool is_offer_of_check(std::span<const uint8_t> message)
{
    static constexpr char names[] = "ifuzz\0check";
    return number_at<uint16_t>(message, 0) == reqSrbRegister::code &&
           message.size() == srbmsg_size(reqSrbRegister::code) + sizeof names &&
           std::memcmp(message.data() + srbmsg_size(reqSrbRegister::code), names, sizeof names) == 0;
}

void send_beacon(std::span<const uint8_t> datagram)
{
    const sockaddr_in everybody{AF_INET, htons(domain_port), {INADDR_BROADCAST}, {}};
    sendto(beacon_sender, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&everybody),
           sizeof everybody);
}

/// Whether the broker's name client has connected to the peer; takes the connection.
std::optional<PlainSocket> accept_name_client()
{
    const int accepted = accept4(peer_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (accepted < 0)
        return std::nullopt;
    return PlainSocket(accepted);
}

std::optional<PlainSocket> wait_for_name_client()
{
    std::optional<PlainSocket> client;
    serve_until([&] { return (client = accept_name_client()).has_value(); });
    return client;
}

/// Whether the broker hears this datagram as a beacon of its own domain, from another broker.
bool is_beacon_of_domain(std::span<const uint8_t> datagram)
{
    char heard[34] = {};
    std::memcpy(heard, datagram.data(), std::min(datagram.size(), sizeof heard));
    return !datagram.empty() && std::string_view(heard + 1, strnlen(heard + 1, 33)) == domain;
}

void beacons(std::span<const uint8_t> input)
{
    bool heard = false;
    while (!input.empty()) {
        const size_t length = std::min<size_t>(input[0], input.size() - 1);
        const auto datagram = input.subspan(1, length);
        input = input.subspan(1 + length);
        send_beacon(datagram);
        run_pending(); // the socket's buffer holds a few hundred datagrams, and drops those beyond
        heard = heard || is_beacon_of_domain(datagram);
    }
    std::optional<PlainSocket> client;
    if (heard)
        client = wait_for_name_client();
    else
        run_pending();
    if (client.has_value() != heard || (!heard && accept_name_client()))
        fail(heard ? "a beacon of the domain was not answered"
                   : "the broker answered a beacon of another domain");
    if (client && (run_pending(), accept_name_client()))
        fail("the broker connected twice to one peer");
}

/// The messages of the input, each after its length, sent one frame each.
bool messages(PlainSocket& wire, std::span<const uint8_t> input, bool raw)
{
    bool offered = false;
    const auto note = [&](const std::vector<std::vector<uint8_t>>& sent) {
        for (const auto& message : sent)
            offered = offered || is_offer_of_check(message);
    };
    if (raw) {
        note(converse(wire, input));
        return offered;
    }
    each_message(input, book,
                 [&](const std::vector<uint8_t>& message) { note(converse(wire, framed(message))); });
    return offered;
}

/// Door 0: the server of this broker is offered to a peer that searches for it, unless it was already.
void check_search(PlainSocket& wire, bool offered)
{
    static constexpr char names[] = "ifuzz\0check";
    const auto sent =
        converse(wire, framed(message_bytes(srbmsg(reqSrbSearch{.ssize = 1, .dsize = sizeof names}),
                                            std::string_view(names, sizeof names))));
    const bool offered_now =
        std::any_of(sent.begin(), sent.end(), [](const auto& m) { return is_offer_of_check(m); });
    if (!offered && !offered_now)
        fail("a plain search after the input found nothing");
}

/// Door 1: a peer's server registers with this broker.
void check_registration(PlainSocket& wire, bool other_order)
{
    const auto as_sent = [&](uint32_t length) { return other_order ? endian_conv32(length) : length; };
    const std::string names = std::string("ifuzz") + '\0' + "peer-" + std::to_string(++inputs) + '\0';
    const uint32_t sctxt = 0x5EED;
    const auto sent = converse(
        wire, framed(message_bytes(srbmsg(reqSrbRegister{.sctxt = sctxt,
                                                         .svclen = as_sent(6),
                                                         .svrlen = as_sent(uint32_t(names.size() - 6))}),
                                   names)));
    const bool registered = std::any_of(sent.begin(), sent.end(), [&](const auto& m) {
        return number_at<uint16_t>(m, 0) == rspSrbRegister::code && number_at<uint32_t>(m, 4) == sctxt &&
               number_at<uint32_t>(m, 8) != 0;
    });
    if (!registered)
        fail("a plain registration after the input was refused");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    enter_private_network();
    start_broker(door, {.networked = true, .port = domain_port, .address = broker_address, .domain = domain});

    server_process = new LocalProcess(door);
    if (!server_process->open("house") || (own_server = server_process->provide(0x51, "ifuzz", "check")) == 0)
        fail("cannot register the broker's own server");

    peer_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    beacon_sender = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    const sockaddr_in peer{AF_INET, htons(domain_port), {inet_addr(peer_address)}, {}};
    const sockaddr_in sender{AF_INET, 0, {inet_addr(peer_address)}, {}};
    setsockopt(peer_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    setsockopt(beacon_sender, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    if (bind(peer_listener, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) < 0 ||
        listen(peer_listener, 8) < 0 ||
        bind(beacon_sender, reinterpret_cast<const sockaddr*>(&sender), sizeof sender) < 0)
        fail("cannot play the peer");

    run_pending();
    handles_at_rest = handle_count();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    book.clear();
    book.learn(own_server); // whatever a peer does with it, the server stays
    const HeapWatch heap;
    const std::span<const uint8_t> input(data + 1, size - 1);
    const int chosen = data[0] % 3;
    const bool raw = data[0] & 4;
    const bool other_order = data[0] & 8; // a peer that says it has the other byte order

    if (chosen == 2) {
        beacons(input);
        server_process->answer_all();
        expect_rest(handles_at_rest, "a peer that has gone left handles behind");
        return 0;
    }

    std::optional<PlainSocket> wire;
    if (chosen == 0) {
        wire = PlainSocket::connect_to(broker_address, domain_port, client_address);
        run_pending();
    } else {
        const char beacon[34] = {char(other_order), 'f', 'u', 'z', 'z'};
        send_beacon(std::span(reinterpret_cast<const uint8_t*>(beacon), sizeof beacon));
        if (!(wire = wait_for_name_client()))
            fail("the broker did not answer a beacon");
    }

    const bool offered = messages(*wire, input, raw);
    if (!raw && chosen == 0)
        check_search(*wire, offered);
    if (!raw && chosen == 1)
        check_registration(*wire, other_order);

    wire->close_now();
    if (heap.peak() > heap_for(size))
        fail("a peer took heap that its bytes do not back");
    run_pending();
    server_process->answer_all();
    expect_rest(handles_at_rest, "a peer that has gone left handles behind");
    return 0;
}
