#include <vek/os/loop.h>

#include <support/kernel.h>

#include <gtest/gtest.h>

#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vek::test {
namespace {

using enum Notice;
using Notices = std::vector<Notice>;

class Loop : public testing::Test {
protected:
    struct Connection {
        int near;
        int far;
    };

    Loop()
    {
        heard.clear();
        react = [](int) {};
        EXPECT_EQ(msgwnd_init(&window, "Test", procedure), 0);
    }

    ~Loop() override
    {
        msgwnd_term(&window);
        for (const int descriptor : descriptors)
            close(descriptor);
    }

    /// Gives `descriptor` to the fixture, which closes it when the test ends. The sockets of a test are
    /// opened close-on-exec, so that the children of later tests in the same process inherit none of them.
    int owned(int descriptor)
    {
        EXPECT_GE(descriptor, 0);
        descriptors.push_back(descriptor);
        return descriptor;
    }

    void close_owned(int descriptor)
    {
        std::erase(descriptors, descriptor);
        close(descriptor);
    }

    int owned_socket(int type) { return owned(socket(AF_INET, type | SOCK_CLOEXEC, 0)); }

    Connection watched_connection()
    {
        int ends[2];
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
        EXPECT_EQ(loop_watch_input(&window, owned(ends[0])), 0);
        return {ends[0], owned(ends[1])};
    }

    static void send_byte(int descriptor) { EXPECT_EQ(write(descriptor, "x", 1), 1); }

    static Notices turn()
    {
        loop_turn(0);
        return std::exchange(heard, {});
    }

    static Notices next_notices()
    {
        EXPECT_TRUE(run_until([] { return !heard.empty(); }));
        return std::exchange(heard, {});
    }

    static void procedure(Notice notice, int descriptor)
    {
        heard.push_back(notice);
        react(descriptor);
    }

    static inline Notices heard;
    static inline std::function<void(int descriptor)> react;
    msgwnd window;
    std::vector<int> descriptors;
};

TEST_F(Loop, ReportsTheCloseOnceAndAfterTheData)
{
    const auto [near, far] = watched_connection();
    send_byte(far);
    close_owned(far);
    EXPECT_EQ(turn(), Notices{Readable});
    EXPECT_EQ(turn(), Notices{Readable});

    loop_pause_input(near);
    EXPECT_EQ(loop_turn(0), 0);
    loop_watch_input(&window, near);
    char byte;
    EXPECT_EQ(read(near, &byte, 1), 1);
    EXPECT_EQ(turn(), Notices{Closed});
    EXPECT_EQ(loop_turn(0), 0);
}

TEST_F(Loop, ReportsRoomToWriteOncePerRequest)
{
    const auto [near, far] = watched_connection();
    loop_watch_output(&window, near);
    EXPECT_EQ(turn(), Notices{Writable});
    EXPECT_EQ(loop_turn(0), 0);

    send_byte(far);
    loop_watch_output(&window, near);
    EXPECT_EQ(turn(), (Notices{Writable, Readable}));
}

TEST_F(Loop, ReportsAFailedConnectAsWritableAndAWaitingOneAsAcceptable)
{
    const int server = owned_socket(SOCK_STREAM);
    sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
    auto* name = reinterpret_cast<sockaddr*>(&address);
    socklen_t size = sizeof address;
    ASSERT_EQ(bind(server, name, size), 0);
    getsockname(server, name, &size);

    const int refused = owned_socket(SOCK_STREAM | SOCK_NONBLOCK);
    connect(refused, name, size);
    loop_watch_input(&window, refused);
    loop_watch_output(&window, refused);
    EXPECT_EQ(next_notices(), Notices{Writable});
    loop_forget(refused);

    listen(server, 1);
    loop_watch_input(&window, server);
    ASSERT_EQ(connect(owned_socket(SOCK_STREAM), name, size), 0);
    EXPECT_EQ(next_notices(), Notices{Acceptable});
}

TEST_F(Loop, SaysNothingOfADescriptorClosedEarlierInTheTurnEvenIfItsNumberIsReused)
{
    const Connection a = watched_connection();
    const Connection b = watched_connection();
    send_byte(a.far);
    send_byte(b.far);
    react = [&](int first) {
        const int other = first == a.near ? b.near : a.near;
        loop_forget(other);
        close_owned(other);
        EXPECT_EQ(watched_connection().near, other);
    };
    EXPECT_EQ(turn(), Notices{Readable});
}

TEST_F(Loop, ServesDescriptorsWhileWakeupsKeepComing)
{
    const Connection connection = watched_connection();
    loop_set_main_window(&window);
    bool running = true;
    react = [&](int descriptor) {
        if (heard.size() == 10)
            send_byte(connection.far);
        running = descriptor != connection.near && running;
        loop_post();
    };
    loop_post();
    loop_run(running);
    EXPECT_FALSE(running);
}

TEST_F(Loop, GivesOneWakeupPerPostAndOneExpiryForTheLatestArming)
{
    loop_set_main_window(&window);
    loop_post();
    loop_post();
    loop_arm_timer(0);
    loop_arm_timer(1'000'000);
    run_pending();
    EXPECT_EQ(std::exchange(heard, {}), (Notices{Wakeup, Wakeup}));

    const auto armed_at = std::chrono::steady_clock::now();
    loop_arm_timer(20);
    EXPECT_EQ(loop_turn(loop_forever), 1);
    EXPECT_GE(std::chrono::steady_clock::now() - armed_at, std::chrono::milliseconds(20));
    run_pending();
    EXPECT_EQ(heard, Notices{Timer});
}

TEST_F(Loop, ForgetsItsPostsAndItsTimerWhenItCloses)
{
    loop_set_main_window(&window);
    loop_post();
    loop_arm_timer(0);
    msgwnd_term(&window); // the last window closes the loop
    ASSERT_EQ(msgwnd_init(&window, "Test", procedure), 0);
    EXPECT_EQ(loop_turn(0), 0);
}

TEST_F(Loop, EndsWithItsLastWindowEvenInTheMiddleOfATurn)
{
    msgwnd twin{};
    EXPECT_EQ(msgwnd_init(&twin, "Test", procedure), -1);
    msgwnd_term(&twin);

    send_byte(watched_connection().far);
    send_byte(watched_connection().far);
    react = [&](int) { msgwnd_term(&window); };
    EXPECT_EQ(turn(), Notices{Readable});
    EXPECT_EQ(loop_turn(loop_forever), -1);
}

} // namespace
} // namespace vek::test
