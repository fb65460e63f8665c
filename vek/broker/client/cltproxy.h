// The base of client proxies, each of which stands for one remote client in the server's process.
//
// A client proxy is an ordinary client to the server. It issues the requests that it receives and sends the
// responses back. Each interface derives its own and adds the client context, which its constructor sets up
// with cltp_spec_init(); the interface registry makes them on the broker's orders.
#pragma once

#include <vek/broker/client/cltp.h>
#include <vek/broker/client/msgitem.h>

namespace vek {

struct cltproxy;

/// Aborts the proxy's request if the message is current, and gives 0. -1 for any other code.
int __cltproxy_receive(cltproxy* self, uint16_t mcode, uint32_t openid);

struct cltproxy_ops : objct_ops {
    const char* (*get_ifacename)();
    cltpctxt* (*getcctxt)(cltproxy* self);
    /// Takes a message of the remote client, and reads its data with srbclt_readsd().
    int (*receive)(cltproxy* self, uint16_t mcode, uint32_t openid) = __cltproxy_receive;
};

struct cltproxy : objct {
    using Ops = cltproxy_ops;
    uint16_t request_code; ///< for the interfaces whose responses name their request
};

VEK_DECLARE_ABSTRACT_CLASS(cltproxy);

/// Asks the server whether it takes the proxy as a client; non-zero if so.
int cltproxy_attachreq(cltproxy* self, svrpctxt* server);

/// Puts a new proxy into service under the broker's handle.
void cltproxy_setup(cltproxy* self, uint32_t chndl);

/// Whether a message with that open id was sent since the server last closed.
bool cltproxy_is_current(cltproxy* self, uint32_t openid);

/// Sends a message to the proxy's remote client alone. Negative on failure.
int cltproxy_send(cltproxy* self, uint16_t mcode, const msgitem* items, uint32_t n);

/// The same for a response. One that cannot be sent is replaced by the bare result -1, so that the client's
/// request ends.
int cltproxy_send_response(cltproxy* self, const msgitem* items, uint32_t n);

} // namespace vek
