// The broker client: a process's one link to the broker of its machine.
//
// Ports, contexts and proxies call a function here for each message that they send. What the broker sends is
// turned into calls on them by the dispatcher (dispatch.h). Sending waits for the broker, but runs no
// callback. The data of a message is never copied on its way out: the stack points at the items themselves.
#pragma once

#include <vek/broker/client/context.h>
#include <vek/broker/client/msgitem.h>
#include <vek/data/mrcrd.h>
#include <vek/kernel/cbrec.h>
#include <vek/kernel/netstck.h>
#include <vek/objects/buf.h>
#include <vek/transport/msgclt.h>

namespace vek {

struct srbclt;
struct srbmsgdscr;

/// Pushes onto its owner's outgoing message, and pulls from the message that its owner is receiving.
struct srbserport : serport {
    srbclt* owner;
};

VEK_DECLARE_CLASS(srbserport, serport_ops);

/// 0 or -1.
int srbserport_init(srbserport* self, srbclt* owner);
void srbserport_term(srbserport* self);

/// The construction argument.
struct SrbcltConfig {
    const char* broker = "srbsvr";
    const char* prefix = ""; ///< goes, with a slash, before every name that is registered or attached to
};

struct srbclt : objct {
    srbserport port;
    netstck outgoing; ///< empty between messages
    msgclt channel;
    bool32 linked; ///< from construction to destruction; at other times every send fails
    str prefix;    ///< with its slash
    str full_name;
    buf iface_name;
    uint32_t endian;

    int16_t diag_result;
    mrcrd diag_records; ///< filled only while the callback runs
    cbrec diag_default;
    const cbrec* diag_callback;
};

VEK_DECLARE_CLASS(srbclt, objct_ops);

extern srbclt g_srbclt;

/// What the client calls itself in SRBTRACE lines.
inline constexpr char srbclt_module[] = "srbclt";

/// Opens the channel to the broker. Null after a message on failure.
srbclt* srbclt_construct(srbclt* self, const SrbcltConfig* config);
void srbclt_destruct(srbclt* self);

/// Give the broker's handle for the context, or 0 on any failure.
uint32_t srbclt_send_reqSrbRegister(srbclt* self, svrpctxt* server);
uint32_t srbclt_send_reqSrbAttach(srbclt* self, cltpctxt* client);

void srbclt_send_reqSrbUnregister(srbclt* self, uint32_t shndl, svrpctxt* server);
void srbclt_send_reqSrbDetach(srbclt* self, uint32_t chndl, cltpctxt* client);

// Messages with data. Each gives 0, or -1 when an item cannot be pushed or the broker cannot be reached.

/// From a server to one remote client, or to all of them (null).
int srbclt_send_reqSrbSwrite(srbclt* self, svrpctxt* server, cltpctxt* client, uint16_t mcode,
                             const msgitem* items, uint32_t n);

/// From a client of a server proxy to the remote server. Requests are best sent by svrproxy_send().
int srbclt_send_reqSrbCwrite(srbclt* self, svrpctxt* server, cltpctxt* client, uint16_t mcode,
                             const msgitem* items, uint32_t n);

/// A server's state for a new server proxy. The installation waits for it, so one that cannot be sent is
/// replaced by a failure without state: the proxy's clients connect, and stay closed until the next opening.
int srbclt_send_rspSrbSinit(srbclt* self, svrpctxt* server, uint32_t shndl_l, uint32_t shndl_n, int16_t ret,
                            const msgitem* items, uint32_t n);

/// A message that is only a descriptor. 0 or -1.
int srbclt_send(srbclt* self, const srbmsgdscr& message);

/// Reads the next items of the message being received. Gives the first negative result, or else the last.
int srbclt_readsd(srbclt* self, const msgitem* items, uint32_t n);

// Connection diagnostics; srbdiag.h is the convenient form.

/// The broker's answer, 0 if the records will follow. -1 when it cannot be reached.
int16_t srbclt_send_reqSrbDiagConnection(srbclt* self, const str* name);

/// The result of reading the last records. If that is 0, `records` receives them.
int16_t srbclt_read_SrbDiagResult(srbclt* self, mrcrd* records);

/// 0, or -1 while another callback is attached. The record must stay in place.
int srbclt_cbDiagResult_attach(srbclt* self, const cbrec* callback);
void srbclt_cbDiagResult_detach(srbclt* self);

} // namespace vek
