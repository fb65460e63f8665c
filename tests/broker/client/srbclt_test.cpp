// The broker client against a scripted broker in another process, with every message written out by hand.

#include <vek/broker/client/srbclt.h>
#include <vek/broker/client/srbdiag.h>
#include <vek/broker/srbmsg.h>
#include <vek/objects/prodreg.h>
#include <vek/transport/msgsvr.h>

#include "probes.h"
#include "proxies.h"
#include <support/heap.h>
#include <support/output.h>
#include <support/process.h>
#include <support/wire.h>

#include <memory>

namespace vek::test {

// The proxies.

namespace {

// state_item points at this byte instead of holding it, so it must outlive each message that
// carries it.
const uint8_t probe_state = 0x2A;
const msgitem state_item = item_of(&probe_state);

struct probeSproxy : svrproxy {};

// Unlike the server proxy, this one brings its own context, which the base reaches through
// getcctxt.
struct probeCproxy : cltproxy {
    cltpctxt context;
};

constexpr svrp Sproxy = svrp_for(probe_server_class, "iprobe", svrpspecSproxy);
constexpr ProbeCltp Cproxy =
    extend<ProbeCltp>(cltp_for(probe_client_class, "iprobe", scltpspec_at<VEK_OFFSETOF(probeCproxy, context)>,
                               noting_callbacks),
                      {});

// The open id is stored before the opening, so a client told by svrpctxt_open() already finds the
// id of this opening in the context. The message "01 05000000" arrives here as open 1 and openid
// 5.
svrpctxt* sproxy_operate(svrproxy* self, uint8_t open, uint32_t openid)
{
    self->context.openid = openid;
    if (open)
        svrpctxt_open(&self->context);
    return &self->context;
}

// A null client means a message for all clients. The note is made before the base acts, so
// "receive(a,2)" stands ahead of the "a.respond" it causes.
int sproxy_receive(svrproxy* self, cltpctxt* client, uint16_t mcode)
{
    journal.note("receive(" + (client ? who(client) : "all") + "," + std::to_string(mcode) + ")");
    return __svrproxy_receive(self, client, mcode);
}

// Turns the remote client's request into one on the proxy's own context, so the local server runs
// it like any other and notes S.exec(proxy). The base sees the message in every case.
int cproxy_receive(probeCproxy* self, uint16_t mcode, uint32_t openid)
{
    if (mcode == mcode_first_request)
        cltpctxt_sendreq(&self->context, &probe_request);
    return __cltproxy_receive(self, mcode, openid);
}

// A null result reports the failure to construct().
void* cproxy_construct(void* self, void*)
{
    return cltp_spec_init(&Cproxy, self) < 0 ? nullptr : self;
}

const char* probe_name()
{
    return "iprobe";
}

} // namespace

VEK_CLASS(probeSproxy, svrproxy);
constinit const svrproxy_ops vspec_probeSproxy =
    svrproxy_table(class_probeSproxy, server_ports<&Sproxy>,
                   {.get_ifacename = probe_name, .operate = sproxy_operate, .receive = sproxy_receive});
VEK_PRODUCT(probeSproxy, nullframe);

VEK_CLASS(
    probeCproxy, cltproxy, .construct = cproxy_construct,
    .destruct = [](void* self) { cltp_spec_term(&Cproxy, self); });
constinit const cltproxy_ops vspec_probeCproxy = extend<cltproxy_ops>(
    objct_table(class_probeCproxy), {.get_ifacename = probe_name,
                                     .getcctxt = [](cltproxy* self) { return cltp_context(&Cproxy, self); },
                                     .receive = adapt<cproxy_receive>});
VEK_PRODUCT(probeCproxy, nullframe);

void probe_proxy_init(const svrp*, svrpctxt* server, uint32_t shndl_l, uint32_t shndl_n)
{
    srbclt_send_rspSrbSinit(&g_srbclt, server, shndl_l, shndl_n, 0, &state_item, 1);
}

// The null client addresses the message to all remote clients; on the wire its handle is 00000000.
void probe_proxy_open(const svrp*, svrpctxt* server)
{
    srbclt_send_reqSrbSwrite(&g_srbclt, server, nullptr, mcode_open, &state_item, 1);
}

namespace {

// The scripted broker.

std::string digits(const Bytes& bytes)
{
    std::string text;
    for (uint8_t byte : bytes)
        text += {"0123456789ABCDEF"[byte / 16], "0123456789ABCDEF"[byte % 16]};
    return text;
}

/// Prints each message of its one client, and passes on each line of its input, both in hexadecimal. Its
/// handles are 51 for a server and C1 for a client; it refuses a name that ends in '?'.
struct Script {
    static MessageExtent measure(void*, std::span<const uint8_t> arrived)
    {
        // Zeroed, because fewer bytes than a full head may have arrived; the rest then reads as 0.
        srbmsgdscr head{};
        std::copy_n(arrived.begin(), std::min(arrived.size(), sizeof head),
                    reinterpret_cast<uint8_t*>(&head));
        // The larger of the two sizes makes sure that at least the common head is awaited,
        // whatever srbmsg_size() gives for the code.
        return {std::max<uint32_t>(srbmsg_size(head.code), sizeof(srbmsghead)), srbmsg_datasize(&head)};
    }

