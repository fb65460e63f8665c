// The whole road on one machine: real interfaces, in real processes, through a real broker.

#include <support/churn.h>

#include <gtest/gtest.h>

namespace vek::test {
namespace {

/// Attaches before there is a server; then request, response, event, close and reopen, abort, detach.
void converse(Station& client, Station& server)
{
    client.tell("attach dial lamp");
    ASSERT_FALSE(client.status().value().clients.at("dial").connected);
    server.tell("provide lamp 5");
    ASSERT_TRUE(client.hears("dial open"));
    EXPECT_EQ(client.status().value().clients.at("dial").value, 5);

    client.tell("set dial 7");
    ASSERT_TRUE(client.hears("dial value 7"));
    server.tell("close lamp");
    ASSERT_TRUE(client.hears("dial close"));
    server.tell("open lamp");
    ASSERT_TRUE(client.hears("dial open"));

    server.tell("stall lamp");
    ASSERT_TRUE(server.status());
    client.tell("set dial 8");
    ASSERT_TRUE(server.hears("lamp set 8"));
    client.tell("abort dial");
    ASSERT_TRUE(client.status());
    server.tell("resume lamp");
    ASSERT_TRUE(server.hears("lamp abort"));
    ASSERT_TRUE(wait_until([&] { return client.journal("dial").ends_with("value 8"); }));

    client.tell("detach dial");
    ASSERT_TRUE(server.hears("lamp detach"));
    ASSERT_TRUE(wait_until([&] { return client.status().value().server_proxies == 0; }));

    EXPECT_EQ(client.journal("dial"), "connect, open, respond 7, value 7, close, open, value 8");
    EXPECT_EQ(server.journal("lamp"), "attach, set 7, set 8, abort, detach");
}

TEST(Road, AClientAndAServerConverseThroughTheBroker)
{
    Broker broker;
    Station client(broker), server(broker);
    ASSERT_NO_FATAL_FAILURE(converse(client, server));
    EXPECT_EQ(client.finish(), 0);
    EXPECT_EQ(server.finish(), 0);
    EXPECT_EQ(broker.stop(), "");

    const std::string seen = traced_messages(broker);
    EXPECT_TRUE(seen.starts_with("reqSrbAttach rspSrbAttach reqSrbRegister rspSrbRegister "
                                 "reqSrbSinstall rspSrbSinstall reqSrbSinit rspSrbSinit reqSrbSoperate "
                                 "reqSrbCinstall rspSrbCinstall reqSrbConnect reqSrbCwrite"))
        << seen;
    EXPECT_TRUE(seen.ends_with("reqSrbDetach rspSrbDetach reqSrbCuninstall rspSrbCuninstall "
                               "reqSrbSterm rspSrbSterm reqSrbSuninstall rspSrbSuninstall "
                               "reqSrbUnregister rspSrbUnregister"))
        << seen;
    EXPECT_EQ(traced_messages(client),
              "reqSrbAttach rspSrbAttach reqSrbSinstall rspSrbSinstall reqSrbSoperate reqSrbConnect "
              "reqSrbCwrite reqSrbSwrite reqSrbSwrite "              // request, response, event
              "reqSrbSwrite reqSrbSwrite "                           // close, open
              "reqSrbCwrite reqSrbSwrite reqSrbCwrite reqSrbSwrite " // request, response, abort, event
              "reqSrbDetach rspSrbDetach reqSrbSuninstall rspSrbSuninstall");
}

TEST(Road, InsideOneProcessTheSameConversationNeedsNoProxies)
{
    Broker broker;
    Station both(broker);
    ASSERT_NO_FATAL_FAILURE(converse(both, both));
    EXPECT_EQ(both.finish(), 0);
    EXPECT_EQ(broker.stop(), "");
    EXPECT_EQ(traced_messages(both), "reqSrbAttach rspSrbAttach reqSrbRegister rspSrbRegister reqSrbConnect "
                                     "reqSrbDetach rspSrbDetach reqSrbUnregister rspSrbUnregister");
}

enum Side { client_side, server_side };

struct Step {
    const char* message;
    Side at;
    enum { Installing, Asking, Removing } during;
};

constexpr Step steps[] = {
    {"rspSrbAttach", client_side, Step::Installing},   {"rspSrbSinstall", client_side, Step::Installing},
    {"reqSrbSinit", server_side, Step::Installing},    {"reqSrbSoperate", client_side, Step::Installing},
    {"reqSrbCinstall", server_side, Step::Installing}, {"reqSrbConnect", client_side, Step::Installing},
    {"reqSrbCwrite", client_side, Step::Asking},       {"reqSrbCwrite", server_side, Step::Asking},
    {"reqSrbCuninstall", server_side, Step::Removing}, {"reqSrbSterm", server_side, Step::Removing},
    {"reqSrbSuninstall", client_side, Step::Removing},
};

void kill_during(const Step& step, Side victim)
{
    Broker broker;
    std::optional<Station> sides[2];
    Station &client = sides[client_side].emplace(broker), &server = sides[server_side].emplace(broker);
    server.tell("provide lamp 1");
    sides[step.at]->tell(std::string("hold_at ") + step.message);
    ASSERT_TRUE(server.status());
    client.tell("attach dial lamp");
    if (step.during != Step::Installing) {
        ASSERT_TRUE(client.hears("dial open"));
        client.tell(step.during == Step::Asking ? "set dial 2" : "detach dial");
    }
    ASSERT_TRUE(sides[step.at]->held());

    sides[victim].emplace(broker);
    ASSERT_TRUE(broker.wait_for_line("DeathMsg"));
    if (step.at != victim)
        sides[step.at]->release();

    // The survivor carries on with the victim's successor, and keeps nothing of the victim.
    server.tell("provide lamp 3");
    client.tell("attach dial lamp");
    ASSERT_TRUE(wait_until([&] {
        client.tell("set dial 4");
        return client.status().value().clients.at("dial").result == 4;
    })) << client.output();
    EXPECT_TRUE(wait_until([&] {
        const Station::Status serving = server.status().value();
        return client.status().value().server_proxies == 1 && serving.client_proxies == 1 &&
               serving.servers.at("lamp").remote_processes == 1;
    })) << client.output()
        << server.output();

    EXPECT_EQ(client.finish(), 0);
    EXPECT_EQ(server.finish(), 0);
    EXPECT_EQ(broker.stop(), "");
}

TEST(Road, EitherSideMayBeKilledAtAnyStep)
{
    for (const Step& step : steps)
        for (const Side victim : {client_side, server_side}) {
            SCOPED_TRACE(std::string(step.message) + (victim == client_side ? ", client" : ", server"));
            ASSERT_NO_FATAL_FAILURE(kill_during(step, victim));
        }
}

TEST(Road, ChurnLeavesEveryClientWithItsServerAndNothingBehind)
{
    for (const uint32_t seed : {run_seed() * 2, run_seed() * 2 + 1}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Broker broker;
        Churn churn({&broker}, seed);
        for (int round = 0; round < 8; ++round) {
            churn.stir(150);
            ASSERT_EQ(churn.settle(), "");
        }
        ASSERT_EQ(churn.finish(), "");
        EXPECT_EQ(broker.stop(), "");
    }
}

} // namespace
} // namespace vek::test
