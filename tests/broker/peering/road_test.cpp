// The whole road across machines: real interfaces, in real processes, through brokers that find each other.

#include <vek/data/image.h>
#include <vek/data/rcrddef.h>
#include <vek/interfaces/wrappers/inotify.h>

#include <support/churn.h>
#include <support/client_kernel.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace vek::test {
namespace {

using namespace std::chrono_literals;

/// Sets a value through an open client, and waits for the response and the event.
void expect_round_trip(Station& client, const std::string& dial, int value)
{
    const std::string text = std::to_string(value);
    client.tell("set " + dial + ' ' + text);
    EXPECT_TRUE(client.hears(dial + " respond " + text) && client.hears(dial + " value " + text));
}

size_t open_clients(Station& station)
{
    return std::ranges::count_if(station.status().value().clients,
                                 [](const auto& entry) { return entry.second.open; });
}

TEST(PeeredRoad, ThreeMachinesServeEachOtherAndIgnoreAnotherDomain)
{
    VEK_ENTER_PRIVATE_NETWORK();
    constexpr size_t plant = 3, names = 24; // a search carries ten
    const Machine machines[plant], abroad;
    const Broker brokers[] = {{machines[0], "plant"}, {machines[1], "plant"}, {machines[2], "plant"}};
    const Broker foreign_broker(abroad, "office");
    Station stations[] = {{machines[0], brokers[0]}, {machines[1], brokers[1]}, {machines[2], brokers[2]}};
    Station foreigner(abroad, foreign_broker);

    // The names that nobody in the plant offers head each search list.
    foreigner.tell("provide printer 1");
    foreigner.tell("attach spy output0");
    for (Station& station : stations)
        for (size_t i = 0; i < names; ++i)
            station.tell("attach idle" + std::to_string(i) + " printer" + (i ? std::to_string(i) : ""));
    for (size_t i = 0; i < names; ++i) {
        const std::string number = std::to_string(i);
        for (Station& station : stations)
            station.tell("attach dial" + number + " output" + number);
    }
    for (size_t i = 0; i < names; ++i)
        stations[i % plant].tell("provide output" + std::to_string(i) + ' ' + std::to_string(i));
    for (Station& station : stations)
        ASSERT_TRUE(wait_until([&] { return open_clients(station) == names; })) << station.output();

    for (size_t i = 0; i < names; ++i) {
        const std::string dial = "dial" + std::to_string(i);
        Station &asking = stations[(i + 1) % plant], &watching = stations[(i + 2) % plant];
        EXPECT_EQ(asking.status().value().clients.at(dial).value, i);
        expect_round_trip(asking, dial, 100 + i);
        EXPECT_TRUE(watching.hears(dial + " value " + std::to_string(100 + i)));
    }

    run_for(2s); // two beacons and two searches more
    EXPECT_EQ(foreigner.journal("spy") + foreigner.journal("printer"), "");
}

// A large message

VEK_RECORD(Snapshot, {"Picture", "image"});

Image noise_of_20_megabytes()
{
    Image picture;
    EXPECT_EQ(image_redef(&picture, imgspec_grey, 5120, 4096), 0);
    const imgdscr* pixels = image_dscr(&picture);
    std::ranges::generate(std::span(pixels->pixels, pixels->pitch * pixels->height), std::minstd_rand());
    return picture;
}

const ChildMain camera_main("camera", [](const Arguments& arguments) {
    const ClientKernel kernel(arguments[0]);
    struct Camera : INotifyAcptHnd {
        void enable(void*, cltpctxt* client, bool) override
        {
            Mrcrd info;
            record_Snapshot.shape(&info);
            const Image picture = noise_of_20_megabytes();
            mrcrd_append(&info, {{"Picture", picture}});
            inotify_setInfo(port.inotifyPort, &port, client, &info);
            inotify_cbInfo(port.inotifyPort, &port, client);
            cltpctxt_respond(client, 0);
        }
        INotifyAcptSrb port{this};
    } camera;
    camera.port.provide("camera");
    svrp_open(camera.port.inotifyPort, &camera.port);
    read_input_line();
    return 0;
});

TEST(PeeredRoad, TwentyMegabytesArriveIntactAndAheadOfWhatFollows)
{
    VEK_ENTER_PRIVATE_NETWORK();
    const Machine there;
    const Broker near(Machine::test_address, "plant"), far(there, "plant");
    const Process camera(there.command(Process::command_for(camera_main, {far.name()})));

    const ClientKernel kernel(near.name());
    struct Viewer : INotifyCnctHnd {
        void cbOpen(void*) override { inotify_enable(port.inotifyPort, &port, true); }
        void cbRespond(void*, int16_t) override { answered = true; }
        void cbInfo(void*) override
        {
            mrcrd_read(inotify_getInfo(port.inotifyPort, &port), 0, {{"Picture", &picture}});
        }
        Image picture;
        bool answered = false;
        INotifyCnctSrb port{this};
    } viewer;
    ASSERT_EQ(viewer.port.attach("camera"), 0);
    ASSERT_TRUE(run_until([&] { return viewer.answered; })) << camera.output();
    EXPECT_TRUE(imgrep_equal(viewer.picture.rep, noise_of_20_megabytes().rep));
}

// Outages

/// A client on one machine, at work with a server on another.
class Outage : public testing::Test {
protected:
    void SetUp() override
    {
        VEK_ENTER_PRIVATE_NETWORK();
        near.emplace(here.emplace(), "plant");
        start_far_side();
        client.emplace(*here, *near).tell("attach dial lamp");
        ASSERT_TRUE(client->hears("dial open"));
        expect_round_trip(*client, "dial", 2);
    }

