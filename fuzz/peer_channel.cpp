// The channels between brokers, and the beacons by which they find each other.
//
// A networked broker runs in the harness's own process, in a private network, with one server of its own
// ("ifuzz:check"). The first byte of the input chooses the door:
//   0  the harness is a peer's name client: it connects to the broker's name server;
//   1  the harness is a peer's name server: it beacons, and takes the connection of the broker's name client;
//   2  beacons, each a byte of length and the datagram, from another address of the network.
// On doors 0 and 1 the rest is a sequence of messages, each a 16-bit little-endian length and that many
// bytes, sent one frame each with the handle fields named by the book (support/broker.h); with bit 2 of the
// first byte set it is written as it stands, frames and all. Every frame that the broker sends must hold one
// message. After the input a plain search, or a plain registration, must still work on the same connection,
// and once the connection has gone everything that lived on it must be gone too. On door 2 the broker must
// connect exactly when a beacon of its own domain was heard.
#include "support/server.h"

#include <vek/broker/peering/srbncltchn.h>
#include <vek/objects/strpair.h>
#include <vek/transport/netframe.h>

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

template <class T>
T number_at(std::span<const uint8_t> bytes, size_t offset)
{
    T number{};
    std::memcpy(&number, bytes.data() + offset, sizeof number);
    return number;
}

std::vector<uint8_t> as_bytes(const srbmsgdscr& descriptor, std::string_view data = {})
{
    const auto* head = reinterpret_cast<const uint8_t*>(&descriptor);
    std::vector<uint8_t> bytes(head, head + srbmsg_size(descriptor.code));
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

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
            fail(door, "the broker sent a frame that is not one message");
        if (std::getenv("FUZZ_UNBUFFERED")) { std::fprintf(stderr, "got"); for (auto b : payload) std::fprintf(stderr, " %02x", b); std::fprintf(stderr, "\n"); }
        book.learn(payload);
        messages.emplace_back(payload.begin(), payload.end());
    }
    input.erase(input.begin(), input.begin() + position);
    return messages;
}

/// Sends, and serves until the broker has nothing more to do. Gives the messages that it has sent meanwhile.
std::vector<std::vector<uint8_t>> converse(PlainSocket& wire, std::span<const uint8_t> bytes)
{
    const bool ok = wire.send(bytes);
    if (std::getenv("FUZZ_UNBUFFERED")) std::fprintf(stderr, "sent %zu bytes: %d\n", bytes.size(), ok);
    std::vector<std::vector<uint8_t>> messages;
    serve_until([&] {
        wire.receive();
        for (auto& message : take_messages(wire))
            messages.push_back(std::move(message));
        return false;
    });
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
        heard = heard || is_beacon_of_domain(datagram);
    }
    std::optional<PlainSocket> client;
    if (heard)
        client = wait_for_name_client();
    else
        run_pending();
    if (client.has_value() != heard || (!heard && accept_name_client()))
        fail(door, heard ? "a beacon of the domain was not answered" : "the broker answered a beacon of another domain");
    if (client && (run_pending(), accept_name_client()))
        fail(door, "the broker connected twice to one peer");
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
    std::vector<uint8_t> message;
    while (input.size() >= 2) {
        const size_t length = std::min<size_t>(input[0] | input[1] << 8, input.size() - 2);
        message.assign(input.begin() + 2, input.begin() + 2 + length);
        input = input.subspan(2 + length);
        book.map(message.data(), message.size());
        note(converse(wire, framed(message)));
    }
    return offered;
}

/// Door 0: the server of this broker is offered to a peer that searches for it, unless it was already.
void check_search(PlainSocket& wire, bool offered)
{
    static constexpr char names[] = "ifuzz\0check";
    const auto sent = converse(wire, framed(as_bytes(srbmsg(reqSrbSearch{.ssize = 1, .dsize = sizeof names}),
                                                     std::string_view(names, sizeof names))));
    const bool offered_now = std::any_of(sent.begin(), sent.end(), [](const auto& m) { return is_offer_of_check(m); });
    if (!offered && !offered_now)
        fail(door, "a plain search after the input found nothing");
}

/// Door 1: a peer's server registers with this broker.
void check_registration(PlainSocket& wire)
{
    const std::string names = std::string("ifuzz") + '\0' + "peer-" + std::to_string(++inputs) + '\0';
    const uint32_t sctxt = 0x5EED;
    const auto sent = converse(
        wire, framed(as_bytes(srbmsg(reqSrbRegister{.sctxt = sctxt, .svclen = 6, .svrlen = uint32_t(names.size() - 6)}),
                              names)));
    const bool registered = std::any_of(sent.begin(), sent.end(), [&](const auto& m) {
        return number_at<uint16_t>(m, 0) == rspSrbRegister::code && number_at<uint32_t>(m, 4) == sctxt &&
               number_at<uint32_t>(m, 8) != 0;
    });
    if (!registered) {
        if (std::getenv("FUZZ_UNBUFFERED")) {
            auto* ch = static_cast<srbncltchn*>(objctreg_first(&the_broker.name_client.channels));
            netrcv& r = ch->connection->receiver;
            std::fprintf(stderr, "reading %d state %d length %u remaining %u room %u bytes waiting %u\n", int(ch->reading), int(r.state), r.length, r.remaining, r.room.total, socket_bytes_waiting(ch->connection->socket.handle));
        }
        fail(door, "a plain registration after the input was refused");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (std::getenv("FUZZ_UNBUFFERED")) setvbuf(stdout, nullptr, _IONBF, 0);
    enter_private_network(door);
    start_broker(door, {.networked = true, .port = domain_port, .address = broker_address, .domain = domain});

    const Strpair name("ifuzz", "check");
    if (!srbsvr_srep_register(&the_broker, &name))
        fail(door, "cannot register the broker's own server");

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
        fail(door, "cannot play the peer");

    run_pending();
    handles_at_rest = handle_count();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    book.clear();
    const std::span<const uint8_t> input(data + 1, size - 1);
    const int chosen = data[0] % 3;
    const bool raw = data[0] & 4;

    if (chosen == 2) {
        beacons(input);
        expect_rest(door, handles_at_rest, "a peer that has gone left handles behind");
        return 0;
    }

    std::optional<PlainSocket> wire;
    if (chosen == 0) {
        wire = PlainSocket::connect_to(broker_address, domain_port, client_address);
        run_pending();
    } else {
        static constexpr char beacon[34] = {0, 'f', 'u', 'z', 'z'};
        send_beacon(std::span(reinterpret_cast<const uint8_t*>(beacon), sizeof beacon));
        if (!(wire = wait_for_name_client()))
            fail(door, "the broker did not answer a beacon");
    }

    const bool offered = messages(*wire, input, raw);
    if (!raw && chosen == 0)
        check_search(*wire, offered);
    if (!raw && chosen == 1)
        check_registration(*wire);

    wire->close_now();
    expect_rest(door, handles_at_rest, "a peer that has gone left handles behind");
    return 0;
}
