// Real clients and a real server, which is in their process or in another. They must not be able to tell.

#include <vek/interfaces/control/inotify.h>
#include <vek/interfaces/control/iresult.h>
#include <vek/interfaces/devices/itouchframe.h>
#include <vek/interfaces/ui/ilistbrowser.h>
#include <vek/objects/scope.h>

#include "specimen.h"

#include <memory>

#include <sys/mman.h>
#include <unistd.h>

namespace vek::test {
namespace {

/// Does what a line says. Only "await" has an answer: the next entries of the server's journal.
std::string obey(Server& server, const std::string& line)
{
    const Texts words = split(line, ' ');
    const std::string& verb = words[0];
    // The client is an optional last word. In "set cbInfo n:int16={1} 0" word 3 picks client 0;
    // without it the result is null, which addresses all clients.
    const auto client_in = [&](size_t word) {
        return word < words.size() ? server.client(std::stoi(words[word])) : nullptr;
    };

    if (verb == "open")
        server.open();
    else if (verb == "close")
        server.close();
    else if (verb == "unregister")
        svrp_unregister(server.context.port, &server);
    else if (verb == "raise") // EVENT [CLIENT]
        server.raise(server.specimen.event(words[1]), client_in(2));
    else if (verb == "set") // EVENT DATA [CLIENT]
        server.specimen.event(words[1]).set(server, client_in(3), words[2]);
    else if (verb == "announce") // EVENT [CLIENT], with the values or the data as they are
        server.specimen.event(words[1]).raise(server, client_in(2));
    else if (verb == "value") // GETTER VALUE [CLIENT]
        (client_in(3) ? server.values_of_one[client_in(3)] : server.values)[words[1]] = words[2];
    else if (verb == "table")
        server.table = words[1];
    else if (verb == "offer")
        server.offer_table(server.client());
    else if (verb == "result")
        parse(words[1], &server.result);
    else if (verb == "respond_bare")
        cltpctxt_respond(server.client(), server.result);
    else if (verb == "keep")
        server.keeps_requests = true;
    else if (verb == "respond") {
        // Ends what "keep" began, so later requests are answered at once again. A test that wants
        // to hold another request must say "keep" anew.
        server.keeps_requests = false;
        server.respond(server.client());
    } else if (verb == "await")
        return server.journal.await(std::stoi(words[1]));
    else
        throw std::invalid_argument(line);
    // Orders without an answer still return a string, because the far server prints one reply for
    // each line and tell() waits for it.
    return "";
}

// The main function of the child process. It gets the broker's name and the name of the server
// port, obeys one input line at a time and prints one "> " reply for each. The end of its input
// ends the loop, and with it the process.
const ChildMain far_server("far_server", [](const Arguments& arguments) {
    Site site(arguments[0]);
    Server server(site.queue, specimen_of(arguments[1]));
    while (const auto line = read_input_line())
        std::printf("> %s\n", obey(server, *line).c_str());
    return 0;
});

// Decides whether the server lives in the test's own process or in a child process.
enum class Where { Here, Elsewhere };

/// A server that takes orders, wherever it is.
class Counterpart {
public:
    // Exactly one of the two members is filled, and tell() and the destructor go by which. A child
    // cannot share the specimen object, so it gets the port name and looks up its own.
    Counterpart(Stage& stage, const Specimen& specimen, Where where)
    {
        if (where == Where::Here)
            here_.emplace(stage.site.queue, specimen);
        else
            elsewhere_.emplace(far_server, Arguments{stage.broker.name(), specimen.server_port->name});
    }

    ~Counterpart()
    {
        // The input must be closed before the wait: the child reads orders until its input ends
        // and would otherwise not exit.
        if (elsewhere_) {
            elsewhere_->close_input();
            EXPECT_EQ(elsewhere_->wait(), 0) << elsewhere_->output();
        }
    }

    // Returns only after the order has been carried out, in either place, so a later step of the
    // test cannot overtake it. The "> " is cut off the reply; a child that stays silent yields
    // "(no answer)", which fails the comparison instead of looking like an empty answer.
    std::string tell(const std::string& line)
    {
        if (here_)
            return obey(*here_, line);
        elsewhere_->write_line(line);
        return elsewhere_->wait_for_line("> ").value_or("> (no answer)").substr(2);
    }

