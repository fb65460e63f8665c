/*
 * Keeps a client connected to its target and tells its connector how that goes.
 * netclt_start_event() begins a round: it connects at once or, while the timer runs, waits for it.
 * That one timer both limits an attempt and spaces attempts out. A refused attempt or a lost
 * connection returns to Attached and queues the event again; an attempt that times out or cannot
 * begin is reported as aborted, with no retry queued here. netclt_detach() stops everything.
 */
#include <vek/kernel/kernel.h>
#include <vek/transport/netcnct.h>

#include <cstdio>

namespace vek {

namespace {

constexpr uint32_t connect_period_ms = 1000;

enum class Retry { AtOnce, AfterPause };

void connect(netclt* self)
{
    if (netio_connect(self, &self->target) < 0)
        return netcnct_notify_abort(self->connector, self);
    std::printf("netclt_connect %d\n", self->socket.handle);
    kernel_timer_arm(&self->connect_timer);
    self->state = NetcltState::Connecting;
}

void netclt_start_event(netclt* self)
{
    if (self->state != NetcltState::Attached)
        return;
    // An attempt that is refused after 200 ms leaves the timer running, so the next one waits for
    // the other 800 of its 1000 ms.
    if (self->connect_timer.state == TimerState::Idle)
        connect(self);
    else
        self->state = NetcltState::Waiting;
}

void netclt_ctimer_event(netclt* self)
{
    if (self->state == NetcltState::Waiting) {
        connect(self);
    } else if (self->state == NetcltState::Connecting) {
        netio_finish(self);
        netcnct_notify_abort(self->connector, self);
    }
}

void netclt_onconnect(netclt* self, int ok)
{
    // A success stays Connecting until netclt_onstart(), with the timer still running, so the
    // period covers the start as well. A result that comes in another state is ignored.
    if (self->state != NetcltState::Connecting || (ok && netio_start(self) == 0))
        return;
    netio_finish(self);
    self->state = NetcltState::Attached;
    kernel_event_post(self, &self->start_event, &self->stand_in);
}

void netclt_onstart(netclt* self)
{
    self->state = NetcltState::Connected;
    // Left running, the timer would delay the retry after an early loss that is meant to be made
    // at once.
    kernel_timer_disarm(&self->connect_timer);
    netcnct_notify_connect(self->connector, self);
}

void lose_connection(netio* connection, const char* reason, Retry retry)
{
    auto* self = static_cast<netclt*>(connection);
    std::printf("netclt %s\n", reason);
    // The armed timer is what makes the start event wait instead of connecting.
    if (retry == Retry::AfterPause)
        kernel_timer_arm(&self->connect_timer);
    netio_finish(self);
    self->state = NetcltState::Attached;
    netcnct_notify_disconn(self->connector, self);
    // The connector may have detached the client during the notification. An event queued after
    // that would escape the withdrawal in netclt_detach().
    if (self->state != NetcltState::Idle)
        kernel_event_post(self, &self->start_event, &self->stand_in);
}

void forget_target(netclt* self)
{
    self->target = {};
    self->connector = nullptr;
    self->state = NetcltState::Idle;
}

netclt* netclt_construct(netclt* self)
{
    self->start_event = {self, adapt<netclt_start_event>};
    tmr_init(&self->stand_in, self, adapt<netclt_start_event>);
    tmr_init(&self->connect_timer, self, adapt<netclt_ctimer_event>);
    self->connect_timer.period = connect_period_ms;
    self->peer_flag = 0;
    forget_target(self);
    return self;
}

} // namespace

VEK_CLASS(netclt, netio, .construct = adapt<netclt_construct>, .destruct = adapt<netclt_detach>);
constinit const netio_ops vspec_netclt = extend<netio_ops>(
    objct_table(class_netclt),
    {
        .onconnect = adapt<netclt_onconnect>,
        .onstart = adapt<netclt_onstart>,
        .onclose = [](netio* self) { lose_connection(self, "closed", Retry::AtOnce); },
        .trm_error = [](netio* self) { lose_connection(self, "write error", Retry::AfterPause); },
        .trm_tmout = [](netio* self) { lose_connection(self, "write timeout", Retry::AtOnce); },
        .rcv_error = [](netio* self) { lose_connection(self, "read error", Retry::AfterPause); },
        .rcv_tmout = [](netio* self) { lose_connection(self, "read timeout", Retry::AtOnce); },
    });
VEK_PRODUCT(netclt, lpairframe);

int netclt_attach(netclt* self, netcnct* connector, const inetaddr* target, uint8_t peer_flag)
{
    if (self->state != NetcltState::Idle)
        return -1;
    self->target = *target;
    self->peer_flag = peer_flag;
    self->connector = connector;
    self->state = NetcltState::Attached;
    kernel_event_post(self, &self->start_event, &self->stand_in);
    std::printf("netclt_attach(): %s\n", inetaddr_text(target).data());
    return 0;
}

void netclt_detach(netclt* self)
{
    std::printf("netclt_detach(): state %d\n", static_cast<int>(self->state));
    // Without a connector nothing is attached, so there is nothing to stop. The destructor meets
    // this case when the client was detached before.
    if (!self->connector)
        return;
    kernel_event_withdraw(self, &self->start_event, &self->stand_in);
    kernel_timer_disarm(&self->connect_timer);
    netio_finish(self);
    forget_target(self);
}

} // namespace vek
