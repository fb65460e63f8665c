#include <vek/transport/netcnct.h>

namespace vek {

namespace {

void drop(netcnct* self, netclt* client)
{
    netclt_detach(client);
    netset_retire(&self->clients, client);
}

} // namespace

int netcnct_init(netcnct* self, const netcnct_user* user)
{
    self->user = user;
    return netset_init(&self->clients, "netclt");
}

void netcnct_term(netcnct* self)
{
    netset_clear(&self->clients);
}

netclt* netcnct_install(netcnct* self, const inetaddr* address, uint8_t peer_flag)
{
    netset* clients = &self->clients;
    const Lpair key{static_cast<int32_t>(inetaddr_host(address)), inetaddr_port(address)};
    if (void* installed = objctman_find_objct(clients, &clients->active, &key))
        return static_cast<netclt*>(installed);

    auto* client = static_cast<netclt*>(objctman_create_objct(clients, &clients->active, &key));
    if (client && netclt_attach(client, self, address, peer_flag) < 0) {
        netset_destroy(clients, client);
        return nullptr;
    }
    return client;
}

void netcnct_uninstall(netcnct* self, netclt* client)
{
    netset_destroy(&self->clients, client);
}

void netcnct_notify_connect(netcnct* self, netclt* client)
{
    self->user->table->cbConnect(self->user->context, self, client);
}

void netcnct_notify_disconn(netcnct* self, netclt* client)
{
    if (!self->user->table->cbDisconn(self->user->context, self, client))
        drop(self, client);
}

void netcnct_notify_abort(netcnct* self, netclt* client)
{
    drop(self, client);
    self->user->table->cbAbort(self->user->context, self, client);
}

} // namespace vek
