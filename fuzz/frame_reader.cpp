// The frame reader, fed a stream of fuzzed bytes through a socket pair and checked against a model.
//
// The first three bytes choose how the owner and the writer behave: the size of the buffers that the owner
// supplies (some of them empty), how much of each payload it takes before it lets the rest drop, and the
// size of the pieces in which the stream is written. The rest is the stream. The model reads it as a
// sequence of 6-byte headers, big-endian type and length, where only type 1 is followed by its payload;
// the frames that the reader reports, and the bytes that it fills in, must be exactly what the model holds.
#include <vek/transport/netrcv.h>

#include "support/broker.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace vek;
using namespace vek::fuzz;

struct Frame {
    uint32_t length = 0;
    std::vector<uint8_t> taken; ///< confirmed by the reader's callbacks
};

/// What the stream holds: each data frame's length and as much of its payload as the stream has.
std::vector<Frame> model(std::span<const uint8_t> stream)
{
    std::vector<Frame> frames;
    size_t position = 0;
    while (stream.size() - position >= 6) {
        const uint8_t* header = stream.data() + position;
        const uint16_t type = uint16_t(header[0] << 8 | header[1]);
        const uint32_t length =
            uint32_t(header[2]) << 24 | uint32_t(header[3]) << 16 | uint32_t(header[4]) << 8 | header[5];
        position += 6;
        if (type != 1)
            continue;
        const size_t present = std::min<size_t>(length, stream.size() - position);
        frames.push_back({length, {header + 6, header + 6 + present}});
        position += present;
    }
    return frames;
}

/// Takes up to `appetite` bytes of each payload, `piece` bytes at a time.
struct Owner {
    netrcv receiver;
    netrcv_owner record;
    uint32_t piece;
    uint32_t appetite;
    std::vector<Frame> frames;
    std::vector<uint8_t> room; ///< the buffer being filled
    uint32_t asked = 0;        ///< bytes of the current payload that have been asked for

    void ask()
    {
        Frame& frame = frames.back();
        const uint32_t wanted = std::min(appetite, frame.length) - asked;
        if (wanted == 0)
            return;
        // Now and then an empty buffer in front, which the reader must pass over. Empty buffers alone would
        // say that the owner has done with the message.
        const uint32_t size = std::min(wanted, piece);
        room.assign(size, 0xEE);
        const bufseg segments[] = {segment(room.data(), 0), segment(room.data(), size)};
        const bool empty_first = asked % 3 == 2;
        if (netrcv_readv(&receiver, empty_first ? segments : segments + 1, empty_first ? 2 : 1) < 0)
            fail("netrcv_readv refused buffers inside a message");
        asked += size;
    }

    static void begin(void* context, netrcv*)
    {
        auto* self = static_cast<Owner*>(context);
        self->frames.push_back({self->receiver.length, {}});
        self->asked = 0;
        self->room.clear();
        self->ask();
    }

    static void filled(void* context, netrcv*)
    {
        auto* self = static_cast<Owner*>(context);
        auto& taken = self->frames.back().taken;
        taken.insert(taken.end(), self->room.begin(), self->room.end());
        self->room.clear();
        self->ask();
    }
};

constexpr netrcv_owner_ops owner_ops{.cbRecv = Owner::begin, .cbRead = Owner::filled};

/// Reads while the socket has bytes. 0, or the first result that is not.
int read_all(Owner& owner, sock* socket, int reader)
{
    while (socket_bytes_waiting(reader) > 0)
        if (const int result = netrcv_readloop(&owner.receiver, socket); result != 0)
            return result;
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    Owner owner{.piece = 1u + data[0] % 97u, .appetite = data[1] * 37u, .frames = {}};
    const size_t write_piece = 1 + data[2] * 61;
    const std::span<const uint8_t> stream(data + 3, size - 3);

    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pair) < 0)
        fail("no socket pair");
    sock socket;
    sock_init(&socket);
    sock_attchhndl(&socket, pair[0], false);

    owner.record = {&owner_ops, &owner};
    if (netrcv_init(&owner.receiver) < 0 || netrcv_start(&owner.receiver, &owner.record) < 0)
        fail("cannot start");

    for (size_t written = 0; written < stream.size();) {
        const size_t length = std::min(write_piece, stream.size() - written);
        const ssize_t sent = send(pair[1], stream.data() + written, length, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0)
            written += size_t(sent);
        if (read_all(owner, &socket, pair[0]) != 0)
            fail("the reader stopped while the connection was open");
    }
    shutdown(pair[1], SHUT_WR);
    if (read_all(owner, &socket, pair[0]) != 0 || netrcv_readloop(&owner.receiver, &socket) != 1)
        fail("the end of the connection was not seen");

    // Each frame as the model has it, cut to what the owner wanted. The reader confirms a buffer only when
    // it is full, so of a last frame that the stream cuts short, a prefix is enough.
    const std::vector<Frame> expected = model(stream);
    if (owner.frames.size() != expected.size())
        fail("a different number of data frames");
    for (size_t i = 0; i < expected.size(); ++i) {
        const Frame& got = owner.frames[i];
        std::vector<uint8_t> want = expected[i].taken;
        want.resize(std::min<size_t>(want.size(), owner.appetite));
        if (got.length != expected[i].length)
            fail("a frame's length is not its header's");
        const bool complete = expected[i].taken.size() == expected[i].length;
        if (complete ? got.taken != want
                     : got.taken.size() > want.size() ||
                           !std::equal(got.taken.begin(), got.taken.end(), want.begin()))
            fail("a payload differs from the stream's");
    }

    netrcv_term(&owner.receiver);
    close(pair[0]);
    close(pair[1]);
    return 0;
}
