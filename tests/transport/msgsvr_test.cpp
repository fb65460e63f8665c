#include <vek/transport/msgclt.h>
#include <vek/transport/msgsvr.h>

#include "products.h"
#include <support/heap.h>
#include <support/output.h>
#include <support/process.h>
#include <support/raw_peer.h>

#include <gmock/gmock.h>

#include <map>

namespace vek::test {

namespace {

using namespace std::chrono_literals;

constexpr uint32_t window = 0x200000;

/// The messages of these tests are a 32-bit size and that many bytes.
Bytes message(const Bytes& data)
{
    return bytes_of<uint32_t>(data.size()) + data;
}

/// Cuts bytes into segments whose sizes go round the list.
std::vector<bufseg> cut(const Bytes& bytes, const std::vector<uint32_t>& sizes)
{
    std::vector<bufseg> segments;
    for (size_t done = 0; done < bytes.size(); done += segments.back().length)
        segments.push_back(segment(
            &bytes[done], std::min<size_t>(sizes[segments.size() % sizes.size()], bytes.size() - done)));
    return segments;
}

/// Answers each message with its size, and writes its data back to the sender.
class Echo {
public:
    Echo(msgchn* channel, bool measures) : channel_(channel), owner_{measures ? &measuring : &plain, this}
    {
        channel->owner = &owner_;
    }

    int departures = 0;

private:
    void receive()
    {
        ipcrcv* connection = &channel_->connection;
        uint32_t size = 0;
        if (ipc_read(connection->socket, &size, sizeof size) < 0)
            return;

        Bytes data(size);
        if (auto* block = static_cast<uint8_t*>(ipcrcv_take_data(connection))) {
            std::copy_n(block + ipcrcv_headroom, size, data.data());
            std::free(block);
        } else if (ipcrcv_read(connection, data.data(), size) < 0) {
            return;
        }
        ipcrcv_resp(connection, &size, sizeof size);
        outgoing_.push_back(std::move(data));
        if (outgoing_.size() == 1)
            write_next();
    }

    void write_next()
    {
        const auto segments = cut(outgoing_.front(), {3, 300, 70, 1000});
        EXPECT_EQ(msgchn_writev(channel_, segments.data(), segments.size()), 0);
    }

    void departed()
    {
        ++departures;
        outgoing_.pop_front();
        if (!outgoing_.empty())
            write_next();
    }

    MessageExtent measure(std::span<const uint8_t> arrived)
    {
        uint32_t size = 0;
        std::memcpy(&size, arrived.data(), std::min(arrived.size(), sizeof size));
        return {sizeof size, size};
    }

    static constexpr msgchn_owner_ops plain{adapt<&Echo::receive>, adapt<&Echo::departed>};
    static constexpr msgchn_owner_ops measuring{plain.cbRecv, plain.cbWrite, adapt<&Echo::measure>};

    msgchn* channel_;
    msgchn_owner owner_;
    std::deque<Bytes> outgoing_;
};

/// The client's name decides what it gets: "refused" nothing, "ownerless" a bare channel, "unmeasured" an
/// owner that just reads.
class MessageServer : public testing::Test, public TransportKernel {
protected:
    void SetUp() override { ASSERT_EQ(msgsvr_init(&server, &owner), 0); }
    void TearDown() override { msgsvr_term(&server); }

    int open(msgsvr*, msgchn* channel, const str* client)
    {
        const std::string name = str_text(client);
        if (name != "refused" && name != "ownerless")
            echoes.try_emplace(channel, channel, name != "unmeasured");
        return name != "refused";
    }

    void acknowledge(msgsvr*, msgchn* channel) { latest = channel; }

    void close(msgsvr*, msgchn* channel)
    {
        echoes.erase(channel);
        ++closes;
    }

    RawChannel client(const std::string& name = "raw") { return RawChannel(kernel.name(), name); }

