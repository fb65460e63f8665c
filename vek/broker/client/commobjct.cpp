#include <vek/broker/client/commobjct.h>

namespace vek {

VEK_ABSTRACT_CLASS(commobjct, objct, .construct = adapt<commobjct_construct>,
                   .destruct = adapt<commobjct_destruct>);
constinit const commobjct_ops vspec_commobjct = commobjct_table(class_commobjct);

namespace {

template <class Port>
using Ports = std::span<const Port* const>;

template <class Port>
Ports<Port> ports_in(const Port* const* table)
{
    size_t count = 0;
    while (table[count])
        ++count;
    return {table, count};
}

void for_server_ports(commobjct* self, void (*operation)(const svrp*, void*))
{
    for (const svrp* port : ports_in(ops(self).get_svrptbl()))
        operation(port, self);
}

template <auto term, class Port>
void term_backwards(commobjct* self, Ports<Port> ports)
{
    for (auto port = ports.rbegin(); port != ports.rend(); ++port)
        term(*port, self);
}

template <auto init, auto term, class Port>
bool init_all_or_none(commobjct* self, Ports<Port> ports)
{
    for (size_t done = 0; done < ports.size(); ++done) {
        if (init(ports[done], self) < 0) {
            term_backwards<term>(self, ports.first(done));
            return false;
        }
    }
    return true;
}

} // namespace

commobjct* commobjct_construct(commobjct* self, void*)
{
    const Ports<cltp> clients = ports_in(ops(self).get_cltptbl());
    if (!init_all_or_none<cltp_spec_init, cltp_spec_term>(self, clients))
        return nullptr;
    if (init_all_or_none<svrp_ctxt_init, svrp_ctxt_term>(self, ports_in(ops(self).get_svrptbl())))
        return self;
    term_backwards<cltp_spec_term>(self, clients);
    return nullptr;
}

void commobjct_destruct(commobjct* self)
{
    for_server_ports(self, svrp_ctxt_term);
    for (const cltp* port : ports_in(ops(self).get_cltptbl()))
        cltp_spec_term(port, self);
}

void __commobjct_onterm(objct* self)
{
    for_server_ports(static_cast<commobjct*>(self), svrp_unregister);
}

void __commobjct_sendreq(commobjct*, cltpctxt*) {}
void __commobjct_cancelreq(commobjct*, cltpctxt*) {}

void commobjct_svrp_open(commobjct* self)
{
    for_server_ports(self, svrp_open);
}

void commobjct_svrp_close(commobjct* self)
{
    for_server_ports(self, svrp_close);
}

} // namespace vek
