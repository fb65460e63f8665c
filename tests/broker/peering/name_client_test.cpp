/*
 * Drives a real broker from both sides by script: `process` speaks for a local process and `peer`
 * for another broker, and each test checks the messages that come out at either end. The peer's
 * offer makes the broker install a proxy server in the process; once the peer has sent the
 * server's state and accepted the client, the client is connected to that proxy. From then on
 * writes are relayed both ways with their handles translated, until the offer is withdrawn or the
 * peer is lost.
 */
#include "peer.h"

namespace vek::test::script {
namespace {

/// The process has clients, and the peer their servers.
class NameClient : public WithPeer {
protected:
    // Handles that the script makes up for the process and the peer. The broker's own are learned
    // from its messages and kept in the fields below.
    static constexpr uint32_t cctxt = 0xC1, server_proxy = 0x52, peer_relay = 0xE1, peer_client = 0xE2;

    static Message slice(int first, int last)
    {
        Bytes data;
        for (int i = first; i <= last; ++i)
            data = data + names(std::to_string(i));
        return {Search, {uint32_t(last - first + 1), uint32_t(data.size())}, data};
    }

    /// The next message but for the searches, which come whenever it is their time.
    Message next_at_peer()
    {
        std::optional<Message> message;
        EXPECT_TRUE(wait_until([&] { return (message = peer->poll()) && message->code != Search; }));
        // After a timeout the expectation has failed, and value() throws if the last poll brought
        // nothing.
        return message.value();
    }

    // Needs `cctxt` attached to "desk" and its handle in `chndl`, since the broker names that
    // client in Cinstall. Sets `shndl` and `relay` afresh, so it can run again after a withdrawal.
    void offer_and_connect()
    {
        peer->send(named(Register, peer_relay, "desk"));
        const Message answer = next_at_peer();
        // The broker chooses this handle, so the comparison below really checks only the code and
        // the peer's own handle.
        shndl = answer[1];
        EXPECT_EQ(answer, (Message{Registered, {peer_relay, shndl}}));

        relay = process->expect(Sinstall)[0];
        process->send({Sinstalled, {relay, server_proxy}});
        EXPECT_EQ(next_at_peer(), (Message{Sinit, {peer_relay, relay, 0}}));
        peer->send({Sinited, {relay, 0, 0, 1, 7, 2}, hex("'on'")});
        expect(*process, {Soperate, {server_proxy, relay, 1, 7, 2}, hex("'on'")});
        EXPECT_EQ(next_at_peer(), (Message{Cinstall, {chndl, peer_relay}}));
        peer->send({Cinstalled, {chndl, peer_client}});
        expect(*process, {Connect, {cctxt, server_proxy}});
    }

    // A withdrawn offer and a lost peer look the same to the process: it is told to remove the
    // proxy, and confirms.
    void expect_disconnected()
    {
        expect(*process, {Suninstall, {server_proxy, relay}});
        process->send({Suninstalled, {relay}});
    }