    static void expect_served(RawChannel& channel)
    {
        EXPECT_EQ(channel.send(message(hex("'ping'"))), hex("04000000"));
        EXPECT_EQ(channel.receive(), hex("'ping'"));
    }

    static constexpr msgsvr_owner_ops table{adapt<&MessageServer::open>, adapt<&MessageServer::acknowledge>,
                                            adapt<&MessageServer::close>};
    const msgsvr_owner owner{this, &table};
    msgsvr server;
    std::map<msgchn*, Echo> echoes;
    msgchn* latest = nullptr;
    int closes = 0;
};

/// Sends noise of the given sizes with the library's client, and checks what comes back.
const ChildMain echo_client("echo_client", [](const Arguments& arguments) {
    TestKernel kernel({}, arguments[1] == "nameless" ? "" : unique_name());
    std::vector<Bytes> received;
    const auto receive = [](void* all, msgclt* client) {
        auto& data = static_cast<std::vector<Bytes>*>(all)->emplace_back(msgclt_remaining(client));
        const auto segments = cut(data, {1, 5000, 3 * window, 17});
        EXPECT_EQ(msgclt_readv(client, segments.data(), segments.size()), 0);
        EXPECT_EQ(msgclt_remaining(client), 0u);
    };
    msgclt client;
    EXPECT_EQ(msgclt_init(&client, &received, receive), 0);
    EXPECT_EQ(msgclt_open(&client, arguments[0].c_str()), 0);

    std::vector<Bytes> sent;
    for (const std::string& size : std::span(arguments).subspan(2)) {
        const Bytes whole = message(sent.emplace_back(noise(std::stoul(size))));
        const auto segments = cut(whole, {2, 9, 300, 40, 700});
        uint32_t answer = 0;
        const bufseg reply = segment(&answer, sizeof answer);
        EXPECT_EQ(msgclt_sendv(&client, segments.data(), segments.size(), &reply, 1), 0);
        EXPECT_EQ(answer, sent.back().size());
    }
    EXPECT_TRUE(run_until([&] { return received.size() == sent.size(); }));
    EXPECT_TRUE(received == sent);
    msgclt_term(&client);
    return 0;
});

const ChildMain half_a_message("half_a_message", [](const Arguments& arguments) {
    RawChannel channel(arguments[0]);
    channel.connection.send(channel.message_header() + bytes_of<uint32_t>(1'000'000) + noise(500'000));
    std::puts("half sent");
    read_input_line();
    return 0;
});

} // namespace

TEST_F(MessageServer, MessagesOfAnySizeAndAnyNumberOfSegmentsArriveIntactAndInOrder)
{
    Arguments arguments{kernel.name(), "named"};
    for (const uint32_t size :
         {1u, 65'525u, 65'526u, 65'527u, 65'537u, window - 4, window - 3, 20'000'000u, 300'000u, 5u})
        arguments.push_back(std::to_string(size));
    Process child(echo_client, arguments);
    EXPECT_EQ(child.wait(), 0) << child.output();
    EXPECT_EQ(closes, 1);
}

TEST_F(MessageServer, ABurstFromANamelessProcessLosesNothingThoughItsPulsesOverflow)
{
    Arguments arguments{kernel.name(), "nameless"};
    for (int i = 0; i < 5000; ++i)
        arguments.push_back(std::to_string(1 + i % 97));
    Process child(echo_client, arguments);
    EXPECT_EQ(child.wait(), 0) << child.output();
}

TEST_F(MessageServer, SpeaksTheProtocolByteForByte)
{
    RawChannel peer = client();
    ASSERT_NE(peer.handle, 0u);
    EXPECT_EQ(peer.connection.request(peer.fetch_request(true)), hex("00000000"));
    EXPECT_EQ(peer.send(hex("05000000 'hello'")), hex("05000000"));
    EXPECT_EQ(peer.pulses.receive(6), hex("78563412 cdab"));

    const bufseg another = segment("x", 1);
    EXPECT_EQ(msgchn_writev(latest, &another, 1), -1);
    EXPECT_EQ(peer.connection.request(peer.fetch_request(true, 6)), hex("09000000 'he'"));
    EXPECT_EQ(echoes.at(latest).departures, 0);
    EXPECT_EQ(peer.connection.request(peer.fetch_request(false, 6)), hex("'llo'"));
    EXPECT_EQ(echoes.at(latest).departures, 1);
    EXPECT_EQ(peer.connection.request(peer.fetch_request(false)), hex("00000000"));

    EXPECT_EQ(peer.connection.request(hex("0110") + bytes_of(peer.handle)), Bytes{});
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(peer.connection.request(peer.fetch_request(true)), Bytes{});
}

TEST_F(MessageServer, ANewFetchDropsAMessageThatWasLeftHalfFetched)
{
    RawChannel peer = client();
    peer.send(message(hex("'first'")));
    peer.send(message(hex("'second'")));
    peer.connection.request(peer.fetch_request(true, 5));
    EXPECT_EQ(peer.fetch(), hex("'second'"));
    EXPECT_EQ(echoes.at(latest).departures, 2);
}

TEST_F(MessageServer, RequestsMayBeSplitAtAnyByteOrRunTogether)
{
    RawChannel peer = client();
    const Bytes requests = peer.message_header() + message(hex("'abc'")) + peer.fetch_request(true);
    for (size_t split = 0; split < requests.size(); ++split) {
        peer.connection.send({requests.begin(), requests.begin() + split});
        run_pending();
        peer.connection.send({requests.begin() + split, requests.end()});
        EXPECT_EQ(peer.connection.receive(19), hex("04000000 03000000 07000000 07000000 'abc'")) << split;
    }
}

TEST_F(MessageServer, AnOpenThatIsRefusedOrBadlyNamedGivesNoChannel)
{
    EXPECT_EQ(client("refused").handle, 0u);
    const Bytes open = hex("0010 0000 00000000 0000");
    RawSocket peer = RawSocket::connect_to_process(kernel.name());
    EXPECT_EQ(peer.request(open + hex("03000000 'abc'")), hex("00000000"));
    EXPECT_EQ(peer.request(open + hex("00000000")), hex("00000000"));
    EXPECT_EQ(peer.request(open + hex("ffffff7f")), hex("00000000"));
    EXPECT_TRUE(peer.closed_by_peer());
    EXPECT_EQ(server.channels.objects.count, 0u);
    EXPECT_EQ(closes, 0);
}

TEST_F(MessageServer, ASecondOpenOnAConnectionClosesItsFirstChannel)
{
    RawChannel peer = client();
    EXPECT_EQ(peer.connection.request(hex("0010 0000 00000000 0000 08000000 'refused' 00")), hex("00000000"));
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(echoes.empty());
}

TEST_F(MessageServer, AHandleCountsOnlyOnItsOwnConnection)
{
    RawChannel victim = client(), thief = client();
    victim.send(message(hex("'private'")));
    EXPECT_EQ(thief.connection.request(victim.fetch_request(true)), Bytes{});
    EXPECT_EQ(thief.connection.request(hex("0110") + bytes_of(victim.handle)), Bytes{});
    expect_served(thief);
    EXPECT_EQ(thief.connection.request(victim.message_header() + message(hex("'forged'"))), Bytes{});
    EXPECT_TRUE(thief.connection.closed_by_peer());
    EXPECT_EQ(victim.fetch(), hex("'private'"));
    EXPECT_EQ(victim.fetch(), std::nullopt);
}

TEST_F(MessageServer, WhatCannotBeFollowedGetsTheEmptyReplyAndEndsOnlyThatConnection)
{
    RawChannel bystander = client(), babbler = client(), ownerless = client("ownerless");
    const std::string printed = printed_by([&] {
        EXPECT_EQ(babbler.connection.request(hex("9999") + noise(100)), Bytes{});
        EXPECT_TRUE(babbler.connection.closed_by_peer());
    });
    EXPECT_THAT(printed, testing::MatchesRegex("msgsvr_msghnd_event\\(\\): msgDefault [0-9]+\n"
                                               "msgsvr_handle_sysmsg\\(\\): DeathMsg [0-9]+\n"));
    EXPECT_EQ(ownerless.send(ownerless.fetch_request(true)), Bytes{});
    EXPECT_EQ(ownerless.connection.receive(1), Bytes{});
    EXPECT_EQ(closes, 2);
    expect_served(bystander);
}

TEST_F(MessageServer, StalledClientsHoldNobodyUpAndAreClosedWhileIdleOnesStay)
{
    RawChannel bystander = client(), boaster = client(), deaf = client();
    RawSocket stray = RawSocket::connect_to_process(kernel.name());
    deaf.send(message(noise(60'000'000)));

    deaf.connection.send(deaf.fetch_request(true, UINT32_MAX));
    run_pending();
    stray.send(hex("03"));
    boaster.connection.send(boaster.message_header() + hex("000000f0") + noise(1000));
    {
        const HeapWatch heap;
        run_pending();
        EXPECT_LT(heap.bytes(), 1'000'000u);
    }
    expect_served(bystander);
    EXPECT_LE(closes, 1) << "only the first to stall can have run out of time";

    EXPECT_TRUE(stray.closed_by_peer());
    EXPECT_TRUE(run_until([&] { return closes == 2; }));
    run_for(100ms);
    expect_served(bystander);
}

TEST_F(MessageServer, AReplyThatTheSocketCannotHoldReachesASlowClient)
{
    RawChannel peer = client();
    const Bytes data = noise(30'000'000);
    peer.send(message(data));
    const Bytes expected = bytes_of<uint32_t>(data.size() + 4) + data;
    peer.connection.send(peer.fetch_request(true, UINT32_MAX) + peer.fetch_request(true));
    run_pending();
    EXPECT_TRUE(peer.connection.receive_reply() == expected);
    EXPECT_EQ(peer.connection.receive_reply(), hex("00000000"));
}

TEST_F(MessageServer, AnOwnerThatCannotMeasureWaitsNoLongerThanThePatience)
{
    RawChannel peer = client("unmeasured");
    expect_served(peer);
    peer.connection.send(peer.message_header() + hex("00000100 'never more'"));
    EXPECT_TRUE(peer.connection.closed_by_peer());
    EXPECT_EQ(closes, 1);
}

TEST_F(MessageServer, AClientKilledInMidMessageLosesItsChannel)
{
    RawChannel bystander = client();
    Process child(half_a_message, {kernel.name()});
    ASSERT_TRUE(child.wait_for_line("half sent")) << child.output();
    child.kill();
    EXPECT_TRUE(run_until([&] { return closes == 1; }));
    EXPECT_EQ(handle_count(), 1u);
    expect_served(bystander);
}

TEST_F(MessageServer, RandomlyDamagedRequestsDisturbNobodyElse)
{
    RawChannel bystander = client();
    const Bytes dice = noise(3000);
    printed_by([&] {
        for (size_t i = 0; i < dice.size(); i += 3) {
            RawChannel peer = client();
            Bytes requests = peer.message_header() + message(noise(9)) + peer.fetch_request(true, 5) +
                             peer.fetch_request(false) + hex("0110") + bytes_of(peer.handle);
            requests[dice[i] % requests.size()] = dice[i + 1];
            peer.connection.send({requests.begin(), requests.end() - dice[i + 2] % 8});
            run_pending();
        }
        EXPECT_TRUE(run_until([&] { return handle_count() == 1; }));
    });
    expect_served(bystander);
}

} // namespace vek::test