    // Waits for the next `count` entries of the server's journal and returns them joined by
    // spaces, as in "abort " followed by a call.
    std::string noted(int count = 1) { return tell("await " + std::to_string(count)); }

private:
    std::optional<Server> here_;
    std::optional<Process> elsewhere_;
};

// One script for all interfaces.

struct Conversation : Stage, testing::WithParamInterface<std::tuple<std::string, Where>> {
    // The client meets a server that is registered but not yet open: it hears "connect" alone, and
    // its requests are still refused. Only opening brings the first values. Each test starts from
    // this open state with an empty client journal.
    void SetUp() override
    {
        ASSERT_EQ(client.journal.await(), "connect");
        expect_closed();
        server.tell("open");
        ASSERT_EQ(client.journal.await(), "open" + show(known));
    }

    // Without an open server every request is refused, while the getters can still be called.
    // Those that belong to an event's data keep their known value; the others show "-".
    void expect_closed()
    {
        for (const Request& request : specimen.requests)
            EXPECT_EQ(client.issue(request), -1) << request.call;
        for (const auto& [getter, value] : client.values())
            EXPECT_EQ(value, is_event_data(getter) ? known[getter] : "-");
    }

    // A getter counts as event data if some event whose data the server can set also carries that
    // getter's value.
    bool is_event_data(const std::string& getter) const
    {
        return std::ranges::any_of(
            specimen.events, [&](const Event& event) { return event.set && event.news.contains(getter); });
    }

    // Follows one request both ways: the server notes the call, then the client notes the result.
    // Requests that yield a table must also bring its two rows, {5}{6}.
    void expect_served(const Request& request, const std::string& result)
    {
        EXPECT_EQ(server.noted(), request.call);
        EXPECT_EQ(client.journal.await(),
                  "respond(" + result + ")" + (request.set_result ? "n:int16={5}{6}" : ""));
    }

