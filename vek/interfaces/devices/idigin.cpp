#include <vek/interfaces/devices/idigin.h>
#include <vek/interfaces/kit/protocol.h>

namespace vek {

namespace {

using namespace kit;

struct DigitalInput : Protocol<idiginSvrp, idiginCltp, idiginCltpctxt> {
    using Events = List<ValueEvent<&Cltp::cbState, &Svrp::getState>>;
    using State = List<CachedFlag<&Svrp::getState>>;
};

} // namespace

VEK_INTERFACE(idigin, DigitalInput);

VEK_CALL(DigitalInput, idigin_getState, getState, 1);

VEK_EVENT(DigitalInput, idigin_cbState, cbState);

} // namespace vek
