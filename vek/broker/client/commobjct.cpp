#include <vek/broker/client/commobjct.h>
#include <vek/objects/table.h>

namespace vek {

VEK_ABSTRACT_CLASS(commobjct, objct, .construct = adapt<commobjct_construct>,
                   .destruct = adapt<commobjct_destruct>);
constinit const commobjct_ops vspec_commobjct = commobjct_table(class_commobjct);

namespace {

void for_server_ports(commobjct* self, void (*operation)(const svrp*, void*))
{
    for (const svrp* port : table_entries(ops(self).get_svrptbl()))
        operation(port, self);
}

/// A port function, as a step for the entries of one of this object's tables.
template <auto operation>
auto step(commobjct* self)
{
    return [self](const auto* entry) { return operation(*entry, self); };
}

} // namespace

commobjct* commobjct_construct(commobjct* self, void*)
{
    const std::span clients = table_entries(ops(self).get_cltptbl());
    const std::span servers = table_entries(ops(self).get_svrptbl());
    if (table_init(clients, step<cltp_spec_init>(self), step<cltp_spec_term>(self)) < 0)
        return nullptr;
    if (table_init(servers, step<svrp_ctxt_init>(self), step<svrp_ctxt_term>(self)) == 0)
        return self;
    table_term(clients, step<cltp_spec_term>(self));
    return nullptr;
}

void commobjct_destruct(commobjct* self)
{
    for_server_ports(self, svrp_ctxt_term);
    for (const cltp* port : table_entries(ops(self).get_cltptbl()))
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
