#include <vek/os/loop.h>
#include <vek/transport/netcnct.h>
#include <vek/transport/netsvr.h>

#include "products.h"
#include <support/output.h>
#include <support/raw_peer.h>

#include <gmock/gmock.h>

#include <algorithm>

#include <sys/socket.h>

namespace vek::test {

namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::HasSubstr;

const Bytes keep_alive = hex("0000 00000000");

Bytes frame(const Bytes& payload)
{
    Bytes length = bytes_of<uint32_t>(payload.size());
    std::ranges::reverse(length);
    return hex("0001") + length + payload;
}

/// The next `size` bytes, which begin with a data frame's header.
Bytes receive_past_keep_alives(RawSocket& peer, size_t size)
{
    Bytes header = keep_alive;
    while (header == keep_alive)
        header = peer.receive(keep_alive.size());
    return header + peer.receive(size - header.size());
}

/// A user of one connection. It takes the first `appetite` bytes of each message, the first of them apart.
struct Conversation {
    void join(netio* joined)
    {
        connection = joined;
        connection->user = &user;
    }

    void begin()
    {
        Bytes& message = messages.emplace_back(std::min(connection->receiver.length, appetite));
        supply(segment(message.data(), 1));
    }

    void proceed()
    {
        Bytes& message = messages.back();
        if (connection->receiver.length - connection->receiver.remaining == 1)
            supply(segment(message.data() + 1, message.size() - 1));
    }

    void supply(bufseg room) { EXPECT_EQ(netrcv_readv(&connection->receiver, &room, 1), 0); }
    void count_written() { ++written; }

    int write(const Bytes& message)
    {
        const bufseg whole = segment(message.data(), message.size());
        return nettrm_writev(&connection->transmitter, &whole, 1);
    }

    netio* connection = nullptr;
    uint32_t appetite = 8;
    std::vector<Bytes> messages;
    int written = 0;

    const netio_user_ops table{adapt<&Conversation::begin>, adapt<&Conversation::proceed>,
                               adapt<&Conversation::count_written>};
    const netio_user user{&table, this};
};

class Framing : public testing::Test, public TransportKernel {
protected:
    void SetUp() override
    {
        ASSERT_EQ(netsvr_init(&server, &server_user), 0);
        ASSERT_EQ(netcnct_init(&connector, &connector_user), 0);
        ASSERT_EQ(netsvr_register(&server, inetaddr_loopback, 0), 0);
        run_pending();
        ASSERT_EQ(sock_getaddr(&server.socket, &address), 0);
    }

    void TearDown() override
    {
        netcnct_term(&connector);
        netsvr_term(&server);
    }

    RawSocket accepted_peer()
    {
        RawSocket peer = RawSocket::connect_to(inetaddr_port(&address));
        EXPECT_TRUE(await_events(2));
        return peer;
    }

    netclt* install(uint16_t port)
    {
        inetaddr target;
        inetaddr_set(&target, inetaddr_loopback, port);
        return netcnct_install(&connector, &target, 7);
    }

    bool await_events(size_t count)
    {
        return run_until([&] { return events.size() >= count; });
    }

    int note(const char* event)
    {
        events.push_back(event);
        return willing;
    }

    int on_request(netsvr*, netchn* channel)
    {
        inbound.join(channel);
        return note("request");
    }

    void on_connect(netcnct*, netclt* client)
    {
        outbound.join(client);
        note("connect");
    }

    void on_running() { note("running"); }
    void on_detach() { note("detach"); }
    int on_disconnect() { return note("disconnect"); }
    void on_abort() { note("abort"); }

    const netsvr_user_ops server_table{adapt<&Framing::on_request>, adapt<&Framing::on_running>,
                                       adapt<&Framing::on_detach>};
    const netcnct_user_ops connector_table{adapt<&Framing::on_connect>, adapt<&Framing::on_disconnect>,
                                           adapt<&Framing::on_abort>};
    const netsvr_user server_user{this, &server_table};
    const netcnct_user connector_user{&connector_table, this};
    netsvr server;
    netcnct connector;
    inetaddr address;
    Conversation inbound, outbound;
    std::vector<std::string> events;
    bool willing = true;
};

} // namespace

