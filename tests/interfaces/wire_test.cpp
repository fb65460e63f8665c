// Each proxy against a process that speaks the protocol by hand, through a real broker.

#include <vek/data/image.h>
#include <vek/interfaces/relay.h>

#include "specimen.h"
#include <support/script.h>

namespace vek::test {
namespace {

using namespace script;
using Form = Specimen::Form;

// The codes inside Cwrite and Swrite, and what the scripted process calls its contexts.
constexpr uint16_t abort_code = 0, first_request = 1;
constexpr uint16_t open_code = 0, close_code = 1, response_code = 2, first_event = 13;
constexpr uint32_t server_context = 0x51, client_context = 0xC1, everybody = 0;

const Bytes failure = hex("FFFF");
const Bytes table = hex("01000000 01000000 'n' 05000000 'int16' 02000000 0500 0600");
const std::string table_text = "n:int16={5}{6}";

uint32_t size_of(const Bytes& bytes)
{
    return bytes.size();
}

uint16_t code_of(const Specimen& specimen, const Request& request)
{
    return first_request + (&request - specimen.requests.data());
}

uint16_t code_of(const Specimen& specimen, const Event& event)
{
    return first_event + (&event - specimen.events.data());
}

bool carries_table(const Request& request, int16_t result)
{
    return request.set_result && (result >= 0 || request.fills_callers_table);
}

Bytes response_to(const Specimen& specimen, const Request& request, int16_t result)
{
    if (specimen.form == Form::Element)
        return bytes_of(result);
    return bytes_of(result) + bytes_of(code_of(specimen, request)) +
           (carries_table(request, result) ? table : Bytes());
}

Bytes state_when_closed(const Specimen& specimen)
{
    return specimen.form == Form::Device ? Bytes() : hex(specimen.state);
}

/// Every beginning of a message that is not all of it.
std::vector<Bytes> cut_short(const Bytes& whole)
{
    std::vector<Bytes> beginnings;
    for (auto end = whole.begin(); end != whole.end(); ++end)
        beginnings.emplace_back(whole.begin(), end);
    return beginnings;
}

class ScriptedClient {
public:
    /// Returns once it is connected to the server, which is in this process.
    ScriptedClient(const Broker& broker, const Specimen& specimen) : process_(broker.name())
    {
        process_.interface = specimen.server_port->name;
        chndl_ = process_.attach(client_context, "desk");
        relay_ = process_.expect(Sinstall)[0];
        process_.send({Sinstalled, {relay_, server_context}});
        const Message operate = process_.expect(Soperate);
        found_open = operate[2];
        openid = operate[3];
        first_state = operate.data;
        process_.expect(Connect);
    }

    void send(uint16_t code, const Bytes& data = {})
    {
        process_.send({Cwrite, {relay_, chndl_, code, size_of(data), openid}, data});
    }

    Message next() { return process_.expect(Swrite); }
    bool heard_nothing() { return !process_.poll(); }

    bool found_open;
    uint32_t openid;
    Bytes first_state;

private:
    ScriptedProcess process_;
    uint32_t chndl_, relay_;
};

/// What a ScriptedClient receives.
Message written(uint32_t recipient, uint16_t code, const Bytes& data = {})
{
    return {Swrite, {server_context, recipient, code, size_of(data)}, data};
}

class ScriptedServer {
public:
    static constexpr uint32_t openid = 7;

    /// Accepts the client, which is in this process and has attached.
    ScriptedServer(const Broker& broker, const Specimen& specimen, bool open, const Bytes& state)
        : process_(broker.name())
    {
        process_.interface = specimen.server_port->name;
        shndl_ = process_.provide(server_context, "desk");
        const Message init = process_.expect(Sinit);
        process_.send({Sinited, {init[1], init[2], 0, open, openid, size_of(state)}, state});
        chndl_ = process_.expect(Cinstall)[0];
        process_.send({Cinstalled, {chndl_, client_context}});
    }

    void tell_one(uint16_t code, const Bytes& data = {}) { send(chndl_, code, data); }
    void tell_all(uint16_t code, const Bytes& data = {}) { send(everybody, code, data); }
    Message next() { return process_.expect(Cwrite); }

private:
    void send(uint32_t recipient, uint16_t code, const Bytes& data)
    {
        process_.send({Swrite, {shndl_, recipient, code, size_of(data)}, data});
    }

