#include <vek/transport/netio.h>

namespace vek {

namespace {

constexpr uint32_t tick_ms = 1000;
constexpr uint16_t silent_ticks_allowed = 2;
constexpr int socket_buffer_size = 0x40000;

template <auto netio_user_ops::*callback>
void tell_user(netio* self)
{
    if (self->user)
        (self->user->table->*callback)(self->user->context, self);
}

void netio_cbExec(netio* self)
{
    uint32_t sent = 0;
    if (nettrm_transmit(&self->transmitter, &self->socket, &sent) < 0 || sock_onotify(&self->socket) < 0)
        return ops(self).trm_error(self);
    if (sent > 0 || self->write_timer.state == TimerState::Idle)
        kernel_timer_arm(&self->write_timer);
}

constexpr netrcv_owner_ops netio_pnetrcv_vtbl{.cbRecv = adapt<tell_user<&netio_user_ops::cbRecv>>,
                                              .cbRead = adapt<tell_user<&netio_user_ops::cbRead>>};
constexpr nettrm_owner_ops netio_pnettrm_vtbl{.cbWrite = adapt<tell_user<&netio_user_ops::cbWrite>>,
                                              .cbExec = adapt<netio_cbExec>};

void on_input(netio* self)
{
    const int result = netrcv_readloop(&self->receiver, &self->socket);
    if (result < 0) {
        ops(self).rcv_error(self);
    } else if (result > 0) {
        ops(self).onclose(self);
    } else if (self->started) {
        self->silent_ticks = 0;
        kernel_timer_arm(&self->read_timer);
    }
}

void on_connect_ended(netio* self)
{
    int error = 0;
    uint32_t size = sizeof error;
    const int asked = sock_getopt(&self->socket, socket_level, socket_pending_error, &error, &size);
    ops(self).onconnect(self, asked == 0 && error == 0);
}

void netio_pulshnd_event(netio* self, const pulshnd* pulse)
{
    // Pulses from other processes share the registry, and a stray one must not pass for the end of the
    // stream.
    if (static_cast<Socket>(pulse->arg1) != self->socket.handle)
        return;
    if (!self->started) {
        if (pulse->arg2 == sock_pulse_output)
            on_connect_ended(self);
    } else if (pulse->arg2 == sock_pulse_output) {
        nettrm_exec(&self->transmitter);
    } else {
        on_input(self);
    }
}

void netio_rtimer_event(netio* self)
{
    if (++self->silent_ticks > silent_ticks_allowed)
        ops(self).rcv_tmout(self);
    else
        kernel_timer_arm(&self->read_timer);
}

void netio_wtimer_event(netio* self)
{
    // The system reports writability only once much of its buffer is free. Before a slow peer is taken for a
    // dead one, the socket is tried.
    nettrm* transmitter = &self->transmitter;
    nettrm_exec(transmitter);
    if (!transmitter->current)
        nettrm_alive(transmitter);
    else if (transmitter->sent == 0)
        ops(self).trm_tmout(self);
}

int set_buffer_sizes(netio* self)
{
    for (const int option : {socket_receive_buffer, socket_send_buffer})
        if (sock_setopt(&self->socket, socket_level, option, &socket_buffer_size, sizeof socket_buffer_size) <
            0)
            return -1;
    return 0;
}

int register_pulse_handler(netio* self)
{
    const bool registered = self->pulse_handler.code != rcvhnd_unregistered;
    return registered ? 0 : pulshnd_register(&self->pulse_handler, self->socket.handle);
}

netio* netio_construct(netio* self)
{
    if (netrcv_init(&self->receiver) < 0)
        return nullptr;
    if (nettrm_init(&self->transmitter) < 0) {
        netrcv_term(&self->receiver);
        return nullptr;
    }
    pulshnd_init(&self->pulse_handler, self, adapt<netio_pulshnd_event>);
    self->receiver_owner = {&netio_pnetrcv_vtbl, self};
    self->transmitter_owner = {&netio_pnettrm_vtbl, self};
    tmr_init(&self->read_timer, self, adapt<netio_rtimer_event>);
    tmr_init(&self->write_timer, self, adapt<netio_wtimer_event>);
    self->read_timer.period = self->write_timer.period = tick_ms;
    sock_init(&self->socket);
    self->silent_ticks = 0;
    self->started = false;
    self->user = nullptr;
    return self;
}

void netio_destruct(netio* self)
{
    netio_finish(self);
    nettrm_term(&self->transmitter);
    netrcv_term(&self->receiver);
}

} // namespace

VEK_CLASS(netio, objct, .construct = adapt<netio_construct>, .destruct = adapt<netio_destruct>);
constinit const netio_ops vspec_netio = extend<netio_ops>(objct_table(class_netio), {});

VEK_CLASS(netman, objct);
constinit const objct_ops vspec_netman = objct_table(class_netman);

int netio_connect(netio* self, const inetaddr* address)
{
    if (sock_startup(&self->socket, SocketType::Stream, false) < 0)
        return -1;
    if (register_pulse_handler(self) < 0 || set_buffer_sizes(self) < 0 ||
        sock_connect(&self->socket, address) < 0 || sock_onotify(&self->socket) < 0) {
        netio_finish(self);
        return -1;
    }
    return 0;
}

int netio_attchhndl(netio* self, Socket handle)
{
    if (sock_attchhndl(&self->socket, handle, false) < 0)
        return -1;
    if (set_buffer_sizes(self) < 0) {
        sock_detchhndl(&self->socket);
        return -1;
    }
    return 0;
}

int netio_start(netio* self)
{
    if (self->started)
        return 0;
    if (self->socket.handle == no_socket || register_pulse_handler(self) < 0)
        return -1;
    netrcv_start(&self->receiver, &self->receiver_owner);
    nettrm_start(&self->transmitter, &self->transmitter_owner);
    self->started = true;
    ops(self).onstart(self);
    if (!self->started)
        return 0;

    sock_inotify(&self->socket);
    kernel_timer_arm(&self->read_timer);
    if (!self->transmitter.pending)
        kernel_timer_arm(&self->write_timer);
    return 0;
}

void netio_finish(netio* self)
{
    pulshnd_unregister(&self->pulse_handler);
    sock_close(&self->socket);
    kernel_timer_disarm(&self->read_timer);
    kernel_timer_disarm(&self->write_timer);
    netrcv_finish(&self->receiver);
    nettrm_finish(&self->transmitter);
    self->silent_ticks = 0;
    self->started = false;
}

} // namespace vek
