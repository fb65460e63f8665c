/*
 * Carries the requests and replies of local connections over non-blocking sockets, driven by
 * socket notices and a watchdog. Each notice moves bytes in transfer(); proceed() then passes
 * complete requests to the message handler, which comes back through peek(), collect(), read() and
 * write(). Small requests stay in the read-ahead buffer, larger ones are gathered in a bulk
 * buffer. What the socket does not take of a reply becomes a backlog, and no further request is
 * served until it has gone. Connections are looked up by socket because a handler may destroy them
 * during a call.
 */
#include <vek/kernel/ipcconn.h>
#include <vek/kernel/ipcrcv.h>
#include <vek/kernel/rcvhnd.h>
#include <vek/objects/scope.h>
#include <vek/os/loop.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace vek {

namespace {

constexpr uint32_t bulk_growth = 4;

/// Indexed by socket.
std::vector<IpcConnection*> connections;

void release(buf* buffer)
{
    buf_term(buffer);
    buf_init(buffer);
}

/// The room for `claimed` bytes, of which `arrived` are there. The steps are counted down from the claim, so
/// that the last and dearest one is never for a few bytes.
uint32_t bulk_capacity(uint32_t claimed, uint32_t arrived)
{
    uint32_t capacity = claimed;
    // A claim of 1 MiB gets 256 KiB at first and the full 1 MiB once those have arrived, so a
    // client must send data before its claim costs much memory.
    while (capacity / bulk_growth > std::max(arrived, ipcbuf::capacity))
        capacity /= bulk_growth;
    return capacity;
}

} // namespace

IpcConnection::IpcConnection(msgwnd* window, Socket socket) : window_(window), socket_(socket)
{
    tmr_init(&watchdog_, this, adapt<&IpcConnection::on_watchdog>);
    watchdog_.period = ipc_patience_ms;
    connections[socket] = this;
}

IpcConnection::~IpcConnection()
{
    connections[socket_] = nullptr;
    tmr_term(&watchdog_);
    socket_close(&socket_);
    ipcbuf_term(&input_);
    buf_term(&bulk_);
    buf_term(&backlog_);
}

void IpcConnection::open(msgwnd* window, Socket socket)
{
    const auto create = [&] {
        // The slot must exist before the constructor stores the new connection in it; that entry
        // is then what owns the object.
        connections.resize(std::max<size_t>(connections.size(), socket + 1));
        new IpcConnection(window, socket);
    };
    if (socket_set_nonblocking(socket) < 0 || loop_watch_input(window, socket) < 0 ||
        catch_no_memory(create) < 0)
        socket_close(&socket);
}

IpcConnection* IpcConnection::find(Socket socket)
{
    return static_cast<size_t>(socket) < connections.size() ? connections[socket] : nullptr;
}

void IpcConnection::discard_all()
{
    // The destructor only nulls its slot and does not shrink the vector, so the iteration stays
    // valid.
    for (const IpcConnection* connection : connections)
        delete connection;
    connections.clear();
}

void IpcConnection::close()
{
    const Socket socket = socket_;
    msghnd_process(0, socket, socket, ipc_connection_ended);
    delete find(socket); // null if the handler has stopped the kernel
}

// Moving bytes

void IpcConnection::on_ready()
{
    proceed(transfer());
}

void IpcConnection::on_watchdog()
{
    // It may be this process that was slow, so the socket has the last word.
    const Progress progress = transfer();
    proceed(progress == Progress::None ? Progress::Broken : progress);
}

IpcConnection::Progress IpcConnection::transfer()
{
    // A held-up reply goes before new input. Bytes of a claimed bulk request must not land in the
    // read-ahead buffer, which then holds just the head.
    const int64_t moved = reply_held_up()     ? send_backlog()
                          : bulk_claimed_ > 0 ? receive_bulk()
                                              : ipcbuf_fill(&input_, socket_);
    if (moved > 0)
        return Progress::Some;
    return moved < 0 && socket_would_block() ? Progress::None : Progress::Broken;
}

