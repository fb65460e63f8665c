/*
 * Starts real brokers in a private network and judges them by what they print, the status they
 * exit with, the beacons they broadcast and what they report as left over when stopped. The cases
 * cover a port that cannot be had, the length of a domain name that counts, links that are cut,
 * and clients churning across three linked brokers.
 */
#include "peer.h"
#include <support/crowd.h>

namespace vek::test::script {
namespace {

TEST(Domain, ABrokerThatCannotHaveItsPortSaysSoAndFails)
{
    VEK_ENTER_PRIVATE_NETWORK();
    const Broker first(broker_address, "plant");
    for (const char* address : {broker_address, "192.0.2.1"}) {
        // For the first address the port is already taken by `first`; the second is from a range
        // reserved for documentation, so no interface should have it.
        Process second({built("bin/srbsvr"), "--name", unique_name(), "--domain", "plant", "--port", "4711",
                        "--address", address});
        EXPECT_TRUE(second.wait_for_line("srbsvr: cannot use port 4711")) << second.output();
        EXPECT_EQ(second.wait(), 1);
    }
}

TEST(Domain, OnlyItsFirst32CharactersCount)
{
    VEK_ENTER_PRIVATE_NETWORK();
    RawSocket ear = RawSocket::datagrams(Broker::domain_port, everybody);
    const std::string stem(32, 'd');
    // The names differ only in their 33rd character, so the brokers link up only if both are cut
    // to the same 32.
    Broker first(broker_address, stem + "1"), second(peer_address, stem + "2");
    EXPECT_EQ(ear.receive(34), beacon(stem));
    EXPECT_TRUE(first.wait_for_line("netchn_start()"));
}

TEST(Domain, AnAttemptThatIsNeverAnsweredIsGivenUp)
{
    VEK_ENTER_PRIVATE_NETWORK();
    const Machine here, there;
    Broker broker(here, "plant");
    const auto await_beacon = [] { RawSocket::datagrams(Broker::domain_port, everybody).receive(34); };
    await_beacon();

    // The broker is held, so that it hears the beacon only once the sender cannot be reached any more.
    broker.signal(SIGSTOP);
    const Broker unreachable(there, "plant");
    // With the other broker stopped and a fresh socket listening, this beacon can only come from
    // `unreachable`.
    await_beacon();
    there.cut_off();
    broker.signal(SIGCONT);
    ASSERT_TRUE(broker.wait_for_line("netclt_detach(): state")) << broker.output();
    EXPECT_EQ(broker.stop(), "");
}

TEST(Domain, MachinesFindEachOtherAgainAfterACut)
{
    VEK_ENTER_PRIVATE_NETWORK();
    const Machine here, there;
    Broker first(here, "plant"), second(there, "plant");
    ASSERT_TRUE(first.wait_for_line("netchn_start(): " + there.address())) << first.output();
    there.cut_off();
    // The cut must be noticed before the machine returns, or the old link might simply go on
    // without a second start.
    ASSERT_TRUE(first.wait_for_line("netchn read timeout")) << first.output();
    there.reconnect();
    EXPECT_TRUE(first.wait_for_line("netchn_start(): " + there.address())) << first.output();
}

TEST(Domain, InterleavingsAcrossThreeBrokersLeaveEveryClientWithItsServerAndNothingBehind)
{
    VEK_ENTER_PRIVATE_NETWORK();
    Broker brokers[] = {{"127.0.0.2", "plant"}, {"127.0.0.3", "plant"}, {"127.0.0.4", "plant"}};
    Crowd crowd({brokers[0].name(), brokers[1].name(), brokers[2].name()}, 1);
    for (int round = 0; round < 8; ++round) {
        crowd.churn(round % 2 ? 20'000 : 600); // the long ones last through a search
        ASSERT_EQ(crowd.settle(), "") << "round " << round;
    }
    crowd.withdraw();
    ASSERT_EQ(crowd.settle(), "");

    for (const Broker& broker : brokers)
        EXPECT_TRUE(wait_until([&] { return broker.connections().empty(); })) << broker.connections();
    // Only these words are ruled out, so other lines may remain; "crep" also matches "srbloccrep".
    for (Broker& broker : brokers) {
        const std::string left = broker.stop();
        for (const char* amiss : {"exit", "crep", "srblocrly"})
            EXPECT_EQ(left.find(amiss), std::string::npos) << left;
    }
}

} // namespace
} // namespace vek::test::script
