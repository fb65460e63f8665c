/*
 * Wraps the socket calls so that failures come back as -1 with the reason in errno. New
 * descriptors pass through above_standard_streams(), and socket_close() takes them out of the loop
 * before closing them, keeping errno so that it can be used on error paths. Segmented sends go
 * through Gather, which packs pieces for one system call and carries on after partial sends. One
 * spare descriptor is shared by listening and accepting, to get past a full descriptor table.
 */
#include <vek/os/loop.h>
#include <vek/os/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vek {

namespace {

// native() passes an inetaddr to the system as if it were a sockaddr_in, so size and offsets must
// agree.
static_assert(sizeof(inetaddr) == sizeof(sockaddr_in) &&
              offsetof(inetaddr, port) == offsetof(sockaddr_in, sin_port) &&
              offsetof(inetaddr, host) == offsetof(sockaddr_in, sin_addr));

constexpr int first_free_descriptor = STDERR_FILENO + 1;

/// Held from the first listen on, to be given up for a moment when descriptors run out.
int spare_descriptor = -1;

sockaddr* native(const inetaddr* address)
{
    return reinterpret_cast<sockaddr*>(const_cast<inetaddr*>(address));
}

// If standard output is closed, a new socket may get number 1; it is duplicated to 3 or higher and
// the original closed. If the duplication fails the original is closed all the same, and the
// result is -1 with errno from fcntl().
int above_standard_streams(int descriptor)
{
    if (descriptor < 0 || descriptor >= first_free_descriptor)
        return descriptor;
    const int moved = fcntl(descriptor, F_DUPFD_CLOEXEC, first_free_descriptor);
    socket_close(&descriptor);
    return moved;
}

void keep_spare_descriptor()
{
    // A failure here leaves -1, so the next call tries again.
    if (spare_descriptor < 0)
        spare_descriptor = socket_open(SocketType::Datagram);
}

void turn_away(Socket listener)
{
    const int reason = errno;
    // Frees one slot for the accept below. Closing the client frees it again for the new spare,
    // and the saved errno lets the caller still see why its own accept failed.
    socket_close(&spare_descriptor);
    Socket client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    socket_close(&client);
    keep_spare_descriptor();
    errno = reason;
}

/// As many segments as one system call can send. The system is slow on small ones, so these are copied
/// together.
class Gather {
public:
    /// False, with nothing added, when there is no room.
    bool add(const bufseg& segment)
    {
        if (!segment.pointer || segment.length == 0)
            return true;
        if (count_ == pieces_.size())
            return false;
        // Large segments are sent from where they lie, small ones are copied. Lengths 100, 50,
        // 1000 and 20 make three pieces: 150 merged, 1000 in place, 20 merged.
        if (segment.length > largest_merged) {
            pieces_[count_++] = {segment.pointer, segment.length};
            // Ends the current run, so that the next small segment starts a piece of its own
            // behind this one and the order of the bytes holds.
            merging_ = false;
        } else {
            if (segment.length > merged_.size() - merged_size_)
                return false;
            if (!std::exchange(merging_, true))
                pieces_[count_++] = {&merged_[merged_size_], 0};
            std::memcpy(&merged_[merged_size_], segment.pointer, segment.length);
            merged_size_ += segment.length;
            pieces_[count_ - 1].iov_len += segment.length;
        }
        return true;
    }

    /// Sends everything, counting the bytes in `sent`. False when the socket fails or would block.
    bool send(Socket socket, int64_t* sent)
    {
        msghdr message{.msg_iov = pieces_.data(), .msg_iovlen = count_};
        while (message.msg_iovlen > 0) {
            const iovec& first = *message.msg_iov;
            const ssize_t taken = TEMP_FAILURE_RETRY(
                message.msg_iovlen == 1 ? ::send(socket, first.iov_base, first.iov_len, MSG_NOSIGNAL)
                                        : sendmsg(socket, &message, MSG_NOSIGNAL));
            // `sent` keeps what earlier rounds transferred, which the caller needs when the socket
            // would block.
            if (taken < 0)
                return false;
            *sent += taken;
            advance(&message, taken);
        }
        return true;
    }

private:
    static constexpr uint32_t largest_merged = 256;

