#include "peer.h"

#include <random>

namespace vek::test::script {
namespace {

/// The process is a server, and the peer has a client of it.
class NameServer : public WithPeer {
protected:
    static constexpr uint32_t sctxt = 0x51, client_proxy = 0xC2;
    static constexpr uint32_t peer_server = 0xE1, peer_relay = 0xE2, peer_client = 0xE3;

    enum class Step { Register, Registered, Cinstall, Installed };

    static Message search(const std::string& name)
    {
        return {Search, {1, uint32_t(names(name).size())}, names(name)};
    }

    void connect_until(Step step)
    {
        if (!peer)
            peer_asks();
        shndl = process->provide(sctxt, "desk");
        peer->send(search("desk"));
        const Message offer = peer->expect(Register);
        relay = offer[0];
        EXPECT_EQ(offer, named(Register, relay, "desk"));
        if (step == Step::Register)
            return;
        peer->send({Registered, {relay, peer_server}});
        if (step == Step::Registered)
            return catch_up();

        peer->send({Sinit, {relay, peer_relay, 0}});
        expect(*process, {Sinit, {sctxt, relay, peer_relay}});
        process->send({Sinited, {relay, peer_relay, 0, 1, 7, 2}, hex("'on'")});
        expect(*peer, {Sinited, {peer_relay, 0, 0, 1, 7, 2}, hex("'on'")});
        peer->send({Cinstall, {peer_client, relay}});
        chndl = process->expect(Cinstall)[0];
        if (step == Step::Cinstall)
            return;
        process->send({Cinstalled, {chndl, client_proxy}});
        expect(*peer, {Cinstalled, {peer_client, chndl}});
    }

    /// Waits until the broker has handled all that has been sent on the link.
    void catch_up(ScriptedLink& link)
    {
        const std::string name = unique_name("mark");
        link.send(search(name));
        ASSERT_TRUE(broker->wait_for_line(name));
    }

    void catch_up() { catch_up(*peer); }

    void expect_traffic_flows()
    {
        peer->send({Cwrite, {relay, chndl, 1, 3, 7}, hex("'dim'")});
        expect(*process, {Cwrite, {sctxt, client_proxy, 1, 3, 7}, hex("'dim'")});
        process->send({Swrite, {shndl, chndl, 2, 2}, hex("0000")});
        expect(*peer, {Swrite, {peer_server, peer_client, 2, 2}, hex("0000")});
        process->send({Swrite, {shndl, 0, 13, 0}});
        expect(*peer, {Swrite, {peer_server, 0, 13, 0}});
    }

    void expect_unregistration()
    {
        expect(*peer, {Unregister, {peer_server, relay}});
        peer->send({Unregistered, {relay}});
        catch_up();
    }

    void unregister() { process->send({Unregister, {shndl, sctxt}}); }

    void expect_nothing_left()
    {
        EXPECT_EQ(process->poll(), std::nullopt);
        EXPECT_EQ(broker->stop(), std::string(peer ? "srbnsvrchn: 1\n" : "") + "srblocchn: 1\n");
    }

