// A channel: the broker's end of one transport, to a process or to a peer.
//
// It sends one message at a time and queues the rest. Everything that came over the transport hangs on the
// channel and ends with it. Those links are also what entitles the other end to a handle: one that arrives is
// honoured only if its object hangs on the channel that it arrived on.
#pragma once

#include <vek/broker/server/srbman.h>
#include <vek/broker/server/srbsndque.h>
#include <vek/kernel/handle.h>
#include <vek/objects/assoc.h>

namespace vek {

struct srbchn;
struct srbcnct;
struct srbcrep;
struct srbrly;
struct srbsrep;

struct srbchn_ops : objct_ops {
    bool (*islocal)(const srbchn* self);
    srbman* (*getroot)(const srbchn* self);
    /// Hands the message to the transport, which will report to srbchn_written(). 0 or -1.
    int (*transmit)(srbchn* self, const srbmsgcont* message);
};

struct srbchn : objct {
    using Ops = srbchn_ops;
    assctxt1N clients;
    assctxt1N servers;
    assctxt1N client_relays; ///< the relays whose clients are at the other end
    assctxt1N server_relays; ///< the relays whose server is
    srbsndque queue;
    str name;            ///< of the process at the other end
    srbmsgcont current;  ///< with the transport; empty while the channel is idle
    srbmsgcont received; ///< being read or handled
    strpair svrspec;     ///< the service and server name in the message being handled
    bool32 ready;        ///< a transport is linked
    bool32 other_byte_order;
};

VEK_DECLARE_ABSTRACT_CLASS(srbchn);

/// The `onterm` of every channel: ends the clients, servers and relays that hang on it.
void __srbchn_onterm(srbchn* self);

// Sending

/// Transmits the message, or queues it behind those that have yet to leave. The data is shared, not copied.
/// -1 when the channel is not ready or memory runs out.
int srbchn_msg_send(srbchn* self, const srbmsgcont* message);

/// Sends a message made of these parts. -1 also for a null channel.
template <class Body>
int srbchn_send(srbchn* self, const Body& body, uint16_t trace, srbmsgdata* data = &srbmsgdata_null)
{
    const srbmsgcont borrowed{.dscr = srbmsg(body, trace), .data = data};
    return self ? srbchn_msg_send(self, &borrowed) : -1;
}

/// Sends the data and the trace mark of `message` on, under another body.
template <class Body>
int srbchn_forward(srbchn* self, const Body& body, const srbmsgcont* message)
{
    return srbchn_send(self, body, message->dscr.trace, message->data);
}

/// The current message has left: transmits the next.
void srbchn_written(srbchn* self);

// Names

/// Write a name, or a service name and a server name, with terminators. Give the end of what they wrote.
char* srbchn_name_put(char* destination, const str* name);
char* srbchn_svrspec_put(char* destination, const strpair* name);

/// Reads a terminated name. Gives what follows it, or null if it does not end before `end` or cannot be held.
const char* srbchn_name_obtain(str* name, const char* data, const char* end);

/// The same for a service name and a server name, which go to `svrspec`. On failure that is empty.
const char* srbchn_svrspec_obtain(srbchn* self, const char* data, const char* end);

/// The same for the two names that are the received message's data.
bool srbchn_svrspec_receive(srbchn* self);

void srbchn_cnct_getsvrspec(const srbchn* self, const srbcnct* point, strpair* name);

// What hangs on the channel

srbsvr* srbchn_getsvr(const srbchn* self);

/// The relay from this channel's clients to the server, or null.
srbrly* srbchn_srbrly_find(const srbchn* self, const srbsrep* server);

/// The object behind a handle that has arrived, or null unless it hangs on this channel.
srbsrep* srbchn_own_server(const srbchn* self, Handle handle);
srbcrep* srbchn_own_client(const srbchn* self, Handle handle);
srbrly* srbchn_own_client_relay(const srbchn* self, Handle handle);

// Receiving

/// Registers a server of this channel under the names in `svrspec`. Null for a refusal.
/// Its clients wait for srbsrep_alive(), so that the answer can go first.
srbsrep* srbchn_srep_install(srbchn* self, uint32_t sctxt);
void srbchn_srep_uninstall(srbchn* self, srbsrep* server);

/// The received messages that mean the same from a process as from a peer.
void srbchn_recv(srbchn* self, const reqSrbCwrite& request);
void srbchn_recv(srbchn* self, const reqSrbSwrite& report);
void srbchn_recv(srbchn* self, const rspSrbSinit& answer);
void srbchn_recv(srbchn* self, const rspSrbSterm& answer);
void srbchn_recv(srbchn* self, const rspSrbCinstall& answer);
void srbchn_recv(srbchn* self, const rspSrbCuninstall& answer);

} // namespace vek