int64_t IpcConnection::receive_bulk()
{
    const uint32_t arrived = bulk_.size;
    if (arrived == bulk_.capacity && buf_resize(&bulk_, bulk_capacity(bulk_claimed_, arrived)) < 0) {
        // Set explicitly, so that transfer() does not take an older would-block code for a mere
        // wait.
        errno = ENOMEM;
        return -1;
    }
    const int64_t received = socket_receive(socket_, bulk_.data + arrived, bulk_.capacity - arrived);
    bulk_.size = arrived + std::max<int64_t>(received, 0);
    return received;
}

int64_t IpcConnection::send_backlog()
{
    const int64_t sent = socket_send(socket_, backlog_.data + backlog_sent_, backlog_.size - backlog_sent_);
    backlog_sent_ += std::max<int64_t>(sent, 0);
    if (backlog_sent_ == backlog_.size) {
        release(&backlog_);
        backlog_sent_ = 0;
    }
    return sent;
}

// Serving requests

bool IpcConnection::request_ready() const
{
    // With no bulk request both bulk sizes are 0 and the last test passes; with one it fails until
    // every claimed byte is there.
    return !closing_ && !reply_held_up() && buffered() >= awaited_ && bulk_.size == bulk_claimed_;
}

void IpcConnection::proceed(Progress progress)
{
    const Socket socket = socket_;
    closing_ |= progress == Progress::Broken;
    while (request_ready()) {
        // One byte is enough to call the handler unless peek() asks for more. A handler that
        // neither reads nor waits leaves attended_ false, and finish_request() then ends the
        // connection instead of offering the same bytes forever.
        awaited_ = 1;
        attended_ = false;
        msghnd_process(socket, socket, socket, 0);
        if (!find(socket))
            return; // the handler has stopped the kernel
        finish_request();
    }

    // The watchdog rests while nothing is buffered or held up, so an idle client may stay silent.
    // Otherwise it is armed again only when bytes have moved.
    if (closing_ || await_client() < 0)
        close();
    else if (!reply_held_up() && buffered() == 0)
        kernel_timer_disarm(&watchdog_);
    else if (progress == Progress::Some)
        kernel_timer_arm(&watchdog_);
}

void IpcConnection::finish_request()
{
    closing_ |= !attended_;
    if (!unread_)
        return;
    // Drops what the handler left of the request, so that the next one starts at its own head.
    read(nullptr, *unread_);
    unread_.reset();
    release(&bulk_);
    bulk_claimed_ = bulk_read_ = 0;
}

/// Asks the loop for the one notice that can help: room for the reply, or else more of a request.
int IpcConnection::await_client()
{
    const bool was_paused = std::exchange(paused_, reply_held_up());
    if (!paused_)
        return was_paused ? loop_watch_input(window_, socket_) : 0;
    loop_pause_input(socket_);
    return loop_watch_output(window_, socket_);
}

// What the handler calls

std::span<const uint8_t> IpcConnection::peek(uint32_t size)
{
    if (buffered() >= size)
        return ipcbuf_contents(&input_);
    // proceed() calls the handler again only when this many bytes are buffered. A size beyond the
    // buffer could never arrive there, so it counts as unattended and closes the connection.
    awaited_ = size;
    attended_ = size <= ipcbuf::capacity;
    return {};
}

bool IpcConnection::collect(uint32_t head, uint64_t data)
{
    // The limit keeps headroom, head and data together within 32 bits, so the narrowing below
    // loses nothing.
    if (head == 0 || head > buffered() || data >= UINT32_MAX - ipcrcv_headroom - head) {
        hang_up();
        return false;
    }
    attended_ = true;
    const auto size = static_cast<uint32_t>(head + data);
    // A head of 16 with 100000 bytes of data exceeds the 65536 of the buffer and goes to bulk. The
    // first call then returns false, and the handler must repeat the same head and size once all
    // has arrived.
    if (size <= ipcbuf::capacity) {
        if (peek(size).empty())
            return false;
    } else if (bulk_claimed_ == 0) {
        start_bulk(head, size - head);
        return false;
    } else if (head != buffered() || ipcrcv_headroom + data != bulk_claimed_) {
        hang_up(); // not the request that was gathered
        return false;
    }
    unread_ = size;
    return true;
}

