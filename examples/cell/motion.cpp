// The motion module. Its class `axis` is a simulated motor, which moves towards its target a step at each
// tick.
#include <vek/application/applclass.h>
#include <vek/application/appmodule.h>
#include <vek/interfaces/devices/imotor.h>
#include <vek/kernel/timer.h>

#include <algorithm>
#include <cmath>

using namespace vek;

namespace {

constexpr uint32_t tick_ms = 10;

struct axis : applobjct {
    svrpctxt motor;
    double travel; ///< to either side
    double speed;  ///< per second

    double position;
    double target;
    tmr ticker;

    bool moving() const { return ticker.state == TimerState::Armed; }
};

/// Accepts a movement at once; its end is an event. The second argument of a request is not used.
void go_to(axis* self, cltpctxt* client, double target)
{
    const bool possible = std::abs(target) <= self->travel;
    if (possible) {
        self->target = target;
        kernel_timer_arm(&self->ticker);
    }
    cltpctxt_respond(client, possible ? 0 : -1);
}

void go_by(axis* self, cltpctxt* client, double distance)
{
    go_to(self, client, self->position + distance);
}

void run(axis* self, cltpctxt* client, double direction)
{
    go_to(self, client, std::copysign(self->travel, direction));
}

void stop(axis* self, cltpctxt* client)
{
    go_to(self, client, self->position);
}

/// A getter that gives what `read` makes of the axis.
template <auto read, class T>
int get(void* server, cltpctxt*, T* value)
{
    *value = read(*static_cast<const axis*>(server));
    return 0;
}

constexpr auto Motor =
    server_port<imotorSvrp>(svrpspec_at<VEK_OFFSETOF(axis, motor)>,
                            {
                                .getConstraints = get<[](const axis&) { return 0; }>,
                                .getPosRange = get<[](const axis& a) {
                                    return dpair{-a.travel, a.travel};
                                }>,
                                .getSpeedMax = get<[](const axis& a) { return a.speed; }>,
                                .getState = get<[](const axis&) { return 0; }>,
                                .getMove = get<[](const axis& a) { return a.moving(); }>,
                                .getPosition = get<[](const axis& a) { return a.position; }>,
                                .getSpeed = get<[](const axis& a) { return a.moving() ? a.speed : 0; }>,
                                .run = adapt<run>,
                                .gotoabs = adapt<go_to>,
                                .gotorel = adapt<go_by>,
                                .stop = adapt<stop>,
                            },
                            applobjct_server());

void tick(axis* self)
{
    const double step = self->speed * tick_ms / 1000;
    self->position = std::clamp(self->target, self->position - step, self->position + step);
    if (self->position != self->target)
        kernel_timer_arm(&self->ticker);

    imotor_cbPosition(&Motor, self, nullptr);
    imotor_cbMove(&Motor, self, nullptr);
    if (!self->moving())
        imotor_cbDone(&Motor, self, nullptr);
}

/// An axis that is stopped can no longer be commanded, so it must not run on.
void stand_still(axis* self)
{
    self->target = self->position;
}

axis* axis_construct(axis* self)
{
    self->position = 0;
    self->target = 0;
    tmr_init(&self->ticker, self, adapt<tick>);
    self->ticker.period = tick_ms;
    return self;
}

void axis_destruct(axis* self)
{
    tmr_term(&self->ticker);
}

constexpr AttrTable axis_attributes{
    port_attr("Motor", Motor),
    VEK_MEMBER_ATTR("Travel", attrDouble, axis, travel, 100.0, 0.0, 1000.0),
    VEK_MEMBER_ATTR("Speed", attrDouble, axis, speed, 100.0, 1.0, 1000.0),
};

} // namespace

VEK_APPLCLASS(axis, axis_attributes, .construct = adapt<axis_construct>, .destruct = adapt<axis_destruct>,
              .get_initstate = ReadyMachine<action_null, stand_still>::initial);
VEK_MODULE(motion, prodhnd_axis);