    // Answers the messages on which the client waits. A registration (1) or attachment (3) gets
    // back its context id from offset 4 and a handle, where 0 means refused. Their withdrawals (2
    // and 4) carry the handle first, so the id is at offset 8. A diagnostic query (200) gets a
    // 16-bit result, FFFF being -1. Other codes get an empty reply.
    static Bytes reply_to(const Bytes& message)
    {
        const auto field = [&](int at) { return Bytes(message.begin() + at, message.begin() + at + 4); };
        // A name ends in a zero byte, so its last character is the last byte but one.
        const bool refused = message.end()[-2] == '?';
        switch (message[0]) {
        case 1: return field(4) + hex(refused ? "00000000" : "51000000");
        case 3: return field(4) + hex(refused ? "00000000" : "C1000000");
        case 2:
        case 4: return field(8);
        case 200: return hex(refused ? "FFFF" : "0000");
        default: return {};
        }
    }

    void receive()
    {
        Bytes message(ipcrcv_remaining(&channel->connection));
        ipcrcv_read(&channel->connection, message.data(), message.size());
        std::puts(digits(message).c_str());
        const Bytes reply = reply_to(message);
        // Responds to every message, with no bytes where there is nothing to say.
        ipcrcv_resp(&channel->connection, reply.data(), reply.size());
    }

    // The message stays at the front of the deque while it is written, because the segment points
    // into it. Lines pushed behind it meanwhile do not move it.
    void write_first()
    {
        const bufseg whole = segment(outgoing.front().data(), outgoing.front().size());
        msgchn_writev(channel, &whole, 1);
    }

    // The finished message may go now, and the next one starts, so no two writes are ever under
    // way together.
    void written()
    {
        outgoing.pop_front();
        if (!outgoing.empty())
            write_first();
    }

    int accept(msgsvr*, msgchn* opened)
    {
        // Static, since the channel keeps using the table through channel_owner after this
        // function has returned.
        static constexpr msgchn_owner_ops table{adapt<&Script::receive>, adapt<&Script::written>, measure};
        channel_owner = {&table, this};
        channel = opened;
        channel->owner = &channel_owner;
        return 1;
    }

    static void ignore() {}

    msgchn_owner channel_owner;
    msgchn* channel;
    std::deque<Bytes> outgoing;
};

// Runs in the child process. The first argument is the broker's name, which the fixture makes
// unique and also gives to the client's configuration.
const ChildMain scripted_broker("scripted_broker", [](const Arguments& arguments) {
    static prodentry products[] = {{&prodhnd_msgchn}, {}};
    prodtbl table;
    const TestKernel kernel({{"products", &class_prodtbl, &table, products}}, arguments[0]);

    Script script;
    const msgsvr_owner_ops callbacks{adapt<&Script::accept>, adapt<Script::ignore>, adapt<Script::ignore>};
    const msgsvr_owner owner{&script, &callbacks};
    msgsvr server;
    msgsvr_init(&server, &owner);
    // Tells the fixture that the server is up; a client constructed earlier would find no broker.
    std::puts("ready");
    while (const auto line = read_input_line()) {
        script.outgoing.push_back(hex(*line));
        // A single entry means that no write is under way. With more, written() will come to this
        // one in its turn.
        if (script.outgoing.size() == 1)
            script.write_first();
    }
    msgsvr_term(&server);
    return 0;
});

/// An id as it stands in a message.
std::string id(uint32_t value)
{
    return " " + digits(wire_bytes(value)) + " ";
}

struct BrokerClient : testing::Test {
    void SetUp() override
    {
        // The client's construction fails if the broker is not there yet.
        ASSERT_TRUE(broker.wait_for_line("ready")) << broker.output();
        kernel.emplace(std::vector<sysmodule>{{"interfaces", &class_ifacetbl, &g_ifacetbl, interfaces},
                                              {"client", &class_srbclt, &g_srbclt, &config}});
        ASSERT_TRUE(kernel->started());
        journal.take();
    }