    uint32_t shndl = 0, chndl = 0, relay = 0;
};

TEST_F(NameClient, BroadcastsItsDomainAgainAndAgain)
{
    RawSocket ear = RawSocket::datagrams(Broker::domain_port, everybody);
    EXPECT_EQ(ear.receive(34), beacon("plant"));
    EXPECT_EQ(ear.receive(34), beacon("plant"));
    EXPECT_NE(broker->output().find("srbsvr: 127.0.0.2, port 4711, domain plant\n"), std::string::npos);
}

TEST_F(NameClient, ConnectsOnlyToOthersOfItsDomain)
{
    for (const Bytes& datagram : {beacon("plan"), beacon("plants"), Bytes(200, 'p'), Bytes{0}, Bytes{}})
        broadcast(datagram, "127.0.0.4");
    // The broker's own beacon carries the right domain, but must not make it connect to itself.
    broadcast(beacon("plant"), broker_address);
    peer_answers();

    const std::string output = broker->output();
    // The first and the last attach are at the same place, so there was just one, to the peer.
    const size_t attach = output.find("netclt_attach(): ");
    EXPECT_EQ(attach, output.find("netclt_attach(): 127.0.0.3"));
    EXPECT_EQ(attach, output.rfind("netclt_attach(): "));
}

TEST_F(NameClient, SearchesInSlicesOfTenAndThenStartsOver)
{
    for (int i = 1; i <= 24; ++i)
        process->attach(i, std::to_string(i));
    // The process serves "24" itself, so only 23 names are searched for, in slices of 10, 10 and
    // 3.
    process->provide(0x51, "24");
    peer_answers();
    for (const Message& message : {slice(1, 10), slice(11, 20), slice(21, 23), slice(1, 10)})
        expect(*peer, message);
}

TEST_F(NameClient, UsesAPeersServerUntilThatIsWithdrawnOrThePeerGoes)
{
    chndl = process->attach(cctxt, "desk");
    peer_answers();
    offer_and_connect();
    // Each side sees its own handles: `relay` and `chndl` become `peer_relay` and `peer_client`,
    // while 1, 3, 7 and the data pass unchanged.
    process->send({Cwrite, {relay, chndl, 1, 3, 7}, hex("'dim'")});
    EXPECT_EQ(next_at_peer(), (Message{Cwrite, {peer_relay, peer_client, 1, 3, 7}, hex("'dim'")}));
    peer->send({Swrite, {shndl, chndl, 2, 2}, hex("0000")});
    expect(*process, {Swrite, {server_proxy, cctxt, 2, 2}, hex("0000")});

    peer->send({Unregister, {shndl, peer_relay}});
    EXPECT_EQ(next_at_peer(), (Message{Unregistered, {peer_relay}}));
    expect_disconnected();
    // The client is still attached, so its name is searched for again and a new offer can serve
    // it.
    EXPECT_EQ(peer->expect(Search).data, names("desk"));

    offer_and_connect();
    peer->send_last({}); // it falls silent
    expect_disconnected();
    EXPECT_EQ(broker->stop(), "srbcnct: 1\nsrbservc: 1\nsrbloccrep: 1\nsrblocchn: 1\n");
}

TEST_F(NameClient, AsksThePeerToWithdrawAServerThatNobodyHereUsesBeforeItsFirstInit)
{
    chndl = process->attach(cctxt, "desk");
    peer_answers();
    peer->send(named(Register, peer_relay, "desk"));
    shndl = next_at_peer()[1];
    relay = process->expect(Sinstall)[0];
    // The client leaves while the proxy is still being installed, so the next message to the peer
    // must be Unregistered, not Sinit.
    process->send({Detach, {chndl, cctxt}});
    process->send({Sinstalled, {relay, server_proxy}});
    expect_disconnected();
    EXPECT_EQ(next_at_peer(), (Message{Unregistered, {peer_relay}}));
    EXPECT_EQ(process->provide(0x51, "desk"), 0U) << "the peer's server stays until the peer withdraws it";
    peer->send({Unregister, {shndl, peer_relay}});
    EXPECT_EQ(next_at_peer(), (Message{Unregistered, {peer_relay}}));
    EXPECT_NE(process->provide(0x51, "desk"), 0U);

    // An offer that comes when its clients have gone.
    peer->send(named(Register, peer_relay + 2, "hall"));
    EXPECT_EQ(next_at_peer()[0], peer_relay + 2);
    EXPECT_EQ(next_at_peer(), (Message{Unregistered, {peer_relay + 2}}));
}

TEST_F(NameClient, DoesNotPassOnAPeersServer)
{
    chndl = process->attach(cctxt, "desk");
    process->provide(0x51, "hall");
    peer_answers();
    offer_and_connect();

    ScriptedLink third(RawSocket::connect_to(Broker::domain_port, broker_address));
    // Both names are asked for, but only "hall" is the process's own; "desk" is merely in use from
    // the first peer.
    third.send({Search, {2, 20}, names("desk") + names("hall")});
    EXPECT_EQ(third.expect(Register).data, names("hall"));
}

TEST_F(NameClient, RefusesOffersThatAreUnreadableOrTakenAndLetsNoPeerTouchALocalServer)
{
    const uint32_t local_server = process->provide(0x51, "hall");
    peer_answers();
    peer->send({Unregister, {local_server, 0x51}});
    peer->send({Register, {1, 0xFFFFFFFF, 11}, names("desk")}); // 10 bytes, in 32 bits
    peer->send({Register, {2, 4, 4}, hex("'lampdesk'")});
    // Refused with a zero handle because the process still provides "hall", which also shows that
    // the Unregister above did not remove it.
    peer->send(named(Register, 3, "hall"));
    expect(*peer, {Registered, {2, 0}});
    expect(*peer, {Registered, {3, 0}});
}

TEST_F(NameClient, SwapsTheLengthsForAPeerOfTheOtherByteOrder)
{
    process->attach(cctxt, "desk");
    peer_answers(1);
    // Swapped back, these are a 16-bit count of 1 and a 32-bit length of 10.
    expect(*peer, {Search, {0x0100, 0x0A000000}, names("desk")});
    // Both lengths are 5 once swapped and together cover the 10 bytes of data; taken as they
    // stand, they would reach far beyond it.
    peer->send({Register, {peer_relay, 0x05000000, 0x05000000}, names("desk")});
    EXPECT_NE(next_at_peer()[1], 0U);
}

} // namespace
} // namespace vek::test::script
