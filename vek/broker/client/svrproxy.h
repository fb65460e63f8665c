// The base of server proxies, which stand for a remote server in a client's process.
//
// A server proxy is an ordinary server to the clients of its process, one for all of them. It sends their
// requests on at once, answers getters from its copy of the server's state, and raises again the events that
// it receives. Each interface derives its own; the interface registry makes them on the broker's orders.
#pragma once

#include <vek/broker/client/commobjct.h>
#include <vek/broker/client/msgitem.h>

namespace vek {

struct svrproxy;

/// Opens or closes the proxy's port, or reads a bare result and responds with it (-1 if it is unreadable).
/// Gives 0 or the result of the reading; -1 for any other code.
int __svrproxy_receive(svrproxy* self, cltpctxt* client, uint16_t mcode);

/// Runs the step at once: all it does is send a message.
void __svrproxy_sendreq(commobjct* self, cltpctxt* client);

/// `operate` and `receive` read their data with srbclt_readsd().
struct svrproxy_ops : commobjct_ops {
    const char* (*get_ifacename)();
    /// Takes the server's open id and first state. Gives the proxy's context, or null if that is unreadable.
    svrpctxt* (*operate)(svrproxy* self, uint8_t open, uint32_t openid);
    /// Takes a message for one of the proxy's connected clients, or for all of them (null).
    int (*receive)(svrproxy* self, cltpctxt* client, uint16_t mcode) = __svrproxy_receive;
};

struct svrproxy : commobjct {
    using Ops = svrproxy_ops;
    svrpctxt context;
    uint8_t peer_endian; ///< the byte order of the broker that installed the proxy
};

VEK_DECLARE_ABSTRACT_CLASS(svrproxy);

/// The spec of every proxy's one server port.
inline constexpr const svrpspec& svrpspecSproxy = svrpspec_at<VEK_OFFSETOF(svrproxy, context)>;

/// The table of a subclass, whose port is given as `server_ports<&Sproxy>`.
constexpr svrproxy_ops svrproxy_table(const lightspec& spec, const svrp* const* (*get_svrptbl)(),
                                      const svrproxy_ops& slots)
{
    commobjct_ops own{}; // assigned, since a designated list would leave the base out
    own.sendreq = __svrproxy_sendreq;
    own.get_svrptbl = get_svrptbl;
    return extend(commobjct_table(spec, own), slots);
}

/// Puts a new proxy into service under the broker's handle.
void svrproxy_setup(svrproxy* self, uint32_t shndl, uint8_t endian);

/// Sends a client's request to the server. Negative on failure, and the request is then answered -1 from a
/// kernel event.
int svrproxy_send(svrproxy* self, cltpctxt* client, uint16_t mcode, const msgitem* items, uint32_t n);
int svrproxy_send_abort(svrproxy* self, cltpctxt* client);

} // namespace vek
