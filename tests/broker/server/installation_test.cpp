/*
 * Plays a client's and a server's process against a running broker and checks each message it
 * sends while it installs, uses and removes the proxies that join the two. The tests send the
 * answers to install and removal requests themselves, so they decide which one is late, refused or
 * lost to a death. Requests have to be fetched in the order the broker sends them. Many tests end
 * by stopping the broker and comparing the counts of objects it still holds.
 */
#include "scene.h"
#include <support/crowd.h>

#include <sstream>

namespace vek::test::script {
namespace {

using Installation = Scene;

TEST_F(Installation, GoesUpStepByStepAndComesDownInReverse)
{
    // The client comes first here, and the broker stays silent until a server of that name
    // appears; only then does Sinstall go out.
    chndl = client.attach(cctxt, "desk");
    expect_silence();
    shndl = server.provide(sctxt, "desk");
    install_until(Step::Connected);
    expect_traffic_flows();

    // The answer carries the detached client's context as four little-endian bytes, so 0xC1 reads
    // c1000000. The removal then undoes the installation backwards: client proxy, server, server
    // proxy.
    EXPECT_EQ(client.exchange(encode({Detach, {chndl, cctxt}})), hex("c1000000"));
    expect_client_proxy_removed();
    expect_server_told();
    expect_server_proxy_removed();
    EXPECT_EQ(server.exchange(encode({Unregister, {shndl, sctxt}})), hex("51000000"));
    expect_nothing_left();
}

TEST_F(Installation, IsTracedFromEndToEndWhenMarked)
{
    connect_until(Step::Connected, 1);
    const std::string output = broker.output();
    std::istringstream words(output);
    std::string trace;
    for (std::string word, message, module; words >> word;)
        if (word == "SRBTRACE" && words >> message >> module)
            trace += message + " " + module + ", ";
    EXPECT_EQ(trace, "reqSrbRegister srblocchn, rspSrbRegister srblocchn, reqSrbAttach srblocchn, "
                     "rspSrbAttach srblocchn, reqSrbSinstall srbmsgcont, rspSrbSinstall srblocchn, "
                     "reqSrbSinit srbmsgcont, rspSrbSinit srblocchn, reqSrbSoperate srbmsgcont, "
                     "reqSrbCinstall srbmsgcont, rspSrbCinstall srblocchn, reqSrbConnect srbmsgcont, ");
    EXPECT_NE(output.find(": cctxt=000000C1 svclen=5 svrlen=5 name=lamp:desk\n"), std::string::npos);
}

TEST_F(Installation, ClientsOfOneProcessShareItsProxyAndAnEventReachesThatOnce)
{
    connect_until(Step::Connected);
    // No second Sinstall or Sinit appears for this client: after Cinstall, its Connect names the
    // server_proxy that the first client already uses.
    const uint32_t second = client.attach(0xC3, "desk");
    EXPECT_EQ(server.poll(), (Message{Cinstall, {second, sctxt}}));
    server.send({Cinstalled, {second, 0xC4}});
    EXPECT_EQ(client.poll(), (Message{Connect, {0xC3, server_proxy}}));

    // One in the server's own process needs no proxy, and gets its events without the broker.
    server.attach(0xC5, "desk");
    EXPECT_EQ(server.poll(), (Message{Connect, {0xC5, sctxt}}));

    // A zero in place of the client handle addresses every client. Two are connected in the remote
    // process, yet one message arrives there, and the silence check would catch a second.
    server.send({Swrite, {shndl, 0, 13, 0}});
    EXPECT_EQ(client.poll(), (Message{Swrite, {server_proxy, 0, 13, 0}}));
    expect_silence();
}

TEST_F(Installation, WhatWasMeantForADetachedClientReachesNobody)
{
    connect_until(Step::Connected);
    detach();
    server.send({Swrite, {shndl, chndl, 13, 6}, hex("'secret'")});
    EXPECT_EQ(client.poll(), std::nullopt);
}

TEST_F(Installation, ASecondServerOfANameIsRefused)
{
    connect_until(Step::Connected);
    EXPECT_EQ(client.provide(0x53, "desk"), 0U);
    EXPECT_TRUE(broker.wait_for_line("srbsvr_srep_register(): lamp:desk - unable to register twice"));
    expect_traffic_flows();
}

TEST_F(Installation, RefusedProxiesLeaveNothingOnceTheClientDetaches)
{
    connect_until(Step::Sinstall);
    // A proxy handle of 0 is a refusal: the broker goes no further, and the detach below has no
    // proxy to remove.
    client.send({Sinstalled, {relay, 0}});
    expect_silence();
    detach();

    chndl = client.attach(cctxt, "desk");
    install_until(Step::Cinstall);
    server.send({Cinstalled, {chndl, 0}});
    expect_silence();
    detach();
    expect_server_told();
    expect_server_proxy_removed();
    unregister();
    expect_nothing_left();
}

TEST_F(Installation, ADetachAwaitsThePendingAnswerAndTakesDownWhatThatInstalled)
{
    // Each round detaches with one request unanswered, and the broker holds the removal back until
    // that answer comes. What it then undoes depends on the step: after Sinstall the server proxy
    // alone, after Sinit also the server's start, after Cinstall also the client proxy.
    connect_until(Step::Sinstall);
    detach();
    expect_silence();
    client.send({Sinstalled, {relay, server_proxy}});
    expect_server_proxy_removed();
    unregister();

    connect_until(Step::Sinit);
    detach();
    expect_silence();
    server.send({Sinited, {relay, 0, 0, 0, 1, 0}});
    expect_server_told();
    expect_server_proxy_removed();
    unregister();

    connect_until(Step::Cinstall);
    detach();
    expect_silence();
    server.send({Cinstalled, {chndl, client_proxy}});
    expect_client_proxy_removed();
    expect_server_told();
    expect_server_proxy_removed();
    unregister();
    expect_nothing_left();
}

TEST_F(Installation, AClientThatAttachesDuringTheRemovalIsInstalledAfterIt)
{
    connect_until(Step::Connected);
    // The new client attaches once while Sterm is unanswered and once while Suninstall is. Both
    // times the old removal finishes first, and the installation starts again from Sinstall.
    for (const bool server_has_answered : {false, true}) {
        detach();
        expect_client_proxy_removed();
        if (server_has_answered)
            expect_server_told();
        chndl = client.attach(cctxt, "desk");
        if (!server_has_answered)
            expect_server_told();
        expect_server_proxy_removed();
        install_until(Step::Connected);
        expect_traffic_flows();
    }
}

TEST_F(Installation, AClientWhoseServerGoesAtAnyStepConnectsToTheNext)
{
    chndl = client.attach(cctxt, "desk");
    for (const Step step : {Step::Sinstall, Step::Sinit, Step::Cinstall, Step::Connected}) {
        shndl = server.provide(sctxt, "desk");
        install_until(step);
        unregister();
        // Only at this step does the client's process still owe an answer, and the handle in it is
        // what Suninstall has to name.
        if (step == Step::Sinstall)
            client.send({Sinstalled, {relay, server_proxy}});
        expect_server_proxy_removed();
        expect_silence();
    }
    detach();
    expect_nothing_left();
}

TEST_F(Installation, AClientsDeathIsADetachThatAwaitsNothingOfIt)
{
    connect_until(Step::Connected);
    client.die();
    expect_client_proxy_removed();
    expect_server_told();
    server.die();
    EXPECT_EQ(broker.stop(), "");
}

TEST_F(Installation, AServersDeathEndsTheWaitForItsAnswer)
{
    connect_until(Step::Connected);
    detach();
    // The detach has left Cuninstall unanswered at the server. Its death ends that wait and skips
    // Sterm, so Suninstall follows directly.
    server.die();
    expect_server_proxy_removed();
    client.die();
    EXPECT_EQ(broker.stop(), "");
}

TEST_F(Installation, TheBrokerEndsInOrderInTheMiddleOfEverything)
{
    connect_until(Step::Cinstall);
    client.attach(0xC3, "absent");
    EXPECT_EQ(broker.stop(),
              "srbcnct: 1\nsrbservc: 1\nsrbsrep: 1\nsrblocrly: 1\nsrbloccrep: 2\nsrblocchn: 2\n");
}

TEST(Interleavings, LeaveEveryClientWithItsServerAndNothingBehind)
{
    Broker broker;
    Crowd crowd({broker.name()}, 1);
    for (int round = 0; round < 200; ++round) {
        crowd.churn(150);
        // ASSERT stops at the first round that does not settle, because later rounds would build
        // on its state.
        ASSERT_EQ(crowd.settle(), "") << "round " << round;
    }
    crowd.withdraw();
    ASSERT_EQ(crowd.settle(), "");
    EXPECT_EQ(broker.stop(), "srblocchn: 3\n");
}

} // namespace
} // namespace vek::test::script
