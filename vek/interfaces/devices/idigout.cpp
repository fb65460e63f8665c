#include <vek/interfaces/devices/idigout.h>
#include <vek/interfaces/kit/protocol.h>

namespace vek {

namespace {

using namespace kit;

struct DigitalOutput : Protocol<idigoutSvrp, idigoutCltp, idigoutCltpctxt> {
    using Requests = List<Request<&Svrp::setState, Flag<&Context::state>>>;
    using Events = List<ValueEvent<&Cltp::cbState, &Svrp::getState>>;
    using State = List<CachedFlag<&Svrp::getState>>;
};

} // namespace

VEK_INTERFACE(idigout, DigitalOutput);

VEK_CALL(DigitalOutput, idigout_getState, getState, 1);
VEK_CALL(DigitalOutput, idigout_setState, setState, 1);

VEK_EVENT(DigitalOutput, idigout_cbState, cbState);

} // namespace vek
