/*
 * Checks how a kernel claims its process name, accepts connections and passes messages and pulses
 * to handlers. Tests that need a process to die or run short of descriptors start named_process as
 * a child; the others run a TestKernel in the test process and mostly talk to it through raw
 * sockets.
 */
#include <vek/kernel/ipcman.h>
#include <vek/kernel/ipcrcv.h>
#include <vek/kernel/ipcsnd.h>
#include <vek/kernel/rcvhnd.h>

#include <support/process.h>
#include <support/raw_peer.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/resource.h>

namespace vek::test {

namespace {

/// Runs a kernel under the name given until its input ends.
const ChildMain named_process("named_process", [](const Arguments& arguments) {
    // A status of its own, by which a test can tell that the kernel did not start.
    if (!kernel_init(arguments[0].c_str(), nullptr, nullptr))
        return 3;
    if (arguments.size() > 1) {
        // Lowered only after the kernel has started, so the limit bears on later connections. A
        // limit of 24 allows descriptors 0 to 23.
        const rlimit few{std::stoul(arguments[1]), std::stoul(arguments[1])};
        setrlimit(RLIMIT_NOFILE, &few);
    }
    // Printed once the name is taken and the limit set, so tests wait for it before they connect.
    std::puts("running");
    read_input_line();
    kernel_abort();
    return 0;
});

} // namespace

TEST(Ipcman, ANameBelongsToOneProcessAndGoesWithIt)
{
    const std::string name = unique_name();
    ipcsnd connection;
    ipcsnd_init(&connection);
    // Nobody holds the name yet, so there is nothing to connect to.
    EXPECT_EQ(ipcsnd_open(&connection, name.c_str()), -1);

    Process first(named_process, {name});
    ASSERT_TRUE(first.wait_for_line("running"));
    Process second(named_process, {name});
    EXPECT_EQ(second.wait(), 3);
    EXPECT_EQ(second.output(), "platform_init(): ipcman_init() failed: Address already in use\n");
    EXPECT_GT(ipcsnd_open(&connection, name.c_str()), 0);

    first.kill();
    // The connection opened to the first process must not outlive it.
    EXPECT_EQ(ipcsnd_send(&connection, "x", 1, nullptr, 0), -1);
    ipcsnd_term(&connection);
    EXPECT_TRUE(Process(named_process, {name}).wait_for_line("running"));
}

TEST(Ipcman, ANameThatDoesNotFitIsRefusedAndLeavesNothingBehind)
{
    std::string name = unique_name();
    // One character too many: 104 are refused, and the 103 left after pop_back are accepted.
    name.resize(104, 'x');
    EXPECT_EQ(kernel_init(name.c_str(), nullptr, nullptr), nullptr);
    name.pop_back();
    const TestKernel kernel({}, name);
    EXPECT_EQ(str_view(ipcman_getname()), name);
    EXPECT_NO_THROW(RawSocket::connect_to_process(name));
}

TEST(Ipcman, AProcessDoesNotWaitForItself)
{
    const TestKernel kernel;
    ipcsnd connection;
    ipcsnd_init(&connection);
    EXPECT_EQ(ipcsnd_open(&connection, kernel.name().c_str()), -1);
}

TEST(Ipcman, EveryWholePulseReachesItsHandler)
{
    const TestKernel kernel;
    std::vector<uint32_t> arguments;
    pulshnd handler;
    pulshnd_init(&handler, &arguments, [](void* all, pulshnd* pulse) {
        static_cast<std::vector<uint32_t>*>(all)->push_back(pulse->arg2);
    });
    pulshnd_register(&handler, 0x7001);
    sigpulse pulse;
    ASSERT_EQ(ipcman_make_sigpulse(&pulse, 0x7001, 1), 0);

    ipcman_trigger_sigpulse(&pulse);
    RawSocket sender = RawSocket::datagrams();
    // A whole pulse here is six bytes, a little-endian number of four and an argument of two. The
    // first datagram is one byte short, the second is empty and the third carries 0x7002, which
    // has no handler. The last two deliver 4 and 5, the surplus text being ignored.
    for (const char* datagram :
         {"01700000 02", "", "02700000 0300", "01700000 0400", "01700000 0500 'and more'"})
        sender.send_to(ntohs(pulse.port), hex(datagram));
    EXPECT_TRUE(run_until([&] { return arguments.size() >= 3; }));
    EXPECT_EQ(arguments, (std::vector<uint32_t>{1, 4, 5}));
    pulshnd_term(&handler);
}

TEST(Ipcman, AConnectionThatNoHandlerTakesIsClosed)
{
    const TestKernel kernel;
    RawSocket peer = RawSocket::connect_to_process(kernel.name());
    peer.send(hex("00"));
    EXPECT_TRUE(peer.closed_by_peer());
}

TEST(Ipcman, AHandlerMayStopTheKernelInMidRequest)
{
    const TestKernel kernel;
    msghnd handler;
    msghnd_init(&handler, nullptr, [](void*, msghnd* message) {
        char request[2];
        // Takes two of the four bytes sent, so the request is still unfinished when the kernel
        // stops.
        EXPECT_EQ(ipc_read(message->type, request, sizeof request), 2);
        EXPECT_EQ(ipc_write(message->type, request, sizeof request), 0);
        kernel_abort();
    });
    msghnd_register(&handler, msghnd_default);
    RawSocket peer = RawSocket::connect_to_process(kernel.name());
    peer.send(hex("'abcd'"));
    // Asks for four bytes but expects two: the reply arrives although the kernel stopped right
    // after writing it.
    EXPECT_EQ(peer.receive(4), hex("'ab'"));
    msghnd_term(&handler);
}

TEST(Ipcman, AProcessOutOfDescriptorsTurnsClientsAwayAndRecovers)
{
    const std::string name = unique_name();
    Process server(named_process, {name, "24"});
    ASSERT_TRUE(server.wait_for_line("running"));
    // Keeps each successful connection in the list, so that it goes on occupying a descriptor in
    // the server.
    const auto connect = [&](std::vector<RawSocket>* peers) {
        try {
            peers->push_back(RawSocket::connect_to_process(name));
            return true;
        } catch (const std::system_error&) {
            return false;
        }
    };

    std::vector<RawSocket> peers;
    const auto began = std::chrono::steady_clock::now();
    EXPECT_TRUE(wait_until([&] { return !connect(&peers); }));
    // Separates being turned away from merely running into a timeout.
    EXPECT_LT(std::chrono::steady_clock::now() - began, patience) << "the last client was left waiting";
    // Closes all the connections, which lets the server free their descriptors and accept again.
    peers.clear();
    EXPECT_TRUE(wait_until([&] { return connect(&peers); }));
}

} // namespace vek::test