TEST_F(Framing, FramesSplitAtAnyByteAreReassembled)
{
    RawSocket peer = accepted_peer();
    const Bytes stream = frame(hex("'one'")) + keep_alive + keep_alive + frame({}) + hex("0002 00000009") +
                         frame(hex("'partly taken'")) + frame(hex("'z'"));
    for (size_t split = 0; split < stream.size(); ++split) {
        inbound.messages.clear();
        peer.send({stream.begin(), stream.begin() + split});
        run_pending();
        peer.send({stream.begin() + split, stream.end()});
        ASSERT_TRUE(run_until([&] { return inbound.messages.size() == 4; }));
        run_pending();
        EXPECT_THAT(inbound.messages, ElementsAre(hex("'one'"), Bytes{}, hex("'partly t'"), hex("'z'")))
            << split;
    }
}

TEST_F(Framing, WhatPrecedesTheCloseIsDeliveredAndAnUnwantedPayloadIsDropped)
{
    RawSocket peer = accepted_peer();
    peer.send(frame(hex("'too much'") + noise(100'000)) + frame(hex("'last'")));
    peer.close();
    EXPECT_TRUE(await_events(3));
    EXPECT_THAT(inbound.messages, ElementsAre(hex("'too much'"), hex("'last'")));
    EXPECT_THAT(events, ElementsAre("request", "running", "detach"));
    run_pending();
    EXPECT_EQ(inicnt_netchn, 1) << "only the product still uses the class";
}

TEST_F(Framing, AMessageFollowsAKeepAliveFrameAndASecondOneIsRefused)
{
    RawSocket peer = accepted_peer();
    const Bytes message = hex("'hello'");
    nettrm_alive(&inbound.connection->transmitter);
    EXPECT_EQ(inbound.write(message), 0);
    EXPECT_EQ(inbound.write(keep_alive), -1);
    EXPECT_EQ(peer.receive(6), keep_alive);
    EXPECT_EQ(receive_past_keep_alives(peer, 11), hex("0001 00000005 'hello'"));
    EXPECT_TRUE(run_until([&] { return inbound.written == 1; }));
}

TEST_F(Framing, ASlowReaderLosesNothing)
{
    RawSocket peer = accepted_peer();
    const Bytes message = noise(12'000'000), expected = frame(message);
    inbound.write(message);
    Bytes received = receive_past_keep_alives(peer, 1000);
    for (int pause = 0; pause < 8; ++pause) {
        run_for(200ms);
        peer.send(keep_alive);
        received = std::move(received) + peer.receive(300'000);
    }
    received = received + peer.receive(expected.size() - received.size());
    EXPECT_TRUE(received == expected);
    EXPECT_TRUE(run_until([&] { return inbound.written == 1; }));
}

TEST_F(Framing, ATransmitThatWouldBlockIsTriedAgain)
{
    RawSocket peer = accepted_peer();
    const Bytes filler(0x10000), message = hex("'late'");
    size_t filled = 0;
    for (int sent = 1; sent > 0; filled += sent)
        sent = sock_send(&inbound.connection->socket, filler.data(), filler.size(), 0);
    inbound.write(message);
    run_pending();
    peer.receive(filled);
    EXPECT_EQ(receive_past_keep_alives(peer, 10), frame(message));
}

TEST_F(Framing, APeerThatTakesNothingTimesOut)
{
    RawSocket peer = accepted_peer();
    const Bytes message(30'000'000);
    inbound.write(message);
    const std::string printed = printed_by(
        [&] { EXPECT_TRUE(run_until([&] { return !peer.send(keep_alive) || events.size() == 3; })); });
    EXPECT_THAT(printed, HasSubstr("netchn write timeout\n"));
    EXPECT_EQ(inbound.written, 0);
}

TEST_F(Framing, AWriteErrorEndsAChannelOnce)
{
    RawSocket peer = accepted_peer();
    const Bytes message = hex("'lost'");
    shutdown(inbound.connection->socket.handle, SHUT_WR);
    inbound.write(message);
    EXPECT_EQ(printed_by(run_pending), "sock_writst(): error " + std::to_string(EPIPE) +
                                           "\nnetchn write error\nnetchn_finish(): 127.0.0.1\n");
    EXPECT_THAT(events, ElementsAre("request", "running", "detach"));
}

TEST_F(Framing, AfterAnErrorAClientPausesAndThenStartsAfresh)
{
    RawSocket listener = RawSocket::listener();
    netclt* client = install(listener.port());
    RawSocket first = listener.accept();
    ASSERT_TRUE(await_events(1));

    // Memory that cannot be written makes the receive fail, in the middle of a frame: far enough
    // into it that the system, not the read-ahead, does the writing.
    constexpr uint32_t half = 0x2000;
    const netio_user_ops bad_table{.cbRecv = [](void*, netio* connection) {
        static char writable[half];
        static const char read_only[half] = "read-only";
        const bufseg room[] = {segment(writable, half), segment(read_only, half)};
        netrcv_readv(&connection->receiver, room, 2);
    }};
    const netio_user bad_user{&bad_table};
    client->user = &bad_user;
    const auto began = std::chrono::steady_clock::now();
    first.send(frame(Bytes(2 * half)));
    EXPECT_THAT(printed_by([&] { EXPECT_TRUE(await_events(2)); }), HasSubstr("netclt read error\n"));

    RawSocket second = listener.accept();
    EXPECT_GT(std::chrono::steady_clock::now() - began, 990ms);
    second.send(frame(hex("'again'")));
    EXPECT_TRUE(run_until([&] { return !outbound.messages.empty(); }));
    EXPECT_THAT(outbound.messages, ElementsAre(hex("'again'")));
    EXPECT_THAT(events, ElementsAre("connect", "disconnect", "connect"));
}

TEST_F(Framing, ASilentPeerGetsKeepAlivesTimesOutAndIsReconnected)
{
    const auto began = std::chrono::steady_clock::now();
    RawSocket listener = RawSocket::listener();
    netclt* client = install(listener.port());
    EXPECT_EQ(install(listener.port()), client);
    RawSocket silent = listener.accept();
    const std::string printed = printed_by([&] {
        EXPECT_EQ(silent.receive(6), keep_alive);
        EXPECT_TRUE(silent.closed_by_peer());
    });
    EXPECT_GT(std::chrono::steady_clock::now() - began, 2900ms);
    EXPECT_THAT(printed, HasSubstr("netclt read timeout\n"));

    RawSocket second = listener.accept();
    ASSERT_TRUE(await_events(3));
    willing = false;
    second.close();
    ASSERT_TRUE(await_events(4));
    run_pending();
    EXPECT_THAT(events, ElementsAre("connect", "disconnect", "connect", "disconnect"));
    EXPECT_EQ(inicnt_netclt, 1) << "only the product still uses the class";
}

TEST_F(Framing, AClientRetriesUntilItsServerListensAndTheTwoKeepEachOtherAlive)
{
    const uint16_t port = inetaddr_port(&address);
    netsvr_unregister(&server);
    netclt* client = install(port);
    ASSERT_TRUE(run_until([&] { return client->state == NetcltState::Waiting; }));
    ASSERT_EQ(netsvr_register(&server, inetaddr_loopback, port), 0);
    EXPECT_EQ(netsvr_register(&server, inetaddr_loopback, port), 0);
    EXPECT_EQ(netsvr_register(&server, inetaddr_loopback, port + 1), 1);
    ASSERT_TRUE(await_events(3));

    run_for(3500ms);
    ASSERT_EQ(events.size(), 3u);
    const Bytes message = noise(inbound.appetite = 5'000'000);
    outbound.write(message);
    EXPECT_TRUE(run_until(
        [&] { return inbound.messages.size() == 1 && inbound.connection->receiver.remaining == 0; }));
    EXPECT_TRUE(inbound.messages.at(0) == message);
}

TEST_F(Framing, NothingWaitsForGoodOnAFullKernelQueue)
{
    // Each step asks for something whose event the kernel's queue has no room for.
    const uint16_t port = inetaddr_port(&address);
    netsvr_unregister(&server);
    crowd_the_queue();
    ASSERT_EQ(netsvr_register(&server, inetaddr_loopback, port), 0);
    ASSERT_TRUE(run_until([&] { return server.state == NetsvrState::Listening; })) << "it never listened";

    crowd_the_queue([] { return inicnt_netchn > 1; });
    RawSocket peer = RawSocket::connect_to(port);
    ASSERT_TRUE(await_events(2)) << "the channel never started";

    const Bytes message = hex("'hello'");
    crowd_the_queue();
    EXPECT_EQ(inbound.write(message), 0);
    EXPECT_EQ(receive_past_keep_alives(peer, 11), hex("0001 00000005 'hello'"));

    crowd_the_queue([&] { return events.size() > 2; });
    peer.close();
    EXPECT_TRUE(run_until([] { return inicnt_netchn == 1; })) << "the channel that ended was kept";

    RawSocket listener = RawSocket::listener();
    crowd_the_queue();
    install(listener.port());
    const RawSocket accepted = listener.accept();
    EXPECT_TRUE(await_events(4)) << "the client never connected";
    EXPECT_THAT(events, ElementsAre("request", "running", "detach", "connect"));
}

TEST_F(Framing, AClientThatCannotEvenTryIsAborted)
{
    inetaddr unreachable;
    inetaddr_set(&unreachable, inetaddr_broadcast, 1);
    ASSERT_NE(netcnct_install(&connector, &unreachable, 0), nullptr);
    run_pending();
    EXPECT_THAT(events, ElementsAre("abort"));
    EXPECT_EQ(inicnt_netclt, 1);
}

TEST_F(Framing, AnAttemptThatGetsNoAnswerIsGivenUp)
{
    // A listener whose backlog is full ignores further attempts.
    ASSERT_EQ(sock_listen(&server.socket, 0), 0);
    loop_pause_input(server.socket.handle);
    const RawSocket waiting = RawSocket::connect_to(inetaddr_port(&address));
    ASSERT_TRUE(socket_wait_for_input(server.socket.handle, patience.count()));

    install(inetaddr_port(&address));
    EXPECT_THAT(printed_by([&] { EXPECT_TRUE(await_events(1)); }), HasSubstr("netclt_detach(): state 3\n"));
    run_pending();
    EXPECT_THAT(events, ElementsAre("abort"));
    EXPECT_EQ(inicnt_netclt, 1);
}

TEST_F(Framing, ABareConnectionTakesOverASocket)
{
    RawSocket listener = RawSocket::listener();
    inetaddr target;
    inetaddr_set(&target, inetaddr_loopback, listener.port());
    const Socket socket = socket_open(SocketType::Stream);
    ASSERT_EQ(socket_connect(socket, &target), 0);
    RawSocket peer = listener.accept();

    netio connection;
    ASSERT_TRUE(construct(&class_netio, &connection, nullptr));
    EXPECT_EQ(netio_start(&connection), -1);
    EXPECT_EQ(netio_attchhndl(&connection, socket), 0);
    inbound.join(&connection);
    EXPECT_EQ(netio_start(&connection), 0);
    peer.send(frame(hex("'hello'")));
    EXPECT_TRUE(run_until([&] { return !inbound.messages.empty(); }));
    EXPECT_THAT(inbound.messages, ElementsAre(hex("'hello'")));
    destruct(&connection);
    EXPECT_TRUE(peer.closed_by_peer());
}

TEST_F(Framing, ARefusedChannelIsClosedWithoutADetach)
{
    willing = false;
    EXPECT_TRUE(RawSocket::connect_to(inetaddr_port(&address)).closed_by_peer());
    run_pending();
    EXPECT_THAT(events, ElementsAre("request"));
}

} // namespace vek::test
