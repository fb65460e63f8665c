#include <vek/broker/client/commsrb.h>

namespace vek {

VEK_CLASS(CommAcptSrb, commobjct);
constinit const commobjct_ops vspec_CommAcptSrb = commobjct_table(
    class_CommAcptSrb, {.sendreq = adapt<CommAcptSrb::sendreq>, .cancelreq = adapt<CommAcptSrb::cancelreq>},
    __objct_oninit, __objct_onterm);

CommAcptSrb::CommAcptSrb(commque& queue, svrpctxt* context, const svrp* port)
    : queue_(&queue), context_(context)
{
    construct(&class_CommAcptSrb, this, nullptr);
    svrp_ctxt_init(port, this);
}

CommAcptSrb::~CommAcptSrb()
{
    svrp_ctxt_term(context_->port, this);
    destruct(this);
}

int CommAcptSrb::setName(const Str& name)
{
    if (context_->handle)
        return -1;
    str_copy(&context_->name, &name);
    return 0;
}

int CommAcptSrb::provide(const Str& name)
{
    if (setName(str_empty(&name) ? Str(context_->name) : name) < 0)
        return -1;
    return svrp_register(context_->port, this);
}

void CommAcptSrb::sendreq(CommAcptSrb* self, cltpctxt* client)
{
    commque_put(self->queue_, &client->queue_link);
}

void CommAcptSrb::cancelreq(CommAcptSrb* self, cltpctxt* client)
{
    commque_remove(self->queue_, &client->queue_link);
}

CommCnctSrb::CommCnctSrb(cltpctxt* context, const cltp* port) : context_(context)
{
    cltp_spec_init(port, this);
}

CommCnctSrb::~CommCnctSrb()
{
    cltp_spec_term(context_->port, this);
}

int CommCnctSrb::setName(const Str& name)
{
    if (context_->connection != ConnectionState::Detached)
        return -1;
    str_copy(&context_->name, &name);
    return 0;
}

int CommCnctSrb::attach(const Str& name)
{
    if (setName(str_empty(&name) ? Str(context_->name) : name) < 0)
        return -1;
    return cltp_attach(context_->port, this);
}

} // namespace vek