    ScriptedProcess process_;
    uint32_t shndl_, chndl_;
};

/// What a ScriptedServer receives.
Message requested(uint16_t code, const Bytes& data = {}, uint32_t openid = ScriptedServer::openid)
{
    return {Cwrite, {server_context, client_context, code, size_of(data), openid}, data};
}

// The server's process.

struct ServerSide : EachInterface {
    Server server{site.queue, specimen};
};

TEST_P(ServerSide, WritesAndReadsTheBytesWrittenOutByHand)
{
    server.open();
    ScriptedClient client(broker, specimen);
    EXPECT_TRUE(client.found_open);
    EXPECT_EQ(client.first_state, hex(specimen.state));

    server.close();
    EXPECT_EQ(client.next(), written(everybody, close_code));
    server.open();
    EXPECT_EQ(client.next(), written(everybody, open_code, hex(specimen.state)));
    ++client.openid;

    for (const int16_t result : {258, 0, -2}) {
        server.result = result;
        for (const Request& request : specimen.requests) {
            client.send(code_of(specimen, request), hex(request.bytes));
            EXPECT_EQ(client.next(),
                      written(client_context, response_code, response_to(specimen, request, result)));
            EXPECT_EQ(server.journal.take(), request.call);
        }
    }

    for (const Event& event : specimen.events) {
        const uint32_t for_all = event.kind == Event::Kind::Shared ? everybody : client_context;
        server.raise(event);
        EXPECT_EQ(client.next(), written(for_all, code_of(specimen, event), hex(event.bytes)));
        server.raise(event, server.client());
        EXPECT_EQ(client.next(), written(client_context, code_of(specimen, event), hex(event.bytes)));
    }
    EXPECT_TRUE(client.heard_nothing());
}

TEST_P(ServerSide, WhileClosedRaisesNothingAndOnlyAnElementShowsItsState)
{
    ScriptedClient client(broker, specimen);
    EXPECT_FALSE(client.found_open);
    EXPECT_EQ(client.first_state, state_when_closed(specimen));

    for (const Request& request : specimen.requests)
        client.send(code_of(specimen, request), hex(request.bytes));
    for (const Event& event : specimen.events)
        server.raise(event);
    site.settle();
    EXPECT_EQ(server.journal.take(), "");
    EXPECT_TRUE(client.heard_nothing());
}

TEST_P(ServerSide, RefusesUnreadableRequestsAndIgnoresStaleAndUnknownOnes)
{
    server.open();
    ScriptedClient client(broker, specimen);
    for (const Request& request : specimen.requests) {
        for (const Bytes& damaged : cut_short(hex(request.bytes))) {
            client.send(code_of(specimen, request), damaged);
            ASSERT_EQ(client.next(), written(client_context, response_code, failure)) << request.call;
        }
    }

    client.send(first_request + specimen.requests.size());
    client.send(UINT16_MAX);
    --client.openid;
    for (const Request& request : specimen.requests) {
        client.send(code_of(specimen, request), hex(request.bytes));
        client.send(code_of(specimen, request));
    }
    site.settle();
    EXPECT_EQ(server.journal.take(), "");
    EXPECT_TRUE(client.heard_nothing());
}

INSTANTIATE_TEST_SUITE_P(, ServerSide, testing::ValuesIn(proxied_interfaces()), interface_name);

// The client's process.

struct ClientSide : EachInterface {
    ScriptedServer open_server()
    {
        ScriptedServer server(broker, specimen, true, hex(specimen.state));
        EXPECT_EQ(client.journal.await(2), "connect open" + show(known));
        return server;
    }