    // The order of these members matters: the specimen initialises the other three, and the client
    // exists before there is a server to connect to.
    const Specimen& specimen = specimen_of(std::get<std::string>(GetParam()));
    Values known = specimen.first_values();
    Client client{specimen};
    Counterpart server{*this, specimen, std::get<Where>(GetParam())};
};

TEST_P(Conversation, DeliversEveryRequestAndEvent)
{
    // Any result but 0, which is what the server answers when told nothing, shows that the value
    // really travels.
    server.tell("result 3");
    for (const Request& request : specimen.requests) {
        ASSERT_EQ(client.issue(request), 0);
        // A client can have one request under way. Until it has taken in the response, every other
        // request is refused, even if the server has already answered.
        for (const Request& second : specimen.requests) {
            if (&second != &request) {
                EXPECT_EQ(client.issue(second), -1);
            }
        }
        expect_served(request, "3");
        // The table can be read only while the response is being handled; afterwards it is empty.
        if (request.read_result) {
            EXPECT_EQ(client.table(), "");
        }
    }

    for (const Event& event : specimen.events) {
        // An event for everybody and one for client 0 must look the same to the only client.
        for (const char* recipient : {"", " 0"}) {
            server.tell("raise " + event.name + recipient);
            EXPECT_EQ(client.journal.await(), event.heard(known));
            EXPECT_EQ(client.values(), known);
        }
    }

    server.tell("close");
    EXPECT_EQ(client.journal.await(), "close");
    expect_closed();
    server.tell("open");
    EXPECT_EQ(client.journal.await(), "open" + show(known));
    // Unregistering an open server implies closing it, so the client hears both, in this order.
    server.tell("unregister");
    EXPECT_EQ(client.journal.await(2), "close disconnect");
}

TEST_P(Conversation, ARequestThatIsGivenUpLeavesNoTraceInTheNext)
{
    for (const Request& request : specimen.requests) {
        SCOPED_TRACE(request.call);
        server.tell("keep");
        ASSERT_EQ(client.issue(request), 0);
        // Waiting for the note makes sure that the server holds the request before it is aborted.
        // Otherwise the abort might come first.
        EXPECT_EQ(server.noted(), request.call);
        client.abort();
        // The abort frees the client at once: the same request is accepted again before the server
        // has answered anything.
        ASSERT_EQ(client.issue(request), 0);
        server.tell("respond");
        EXPECT_EQ(server.noted(2), "abort " + request.call);
        // One response and one table arrive, those of the second request.
        EXPECT_EQ(client.journal.await(),
                  std::string("respond(0)") + (request.set_result ? "n:int16={5}{6}" : ""));

        server.tell("keep");
        ASSERT_EQ(client.issue(request), 0);
        EXPECT_EQ(server.noted(), request.call);
        server.tell("close");
        // Answers a request that closing has already cut off, so the client must hear nothing of
        // it: "close" is followed directly by "open". It also ends "keep", which lets the request
        // after reopening be served at once.
        server.tell("respond");
        server.tell("open");
        EXPECT_EQ(client.journal.await(2), "close open" + show(known));
        ASSERT_EQ(client.issue(request), 0);
        expect_served(request, "0");
    }
    client.detach();
    EXPECT_EQ(server.noted(), "detach");
}

std::string name_of(Where where)
{
    return where == Where::Here ? "Here" : "Elsewhere";
}

// The place is part of the name because a proxied interface runs in both: "inotify" becomes
// "inotifyHere" and "inotifyElsewhere".
std::string name_and_place(const testing::TestParamInfo<Conversation::ParamType>& info)
{
    return std::get<std::string>(info.param) + name_of(std::get<Where>(info.param));
}

const auto both_places = testing::Values(Where::Here, Where::Elsewhere);

INSTANTIATE_TEST_SUITE_P(Proxied, Conversation,
                         testing::Combine(testing::ValuesIn(proxied_interfaces()), both_places),
                         name_and_place);
// These interfaces are tried only with a server in the same process.
INSTANTIATE_TEST_SUITE_P(Local, Conversation,
                         testing::Combine(testing::ValuesIn(local_interfaces()),
                                          testing::Values(Where::Here)),
                         name_and_place);

// What is particular to some.

struct Meeting : Stage, testing::WithParamInterface<Where> {
    /// Starts an open server, and connects clients to it one after another.
    void meet(const std::string& interface, size_t count = 1)
    {
        const Specimen& specimen = specimen_of(interface);
        // The server opens before any client exists, so each new client hears two entries,
        // "connect" and "open", which are taken out of its journal here. Waiting for them one
        // client at a time makes a client's index the number by which orders address it.
        server.emplace(*this, specimen, GetParam());
        tell("open");
        while (clients.size() < count)
            clients.emplace_back(std::make_unique<Client>(specimen))->journal.await(2);
    }

    void tell(const std::string& line) { server->tell(line); }

    /// What each client has heard by now.
    Texts heard()
    {
        // Taking from a journal does not wait, so whatever is still on its way must arrive first.
        // Each call empties the journals; the next one reports only what is new.
        site.settle();
        Texts all;
        for (const auto& client : clients)
            all.push_back(client ? client->journal.take() : "gone");
        return all;
    }

