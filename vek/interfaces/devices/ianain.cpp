#include <vek/interfaces/devices/ianain.h>
#include <vek/interfaces/kit/protocol.h>

namespace vek {

namespace {

using namespace kit;

struct AnalogInput : Protocol<ianainSvrp, ianainCltp, ianainCltpctxt> {
    using Events = List<ValueEvent<&Cltp::cbValue, &Svrp::getValue>>;
    using State = List<Cached<&Svrp::getValue>>;
};

} // namespace

VEK_INTERFACE(ianain, AnalogInput);

VEK_CALL(AnalogInput, ianain_getValue, getValue, 1);

VEK_EVENT(AnalogInput, ianain_cbValue, cbValue);

} // namespace vek
