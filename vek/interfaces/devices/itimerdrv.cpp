#include <vek/interfaces/devices/itimerdrv.h>
#include <vek/interfaces/kit/protocol.h>

namespace vek {

namespace {

using namespace kit;

struct TimerDriver : Protocol<itimerdrvSvrp, itimerdrvCltp, itimerdrvCltpctxt> {
    using Requests = List<Request<&Svrp::setClock, Field<&Context::clock>>,
                          Request<&Svrp::setDateTime, Field<&Context::date>, Field<&Context::time>>>;
    using Events = List<LocalEvent<&Cltp::cbClock>>;
};

} // namespace

VEK_LOCAL_INTERFACE(itimerdrv, TimerDriver);

VEK_CALL(TimerDriver, itimerdrv_getClock, getClock, 1);
VEK_CALL(TimerDriver, itimerdrv_getDateTime, getDateTime, 2);
VEK_CALL(TimerDriver, itimerdrv_setClock, setClock, 1);
VEK_CALL(TimerDriver, itimerdrv_setDateTime, setDateTime, 2);

VEK_EVENT(TimerDriver, itimerdrv_cbClock, cbClock);

} // namespace vek
