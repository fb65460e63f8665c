#include <vek/kernel/ipcrcv.h>
#include <vek/os/clock.h>
#include <vek/os/endpoint.h>
#include <vek/transport/msgclt.h>

#include <support/output.h>
#include <support/process.h>
#include <support/raw_peer.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace vek::test {

namespace {

/// A client in this process, and a server that is played by hand. The server writes each reply before the
/// client asks, so one thread can be both.
class MessageClient : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(msgclt_init(&client, this, adapt<&MessageClient::on_message>), 0);
        Socket endpoint = endpoint_open(server_name.c_str());
        std::thread answering([&] {
            socket_wait_for_input(endpoint, patience.count());
            endpoint_answer(endpoint, listener.port());
        });
        EXPECT_GT(ipcsnd_open(&client.connection, server_name.c_str()), 0);
        answering.join();
        socket_close(&endpoint);
        server.emplace(listener.accept());
    }

    void TearDown() override
    {
        server.reset();
        msgclt_term(&client);
    }

    void open()
    {
        reply(hex("44332211"));
        ASSERT_EQ(msgclt_open(&client, server_name.c_str()), 0);
        const Bytes name = hex("'" + kernel.name() + "' 00");
        expect_requests(hex("0010") + bytes_of<uint16_t>(client.pulse.port) +
                        bytes_of(client.connection.socket) + hex("0000") + bytes_of<uint32_t>(name.size()) +
                        name);
    }

    void reply(const Bytes& bytes) { server->send(bytes_of<uint32_t>(bytes.size()) + bytes); }

    void pulse(int count = 1)
    {
        while (count-- > 0)
            EXPECT_EQ(ipcman_trigger_sigpulse(&client.pulse), 6);
        run_pending();
    }

    /// Checks that the client has sent just these bytes since the last check.
    void expect_requests(const Bytes& requests)
    {
        ipc_write(client.connection.socket, "|", 1);
        EXPECT_EQ(server->receive(requests.size() + 1), requests + hex("'|'"));
    }

    std::optional<Bytes> read(uint32_t size)
    {
        Bytes bytes(size);
        const bufseg room = segment(bytes.data(), size);
        return msgclt_readv(&client, &room, 1) == 0 ? std::optional(bytes) : std::nullopt;
    }

    void on_message()
    {
        ++messages;
        handle_message();
    }

    const Bytes fetch = hex("0210 44332211 00002000");
    const Bytes fetch_next = hex("0410 44332211 00002000");
    const Bytes nothing_waits = hex("00000000");

    TestKernel kernel;
    const std::string server_name = unique_name();
    RawSocket listener = RawSocket::listener();
    std::optional<RawSocket> server;
    msgclt client;
    std::function<void()> handle_message = [] {};
    int messages = 0;
};

} // namespace

TEST_F(MessageClient, ARefusalLeavesItClosed)
{
    reply(hex("00000000"));
    EXPECT_EQ(msgclt_open(&client, server_name.c_str()), -1);
    EXPECT_TRUE(server->closed_by_peer());
    EXPECT_EQ(msgclt_sendv(&client, nullptr, 0, nullptr, 0), -1);
}

TEST_F(MessageClient, OpensOnceAndClosesInOrder)
{
    open();
    EXPECT_EQ(msgclt_open(&client, server_name.c_str()), 0);
    EXPECT_EQ(msgclt_open(&client, "another"), -1);
    reply({});
    msgclt_close(&client);
    EXPECT_EQ(server->receive(7), hex("0110 44332211"));
}