    void TearDown() override
    {
        // Ends the client before the handles are counted. The test's own servers and clients are
        // locals and already gone, so a handle that remains was leaked.
        kernel.reset();
        EXPECT_EQ(handle_count(), 0U);
    }

    void deliver(const std::string& message) { broker.write_line(message); }

    /// Lets all that was delivered be handled, and gives the messages sent to the broker since the last call.
    /// The end is marked by a message that is always answered.
    std::string sent()
    {
        // Names the server id 0 and two made-up handles, which come back in the 6C answer. As
        // messages are handled in order, everything delivered before has been dealt with when it
        // arrives.
        deliver("0800 0000 00000000 EEEEEEEE EEEEEEEE");
        std::string messages;
        // Also stops when there is no further line, so a dead broker cannot hang the test.
        for (std::optional<std::string> line;
             (line = broker.read_line()) && *line != "6C000000EEEEEEEEEEEEEEEE";)
            messages += *line;
        return messages;
    }

    static std::string bytes(const std::string& notation) { return digits(hex(notation)); }

    /// Installs an open server proxy with the handle 71 and the open id 5, and connects the client to it.
    svrproxy* connect_to_proxy(ProbeClient& client, const std::string& byte_order = "00")
    {
        EXPECT_EQ(client.attach(""), 0);
        sent();
        deliver("0500 0000 71000000" + byte_order + "07000000 'iprobe' 00");
        const std::string answer = sent();
        // The proxy just installed is the last in its interface's list.
        auto* proxy = element_of<svrproxy>(interfaces[0].sproxies.objects.last);
        EXPECT_EQ(answer, bytes("6900 0000 71000000" + id(proxy->context.id)));
        deliver("0900 0000" + id(proxy->context.id) + "71000000 01 05000000 00000000");
        deliver("0E00 0000" + id(client.context.id) + id(proxy->context.id));
        EXPECT_EQ(sent(), "");
        EXPECT_EQ(journal.take(), who(&client.context) + ".connect " + who(&client.context) + ".open");
        return proxy;
    }

    /// Registers and opens the server, and installs a client proxy with the handle C7.
    probeCproxy* connect_proxy_to(ProbeServer& server)
    {
        EXPECT_EQ(server.provide("s"), 0);
        server.open();
        sent();
        deliver("0B00 0000 C7000000" + id(server.context.id));
        const std::string answer = sent();
        auto* proxy = element_of<probeCproxy>(interfaces[0].cproxies.objects.last);
        EXPECT_EQ(answer, bytes("6F00 0000 C7000000" + id(proxy->context.id)));
        EXPECT_EQ(journal.take(), "S.ackn(proxy) proxy.connect proxy.open");
        return proxy;
    }

    uint32_t proxies() const
    {
        return interfaces[0].sproxies.objects.count + interfaces[0].cproxies.objects.count;
    }

