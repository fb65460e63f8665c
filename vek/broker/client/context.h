// Port contexts: the live state of a server port, and of one connection of a client port.
//
// Contexts are embedded in the objects that own the ports. A client context runs two small state machines,
// one for its connection and one for the single request that it may have outstanding. Nothing here fails or
// prints: a call in a state where it has nothing to do does nothing. A client's callback may call back in,
// and may detach or terminate any client context, its own included.
#pragma once

#include <vek/kernel/handle.h>
#include <vek/objects/list.h>
#include <vek/objects/str.h>

namespace vek {

struct svrp;
struct cltp;
struct svrpctxt;
struct cltpctxt;

/// Every callback of a client port. `channel` is the object that holds the context; for a single-connection
/// port that is the client itself.
using cltp_callback = void (*)(void* client, const cltp* port, void* channel);

/// Selects one callback of a client port, by its member: `&ianaoutCltp::cbValue`.
class CallbackSlot {
public:
    template <class Port>
    constexpr CallbackSlot(cltp_callback Port::*member) : member_(static_cast<cltp_callback cltp::*>(member))
    {}

    cltp_callback in(const cltp* port) const { return port->*member_; }

private:
    cltp_callback cltp::*member_;
};

void ifaceCltpctxt_iterm(cltpctxt* client);
void ifaceCltpctxt_oclear(cltpctxt* client);

/// One kind of request. Its arguments and output lie behind the client context, in the interface's fields.
struct reqspec {
    /// Calls the server port's operation with the arguments.
    void (*exec)(svrpctxt* server, cltpctxt* client);
    /// Releases the arguments.
    void (*term)(cltpctxt* client) = ifaceCltpctxt_iterm;
    /// Clears the output, once the response has been delivered.
    void (*oclear)(cltpctxt* client) = ifaceCltpctxt_oclear;
};

enum class ConnectionState : uint8_t {
    Detached,
    Requested, ///< attached at the broker, and waiting for a server
    Linked,    ///< in the server's list of clients
    Connected, ///< `cbConnect` has run
};

enum class RequestState : uint8_t {
    Idle,
    Queued,      ///< handed to the server object
    Executing,   ///< the server owes a response
    Aborting,    ///< the server owes a response, which will be dropped
    AbortQueued, ///< handed to the server object again, to run the abort
};

struct cltpctxt {
    lnode link;       ///< in the server's `clients`
    svrpctxt* server; ///< null unless linked
    const cltp* port;
    str name;          ///< of the server to attach to, without the process's prefix
    uint32_t handle;   ///< what the broker calls this client; 0 when detached
    Handle id;         ///< what this process calls the context in messages; 0 when detached
    void* server_data; ///< the server's to use

    ConnectionState connection;
    RequestState request;
    bool open;        ///< requests may be sent, and events are delivered
    bool held;        ///< `spec` is a request that has not ended
    bool resend;      ///< the held request waits for an abort to run
    bool executed;    ///< the server has begun a request since the last abort, so an abort must reach it
    bool failing;     ///< cltpctxt_fail() is about to answer the request
    bool proxy_owned; ///< stands for a client in another process
    bool trace;

    lnode queue_link; ///< in the server object's request queue
    const reqspec* spec;
    int16_t result; ///< of the last completed request
};

struct svrpctxt {
    list clients; ///< in the order of their linking
    const svrp* port;
    str name;                ///< to register under, without the process's prefix
    uint32_t handle;         ///< what the broker calls this server; 0 when unregistered
    Handle id;               ///< what this process calls the context in messages; 0 when unregistered
    uint32_t openid;         ///< 1, plus the closes since the last disconnect; dates a remote request
    uint32_t remote_clients; ///< server proxies that stand for this server in other processes

    bool open;
    bool announced_open; ///< what the remote clients were last told
    bool proxy_owned;    ///< stands for a server in another process
    bool trace;
};

// The client context.

void cltpctxt_init(cltpctxt* self, const cltp* port);

/// Releases the name. The context must be detached.
void cltpctxt_term(cltpctxt* self);

/// The object that holds the context, and the client that this belongs to.
void* cltpctxt_channel(const cltpctxt* self);
void* cltpctxt_client(const cltpctxt* self);

/// Whether a request may be sent now.
inline bool cltpctxt_ready(const cltpctxt* self)
{
    return self->open && !self->held;
}

/// The broker has accepted the attach.
void cltpctxt_conreq(cltpctxt* self, uint32_t handle);

/// Links the context to a server.
void cltpctxt_conresp(cltpctxt* self, svrpctxt* server);

/// Completes the connection: `cbConnect`, then `cbOpen` if the server is open.
void cltpctxt_conackn(cltpctxt* self);

/// Connects to a server that has accepted the client: `conresp`, the server's `attachackn`, `conackn`.
void cltpctxt_connect(cltpctxt* self, svrpctxt* server);

/// The server has refused the client, which is detached and told `cbAbort`.
void cltpctxt_conabrt(cltpctxt* self);

/// The server goes away: its `detach`, then `cbDisconn`. The attach stands. Close the context first.
void cltpctxt_disconnect(cltpctxt* self);

/// The client leaves, from any state: its request ends, and a linked server is told `detach`. No callback.
void cltpctxt_detach(cltpctxt* self);

/// `cbOpen`.
void cltpctxt_open(cltpctxt* self);

/// Ends the request without a response, then `cbClose`.
void cltpctxt_close(cltpctxt* self);

/// Issues a request whose arguments are in place. The context must be ready.
void cltpctxt_sendreq(cltpctxt* self, const reqspec* spec);

/// Runs the step that was handed to the server object: the request, or its abort.
void cltpctxt_exec_event(cltpctxt* self);

/// Ends the executing request with `cbRespond`. If it has been aborted, the abort is handed over instead.
void cltpctxt_respond(cltpctxt* self, int16_t result);

/// Responds -1 to the executing request from a kernel event, so never inside the call that issued it.
void cltpctxt_fail(cltpctxt* self);

/// Gives the request up. A server that has begun any request hears `abort`, once it owes no response.
void cltpctxt_abortreq(cltpctxt* self);

/// Calls one callback of the port, if the context is open.
void cltpctxt_callb(cltpctxt* self, CallbackSlot which);

// The server context.

void svrpctxt_init(svrpctxt* self, const svrp* port);

/// Releases the name. The context must be unregistered.
void svrpctxt_term(svrpctxt* self);

/// The object that holds the context.
void* svrpctxt_server(const svrpctxt* self);

/// Opens the context and every client.
void svrpctxt_open(svrpctxt* self);

/// Closes the context and every open client, and begins a new open id.
void svrpctxt_close(svrpctxt* self);

/// Closes and disconnects every client, and destroys the proxies among them. Leaves the context closed.
void svrpctxt_disconnect(svrpctxt* self);

/// Call one callback of every open client: those of this process, or the proxies of remote ones.
void svrpctxt_cblocal_multi(svrpctxt* self, CallbackSlot which);
void svrpctxt_cbremote_multi(svrpctxt* self, CallbackSlot which);

// Contexts in messages. An id dies with the attach, registration or proxy that it was issued for, so a
// message that is still under way then finds nothing.

/// The context's id, issued now if it has none. 0 when memory runs out.
Handle cltpctxt_publish(cltpctxt* self);
Handle svrpctxt_publish(svrpctxt* self);

void cltpctxt_revoke(cltpctxt* self);
void svrpctxt_revoke(svrpctxt* self);

/// The context with that id, or null.
cltpctxt* cltpctxt_find(Handle id);
svrpctxt* svrpctxt_find(Handle id);

} // namespace vek