    Client client{specimen};
};

TEST_P(ClientSide, WritesAndReadsTheBytesWrittenOutByHand)
{
    ScriptedServer server = open_server();
    for (const int16_t result : {258, 0, -2}) {
        for (const Request& request : specimen.requests) {
            ASSERT_EQ(client.issue(request), 0);
            EXPECT_EQ(server.next(), requested(code_of(specimen, request), hex(request.bytes)));
            server.tell_one(response_code, response_to(specimen, request, result));
            EXPECT_EQ(client.journal.await(),
                      "respond(" + show(result) + ")" + (carries_table(request, result) ? table_text : ""));
        }
    }
    if (!specimen.requests.empty()) {
        client.abort();
        EXPECT_EQ(server.next(), requested(abort_code));
    }

    for (const Event& event : specimen.events) {
        server.tell_one(code_of(specimen, event), hex(event.bytes));
        EXPECT_EQ(client.journal.await(), event.heard(known));
        EXPECT_EQ(client.values(), known);
    }

    server.tell_all(close_code);
    server.tell_all(open_code, hex(specimen.state));
    EXPECT_EQ(client.journal.await(2), "close open" + show(specimen.first_values()));
    if (!specimen.requests.empty()) {
        ASSERT_EQ(client.issue(specimen.requests[0]), 0);
        EXPECT_EQ(server.next(),
                  requested(first_request, hex(specimen.requests[0].bytes), ScriptedServer::openid + 1));
    }
}

TEST_P(ClientSide, OpensOnlyOnAStateThatItCanRead)
{
    const Bytes state = hex(specimen.state);
    ScriptedServer server(broker, specimen, false, state_when_closed(specimen));
    for (const Bytes& damaged : cut_short(state))
        server.tell_all(open_code, damaged);
    site.settle();
    EXPECT_EQ(client.journal.take(), "connect");

    server.tell_all(open_code, state);
    EXPECT_EQ(client.journal.await(), "open" + show(known));
}

TEST_P(ClientSide, UnreadableMessagesChangeNothing)
{
    ScriptedServer server = open_server();
    for (const Event& event : specimen.events) {
        for (const Bytes& damaged : cut_short(hex(event.bytes)))
            server.tell_one(code_of(specimen, event), damaged);
        if (event.kind == Event::Kind::Private)
            server.tell_all(code_of(specimen, event), hex(event.bytes));
    }
    server.tell_one(first_event + specimen.events.size());
    server.tell_one(first_event - 1);
    server.tell_all(response_code, hex("0000 0100"));
    site.settle();
    EXPECT_EQ(client.journal.take(), "");
    EXPECT_EQ(client.values(), known);
}

TEST_P(ClientSide, AnUnreadableResponseIsAFailureWithoutRecords)
{
    ScriptedServer server = open_server();
    for (const Request& request : specimen.requests) {
        for (const Bytes& damaged : cut_short(response_to(specimen, request, 0))) {
            ASSERT_EQ(client.issue(request), 0);
            server.next();
            server.tell_one(response_code, damaged);
            ASSERT_EQ(client.journal.await(), "respond(-1)") << request.call;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, ClientSide, testing::ValuesIn(proxied_interfaces()), interface_name);

// Single interfaces.

using OnTheWire = Stage;

TEST_F(OnTheWire, AnUnreadableFirstStateLeavesTheClientClosed)
{
    Client client(specimen_of("istrdisplay"));
    const ScriptedServer server(broker, client.specimen, true, hex("00 02000000 'on' FFFFFF7F 'Lamp'"));
    site.settle();
    EXPECT_EQ(client.journal.take(), "connect");
}

TEST_F(OnTheWire, AStateThatBreaksOffLeavesTheEarlierOneWhole)
{
    Client client(specimen_of("istrdisplay"));
    ScriptedServer server(broker, client.specimen, true, hex(client.specimen.state));
    server.tell_all(open_code, hex("01 03000000 'off' 04000000 'La'"));
    site.settle();
    EXPECT_EQ(client.values(), client.specimen.first_values());
}

TEST_F(OnTheWire, ATableGoesOnlyToTheQueryThatAskedForIt)
{
    Client client(specimen_of("ilistbrowser"));
    ScriptedServer server(broker, client.specimen, true, hex(client.specimen.state));
    client.journal.await(2);

    ASSERT_EQ(client.issue(client.specimen.request("querystate")), 0);
    server.tell_one(response_code, hex("0000 0600") + table);
    EXPECT_EQ(client.journal.await(), "respond(0)");

    // The table of an aborted query may be gone.
    ASSERT_EQ(client.issue(client.specimen.request("querystate")), 0);
    client.abort();
    server.tell_one(response_code, hex("0000 0500") + table);
    site.settle();
    EXPECT_EQ(client.journal.take(), "");
    EXPECT_EQ(show(client.own_table), "x:int32=");
}

TEST_F(OnTheWire, ARequestThatOvertakesAnotherLeavesItsArgumentsAlone)
{
    Server server(site.queue, specimen_of("istrfillin"));
    server.open();
    ScriptedClient client(broker, server.specimen);
    commque_halt(&site.queue);
    client.send(5, hex("03000000 'Ann'"));
    client.send(5, hex("02000000 'Bo'"));
    site.settle();
    commque_run(&site.queue);
    EXPECT_EQ(client.next(), written(client_context, response_code, hex("0000")));
    EXPECT_EQ(server.journal.take(), "setValue(Ann)");
}

TEST_F(OnTheWire, GettersThatWriteNothingSendZeros)
{
    Server server(site.queue, specimen_of("imotor"));
    server.values.clear();
    server.open();
    ScriptedClient client(broker, server.specimen);
    EXPECT_EQ(client.first_state, Bytes(47));

    server.specimen.event("cbPosition").raise(server, nullptr);
    EXPECT_EQ(client.next(), written(everybody, 15, Bytes(8)));
}

TEST_F(OnTheWire, AFlagIsOneForAnyByteButZero)
{
    // The flag byte of each state is 05: an enable flag travels there as its opposite.
    const struct {
        const char* interface;
        const char* getter;
        std::string state;
        const char* after_state;
        uint16_t event;
    } cases[] = {
        {"idigin", "state", "05", "1", first_event},
        {"idigout", "state", "05", "1", first_event},
        {"imotor", "move",
         "02010000 00000000000000C0 0000000000001040 0000000000000040 FDFF 05 "
         "000000000000F83F 000000000000E03F",
         "1", first_event + 1},
        {"iactivator", "enable", "05", "0", first_event},
        {"ipointer", "enable", "05", "0", first_event},
        {"istrfillin", "enable", "05 03000000 'Ann' 04000000 'Name'", "0", first_event},
        {"istrdisplay", "enable", "05 02000000 'on' 04000000 'Lamp'", "0", first_event},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.interface);
        Client client(specimen_of(each.interface));
        ScriptedServer server(broker, client.specimen, true, hex(each.state));
        client.journal.await(2);
        EXPECT_EQ(client.values()[each.getter], each.after_state);
        for (const auto& [byte, value] : {std::pair{"00", "0"}, {"05", "1"}, {"00", "0"}, {"FF", "1"}}) {
            server.tell_one(each.event, hex(byte));
            client.journal.await();
            EXPECT_EQ(client.values()[each.getter], value) << byte;
        }
    }
}

template <class T, Name text>
int give(void*, cltpctxt*, T* value)
{
    parse(text.text, value);
    return 0;
}

TEST_F(OnTheWire, RelaysSendWhatTheGetterGives)
{
    Server server(site.queue, specimen_of("idigin"));
    server.open();
    ScriptedClient client(broker, server.specimen);
    const auto relayed = [&](auto relay, auto getter) {
        relay(server.context.port, &server, nullptr, first_event, getter);
        return client.next().data;
    };
    const auto give_image = [](void*, cltpctxt*, image* picture) {
        const int status = image_redef(picture, imgspec_grey, 2, 1);
        std::ranges::copy(hex("01020000"), image_dscr(picture)->pixels);
        return status;
    };

    EXPECT_EQ(relayed(iface_cbRemoteInt8, give<int8_t, "-2">), hex("FE"));
    EXPECT_EQ(relayed(iface_cbRemoteUint64, give<uint64_t, "4294967298">), hex("02000000 01000000"));
    EXPECT_EQ(relayed(iface_cbRemoteUint32, give<uint32_t, "256">), hex("00010000"));
    EXPECT_EQ(relayed(iface_cbRemoteBool, give<bool32, "256">), hex("01"));
    EXPECT_EQ(relayed(iface_cbRemotePtr, give<void*, "4294967298">), hex("02000000"));
    EXPECT_EQ(relayed(iface_cbRemoteStrpair, give<strpair, "a:">), hex("01000000 'a' 00000000"));
    EXPECT_EQ(relayed(iface_cbRemoteMrcrd, give<mrcrd, "n:int16={5}{6}">), table);
    EXPECT_EQ(relayed(iface_cbRemoteImage, +give_image), hex("0100 02000000 01000000 01020000"));
}

} // namespace
} // namespace vek::test
