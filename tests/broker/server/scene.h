// A broker with a server's process and a client's process, and the steps of a connection between them.
#pragma once

#include <support/broker.h>
#include <support/script.h>

#include <gtest/gtest.h>

namespace vek::test::script {

class Scene : public testing::Test {
protected:
    // What the two processes call their contexts.
    static constexpr uint32_t sctxt = 0x51, server_proxy = 0x52, cctxt = 0xC1, client_proxy = 0xC2;

    /// How far an installation has come: the request that has been fetched and not answered.
    enum class Step { Sinstall, Sinit, Cinstall, Connected };

    // Registers the server before the client, then plays the installation up to the given step,
    // whose request is left unanswered for the caller.
    void connect_until(Step step, uint16_t trace = 0)
    {
        shndl = server.provide(sctxt, "desk", trace);
        chndl = client.attach(cctxt, "desk", trace);
        install_until(step, trace);
    }

    void install_until(Step step, uint16_t trace = 0)
    {
        const Message install = client.expect(Sinstall);
        // The broker picks this handle, and the later answers and checks need it, so it is kept
        // from the first request of each installation.
        relay = install[0];
        EXPECT_EQ(install, (Message{Sinstall, {relay, 0, 5}, hex("'lamp' 00"), trace}));
        if (step == Step::Sinstall)
            return;
        client.send({Sinstalled, {relay, server_proxy}, {}, trace});
        EXPECT_EQ(server.poll(), (Message{Sinit, {sctxt, relay, 0}, {}, trace}));
        if (step == Step::Sinit)
            return;
        // The fields after the handles are result 0, open 1, open id 7 and data length 2, the size
        // of 'on'. Id and data must come out unchanged in the Soperate sent to the client.
        server.send({Sinited, {relay, 0, 0, 1, 7, 2}, hex("'on'"), trace});
        EXPECT_EQ(client.poll(), (Message{Soperate, {server_proxy, relay, 1, 7, 2}, hex("'on'"), trace}));
        EXPECT_EQ(server.poll(), (Message{Cinstall, {chndl, sctxt}, {}, trace}));
        if (step == Step::Cinstall)
            return;
        server.send({Cinstalled, {chndl, client_proxy}, {}, trace});
        EXPECT_EQ(client.poll(), (Message{Connect, {cctxt, server_proxy}, {}, trace}));
    }

    // First of the three removal steps. Each one fetches a request and answers it, and the broker
    // sends the next request only after that answer, so tests call them in this order.
    void expect_client_proxy_removed()
    {
        EXPECT_EQ(server.poll(), (Message{Cuninstall, {client_proxy, chndl}}));
        server.send({Cuninstalled, {chndl}});
    }

    void expect_server_told()
    {
        EXPECT_EQ(server.poll(), (Message{Sterm, {sctxt, relay, 0}}));
        server.send({Stermed, {relay, 0}});
    }

    void expect_server_proxy_removed()
    {
        EXPECT_EQ(client.poll(), (Message{Suninstall, {server_proxy, relay}}));
        client.send({Suninstalled, {relay}});
    }

    void expect_silence()
    {
        EXPECT_EQ(server.poll(), std::nullopt);
        EXPECT_EQ(client.poll(), std::nullopt);
    }

    // Each side addresses the other with the broker's handles, and the broker swaps in the
    // receiver's own contexts: relay and chndl arrive as sctxt and client_proxy, shndl and chndl
    // as server_proxy and cctxt.
    void expect_traffic_flows()
    {
        client.send({Cwrite, {relay, chndl, 1, 3, 7}, hex("'dim'")});
        EXPECT_EQ(server.poll(), (Message{Cwrite, {sctxt, client_proxy, 1, 3, 7}, hex("'dim'")}));
        server.send({Swrite, {shndl, chndl, 2, 2}, hex("0000")});
        EXPECT_EQ(client.poll(), (Message{Swrite, {server_proxy, cctxt, 2, 2}, hex("0000")}));
    }

    void detach() { client.send({Detach, {chndl, cctxt}}); }
    void unregister() { server.send({Unregister, {shndl, sctxt}}); }

    /// While both processes are still connected, so that their going cannot tidy anything up.
    void expect_nothing_left()
    {
        expect_silence();
        EXPECT_EQ(broker.stop(), "srblocchn: 2\n");
    }

    // The broker is declared first because the two processes need its name when they are
    // constructed.
    Broker broker;
    ScriptedProcess server{broker.name(), "house"};
    ScriptedProcess client{broker.name(), "remote"};
    uint32_t shndl = 0, chndl = 0, relay = 0;
};

} // namespace vek::test::script