    // Comes before the process and the configuration, because both are built from it and the
    // configuration keeps a pointer to its characters.
    const std::string broker_name = unique_name("broker");
    Process broker{scripted_broker, {broker_name}};
    SrbcltConfig config{broker_name.c_str(), "p"};
    ifacehnd interfaces[2] = {probe_interface(), {}};
    std::optional<TestKernel> kernel;
    Queue queue;
};

/// What the next request through a server proxy carries.
msgitem request_item = state_item;

// The cast holds only while the client is connected to a server proxy; a ProbeServer is no
// svrproxy.
constexpr reqspec remote_request{[](svrpctxt* server, cltpctxt* client) {
    svrproxy_send(static_cast<svrproxy*>(svrpctxt_server(server)), client, mcode_first_request, &request_item,
                  1);
}};

// Its writer fails, which makes a message break off at the point where this item stands.
const msgitem unsendable_item{nullptr, [](const void*, serport*) { return -1; }, nullptr};

TEST_F(BrokerClient, NamesAreRegisteredAndAttachedOnceUnderThePrefix)
{
    ProbeServer server{queue};
    ProbeClient client{""};
    // Neither the arguments nor the objects have a name yet, so both calls fail before a message
    // is sent.
    EXPECT_EQ(server.provide(""), -1);
    EXPECT_EQ(client.attach(""), -1);
    EXPECT_EQ(sent(), "");

    server.setName("s");
    EXPECT_EQ(server.provide(""), 0);
    EXPECT_EQ(client.attach("s"), 0);
    // Both are registered and attached already. Another name is refused, while the plain
    // repetition below succeeds; neither sends a message.
    EXPECT_EQ(server.provide("t"), -1);
    EXPECT_EQ(client.attach("t"), -1);
    EXPECT_EQ(svrp_register(&probe_server_port, &server), 0);
    EXPECT_EQ(cltp_attach(&probe_client_port, &client), 0);
    const std::string sctxt = id(server.context.id), cctxt = id(client.context.id);
    // The lengths include the closing zero: 7 for "iprobe" and 4 for "p/s", the prefix "p" joined
    // to the name "s".
    const std::string names = "07000000 04000000 'iprobe' 00 'p/s' 00";
    EXPECT_EQ(sent(), bytes("0100 0000" + sctxt + names + "0300 0000" + cctxt + names));

    client.detach();
    // Sends nothing, as the first call has already given up the handle.
    client.detach();
    svrp_unregister(&probe_server_port, &server);
    EXPECT_EQ(sent(), bytes("0400 0000 C1000000" + cctxt + "0200 0000 51000000" + sctxt));

    EXPECT_EQ(server.provide("s?"), -1);
    EXPECT_EQ(client.attach("s?"), -1);
    // A refusal by the broker must also release the handles taken for the attempt.
    EXPECT_EQ(handle_count(), 0U);
}

TEST_F(BrokerClient, ABrokerThatIsNotThereFailsTheConstruction)
{
    srbclt other;
    SrbcltConfig nowhere{"no-such-broker"};
    const std::string output = printed_by([&] { EXPECT_FALSE(construct(&class_srbclt, &other, &nowhere)); });
    // Compares just the end of the output, so other lines may come before it.
    EXPECT_TRUE(output.ends_with("srbclt_construct(): cannot open 'no-such-broker'\n")) << output;
}

TEST_F(BrokerClient, OnlyAClientThatStillWaitsIsConnected)
{
    ProbeServer server{queue};
    ProbeClient client{"a"};
    server.provide("a");
    client.attach("");
    // Holds the id of the first attachment. After the detach and the new attach that id no longer
    // leads to the client, so the message must have no effect.
    const std::string stale = "0E00 0000" + id(client.context.id) + id(server.context.id);
    client.detach();
    client.attach("");
    deliver(stale);
    sent();
    EXPECT_EQ(journal.take(), "");

    const std::string connect = "0E00 0000" + id(client.context.id) + id(server.context.id);
    deliver(connect);
    // The repetition finds the client connected already and is dropped.
    deliver(connect);
    sent();
    EXPECT_EQ(journal.take(), "S.ackn(a) a.connect");

    // The client waits again after losing its server, but the message still names the server's
    // earlier registration, so the two are not joined.
    svrp_unregister(&probe_server_port, &server);
    server.provide("a");
    deliver(connect);
    sent();
    EXPECT_EQ(journal.take(), "S.detach(a) a.disconn");
}

TEST_F(BrokerClient, ARefusedClientLeavesNothingBehind)
{
    ProbeServer server{queue};
    ProbeClient client{"a"};
    server.accepting = false;
    server.provide("a");
    client.attach("");
    sent();

    const std::string cctxt = id(client.context.id);
    // The local client is refused first, then a remote one. The former is withdrawn from the
    // broker with message 04 and told through a.refused; the latter gets the proxy id 0, and its
    // proxy must not survive.
    deliver("0E00 0000" + cctxt + id(server.context.id));
    deliver("0B00 0000 C7000000" + id(server.context.id));
    EXPECT_EQ(sent(), bytes("0400 0000 C1000000" + cctxt + "6F00 0000 C7000000 00000000"));
    EXPECT_EQ(journal.take(), "a.refused");
    EXPECT_EQ(client.context.connection, ConnectionState::Detached);
    EXPECT_EQ(proxies(), 0U);
}

/// A client of an interface that no server here speaks.
struct StrangerClient : CommCnctSrb {
    StrangerClient();
    cltpctxt context;
};

// Identical to the probe client's port except for the interface name, so that name alone causes
// the refusal.
constexpr ProbeCltp stranger_port =
    extend<ProbeCltp>(cltp_for(probe_client_class, "istranger",
                               scltpspec_at<VEK_OFFSETOF(StrangerClient, context)>, noting_callbacks),
                      {});

StrangerClient::StrangerClient() : CommCnctSrb(&context, &stranger_port)
{
    setName("x");
}

TEST_F(BrokerClient, AClientIsNotJoinedToAServerOfAnotherInterface)
{
    ProbeServer server{queue};
    StrangerClient client;
    server.provide("x");
    client.attach("");
    sent();

    const std::string cctxt = id(client.context.id);
    std::string answer;
    // The message is handled in this process while sent() waits for the end mark, so that wait
    // belongs inside the capture.
    EXPECT_EQ(printed_by([&] {
                  deliver("0E00 0000" + cctxt + id(server.context.id));
                  answer = sent();
              }),
              "srbclt_rcv_event(): 'istranger' client refused by 'iprobe' server\n");
    EXPECT_EQ(answer, bytes("0400 0000 C1000000" + cctxt));
    EXPECT_EQ(journal.take(), "x.refused");
    EXPECT_EQ(client.context.connection, ConnectionState::Detached);
}

TEST_F(BrokerClient, AServerProxyServesItsClientsUntilItIsRemoved)
{
    ProbeClient client{"a"};
    svrproxy* proxy = connect_to_proxy(client);
    const std::string sctxt = id(proxy->context.id);
    const std::string to_client = "0A00 0000" + sctxt + id(client.context.id);
    const std::string to_all = "0A00 0000" + sctxt + "00000000";

    // The request goes out as 0D with the server's handle 71, the client's handle C1, code 1,
    // length 1, open id 5 and the state byte. The response has code 2 and the two bytes 0700, so
    // the result is 7.
    cltpctxt_sendreq(&client.context, &remote_request);
    deliver(to_client + "0200 02000000 0700");
    EXPECT_EQ(sent(), bytes("0D00 0000 71000000 C1000000 0100 01000000 05000000 2A"));
    EXPECT_EQ(client.context.result, 7);

    cltpctxt_sendreq(&client.context, &remote_request);
    // Only one of the result's two bytes arrives. The client still gets its response, with the
    // result -1.
    deliver(to_client + "0200 01000000 07");
    sent();
    EXPECT_EQ(client.context.result, -1);
    EXPECT_EQ(journal.take(), "receive(a,2) a.respond receive(a,2) a.respond");

    // To all clients, code 1 is a closing and code 0 an opening. The closing raises the open id
    // from 5 to 6, which the abort below then carries.
    deliver(to_all + "0100 00000000");
    deliver(to_all + "0000 00000000");
    sent();
    svrproxy_send_abort(proxy, &client.context);
    // Removes the proxy while its client is connected: the client is closed and disconnected, and
    // 6A confirms the removal.
    deliver("0600 0000" + sctxt + "71000000");
    EXPECT_EQ(sent(), bytes("0D00 0000 71000000 C1000000 0000 00000000 06000000  6A00 0000 71000000"));
    EXPECT_EQ(journal.take(), "receive(all,1) a.close receive(all,0) a.open a.close a.disconn");
    EXPECT_EQ(proxies(), 0U);
}

TEST_F(BrokerClient, APrivateMessageReachesNobodyButItsOwnClient)
{
    ProbeClient a{"a"}, b{"b"};
    const svrproxy* native = connect_to_proxy(a);
    // The 01 marks the sender's other byte order. A code from this proxy therefore arrives as 000D
    // and must be read as 13.
    const svrproxy* foreign = connect_to_proxy(b, "01");
    // Built before a detaches, so it holds an id that is no longer connected. The second message
    // names b, but through the proxy that b is not connected to. Only the third fits.
    const std::string to_a = "0A00 0000" + id(native->context.id) + id(a.context.id) + "0D00 00000000";
    a.detach();
    deliver(to_a);
    deliver("0A00 0000" + id(native->context.id) + id(b.context.id) + "0D00 00000000");
    deliver("0A00 0000" + id(foreign->context.id) + id(b.context.id) + "000D 00000000");
    sent();
    EXPECT_EQ(journal.take(), "receive(b,13)");
}

TEST_F(BrokerClient, AClientProxyActsForItsRemoteClientUntilItIsRemoved)
{
    ProbeServer server{queue};
    probeCproxy* proxy = connect_proxy_to(server);
    const std::string from_client = "0D00 0000 51000000" + id(proxy->context.id);

    deliver(from_client + "0100 00000000 01000000");
    // Carries the open id 9 while the server is at 1, so it must leave the running request alone.
    deliver(from_client + "0000 00000000 09000000");
    sent();
    // The server has a queue, so the remote request runs in a pass and not on arrival.
    run_pending();
    EXPECT_EQ(journal.take(), "S.exec(proxy)") << "an abort from another opening does not count";
    deliver(from_client + "0000 00000000 01000000");
    sent();
    EXPECT_EQ(journal.take(), "proxy.term");

    // The first two items make 5 bytes, the state byte and the 4 bytes of the handle 51. The third
    // cannot be written.
    const msgitem items[] = {state_item, item_of(&server.context.handle), unsendable_item};
    EXPECT_EQ(cltproxy_send_response(proxy, items, 2), 0);
    // The response breaks off, so one with just the result FFFF takes its place and the remote
    // client is not left waiting.
    EXPECT_EQ(cltproxy_send_response(proxy, items, 3), -1);
    deliver("0C00 0000" + id(proxy->context.id) + "C7000000");
    EXPECT_EQ(sent(), bytes("0A00 0000 51000000 C7000000 0200 05000000 2A 51000000"
                            "0A00 0000 51000000 C7000000 0200 02000000 FFFF"
                            "7000 0000 C7000000"));
    EXPECT_EQ(journal.take(), "S.detach(proxy)");

    deliver("0B00 0000 C8000000" + id(server.context.id));
    sent();
    EXPECT_EQ(proxies(), 1U);
    // The server takes the proxies connected to it along when it is withdrawn.
    svrp_unregister(&probe_server_port, &server);
    EXPECT_EQ(proxies(), 0U);
}

TEST_F(BrokerClient, RemoteClientsHearOfEveryOpeningAndClosingInOrder)
{
    const std::string opened = "0A00 0000 51000000 00000000 0000 01000000 2A";
    const std::string closed = "0A00 0000 51000000 00000000 0100 00000000";
    ProbeServer server{queue};
    ProbeClient local{"a"};
    server.provide("s");
    cltpctxt_connect(&local.context, &server.context);
    sent();
    server.open();
    server.close();
    const std::string handles = id(server.context.id) + "71000000 72000000";
    // No remote client was known during the first opening and closing, so those sent nothing. The
    // answer 6B carries the state and the open id 2, after that one closing.
    deliver("0700 0000" + handles);
    EXPECT_EQ(sent(), bytes("6B00 0000 71000000 72000000 0000 00 02000000 01000000 2A"));

    // The server closes inside the local client's callback. The remote clients must still hear of
    // the opening first, as in the opposite case below.
    journal.at("a.open", [&] { server.close(); });
    server.open();
    EXPECT_EQ(sent(), bytes(opened + closed));
    server.open();
    journal.at("a.close", [&] { server.open(); });
    server.close();
    EXPECT_EQ(sent(), bytes(opened + closed + opened));

    deliver("0800 0000" + handles);
    // The second removal has nothing left to remove. It must not disturb the count of remote
    // clients, or the closing below would be sent.
    deliver("0800 0000" + handles);
    sent();
    server.close();
    EXPECT_EQ(sent(), "");
}

TEST_F(BrokerClient, AStateThatCannotBeSentIsReplacedByAFailureThatLetsTheInstallationGoOn)
{
    ProbeServer server{queue};
    server.open();
    const msgitem items[] = {unsendable_item, state_item};
    // The first item fails, so the message is replaced by one with the status FFFF and length 0,
    // which keeps both handles and the open id 1.
    EXPECT_EQ(srbclt_send_rspSrbSinit(&g_srbclt, &server.context, 0x71, 0x72, 0, items, 2), -1);
    EXPECT_EQ(sent(), bytes("6B00 0000 71000000 72000000 FFFF 00 01000000 00000000"));
}

TEST_F(BrokerClient, AServerProxyThatMissedAnOpeningStillKnowsTheOpenId)
{
    ProbeClient client{"a"};
    const std::string to_all = "0A00 0000" + id(connect_to_proxy(client)->context.id) + "00000000";
    deliver(to_all + "0100 00000000");
    // A second closing with no opening between them. The client hears nothing, but the open id
    // still goes on from 6 to 7, and the request below must carry that 7.
    deliver(to_all + "0100 00000000");
    deliver(to_all + "0000 00000000");
    sent();
    EXPECT_EQ(journal.take(), "receive(all,1) a.close receive(all,1) receive(all,0) a.open");
    cltpctxt_sendreq(&client.context, &remote_request);
    EXPECT_EQ(sent(), bytes("0D00 0000 71000000 C1000000 0100 01000000 07000000 2A"));
}

// Installations (05, 0B) and removals (06, 0C) are answered even if they fail, an installation
// with the id 0. Messages such as 0A, 0D and 0E are dropped in silence when an id is unknown or
// belongs to the wrong kind of object. The removal that is cut off before its handle gets no
// answer either, and its proxy stays.
TEST_F(BrokerClient, BadMessagesAreDroppedAndOnlyTheAwaitedAnswersGiven)
{
    ProbeServer server{queue};
    ProbeClient client{"a"};
    // One proxy of each kind exists from here on, so the count of 2 after each case shows that
    // none was added or removed.
    const std::string cproxy = id(connect_proxy_to(server)->context.id);
    const std::string sproxy = id(connect_to_proxy(client)->context.id);
    const std::string sctxt = id(server.context.id), cctxt = id(client.context.id), nobody = id(0x7EADBEEF);

    const std::pair<std::string, std::string> cases[] = {
        {"0500 0000 75000000 00 06000000 'iprobe'", "6900 0000 75000000 00000000"},
        {"0500 0000 75000000 00 FFFFFFFF 'iprobe' 00", "6900 0000 75000000 00000000"},
        {"0500 0000 75000000 00 00000000", "6900 0000 75000000 00000000"},
        {"0500 0000 75000000 00 02000000 'x' 00", "6900 0000 75000000 00000000"},
        {"0600 0000" + nobody + "75000000", "6A00 0000 75000000"},
        {"0600 0000" + sctxt + "75000000", "6A00 0000 75000000"},
        {"0700 0000" + nobody + "75000000 00000000", ""},
        {"0700 0000" + sproxy + "75000000 00000000", ""},
        {"0900 0000" + sctxt + "75000000 01 01000000 00000000", ""},
        {"0A00 0000" + sctxt + "00000000 0100 00000000", ""},
        {"0A00 0000" + sproxy + nobody + "0100 00000000", ""},
        {"0B00 0000 C9000000" + cctxt, "6F00 0000 C9000000 00000000"},
        {"0C00 0000" + cctxt + "C9000000", "7000 0000 C9000000"},
        {"0D00 0000 51000000" + cctxt + "0100 00000000 01000000", ""},
        {"0E00 0000" + cproxy + sctxt, ""},
        {"0C00 0000" + cproxy, ""},
        {"0200 0000 51000000" + sctxt, ""},
        {"6300 0000 'what?'", ""},
    };
    for (const auto& [message, answer] : cases) {
        deliver(message);
        EXPECT_EQ(sent(), bytes(answer)) << message;
        EXPECT_EQ(journal.take(), "") << message;
        EXPECT_EQ(proxies(), 2U) << message;
    }
}

TEST_F(BrokerClient, MessagesCostNoMemoryAndMayHaveAnyNumberOfSegments)
{
    ProbeServer server{queue};
    probeCproxy* proxy = connect_proxy_to(server);
    // Lets the first message allocate whatever later ones can reuse; the next has to do without
    // the heap.
    cltproxy_send(proxy, mcode_first_event, &state_item, 1);
    EXPECT_EQ(with_scarce_heap(0, [&] { return cltproxy_send(proxy, mcode_first_event, &state_item, 1); }),
              0);
    sent();

    // That is 74565 items of one byte each, so the length field reads 45230100, the lowest byte
    // first.
    const std::vector<msgitem> items(0x12345, state_item);
    EXPECT_EQ(cltproxy_send(proxy, mcode_first_event, items.data(), items.size()), 0);
    // A plain truth check, because EXPECT_EQ would print both texts, of about 149000 digits each,
    // on failure.
    EXPECT_TRUE(sent() == digits(hex("0A00 0000 51000000 C7000000 0D00 45230100") + Bytes(0x12345, 0x2A)));
}

TEST_F(BrokerClient, ARequestThatCannotBeSentFailsWithoutHoldingUpTheLoop)
{
    ProbeClient client{"a"};
    connect_to_proxy(client);
    broker.kill();

    // Sets its own hook again and sends the next request from inside the response to the last.
    std::function<void()> retry = [&] {
        journal.at("a.respond", retry);
        cltpctxt_sendreq(&client.context, &remote_request);
    };
    retry();
    // The failure is not reported from within cltpctxt_sendreq(); otherwise retry would call
    // itself without end.
    EXPECT_EQ(journal.take(), "");
    int turns = 0;
    // Counts the turns in which a response was noted. Reaching 300 shows that the loop keeps
    // turning between the failures.
    EXPECT_TRUE(run_until([&] { return !journal.take().empty() && ++turns == 300; }));
    EXPECT_EQ(client.context.result, -1);
    // The last hook would call retry, which ends with this test while the journal lives on, so an
    // empty one takes its place.
    journal.at("a.respond", [] {});
}

TEST_F(BrokerClient, TracedMessagesArePrintedAndPassTheMarkOn)
{
    ProbeServer server{queue};
    svrp_trace(&probe_server_port, &server, 1);
    std::string messages;
    const std::string output = printed_by([&] {
        server.provide("s");
        sent();
        server.accepting = false;
        // The 0100 after the code is the trace mark, which has to reappear in the answer. As the
        // server refuses the client, the answer carries the id 0.
        deliver("0B00 0100 C7000000" + id(server.context.id));
        messages = sent();
    });
    EXPECT_EQ(messages, bytes("6F00 0100 C7000000 00000000"));
    // A pattern, because the context ids and the number after "srbclt" are not known beforehand.
    EXPECT_TRUE(testing::internal::RE::FullMatch(
        output, "SRBTRACE reqSrbRegister srbclt [0-9]+: sctxt=[0-9A-F]{8} svclen=7 svrlen=4 name=iprobe:p/s\n"
                "SRBTRACE rspSrbRegister srbclt [0-9]+: sctxt=[0-9A-F]{8} shndl=00000051\n"
                "SRBTRACE rspSrbCinstall srbclt [0-9]+: chndl=000000C7 cctxt=00000000\n"))
        << output;
}

TEST_F(BrokerClient, DiagnosticsCanBeReadOnlyInsideTheOneCallback)
{
    struct Reader : Srbdiag {
        void OnResult() override { status = srbdiag_read_result(&records); }
        Owned<mrcrd> records;
        int status = 1;
    };
    auto reader = std::make_unique<Reader>();
    EXPECT_EQ(reader->install(), 0);
    // Just one receiver can be installed at a time.
    EXPECT_EQ(Srbdiag().install(), -1);

    const Str name("x"), refused("?");
    EXPECT_EQ(srbdiag_query_connections(&name), 0);
    EXPECT_EQ(sent(), bytes("C800 0000 02000000 'x' 00"));
    EXPECT_EQ(srbdiag_query_connections(&refused), -1);

    Owned<mrcrd> records;
    ASSERT_EQ(mrcrd_resize(&records, 3), 0);
    const Bytes data = wire_bytes(records);
    // Three empty records: the result 0, the length of the data, then the data itself.
    const std::string answer = "C900 0000 0000" + id(data.size()) + digits(data);
    deliver(answer);
    sent();
    EXPECT_EQ(reader->status, 0);
    EXPECT_EQ(reader->records.size(), 3U);
    // Outside the callback there is nothing to read: the call succeeds, but the three records put
    // in above are gone.
    EXPECT_EQ(srbdiag_read_result(&records), 0);
    EXPECT_TRUE(records.empty());

    // One byte is too short for a set of records, so reading it fails inside the callback.
    deliver("C900 0000 0000 01000000 00");
    sent();
    EXPECT_EQ(reader->status, -1);

    // Frees the place for the next receiver, whose inherited OnResult() merely prints its name.
    reader.reset();
    Srbdiag plain;
    EXPECT_EQ(plain.install(), 0);
    deliver(answer);
    EXPECT_EQ(printed_by([&] { sent(); }), "Srbdiag::OnResult()\n");
}

} // namespace
} // namespace vek::test