    // Declared before the clients, so it is destroyed after them.
    std::optional<Counterpart> server;
    std::vector<std::unique_ptr<Client>> clients;
};

TEST_P(Meeting, EachClientGetsOnlyItsOwnNotification)
{
    meet("inotify", 2);
    tell("set cbInfo n:int16={1} 0");
    tell("set cbInfo n:int16={2} 1");
    tell("announce cbInfo");
    EXPECT_EQ(heard(), (Texts{"cbInfo{info=n:int16={1}}", "cbInfo{info=n:int16={2}}"}));

    // An event for one client leaves the other's data waiting.
    tell("set cbInfo n:int16={3}");
    // Client 0 hears nothing and keeps its {3}. Client 1 has used up its own, so the announcement
    // to both then brings it empty data.
    tell("announce cbInfo 1");
    EXPECT_EQ(heard(), (Texts{"", "cbInfo{info=n:int16={3}}"}));
    tell("announce cbInfo");
    EXPECT_EQ(heard(), (Texts{"cbInfo{info=n:int16={3}}", "cbInfo{info=}"}));

    // A closed server takes no data, and its event, though nobody hears it, still clears.
    tell("set cbInfo n:int16={4} 0");
    // The {4} is set in time but cleared by the unheard event, and the {5} comes while the server
    // is closed. Neither may turn up after reopening.
    tell("close");
    tell("announce cbInfo");
    tell("set cbInfo n:int16={5} 1");
    tell("open");
    // Discards the "close" and "open" entries.
    heard();
    tell("announce cbInfo");
    EXPECT_EQ(heard(), (Texts{"cbInfo{info=}", "cbInfo{info=}"}));
}

TEST_P(Meeting, ATouchIsNotPassedOnWhenItsClientLeaves)
{
    const auto touch = [](const std::string& at) {
        return "cbPos{area=0:0:0:0;keystate=0:0;pos=" + at + "}";
    };
    meet("itouchframe", 5);
    for (const char* data : {"1:1 0", "2:2 1", "3:3 2", "4:4 3", "5:5 4"})
        tell(std::string("set cbPos ") + data);
    // The actions run in the middle of the delivery: client 0 destroys the one whose turn is next,
    // and client 2 destroys itself. Clients 3 and 4 must still get their own positions.
    clients[0]->journal.at(touch("1:1"), [&] { clients[1].reset(); });
    clients[2]->journal.at(touch("3:3"), [&] { clients[2].reset(); });
    tell("announce cbPos");
    EXPECT_EQ(heard(), (Texts{touch("1:1"), "gone", "gone", touch("4:4"), touch("5:5")}));
    EXPECT_EQ(server->noted(2), "detach detach");

    // The same for an event with one recipient, which may also stay alive.
    clients[4]->journal.at(touch("1:-2"), [&] { clients[4].reset(); });
    // Detaching leaves the object alive, so its journal and getters can still be looked at; the
    // position has gone back to 0:0.
    clients[3]->journal.at(touch("1:-2"), [&] { clients[3]->detach(); });
    // The server now counts only who is left: 0, 3 and 4 have become 0, 1 and 2. Order 2 therefore
    // reaches clients[4] and order 1 reaches clients[3]. The other way round, clients[4] would
    // already have moved to 1.
    tell("raise cbPos 2");
    tell("raise cbPos 1");
    EXPECT_EQ(heard(), (Texts{"", "gone", "gone", touch("1:-2"), "gone"}));
    EXPECT_EQ(clients[3]->values()["pos"], "0:0");
}

TEST_P(Meeting, EachBrowserIsToldItsOwnDifferences)
{
    meet("ilistbrowser", 2);
    // The last word stores the value for that client alone, in place of the one shared by all.
    tell("value statediff mine 0");
    tell("value statediff yours 1");
    tell("announce cbState");
    const Texts texts = heard();
    EXPECT_NE(texts[0].find(";statediff=mine;"), std::string::npos) << texts[0];
    EXPECT_NE(texts[1].find(";statediff=yours;"), std::string::npos) << texts[1];
}

TEST_P(Meeting, FiftyThousandItemsAndRowsArriveWhole)
{
    Texts names;
    std::string table = "name:string,n:int32=";
    for (int i = 0; i < 50'000; ++i) {
        names.push_back("item" + std::to_string(i));
        table += "{" + names.back() + "," + std::to_string(i) + "}";
    }
    const std::string items = join(names, ',');
    // The list has nearly half a million characters. Compared inside EXPECT_TRUE, it is not
    // printed when the check fails.
    const auto expect_items = [&](Client& client) { EXPECT_TRUE(client.values()["itemlist"] == items); };

    meet("ilistbrowser", 0);
    const Specimen& specimen = specimen_of("ilistbrowser");
    // Set before the client exists, so the list arrives with the opening. Further down it arrives
    // with an event.
    tell("value itemlist " + items);
    Client client(specimen);
    client.journal.await(2);
    expect_items(client);

    // A short list in between keeps the second check from passing on what the client already had.
    tell("value itemlist none");
    tell("announce cbList");
    client.journal.await();
    tell("value itemlist " + items);
    tell("announce cbList");
    client.journal.await();
    expect_items(client);

    // The request carries the long list to the server, and the response carries 50,000 rows back.
    const std::string call = "querystate(" + items + ";n:int32=)";
    const Request query(call.c_str(), ilistbrowser_querystate, "", ilistbrowser_querystate_result);
    tell("table " + table);
    ASSERT_EQ(client.issue(query), 0);
    EXPECT_TRUE(server->noted() == call);
    EXPECT_TRUE(client.journal.await() == "respond(0)" + table);
}

TEST_P(Meeting, TheNextQueryMayBeIssuedFromTheResponse)
{
    meet("iconfig");
    Client& client = *clients[0];
    const Request& query = client.specimen.request("query");
    const std::string response = "respond(0)n:int16={5}{6}";
    // Runs while the first response is being handled. The client is already free for a new
    // request, and issuing it must not take away the table that is being read.
    client.journal.at(response, [&] {
        EXPECT_EQ(client.issue(query), 0);
        EXPECT_EQ(client.table(), "n:int16={5}{6}");
    });
    ASSERT_EQ(client.issue(query), 0);
    EXPECT_EQ(client.journal.await(2), response + " " + response);
}

TEST_P(Meeting, TheTableOfAQueryThatWasCutOffDoesNotAnswerTheNext)
{
    meet("iconfig");
    Client& client = *clients[0];
    const Request& query = client.specimen.request("query");
    tell("keep");
    ASSERT_EQ(client.issue(query), 0);
    // The request has to be with the server before a table can be offered for it.
    server->noted();
    // Hands over a table without the response that would complete it; closing then cuts the query
    // off.
    tell("offer");
    tell("close");
    tell("open");
    heard();

    ASSERT_EQ(client.issue(query), 0);
    server->noted();
    // Answers without a table, so any rows the client heard now would be those of the first query.
    tell("respond_bare");
    EXPECT_EQ(client.journal.await(), "respond(0)");
}

TEST_P(Meeting, ARemoteMotorsSpeedIsThatOfTheLastFullState)
{
    meet("imotor");
    tell("value speed 9");
    tell("raise cbPosition");
    heard();
    // In the same process the getter sees the server's new value at once. From another process the
    // client has what came with the opening, and a position event does not renew it; only
    // reopening does.
    EXPECT_EQ(clients[0]->values()["speed"], GetParam() == Where::Here ? "9" : "0.5");
    tell("close");
    tell("open");
    heard();
    EXPECT_EQ(clients[0]->values()["speed"], "9");
}

TEST_P(Meeting, TheHighestLedArrivesAsMinusOne)
{
    meet("itouchframe");
    // 0xFFFF is the highest unsigned 16-bit number. Read as signed, it is 65535 - 65536 = -1.
    ASSERT_EQ(itouchframe_led_change(port_of<itouchframeCltp>(*clients[0]), clients[0].get(), 0xFFFF, 1), 0);
    EXPECT_EQ(server->noted(), "led_change(-1;1)");
}

using Results = Stage;

TEST_F(Results, AQueryWithoutItsBlockOrAnOpenContextIsRefusedUnread)
{
    const Specimen& specimen = specimen_of("iresult");
    Client client{specimen};
    const iresultCltp* port = port_of<iresultCltp>(client);
    // A block that cannot be read: a refusal must not touch it.
    const size_t page = sysconf(_SC_PAGESIZE);
    // Touching this page ends the process with a signal, so a refusal that reads the block first
    // cannot go unnoticed.
    void* unreadable = mmap(nullptr, page, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(unreadable, MAP_FAILED);
    const ScopeExit unmap{[&] { munmap(unreadable, page); }};
    const auto refused = [&](bool open) {
        for (auto* query : {iresult_results_query, iresult_stats_query}) {
            EXPECT_EQ(query(port, &client, nullptr, 1), -1);
            // With an open context this pointer would count as a block and be read, so only null
            // is tried then.
            if (!open) {
                EXPECT_EQ(query(port, &client, unreadable, 1), -1);
            }
        }
    };
    refused(false);

    Server server(site.queue, specimen);
    ASSERT_EQ(client.journal.await(), "connect");
    // Connected is not enough: until the server opens, both kinds of block are still refused.
    refused(false);
    server.open();
    ASSERT_EQ(client.journal.await(), "open" + show(specimen.first_values()));
    refused(true);
    // The 32 characters make up two entries of 16, and all of them must reach the server.
    const char block[] = "abcdefghijklmnopqrstuvwxyz012345";
    EXPECT_EQ(iresult_stats_query(port, &client, block, 2), 0) << "the context is free for the next";
    EXPECT_EQ(server.journal.await(), "stats_query(abcdefghijklmnopqrstuvwxyz012345;2)");
}

/// A client with any number of channels, which notes the name of each that hears something.
struct Desk {
    static const inotifyCltp port;

    Desk() { EXPECT_EQ(cltp_spec_init(&port, this), 0); }
    ~Desk() { cltp_spec_term(&port, this); }

    void* attach(const Str& server)
    {
        // A channel is allocated, created, named and only then attached, since the name says which
        // server it looks for. The pointer returned stands for the channel in all later calls.
        const cltpspec_ops& spec = ops(port.spec);
        EXPECT_EQ(spec.channel_alloc(port.spec, this, 1), 0);
        void* channel = spec.channel_create(port.spec, &port, this, &server);
        str_copy(&cltp_context(&port, channel)->name, &server);
        EXPECT_EQ(cltp_attach(&port, channel), 0);
        return channel;
    }

    // One handler serves every callback, told apart by the text it is instantiated with. The note
    // reads "desk.open", or "desk.info s:string={hot}" when there is data.
    template <Name callback>
    void hear(const cltp*, inotifyChn* channel)
    {
        journal.note(show(channel->context.name) + "." + callback.text +
                     show_data(*inotify_getInfo(&port, channel)));
    }

    Journal journal;
    mspecctxt channels;
};

// The offset lets the library find the channels inside whichever Desk it is given, so one port can
// serve all desks.
constexpr mcltpspec desk_spec = mcltpspec_for(VEK_OFFSETOF(Desk, channels), class_inotifyChn, "inotifyChn");
constinit const inotifyCltp Desk::port = client_port<inotifyCltp>(
    desk_spec, {.cbInfo = adapt<&Desk::hear<"info ">>},
    {.cbOpen = adapt<&Desk::hear<"open">>, .cbRespond = adapt<&Desk::hear<"respond">>});

TEST_P(Meeting, EachChannelHasItsOwnServerRequestAndData)
{
    meet("inotify", 0);
    // This server is always in the test's process, while the first may be elsewhere. The desk thus
    // has a channel to each.
    Server second(site.queue, specimen_of("inotify"), "shelf");
    second.open();
    Desk desk;
    void* to_first = desk.attach("desk");
    EXPECT_EQ(desk.journal.await(), "desk.open");
    void* to_second = desk.attach("shelf");
    EXPECT_EQ(desk.journal.await(), "shelf.open");

    // Only the first server holds its request back, so the second answers first although it was
    // asked later.
    tell("keep");
    EXPECT_EQ(inotify_enable(&Desk::port, to_first, 1), 0);
    EXPECT_EQ(inotify_enable(&Desk::port, to_second, 0), 0);
    EXPECT_EQ(desk.journal.await(), "shelf.respond");
    EXPECT_EQ(second.journal.take() + " " + server->noted(), "enable(0) enable(1)");
    tell("respond");
    EXPECT_EQ(desk.journal.await(), "desk.respond");

    // Data waiting at the second server must survive an event of the first and come only with the
    // second's own event.
    second.specimen.events[0].set(second, nullptr, "n:int16={2}");
    tell("raise cbInfo");
    EXPECT_EQ(desk.journal.await(), "desk.info s:string={hot}");
    second.specimen.events[0].raise(second, nullptr);
    EXPECT_EQ(desk.journal.take(), "shelf.info n:int16={2}");
}

// With an empty prefix, the tests are told apart by the place alone.
INSTANTIATE_TEST_SUITE_P(, Meeting, both_places, [](const auto& info) { return name_of(info.param); });

} // namespace
} // namespace vek::test
