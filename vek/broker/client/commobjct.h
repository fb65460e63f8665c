// Communicating objects: objects that own ports.
//
// A class lists its ports in two tables, and construction and destruction look after the contexts of all of
// them. A class with server ports also says how a request is run, as a rule through a commque.
//
//     constinit const commobjct_ops vspec_lamp = commobjct_table(class_lamp, {
//         .sendreq = adapt<lamp_sendreq>, .cancelreq = adapt<lamp_cancelreq>,
//         .get_svrptbl = server_ports<&Output>});
#pragma once

#include <vek/broker/client/cltp.h>
#include <vek/broker/client/svrp.h>

namespace vek {

/// The table of these ports, ended by null.
template <auto... ports>
const svrp* const* server_ports()
{
    static constexpr const svrp* table[] = {ports..., nullptr};
    return table;
}

template <auto... ports>
const cltp* const* client_ports()
{
    static constexpr const cltp* table[] = {ports..., nullptr};
    return table;
}

struct commobjct;

/// Unregisters every server port. Client ports stay attached until the destruction.
void __commobjct_onterm(objct* self);
void __commobjct_sendreq(commobjct* self, cltpctxt* client);
void __commobjct_cancelreq(commobjct* self, cltpctxt* client);

struct commobjct_ops : objct_ops {
    /// Takes a client's next step, to run it with cltpctxt_exec_event(). The default drops it.
    void (*sendreq)(commobjct* self, cltpctxt* client) = __commobjct_sendreq;
    /// Forgets a step that has not run yet.
    void (*cancelreq)(commobjct* self, cltpctxt* client) = __commobjct_cancelreq;
    const svrp* const* (*get_svrptbl)() = server_ports<>;
    const cltp* const* (*get_cltptbl)() = client_ports<>;
};

struct commobjct : objct {
    using Ops = commobjct_ops;
};

/// The class is abstract; its table holds the defaults.
VEK_DECLARE_CLASS(commobjct, commobjct_ops);

/// The table of a subclass. `slots` names those that are not the default.
constexpr commobjct_ops commobjct_table(const lightspec& spec, const commobjct_ops& slots = {},
                                        void (*oninit)(objct*) = __objct_oninit,
                                        void (*onterm)(objct*) = __commobjct_onterm)
{
    return extend(objct_table(spec, oninit, onterm), slots);
}

/// Initialises the client ports, then the server ports. Null, with none left initialised, if one fails.
commobjct* commobjct_construct(commobjct* self, void* argument);

/// Unregisters and releases the server ports, then detaches and releases the client ports.
void commobjct_destruct(commobjct* self);

/// Open and close every server port.
void commobjct_svrp_open(commobjct* self);
void commobjct_svrp_close(commobjct* self);

} // namespace vek
