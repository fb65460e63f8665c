// A local connection that this process has accepted. Private to the inter-process manager and to ipcrcv.
//
// Its socket never blocks. Bytes are gathered as they arrive, and the message handler is called whenever what
// it last asked for is there. Requests that fit are gathered in the read-ahead buffer, so that the common
// case allocates nothing; the data of a larger one goes to a buffer of its own, which grows with what has
// arrived. While a reply is held up no request is read, so a client that does not listen cannot make memory
// grow.
#pragma once

#include <vek/kernel/ipcbuf.h>
#include <vek/kernel/timer.h>
#include <vek/objects/buf.h>
#include <vek/os/msgwnd.h>

#include <optional>

namespace vek {

class IpcConnection {
public:
    /// Takes over an accepted socket, whose notices will go to `window`. On failure the socket is closed.
    static void open(msgwnd* window, Socket socket);

    /// The connection on that socket, or null.
    static IpcConnection* find(Socket socket);

    /// Closes every connection, telling no handler.
    static void discard_all();

    /// Both may end the connection's life.
    void on_ready();
    void close();

    // For the handler of the current request; ipcrcv.h has the contracts.

    std::span<const uint8_t> peek(uint32_t size);
    bool collect(uint32_t head, uint64_t data);
    uint32_t remaining() const { return unread_.value_or(UINT32_MAX); }
    int read(void* destination, uint32_t length);
    void* take_data();
    int write(bufseg head, std::span<const bufseg> body);
    void hang_up() { closing_ = true; }

private:
    enum class Progress { None, Some, Broken };

    IpcConnection(msgwnd* window, Socket socket);
    ~IpcConnection();

    bool reply_held_up() const { return backlog_.size > 0; }
    bool request_ready() const;
    uint32_t buffered() const { return input_.end - input_.begin; }

    Progress transfer();
    int64_t receive_bulk();
    int64_t send_backlog();
    int keep_unsent(bufseg head, std::span<const bufseg> body, uint64_t sent);
    void start_bulk(uint32_t head, uint32_t data);
    void proceed(Progress progress);
    void finish_request();
    int await_client();
    void on_watchdog();

    msgwnd* window_;
    Socket socket_;
    tmr watchdog_;
    bool closing_ = false;
    bool paused_ = false;

    ipcbuf input_{};
    uint32_t awaited_ = 1;           ///< the handler is called when so many bytes are buffered
    bool attended_ = false;          ///< the handler has read the request, or has asked for more of it
    std::optional<uint32_t> unread_; ///< of a collected request

    // The large data of a request, behind its headroom, which all three count.
    buf bulk_{};
    uint32_t bulk_claimed_ = 0;
    uint32_t bulk_read_ = 0;

    buf backlog_{};
    uint32_t backlog_sent_ = 0;
};

} // namespace vek
