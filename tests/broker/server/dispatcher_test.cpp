#include "scene.h"

#include <fstream>
#include <random>

namespace vek::test::script {
namespace {

using Dispatcher = Scene;

/// The most address space that the process has ever had, in kilobytes.
size_t peak_size(const Process& process)
{
    std::ifstream status("/proc/" + std::to_string(process.pid()) + "/status");
    std::string word;
    while (status >> word && word != "VmPeak:") {
    }
    size_t size = 0;
    status >> size;
    return size;
}

TEST_F(Dispatcher, TheConnectionQueryListsEveryPointWhateverItsName)
{
    EXPECT_EQ(broker.connections(), "");
    connect_until(Step::Connected);
    server.attach(0xC3, "hall");
    client.attach(0xC4, "hall");
    EXPECT_EQ(broker.connections(), "lamp:desk@house remote\nlamp:hall@ house remote\n");
}

TEST_F(Dispatcher, TheConnectionQueryHoldsTenThousandPoints)
{
    std::string expected;
    for (uint32_t i = 1; i <= 10'000; ++i) {
        client.attach(i, std::to_string(i));
        expected += "lamp:" + std::to_string(i) + "@ remote\n";
    }
    EXPECT_TRUE(broker.connections() == expected);
}

TEST_F(Dispatcher, AStrangerCanDoNothingWithTheHandlesOfOthers)
{
    ScriptedProcess stranger(broker.name());
    const uint32_t own_server = stranger.provide(0x61, "other"), own_client = stranger.attach(0x62, "absent");
    const auto try_everything = [&] {
        const uint32_t handles[] = {0, shndl, chndl, relay, 0xDEADBEEF};
        for (const Code code : {Unregister, Detach, Swrite, Cwrite, Sinstalled, Suninstalled, Sinited,
                                Stermed, Cinstalled, Cuninstalled})
            for (const uint32_t first : handles)
                for (const uint32_t second : handles) {
                    Message forged{code, {first, second}};
                    forged.fields.resize(widths_of(code).size());
                    stranger.send(forged);
                }
        stranger.send({Swrite, {own_server, chndl, 2, 0}});
        stranger.send({Cwrite, {relay, own_client, 1, 0, 7}});
        EXPECT_EQ(stranger.poll(), std::nullopt);
        expect_silence();
    };

    for (const Step step : {Step::Sinstall, Step::Sinit, Step::Cinstall}) {
        connect_until(step);
        try_everything();
        unregister();
        detach();
        client.send({Sinstalled, {relay, server_proxy}});
        expect_server_proxy_removed();
    }
    connect_until(Step::Connected);
    try_everything();
    expect_traffic_flows();
}

TEST_F(Dispatcher, UnreadableRequestsAreRefusedAndTheConversationGoesOn)
{
    const struct {
        const char *request, *reply;
    } cases[] = {
        {"0100 0000 51000000 05000000 04000000 'lamp' 00 'desk'", "51000000 00000000"},
        {"0300 0100 c1000000 04000000 04000000 'lampdesk'", "c1000000 00000000"},
        {"0300 0000 c1000000 00000000 00000000", "c1000000 00000000"},
        {"0300 0000 00000000 05000000 05000000 'lamp' 00 'desk' 00", "00000000 00000000"},
        {"c800 0000 03000000 'abc'", "ffff"},
        {"c800 0000 00000000", "ffff"},
    };
    for (const auto& [request, reply] : cases)
        EXPECT_EQ(client.exchange(hex(request)), hex(reply)) << request;
    expect_nothing_left();
}

TEST_F(Dispatcher, ACodeThatNoProcessSendsIsAnsweredAndEndsThatConnection)
{
    for (const char* message :
         {"0000 0000", "1000 0000 'trailing'", "0e00 0000 01000000 02000000", "ffff ffff"}) {
        ScriptedProcess stranger(broker.name());
        stranger.provide(0x61, "other");
        EXPECT_EQ(stranger.exchange(hex(message)), Bytes{}) << message;
        EXPECT_TRUE(stranger.hung_up()) << message;
    }
    expect_nothing_left();
}

TEST_F(Dispatcher, AClaimedLengthCostsNeitherMemoryNorAnybodysTime)
{
    connect_until(Step::Connected);
    const size_t before = peak_size(broker);
    ScriptedProcess first(broker.name()), second(broker.name());
    first.begin(encode({Swrite, {1, 0, 2, 0xF0000000}, hex("'little'")}));
    second.begin(encode({Register, {1, 0xFFFFFFFF, 2}, hex("'a'")}));
    expect_traffic_flows();
    EXPECT_TRUE(first.hung_up());
    EXPECT_TRUE(second.hung_up());
    EXPECT_LT(peak_size(broker) - before, 100'000U);
}

TEST_F(Dispatcher, ABacklogAndALargeMessageArriveWholeAndInOrder)
{
    connect_until(Step::Connected);
    std::mt19937 random(1);
    std::vector<Message> events;
    for (uint32_t i = 0; i < 1000; ++i) {
        Bytes data(i == 500 ? 5'000'000 : i);
        std::ranges::generate(data, std::ref(random));
        events.push_back({Swrite, {shndl, 0, i, uint32_t(data.size())}, data});
        server.send(events.back());
    }
    for (Message& event : events) {
        event.fields[0] = server_proxy;
        ASSERT_TRUE(client.poll() == event) << event[2];
    }
}

TEST_F(Dispatcher, RandomMessagesWithItsOwnHandlesHurtOnlyTheirSender)
{
    connect_until(Step::Connected);
    std::mt19937 random(2);
    ScriptedProcess first(broker.name()), second(broker.name());
    std::vector<uint32_t> handles{shndl, chndl, relay, 0};
    const Code codes[] = {Unregister,   Detach,  Swrite,  Cwrite,     Sinstalled,
                          Suninstalled, Sinited, Stermed, Cinstalled, Cuninstalled};

    for (int i = 0; i < 20'000; ++i) {
        ScriptedProcess& process = random() % 2 ? first : second;
        const std::string name = std::to_string(random() % 2);
        if (random() % 16 == 0)
            handles.push_back(random() % 2 ? process.provide(1, name) : process.attach(2, name));
        if (const auto message = process.poll())
            handles.push_back(std::ranges::max(message->fields));
        const auto recent = [&] {
            return handles[handles.size() - 1 - random() % std::min<size_t>(handles.size(), 8)];
        };
        Message message{codes[random() % std::size(codes)], {recent(), recent()}};
        message.fields.resize(widths_of(message.code).size());
        process.send(message);
    }
    first.die();
    second.die();
    expect_traffic_flows();
    client.die();
    server.die();
    EXPECT_EQ(broker.stop(), "");
}

} // namespace
} // namespace vek::test::script