    uint32_t shndl = 0, relay = 0, chndl = 0;
};

TEST_F(NameServer, OffersAServerAndTakesItBackWhenThePeerIsDone)
{
    connect_until(Step::Installed);
    expect_traffic_flows();

    peer->send({Cuninstall, {chndl, peer_client}});
    expect(*process, {Cuninstall, {client_proxy, chndl}});
    process->send({Cuninstalled, {chndl}});
    expect(*peer, {Cuninstalled, {peer_client}});
    peer->send({Sterm, {relay, peer_relay, 0}});
    expect(*process, {Sterm, {sctxt, relay, peer_relay}});
    process->send({Stermed, {relay, peer_relay}});
    expect(*peer, {Stermed, {peer_relay, 0}});
    expect_unregistration();
    unregister();
    expect_nothing_left();
}

TEST_F(NameServer, WithdrawsAnOfferThatThePeerNoLongerWants)
{
    connect_until(Step::Registered);
    peer->send({Unregistered, {relay}});
    expect_unregistration();
    peer->send(search("desk"));
    EXPECT_EQ(peer->expect(Register).data, names("desk"));
}

TEST_F(NameServer, OffersEachServerOnceUnlessItWasRefused)
{
    connect_until(Step::Register);
    process->provide(0x52, "hall");
    const Bytes slice = names("desk") + names("attic") + names("hall") + hex("'lamp' 00 'unterminated'");
    peer->send({Search, {500, uint32_t(slice.size())}, slice});
    EXPECT_EQ(peer->expect(Register).data, names("hall"));
    EXPECT_TRUE(broker->wait_for_line("lamp:attic"));

    peer->send({Registered, {relay, 0}});
    peer->send(search("desk"));
    EXPECT_EQ(peer->expect(Register).data, names("desk"));
    EXPECT_EQ(broker->output().find("unterminated"), std::string::npos);
}

TEST_F(NameServer, PassesOnTheRefusalOfAClient)
{
    connect_until(Step::Cinstall);
    process->send({Cinstalled, {chndl, 0}});
    expect(*peer, {Cinstalled, {peer_client, 0}});
    EXPECT_EQ(broker->stop(), "srbservc: 1\nsrbsrep: 1\nsrbnsvrrly: 1\nsrbnsvrchn: 1\nsrblocchn: 1\n");
}

TEST_F(NameServer, AServerThatGoesAtAnyStepIsUnregisteredAtThePeer)
{
    for (const Step step : {Step::Register, Step::Registered, Step::Cinstall, Step::Installed}) {
        connect_until(step);
        unregister();
        if (step == Step::Register)
            peer->send({Registered, {relay, peer_server}});
        expect_unregistration();
    }
    expect_nothing_left();
}

TEST_F(NameServer, APeerThatVanishesLeavesNoProxyAndNoCountAtTheServer)
{
    for (const Step step : {Step::Cinstall, Step::Installed}) {
        connect_until(step);
        peer.reset();
        ASSERT_TRUE(broker->wait_for_line("__srbnsvrcrep_shutdown()"));
        if (step == Step::Cinstall)
            process->send({Cinstalled, {chndl, client_proxy}});
        expect(*process, {Cuninstall, {client_proxy, chndl}});
        process->send({Cuninstalled, {chndl}});
        expect(*process, {Sterm, {sctxt, relay, 0}});
        process->send({Stermed, {relay, 0}});
        unregister();
    }
    expect_nothing_left();
}

TEST_F(NameServer, AnInitThatCrossesTheLastTermKeepsTheRegistration)
{
    connect_until(Step::Cinstall);
    process->send({Cinstalled, {chndl, 0}});
    peer->expect(Cinstalled);
    peer->send({Sterm, {relay, peer_relay, 0}});
    peer->send({Sinit, {relay, 0xE4, 0}});
    catch_up();
    process->send({Stermed, {relay, peer_relay}});
    process->send({Sinited, {relay, 0xE4, 0, 0, 1, 0}});
    expect(*peer, {Stermed, {peer_relay, 0}});
    expect(*peer, {Sinited, {0xE4, 0, 0, 0, 1, 0}});
}

TEST_F(NameServer, ALargeRequestIsReadInPiecesAndArrivesWhole)
{
    connect_until(Step::Installed);
    for (const uint32_t size : {0x10000, 0x10001, 20'000'000}) {
        peer->send({Cwrite, {relay, chndl, 1, size, 7}, noise(size)});
        EXPECT_TRUE(process->expect(Cwrite).data == noise(size)) << size;
    }
}

TEST_F(NameServer, DropsAFrameThatIsShorterThanItsMessageAndSkipsWhatIsLonger)
{
    connect_until(Step::Installed);
    const Bytes whole = encode({Cwrite, {relay, chndl, 9, 4, 7}, hex("'fake'")});
    for (size_t size = 0; size < whole.size(); ++size)
        peer->send_frame(Bytes(whole.begin(), whole.begin() + size));
    peer->send({Cwrite, {relay, chndl, 9, 0xFFFFFFEA, 7}}); // with the descriptor, 0 in 32 bits
    peer->send({Swrite, {shndl, 0, 13, 0}});                // only a name server may send this
    expect_traffic_flows();

    peer->send_frame(whole + hex("'tail'"));
    EXPECT_EQ(process->expect(Cwrite).data, hex("'fake'"));
    expect_traffic_flows();
}

TEST_F(NameServer, AnotherPeerDisturbsNobodyWithForgedHandlesOrMutatedMessages)
{
    connect_until(Step::Installed);
    ScriptedLink stranger(RawSocket::connect_to(Broker::domain_port, broker_address));
    std::mt19937 random(3);
    const uint32_t handles[] = {shndl, relay, chndl, 0};
    const std::vector<Code> codes = all_codes();
    for (int i = 0; i < 20'000; ++i) {
        Message message{codes[random() % codes.size()], {handles[random() % 4], handles[random() % 4]}};
        message.fields.resize(widths_of(message.code).size());
        Bytes bytes = encode(message) + noise(random() % 8);
        if (random() % 2)
            bytes[random() % bytes.size()] = random();
        stranger.send_frame(bytes);
    }
    catch_up(stranger);
    expect_traffic_flows();

    // With a relay of its own it still cannot speak for the other's client, nor end the other's init.
    stranger.send(search("desk"));
    const uint32_t own_relay = stranger.expect(Register)[0];
    stranger.send({Registered, {own_relay, 1}});
    stranger.send({Cwrite, {own_relay, chndl, 9, 0, 7}});
    stranger.send({Sterm, {own_relay, 1, 0}});
    catch_up(stranger);
    expect_traffic_flows();
}

TEST_F(NameServer, AFrameThatNeverEndsIsGivenUp)
{
    connect_until(Step::Installed);
    ScriptedLink stranger(RawSocket::connect_to(Broker::domain_port, broker_address));
    stranger.send_last(hex("0001 ffffffff") + encode({Cwrite, {1, 1, 1, 0xF0000000, 1}, noise(100'000)}));
    EXPECT_TRUE(stranger.hung_up());
    expect_traffic_flows();
}

} // namespace
} // namespace vek::test::script