    void start_far_side()
    {
        far.emplace(there ? *there : there.emplace(), "plant");
        server.emplace(*there, *far).tell("provide lamp 1");
    }

    /// Silence is borne for three seconds from the last keep-alive. A request made into it is ended too.
    void expect_disconnection_by_silence()
    {
        const auto began = std::chrono::steady_clock::now();
        client->tell("set dial 3");
        ASSERT_TRUE(client->hears("dial disconnect"));
        EXPECT_GT(std::chrono::steady_clock::now() - began, 1s);
        EXPECT_LT(std::chrono::steady_clock::now() - began, 10s);
    }

    void expect_recovery()
    {
        const auto began = std::chrono::steady_clock::now();
        ASSERT_TRUE(client->hears("dial open")) << near->output() << far->output();
        EXPECT_LT(std::chrono::steady_clock::now() - began, 15s);
        expect_round_trip(*client, "dial", 4);
        EXPECT_EQ(client->journal("dial"), "connect, open, respond 2, value 2, close, disconnect, "
                                           "connect, open, respond 4, value 4");
        EXPECT_TRUE(wait_until([&] {
            const Station::Status status = server->status().value();
            return status.client_proxies == 1 && status.servers.at("lamp").remote_processes == 1;
        })) << server->output();
    }

    std::optional<Machine> here, there;
    std::optional<Broker> near, far;
    std::optional<Station> client, server;
};

TEST_F(Outage, AClientOutlastsAStoppedBroker)
{
    far->signal(SIGSTOP);
    expect_disconnection_by_silence();
    far->signal(SIGCONT);
    expect_recovery();
}

TEST_F(Outage, AClientOutlastsAPulledCable)
{
    there->cut_off();
    expect_disconnection_by_silence();
    there->reconnect();
    expect_recovery();
}

TEST_F(Outage, AClientOutlastsAKilledBroker)
{
    far->kill();
    ASSERT_TRUE(client->hears("dial disconnect"));
    start_far_side(); // a process belongs to its broker for life, so the server starts anew too
    expect_recovery();
}

TEST(PeeredRoad, ChurnLeavesEveryClientWithItsServerAndNothingBehind)
{
    VEK_ENTER_PRIVATE_NETWORK();
    Broker first("127.0.0.2", "plant"), second("127.0.0.3", "plant");
    Churn churn({&first, &second}, run_seed());
    for (int round = 0; round < 6; ++round) {
        churn.stir(round % 3 == 2 ? 2000 : 150); // the long ones last through a search
        ASSERT_EQ(churn.settle(), "");
    }
    ASSERT_EQ(churn.finish(), "");

    // The first still has its channels to the second when it ends.
    for (Broker* broker : {&first, &second}) {
        const std::string left = broker->stop();
        for (const char* amiss : {"exit", "rep", "rly", "cnct", "servc", "srblocchn"})
            EXPECT_EQ(left.find(amiss), std::string::npos) << left;
    }
}

} // namespace
} // namespace vek::test
