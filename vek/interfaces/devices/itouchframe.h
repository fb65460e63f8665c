// A touch frame with keys and LEDs.
//
// Its events are about one client each. The server sets the data, for one client or for all, and then raises
// the event for the same; a client reads it in its callback, after which it is zero again.
#pragma once

#include <vek/interfaces/devices/touch.h>
#include <vek/interfaces/port.h>

namespace vek {

struct itouchframeSvrp : svrp {
    RequestOp<bool32> enable;
    RequestOp<bool32> posgrab_enable;
    RequestOp<int16_t, bool32> led_change;
};

Callback itouchframe_cbKeyState_dflt, itouchframe_cbPos_dflt, itouchframe_cbArea_dflt;

struct itouchframeCltp : cltp {
    cltp_callback cbKeyState = itouchframe_cbKeyState_dflt;
    cltp_callback cbPos = itouchframe_cbPos_dflt;
    cltp_callback cbArea = itouchframe_cbArea_dflt;
};

struct itouchframeCltpctxt : cltpctxt {
    bool32 enable;
    int16_t led;
    bool32 state;

    itouchframeKeyState keyState;
    itouchframePos pos;
    itouchframeArea area;
};

// Declares itouchframe_init, itouchframe_term.
VEK_DECLARE_INTERFACE(itouchframe);

// For clients.

int itouchframe_enable(const itouchframeCltp* port, void* client, bool32 enable);
int itouchframe_posgrab_enable(const itouchframeCltp* port, void* client, bool32 enable);
int itouchframe_led_change(const itouchframeCltp* port, void* client, uint16_t led, bool32 state);

const itouchframeKeyState* itouchframe_getKeyState(const itouchframeCltp* port, void* client);
const itouchframePos* itouchframe_getPos(const itouchframeCltp* port, void* client);
const itouchframeArea* itouchframe_getArea(const itouchframeCltp* port, void* client);

// For servers.

void itouchframe_setKeyState(const itouchframeSvrp* port, void* server, cltpctxt* client,
                             const itouchframeKeyState* data);
void itouchframe_setPos(const itouchframeSvrp* port, void* server, cltpctxt* client,
                        const itouchframePos* data);
void itouchframe_setArea(const itouchframeSvrp* port, void* server, cltpctxt* client,
                         const itouchframeArea* data);

void itouchframe_cbKeyState(const itouchframeSvrp* port, void* server, cltpctxt* client);
void itouchframe_cbPos(const itouchframeSvrp* port, void* server, cltpctxt* client);
void itouchframe_cbArea(const itouchframeSvrp* port, void* server, cltpctxt* client);

} // namespace vek