TEST_F(MessageClient, AReplyOfAnyLengthLeavesTheConnectionInStep)
{
    open();
    const bufseg request[] = {segment("ab", 2), {5, nullptr}, segment("c", 1)};
    char answer[4] = {};
    const bufseg room = segment(answer, 3);

    reply(hex("'x'"));
    EXPECT_EQ(msgclt_sendv(&client, request, 3, &room, 1), -1);
    expect_requests(hex("0310 44332211 'abc'"));
    reply(hex("'too long'"));
    EXPECT_EQ(ipcsnd_send(&client.connection, "?", 1, answer, 3), 0);
    EXPECT_STREQ(answer, "too");
    reply(hex("'fit'"));
    EXPECT_EQ(ipcsnd_sendv(&client.connection, request, 3, &room, 1), 0);
    EXPECT_STREQ(answer, "fit");

    server->send(hex("03000000 'c'"));
    server->close();
    EXPECT_EQ(msgclt_sendv(&client, request, 3, &room, 1), -1);
}

TEST_F(MessageClient, ReadsEndWithTheMessageAndFetchOnlyWhatTheyNeed)
{
    open();
    handle_message = [&] {
        EXPECT_EQ(read(7), std::nullopt);
        EXPECT_EQ(read(4), hex("'abcd'"));
        EXPECT_EQ(msgclt_remaining(&client), 2u);
    };
    for (const char* each : {"0a000000 'ab'", "'cde'", "0a000000 'abcdef'", "00000000"})
        reply(hex(each));
    pulse();
    EXPECT_EQ(messages, 2);
    EXPECT_EQ(read(1), std::nullopt);
    expect_requests(fetch + fetch_next + fetch + fetch);
}

TEST_F(MessageClient, ABadFetchEndsThePassWithoutRepeatingTheLastMessage)
{
    open();
    for (const char* bad : {"", "0800", "03000000"}) {
        messages = 0;
        reply(hex("05000000 'a'"));
        reply(hex(bad));
        pulse();
        EXPECT_EQ(messages, 1) << bad;
        expect_requests(fetch + fetch);
    }
    server->close();
    pulse();
    EXPECT_EQ(messages, 1);
}

TEST_F(MessageClient, PulsesThatArriveTogetherCostOnePass)
{
    open();
    for (int round = 0; round < 2; ++round) {
        reply(nothing_waits);
        pulse(10);
        expect_requests(fetch);
    }
    EXPECT_EQ(messages, 0);
}

TEST_F(MessageClient, WorkThatAMessageQueuesRunsBeforeTheNextFetch)
{
    open();
    std::function<void()> work = [&] { expect_requests(fetch); };
    const cbrec event{&work, [](void* function, void*) { (*static_cast<decltype(work)*>(function))(); }};
    handle_message = [&] { kernel_event_trigger(nullptr, &event); };
    reply(hex("05000000 'a'"));
    reply(hex("05000000 'b'"));
    reply(nothing_waits);
    pulse();
    expect_requests(fetch);
    EXPECT_EQ(messages, 2);
}

TEST_F(MessageClient, ASlowPassIsReportedOnlyWhenItEndsWithNothingWaiting)
{
    open();
    // The first message is slow and queues work, so the pass gives way without a report. The second is
    // quick, and the report at the end counts both parts.
    const cbrec work{this, [](void*, void*) {}};
    handle_message = [&] {
        clock_set(clock_read() + (messages == 1 ? 7'001'000 : 50));
        if (messages == 1)
            kernel_event_trigger(nullptr, &work);
    };
    reply(hex("05000000 'a'"));
    reply(hex("05000000 'b'"));
    reply(nothing_waits);
    const std::string printed = printed_by([&] { pulse(); });
    EXPECT_EQ(messages, 2);
    EXPECT_TRUE(printed.starts_with("### sr t_diff: 700")) << printed;
    EXPECT_EQ(std::ranges::count(printed, '\n'), 1) << printed;
}

TEST_F(MessageClient, TheOwnerMayStopEverythingFromItsReceiveFunction)
{
    open();
    handle_message = [&] {
        msgclt_term(&client);
        kernel.stop();
    };
    reply(hex("05000000 'a'"));
    reply({});
    pulse(3);
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(server->receive(100), fetch + hex("0110 44332211"));
}

} // namespace vek::test
