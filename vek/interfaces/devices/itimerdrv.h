// A clock and calendar, for clients in the same process. The clock's unit and epoch are the driver's.
#pragma once

#include <vek/geometry/calendar.h>
#include <vek/interfaces/port.h>

namespace vek {

struct itimerdrvSvrp : svrp {
    GetterOp<uint32_t> getClock;
    GetterOp<ymddate, hmstime> getDateTime;
    RequestOp<uint32_t> setClock;
    RequestOp<const ymddate*, const hmstime*> setDateTime;
};

Callback itimerdrv_cbClock_dflt;

struct itimerdrvCltp : cltp {
    cltp_callback cbClock = itimerdrv_cbClock_dflt;
};

struct itimerdrvCltpctxt : cltpctxt {
    uint32_t clock;
    ymddate date;
    hmstime time;
};

VEK_DECLARE_LOCAL_INTERFACE(itimerdrv);

// For clients.

int itimerdrv_getClock(const itimerdrvCltp* port, void* client, uint32_t* clock);
int itimerdrv_getDateTime(const itimerdrvCltp* port, void* client, ymddate* date, hmstime* time);
int itimerdrv_setClock(const itimerdrvCltp* port, void* client, uint32_t clock);
int itimerdrv_setDateTime(const itimerdrvCltp* port, void* client, const ymddate* date, const hmstime* time);

// For servers.

void itimerdrv_cbClock(const itimerdrvSvrp* port, void* server, cltpctxt* client);

} // namespace vek