    static void advance(msghdr* message, size_t bytes)
    {
        // After 400 bytes of pieces 150, 1000 and 20, the first is dropped and the second
        // continues at offset 250 with 750 left. Testing `bytes` first avoids reading past the
        // last piece when everything was taken.
        while (bytes > 0 && bytes >= message->msg_iov->iov_len) {
            bytes -= message->msg_iov->iov_len;
            ++message->msg_iov;
            --message->msg_iovlen;
        }
        if (bytes > 0) {
            iovec& first = *message->msg_iov;
            first = {static_cast<char*>(first.iov_base) + bytes, first.iov_len - bytes};
        }
    }

    std::array<iovec, IOV_MAX> pieces_;
    // Pieces point into this buffer, so a Gather must stay where it is between add() and send().
    std::array<char, 0x8000> merged_;
    size_t count_ = 0;
    size_t merged_size_ = 0;
    bool merging_ = false;
};

} // namespace

// Declared extern in the header, which gives these constants external linkage; a const at
// namespace scope would otherwise be local to this file.
const int socket_level = SOL_SOCKET;
const int socket_reuse_address = SO_REUSEADDR;
const int socket_broadcast = SO_BROADCAST;
const int socket_receive_buffer = SO_RCVBUF;
const int socket_send_buffer = SO_SNDBUF;
const int socket_pending_error = SO_ERROR;

int socket_error()
{
    return errno;
}

bool socket_would_block()
{
    return errno == EAGAIN;
}

bool socket_was_reset()
{
    return errno == ECONNRESET;
}

Socket socket_open(SocketType type)
{
    const int family = type == SocketType::LocalStream ? AF_UNIX : AF_INET;
    const int kind = type == SocketType::Datagram ? SOCK_DGRAM : SOCK_STREAM;
    Socket opened = above_standard_streams(socket(family, kind | SOCK_CLOEXEC, 0));

    // Accepted connections inherit this from their listener.
    const int on = 1;
    // Only TCP has this option, so datagram and local sockets skip it. If it cannot be set, the
    // socket is closed and the caller gets `no_socket`.
    if (opened != no_socket && type == SocketType::Stream &&
        setsockopt(opened, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) < 0)
        socket_close(&opened);
    return opened;
}

void socket_close(Socket* socket)
{
    if (*socket == no_socket)
        return;
    const int reason = errno;
    // Must precede close(): epoll can only remove an open descriptor, and the number may soon
    // belong to another file.
    loop_forget(*socket);
    close(std::exchange(*socket, no_socket));
    errno = reason;
}

int socket_set_nonblocking(Socket socket)
{
    int on = 1;
    return ioctl(socket, FIONBIO, &on);
}

int socket_set_option(Socket socket, int level, int name, const void* value, uint32_t length)
{
    return setsockopt(socket, level, name, value, length);
}

int socket_get_option(Socket socket, int level, int name, void* value, uint32_t* length)
{
    return getsockopt(socket, level, name, value, length);
}

int socket_own_address(Socket socket, inetaddr* address)
{
    socklen_t size = sizeof *address;
    return getsockname(socket, native(address), &size);
}

int socket_peer_address(Socket socket, inetaddr* address)
{
    socklen_t size = sizeof *address;
    return getpeername(socket, native(address), &size);
}

int socket_bind(Socket socket, const inetaddr* address)
{
    return bind(socket, native(address), sizeof *address);
}

int socket_listen(Socket socket, int backlog)
{
    // Taken before the first client can arrive, while a descriptor is more likely to be free.
    keep_spare_descriptor();
    return listen(socket, backlog);
}

int socket_connect(Socket socket, const inetaddr* address)
{
    const long result = TEMP_FAILURE_RETRY(connect(socket, native(address), sizeof *address));
    // A connection in progress reports its end later as Writable, and its result is then read with
    // socket_pending_error.
    return result == 0 || errno == EINPROGRESS ? 0 : -1;
}

