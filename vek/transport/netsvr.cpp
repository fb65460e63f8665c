#include <vek/kernel/kernel.h>
#include <vek/transport/netsvr.h>

#include <cstdio>

namespace vek {

namespace {

void netsvr_register_event(netsvr* self)
{
    if (self->state == NetsvrState::Bound && sock_listen(&self->socket, socket_long_backlog) == 0 &&
        sock_inotify(&self->socket) == 0)
        self->state = NetsvrState::Listening;
}

void netsvr_accept_event(netsvr* self)
{
    Socket accepted = no_socket;
    if (sock_accept(&self->socket, nullptr, &accepted) < 0)
        return;
    const NullKey key;
    auto* channel =
        static_cast<netchn*>(objctman_create_objct(&self->channels, &self->channels.active, &key));
    if (channel && netchn_start(channel, self, accepted) == 0)
        return;
    socket_close(&accepted);
    if (channel)
        netset_destroy(&self->channels, channel);
}

void close_listener(netsvr* self)
{
    sock_close(&self->socket);
    pulshnd_unregister(&self->pulse_handler);
}

} // namespace

int netsvr_init(netsvr* self, const netsvr_user* user)
{
    *self = {.register_event = {self, adapt<netsvr_register_event>}, .user = user};
    tmr_init(&self->stand_in, self, adapt<netsvr_register_event>);
    pulshnd_init(&self->pulse_handler, self, adapt<netsvr_accept_event>);
    sock_init(&self->socket);
    return netset_init(&self->channels, "netchn");
}

void netsvr_term(netsvr* self)
{
    netsvr_unregister(self);
}

int netsvr_register(netsvr* self, uint32_t host, uint16_t port)
{
    inetaddr address;
    inetaddr_set(&address, host, port);
    if (self->state != NetsvrState::Idle)
        return address == self->address ? 0 : 1;

    const int on = 1;
    if (sock_startup(&self->socket, SocketType::Stream, false) < 0 ||
        pulshnd_register(&self->pulse_handler, self->socket.handle) < 0 ||
        sock_setopt(&self->socket, socket_level, socket_reuse_address, &on, sizeof on) < 0 ||
        sock_bind(&self->socket, &address) < 0) {
        close_listener(self);
        return -1;
    }
    self->address = address;
    self->state = NetsvrState::Bound;
    kernel_event_post(self, &self->register_event, &self->stand_in);
    return 0;
}

void netsvr_unregister(netsvr* self)
{
    std::printf("netsvr_unregister(): state %d\n", static_cast<int>(self->state));
    if (self->state == NetsvrState::Idle)
        return;
    for (netchn* channel : elements<netchn>(self->channels.active))
        netchn_finish(channel);
    kernel_event_withdraw(self, &self->register_event, &self->stand_in);
    netset_clear(&self->channels);
    close_listener(self);
    self->address = {};
    self->state = NetsvrState::Idle;
}

void netsvr_detach(netsvr* self, netchn* channel, int notify)
{
    netset_retire(&self->channels, channel);
    if (notify)
        self->user->table->cbDetach(self->user->context, self, channel);
}

} // namespace vek
