#include <vek/interfaces/devices/itouchframe.h>
#include <vek/interfaces/kit/protocol.h>

namespace vek {

namespace {

using namespace kit;

struct TouchFrame : Protocol<itouchframeSvrp, itouchframeCltp, itouchframeCltpctxt> {
    using Requests = List<Request<&Svrp::enable, Flag<&Context::enable>>,                           // 1
                          Request<&Svrp::posgrab_enable, Flag<&Context::enable>>,                   // 2
                          Request<&Svrp::led_change, Field<&Context::led>, Flag<&Context::state>>>; // 3
    using Events = List<ClientEvent<&Cltp::cbKeyState, &Context::keyState>,                         // 13
                        ClientEvent<&Cltp::cbPos, &Context::pos>,                                   // 14
                        ClientEvent<&Cltp::cbArea, &Context::area>>;                                // 15
};

} // namespace

VEK_INTERFACE(itouchframe, TouchFrame);

VEK_CALL(TouchFrame, itouchframe_enable, enable, 1);
VEK_CALL(TouchFrame, itouchframe_posgrab_enable, posgrab_enable, 1);

int itouchframe_led_change(const itouchframeCltp* port, void* client, uint16_t led, bool32 state)
{
    return call<TouchFrame, &itouchframeSvrp::led_change>(port, client, static_cast<int16_t>(led), state);
}

VEK_EVENT(TouchFrame, itouchframe_cbKeyState, cbKeyState);
VEK_EVENT(TouchFrame, itouchframe_cbPos, cbPos);
VEK_EVENT(TouchFrame, itouchframe_cbArea, cbArea);

VEK_EVENT_DATA(TouchFrame, itouchframe_getKeyState, itouchframe_setKeyState, cbKeyState);
VEK_EVENT_DATA(TouchFrame, itouchframe_getPos, itouchframe_setPos, cbPos);
VEK_EVENT_DATA(TouchFrame, itouchframe_getArea, itouchframe_setArea, cbArea);

} // namespace vek
