/*
 * Drives one server context and its client contexts directly and checks which callbacks run and in
 * what order. The callbacks write entries into one shared journal; taking the journal also empties
 * it, so an expectation covers just the entries since the last take. Requests and aborts meant for
 * the server wait in the queue until a pass runs them, while opening, closing and detaching take
 * effect at once. An action hooked to an entry runs inside that callback, which is how the tests
 * re-enter the contexts.
 */
#include "probes.h"
#include <support/kernel.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

namespace vek::test {
namespace {

/// An open server with three clients, connected without a broker.
struct Contexts : testing::Test {
    Contexts()
    {
        server.open();
        for (ProbeClient* client : {&a, b.get(), &c})
            cltpctxt_connect(&client->context, &server.context);
        // Drops the entries of the setup, so that a test's first expectation starts with its own
        // actions.
        journal.take();
    }

    static std::string settled()
    {
        run_pending();
        return journal.take();
    }

    // Members die in reverse order: the clients first, then the server they are connected to, then
    // the queue that the server was given, and the kernel last.
    TestKernel kernel;
    Queue queue;
    ProbeServer server{queue};
    ProbeClient a{"a"};
    std::unique_ptr<ProbeClient> b = std::make_unique<ProbeClient>("b");
    ProbeClient c{"c"};
};

TEST_F(Contexts, AClientFollowsItsServerFromConnectToDisconnect)
{
    b.reset();
    c.detach();
    EXPECT_EQ(journal.take(), "S.detach(b) S.detach(c)");

    server.close();
    server.close();
    cltpctxt_connect(&c.context, &server.context);
    EXPECT_EQ(journal.take(), "a.close S.ackn(c) c.connect");
    // The open id grows with a closing that takes effect: 1 has become 2, and the repeated close()
    // did not count.
    EXPECT_EQ(server.context.openid, 2U);

    server.open();
    server.open();
    EXPECT_EQ(journal.take(), "a.open c.open");

    // c closes by itself first, so the disconnect below gives it no second c.close. The remote
    // count is set by hand to show that the disconnect clears it.
    cltpctxt_close(&c.context);
    server.context.remote_clients = 3;
    svrpctxt_disconnect(&server.context);
    EXPECT_EQ(journal.take(), "c.close a.close S.detach(a) a.disconn S.detach(c) c.disconn");
    // A client dropped by its server goes back to Requested, whereas one that detaches itself ends
    // as Detached.
    EXPECT_EQ(a.context.connection, ConnectionState::Requested);
    EXPECT_FALSE(server.context.open);
    EXPECT_EQ(server.context.openid, 1U);
    EXPECT_EQ(server.context.remote_clients, 0U);
}

// In "r.x!." the abort ends the running request for the client at once (n.term), but S.abort(n)
// waits for the server's late response and the pass after it. Without that response, as in "r.x.",
// the server is not told, and in "r.c!ox." the closing cancels the abort too. An abort before the
// first pass, as in "rx.", withdraws the request unseen by the server.
TEST_F(Contexts, RequestsAndAbortsReachTheServerInOrder)
{
    // r: request, x: abort, .: the queue runs, !: the server responds, c: it closes, o: opens, d: detach
    const std::pair<std::string, std::string> cases[] = {
        {"r", ""},
        {"r.!", "S.exec(n) n.term n.respond n.oclear"},
        {"!x.", ""},
        {"rx.", "n.term"},
        {"r.!x.x.", "S.exec(n) n.term n.respond n.oclear S.abort(n)"},
        {"r.!rx.", "S.exec(n) n.term n.respond n.oclear n.term S.abort(n)"},
        {"r.x.", "S.exec(n) n.term"},
        {"r.x!.", "S.exec(n) n.term S.abort(n)"},
        {"r.xr.!.!", "S.exec(n) n.term S.abort(n) S.exec(n) n.term n.respond n.oclear"},
        {"r.xrx!.", "S.exec(n) n.term n.term S.abort(n)"},
        {"rc.", "n.term n.close"},
        {"r.c!ox.", "S.exec(n) n.term n.close n.open"},
        {"r.!xd.", "S.exec(n) n.term n.respond n.oclear S.detach(n)"},
    };
    for (const auto& [steps, expected] : cases) {
        ProbeServer own{queue};
        ProbeClient client{"n"};
        own.open();
        cltpctxt_connect(&client.context, &own.context);
        journal.take();

        // Built anew for each case, because the actions refer to this round's server and client.
        const std::map<char, std::function<void()>> actions = {
            {'r', [&] { client.request(); }},
            {'x', [&] { client.abort(); }},
            {'d', [&] { client.detach(); }},
            {'!', [&] { cltpctxt_respond(&client.context, 7); }},
            {'c', [&] { own.close(); }},
            {'o', [&] { own.open(); }},
            {'.', run_pending},
        };
        for (char step : steps)
            actions.at(step)();
        EXPECT_EQ(journal.take(), expected) << steps;
        // The result stays 0 unless a response was accepted, so the 7 of an unasked or aborted
        // response must not show up.
        EXPECT_EQ(client.context.result, expected.find("respond") == std::string::npos ? 0 : 7) << steps;
    }
}

TEST_F(Contexts, ARequestSentFromAResponseRunsInTheNextPass)
{
    journal.at("S.exec(a)", [&] { cltpctxt_respond(&a.context, 0); });
    journal.at("a.respond", [&] { a.request(); });
    a.request();
    c.request();
    // Runs exactly one pass, where settled() would also run the request that a sends from its
    // response. That request has to wait behind c's.
    CompBase::comm_event(nullptr, &queue);
    EXPECT_EQ(journal.take(), "S.exec(a) a.term a.respond a.oclear S.exec(c)");
    EXPECT_EQ(settled(), "S.exec(a)");
}

TEST_F(Contexts, AClientThatAsksAgainFromEveryResponseLetsTheTimersRun)
{
    // The server answers inside its operation, and the client asks again from its response callback, until
    // the timer stops it or it gives up.
    using Clock = std::chrono::steady_clock;
    const auto give_up = Clock::now() + std::chrono::seconds(5);
    bool stopped_by_timer = false;
    bool gave_up = false;
    std::function<void()> answer = [&] { cltpctxt_respond(&a.context, 0); };
    std::function<void()> ask_again = [&] {
        // Keeps the journal from growing through the many rounds.
        journal.take();
        gave_up = !stopped_by_timer && Clock::now() >= give_up;
        if (stopped_by_timer || gave_up)
            return;
        // A hook is used up when it fires, so both are set again for each round.
        journal.at("S.exec(a)", answer);
        journal.at("a.respond", ask_again);
        a.request();
    };

    tmr timer;
    tmr_init(&timer, &stopped_by_timer, [](void* stopped, tmr*) { *static_cast<bool*>(stopped) = true; });
    timer.period = 20;
    kernel_timer_arm(&timer);
    ask_again();

    // Waiting for either flag makes a starved timer fail the test instead of hanging it.
    EXPECT_TRUE(run_until([&] { return stopped_by_timer || gave_up; }));
    EXPECT_FALSE(gave_up) << "the timer waited for the requests to end";
    tmr_term(&timer);
    // A last request may still be queued, with hooks that refer to this test's locals. Running it
    // now uses them up while the locals live.
    settled();
}

TEST_F(Contexts, AHaltedQueueKeepsItsRequests)
{
    journal.at("S.exec(a)", [&] { commque_halt(&queue); });
    a.request();
    b->request();
    EXPECT_EQ(settled(), "S.exec(a)");
    c.request();
    EXPECT_EQ(settled(), "");
    commque_run(&queue);
    EXPECT_EQ(settled(), "S.exec(b) S.exec(c)");
}

TEST_F(Contexts, AQueueWithNothingToRunLeavesNoEventBehind)
{
    // Replaces the queue's own handler, so an event that is left behind shows up as "drain".
    queue.event.function = [](void*, void*) { journal.note("drain"); };
    commque_halt(&queue);
    commque_run(&queue);
    a.request();
    a.abort();
    EXPECT_EQ(settled(), "a.term");

    // The halt must withdraw the event of the waiting request; commque_run() posts it again, and
    // commque_term() must withdraw that one as well.
    a.request();
    commque_halt(&queue);
    EXPECT_EQ(settled(), "");
    commque_run(&queue);
    commque_term(&queue);
    EXPECT_EQ(settled(), "");
}

TEST_F(Contexts, RequestsRunEvenIfTheKernelsQueueWasFull)
{
    // Leaves a with an executing request, which cltpctxt_fail() needs below.
    a.request();
    EXPECT_EQ(settled(), "S.exec(a)");
    for (uint32_t i = 0; i < kernel_event_capacity; ++i) {
        b->request(); // a withdrawn event keeps its slot
        b->abort();
    }
    journal.take();

    c.request();
    cltpctxt_fail(&a.context);
    EXPECT_TRUE(run_until([&] { return c.context.request == RequestState::Executing && !a.context.held; }));
}

TEST_F(Contexts, EventsGoToTheOpenClientsOfOneKind)
{
    b->context.proxy_owned = true;
    cltpctxt_close(&c.context);
    svrpctxt_cblocal_multi(&server.context, &ProbeCltp::cbEvent);
    EXPECT_EQ(journal.take(), "c.close a.event");
    svrpctxt_cbremote_multi(&server.context, &ProbeCltp::cbEvent);
    EXPECT_EQ(journal.take(), "b.event");
}

TEST_F(Contexts, WalksSurviveCallbacksThatDetachOrDestroyClients)
{
    // a removes itself and its successor b during the walk, which must still reach c.
    journal.at("a.event", [&] {
        a.detach();
        b.reset();
    });
    svrpctxt_cblocal_multi(&server.context, &ProbeCltp::cbEvent);
    EXPECT_EQ(journal.take(), "a.event S.detach(a) S.detach(b) c.event");

    journal.at("c.close", [&] { c.detach(); });
    svrpctxt_disconnect(&server.context);
    EXPECT_EQ(journal.take(), "c.close S.detach(c)");
    EXPECT_EQ(c.context.connection, ConnectionState::Detached);
}

TEST_F(Contexts, AClientMayBeDestroyedInAnyCallbackOfItsLife)
{
    for (const std::string last : {"S.ackn(n)", "n.connect", "n.open", "S.exec(n)", "n.respond", "S.abort(n)",
                                   "n.close", "S.detach(n)", "n.disconn"}) {
        ProbeServer own{queue};
        auto client = std::make_unique<ProbeClient>("n");
        journal.at(last, [&] { client.reset(); });
        own.open();
        // The queue runs after the request and after the abort, because S.exec(n) and S.abort(n)
        // come from a pass.
        const std::function<void()> life[] = {
            [&] { cltpctxt_connect(&client->context, &own.context); },
            [&] { client->request(); },
            run_pending,
            [&] { cltpctxt_respond(&client->context, 0); },
            [&] { client->abort(); },
            run_pending,
            [&] { svrpctxt_disconnect(&own.context); },
        };
        for (const auto& step : life)
            if (client)
                step();

        // After the fatal callback, only the destruction itself may have left entries.
        const std::string entries = journal.take();
        const std::string after = entries.substr(entries.find(last) + last.size());
        // A client destroyed in S.exec(n) still has a request to end, hence n.term; one destroyed
        // in n.disconn is detached already and adds nothing.
        EXPECT_TRUE(after == "" || after == " S.detach(n)" || after == " n.term S.detach(n)") << entries;
        EXPECT_EQ(own.context.clients.count, 0U) << last;
    }
}

TEST_F(Contexts, ClientsEndUpLikeAServerThatChangesItsMindInACallback)
{
    // When the server reopens, c has not yet heard of the closing. It still gets the pair c.close
    // c.open, after a and b have had theirs.
    journal.at("b.close", [&] { server.open(); });
    server.close();
    EXPECT_EQ(journal.take(), "a.close b.close a.open b.open c.close c.open");

    server.close();
    journal.take();
    journal.at("a.open", [&] { server.close(); });
    server.open();
    EXPECT_EQ(journal.take(), "a.open a.close"); // the others never opened, so they hear of no close
    EXPECT_FALSE(a.context.open || b->context.open || c.context.open);

    // Nor does a client that is still connecting.
    const std::pair<const char*, const char*> closings[] = {
        {"S.ackn(c)", "S.ackn(c) a.close b.close c.connect"},
        {"c.connect", "S.ackn(c) c.connect a.close b.close"},
    };
    for (const auto& [moment, expected] : closings) {
        // c must be detached to connect afresh, and the opening brings a and b back after the
        // previous round's closing.
        c.detach();
        server.open();
        journal.take();
        journal.at(moment, [&] { server.close(); });
        cltpctxt_connect(&c.context, &server.context);
        EXPECT_EQ(journal.take(), expected);
    }
}

TEST_F(Contexts, AFailedRequestIsAnsweredLaterUnlessItEndsFirst)
{
    a.request();
    b->request();
    settled();
    cltpctxt_fail(&a.context);
    cltpctxt_fail(&b->context);
    // b's failure is still waiting to be delivered, so its destruction ends the request with
    // b.term and no b.respond.
    b.reset();
    EXPECT_EQ(journal.take(), "b.term S.detach(b)");
    EXPECT_EQ(settled(), "a.term a.respond a.oclear");
    EXPECT_EQ(a.context.result, -1);
}

} // namespace
} // namespace vek::test
