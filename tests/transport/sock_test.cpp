#include <vek/kernel/netstck.h>
#include <vek/kernel/rcvhnd.h>
#include <vek/kernel/sock.h>

#include <support/output.h>
#include <support/raw_peer.h>

#include <unistd.h>

namespace vek::test {

TEST(Sock, FailsSilentlyWithoutAHandleAndAloudWithOne)
{
    sock socket;
    sock_init(&socket);
    EXPECT_EQ(printed_by([&] { EXPECT_EQ(sock_send(&socket, "x", 1, 0), -1); }), "");

    ASSERT_EQ(sock_startup(&socket, SocketType::Stream, true), 0);
    const Socket handle = socket.handle;
    EXPECT_EQ(sock_startup(&socket, SocketType::Datagram, true), -1);
    EXPECT_EQ(socket.handle, handle);
    EXPECT_EQ(sock_inotify(&socket), -1);
    EXPECT_EQ(printed_by([&] { EXPECT_EQ(sock_send(&socket, "x", 1, 0), -1); }),
              "sock_send(): error " + std::to_string(EPIPE) + "\n");
    sock_close(&socket);
}

TEST(Sock, NeverTakesThePlaceOfAStandardStream)
{
    const int input = dup(STDIN_FILENO);
    close(STDIN_FILENO);
    Socket socket = socket_open(SocketType::Stream);
    EXPECT_GT(socket, STDERR_FILENO);
    socket_close(&socket);
    dup2(input, STDIN_FILENO);
    close(input);
}

TEST(Sock, DatagramsAreNotifiedUnlessEmpty)
{
    const TestKernel kernel;
    struct Reader {
        sock socket;
        std::vector<int> sizes;
    } reader;
    sock_init(&reader.socket);
    inetaddr address;
    ASSERT_EQ(inetaddr_sets(&address, "127.0.0.1", 0), 0);
    ASSERT_EQ(sock_startup(&reader.socket, SocketType::Datagram, false), 0);
    ASSERT_EQ(sock_bind(&reader.socket, &address), 0);
    ASSERT_EQ(sock_getaddr(&reader.socket, &address), 0);

    pulshnd handler;
    pulshnd_init(&handler, &reader, [](void* context, pulshnd*) {
        auto* self = static_cast<Reader*>(context);
        char bytes[8];
        inetaddr from;
        self->sizes.push_back(sock_recvfrom(&self->socket, bytes, sizeof bytes, 0, &from));
        EXPECT_EQ(inetaddr_host(&from), 0x7F000001u);
    });
    pulshnd_register(&handler, reader.socket.handle);
    ASSERT_EQ(sock_inotify(&reader.socket), 0);

    for (const uint32_t size : {2, 0, 3})
        EXPECT_EQ(sock_sendto(&reader.socket, "abc", size, 0, &address), static_cast<int>(size));
    EXPECT_TRUE(run_until([&] { return reader.sizes.size() == 2; }));
    EXPECT_EQ(reader.sizes, (std::vector{2, 3}));
    EXPECT_EQ(sock_recv(&reader.socket, &address, 1, 0), 0);
    pulshnd_term(&handler);
    sock_close(&reader.socket);
}

TEST(Sockman, KeepsItsAddressUntilGivenAValidOne)
{
    const TestKernel kernel;
    const uint32_t first = sockman_getipaddr();
    EXPECT_EQ(sockman_setipaddr("10.1.2.3"), 0x0A010203u);
    EXPECT_EQ(sockman_setipaddr("x"), 0xFFFFFFFFu);
    EXPECT_EQ(sockman_getipaddr(), 0x0A010203u);
    EXPECT_EQ(sockman_setipaddr(nullptr), first);
}

TEST(Netstck, GrowingAheadEmptiesItButGrowingForAPushDoesNot)
{
    netstck stack;
    ASSERT_EQ(netstck_init(&stack, 2), 0);
    const char text[] = "abcde";
    for (int i = 4; i >= 0; --i) {
        const bufseg letter = segment(&text[i], 1);
        ASSERT_EQ(netstck_push(&stack, &letter, 1), 0);
    }
    EXPECT_EQ(netstck_alloc(&stack, 3), 0);
    std::string held;
    for (const bufseg& letter : bstack_segments(&stack))
        held.append(static_cast<char*>(letter.pointer), letter.length);
    EXPECT_EQ(held, text);
    EXPECT_EQ(netstck_alloc(&stack, 100), 0);
    EXPECT_EQ(stack.total, 0u);
    netstck_term(&stack);
}

} // namespace vek::test