/// Leaves only the head in the read-ahead buffer.
void IpcConnection::start_bulk(uint32_t head, uint32_t data)
{
    const auto arrived = ipcbuf_contents(&input_).subspan(head);
    const uint32_t filled = ipcrcv_headroom + arrived.size();
    if (buf_resize(&bulk_, bulk_capacity(ipcrcv_headroom + data, filled)) < 0)
        return hang_up();
    // Data that came along with the head moves behind the headroom, and later receives continue
    // right after it.
    std::ranges::copy(arrived, bulk_.data + ipcrcv_headroom);
    input_.end -= arrived.size();
    bulk_.size = filled;
    bulk_claimed_ = ipcrcv_headroom + data;
    bulk_read_ = ipcrcv_headroom;
}

int IpcConnection::read(void* destination, uint32_t length)
{
    attended_ |= length > 0;
    // Without a collected request the bytes may still be on their way, so this read can wait for
    // them.
    if (!unread_) {
        const int result = ipcbuf_read(&input_, socket_, destination, length);
        closing_ |= result < 0;
        return result;
    }

    if (length > *unread_)
        return -1;
    *unread_ -= length;
    // Buffered bytes come before bulk ones: with 16 left in the buffer, a read of 100 takes those
    // 16 and then 84 from bulk.
    const uint32_t taken = ipcbuf_take(&input_, destination, length);
    if (destination && taken < length)
        std::memcpy(static_cast<uint8_t*>(destination) + taken, bulk_.data + bulk_read_, length - taken);
    bulk_read_ += length - taken;
    return 0;
}

void* IpcConnection::take_data()
{
    // The block can be given away only when the head has been read and none of the data. An empty
    // optional compares below any number, so an uncollected request is refused too.
    if (unread_ <= ipcbuf::capacity || buffered() > 0 || bulk_read_ != ipcrcv_headroom)
        return nullptr;
    // Zero rather than empty, so that finish_request() still resets the bulk counters.
    unread_ = 0;
    return std::exchange(bulk_, {}).data;
}

int IpcConnection::write(bufseg head, std::span<const bufseg> body)
{
    // Nothing is sent directly while a backlog exists, or the new bytes would overtake the older
    // ones.
    const int64_t sent = reply_held_up() ? 0 : socket_send_segments(socket_, head, body);
    if (sent >= 0 && keep_unsent(head, body, sent) == 0)
        return 0;
    hang_up();
    return -1;
}

int IpcConnection::keep_unsent(bufseg head, std::span<const bufseg> body, uint64_t sent)
{
    const uint64_t unsent = head.length + segments_size(body) - sent;
    if (unsent == 0)
        return 0;
    if (backlog_.size + unsent > UINT32_MAX || buf_resize(&backlog_, backlog_.size + unsent) < 0)
        return -1;

    uint8_t* next = backlog_.data + backlog_.size - unsent;
    const auto keep = [&](const bufseg& part) {
        const auto* bytes = static_cast<const uint8_t*>(part.pointer);
        const uint32_t length = bytes ? part.length : 0;
        // With 10 bytes sent, a head of 8 is skipped whole and a following part of 5 loses its
        // first 2, so its last 3 are kept.
        const uint32_t skipped = std::min<uint64_t>(sent, length);
        next = std::copy(bytes + skipped, bytes + length, next);
        sent -= skipped;
    };
    keep(head);
    std::ranges::for_each(body, keep);
    return 0;
}

} // namespace vek