Socket socket_accept(Socket listener, inetaddr* peer)
{
    socklen_t size = sizeof *peer;
    const auto accepted =
        static_cast<Socket>(TEMP_FAILURE_RETRY(accept4(listener, native(peer), &size, SOCK_CLOEXEC)));
    // The caller still gets `no_socket` with the original errno, although a client has been taken
    // off the queue.
    if (accepted == no_socket && (errno == EMFILE || errno == ENFILE))
        turn_away(listener);
    return above_standard_streams(accepted);
}

int64_t socket_send(Socket socket, const void* bytes, uint32_t length, int flags, const inetaddr* to)
{
    const socklen_t size = to ? sizeof *to : 0;
    return TEMP_FAILURE_RETRY(sendto(socket, bytes, length, flags | MSG_NOSIGNAL, native(to), size));
}

int64_t socket_receive(Socket socket, void* bytes, uint32_t length, int flags, inetaddr* from)
{
    socklen_t size = sizeof *from;
    // Without `from` the size must be null as well, as there is no address to fill.
    return TEMP_FAILURE_RETRY(recvfrom(socket, bytes, length, flags, native(from), from ? &size : nullptr));
}

int64_t socket_send_segments(Socket socket, bufseg head, std::span<const bufseg> body)
{
    int64_t sent = 0;
    do {
        Gather gather;
        // The head goes into the first round alone, since the exchange leaves an empty segment
        // that add() skips. A fresh Gather has room for any one segment, so the result needs no
        // check.
        gather.add(std::exchange(head, {}));
        while (!body.empty() && gather.add(body.front()))
            body = body.subspan(1);
        // A socket that would block gives the count so far, possibly 0. Any other failure gives
        // -1, even if earlier bytes went out.
        if (!gather.send(socket, &sent))
            return socket_would_block() ? sent : -1;
    } while (!body.empty());
    return sent;
}

int64_t socket_receive_segments(Socket socket, std::span<const bufseg> segments)
{
    std::array<iovec, IOV_MAX> pieces;
    // Segments beyond IOV_MAX are left out, as the system would refuse a longer list.
    msghdr message{.msg_iov = pieces.data(), .msg_iovlen = std::min(segments.size(), pieces.size())};
    for (size_t i = 0; i < message.msg_iovlen; ++i)
        pieces[i] = {segments[i].pointer, segments[i].length};
    return TEMP_FAILURE_RETRY(recvmsg(socket, &message, 0));
}

int socket_receive_datagrams(Socket socket, std::span<ShortDatagram, socket_datagram_batch> datagrams)
{
    std::array<iovec, socket_datagram_batch> pieces;
    std::array<mmsghdr, socket_datagram_batch> messages;
    for (size_t i = 0; i < datagrams.size(); ++i) {
        pieces[i] = {datagrams[i].bytes, sizeof datagrams[i].bytes};
        messages[i] = {.msg_hdr = {.msg_iov = &pieces[i], .msg_iovlen = 1}};
    }
    // Longer datagrams are cut to the buffer: one of 20 bytes gives length 8, and the rest is
    // dropped. With nothing waiting the result is -1 and the loop below does not run.
    const int count = recvmmsg(socket, messages.data(), messages.size(), MSG_DONTWAIT, nullptr);
    for (int i = 0; i < count; ++i)
        datagrams[i].length = messages[i].msg_len;
    return count;
}

uint32_t socket_bytes_waiting(Socket socket)
{
    int count = 0;
    return ioctl(socket, FIONREAD, &count) < 0 ? 0 : count;
}

bool socket_wait_for_input(Socket socket, uint32_t milliseconds)
{
    pollfd watched{.fd = socket, .events = POLLIN};
    // An error or hang-up on the socket also counts as ready, since a receive would then return at
    // once.
    return TEMP_FAILURE_RETRY(poll(&watched, 1, static_cast<int>(milliseconds))) > 0;
}

} // namespace vek
