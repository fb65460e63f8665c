#include <vek/interfaces/devices/ianaout.h>
#include <vek/interfaces/kit/protocol.h>

namespace vek {

namespace {

using namespace kit;

struct AnalogOutput : Protocol<ianaoutSvrp, ianaoutCltp, ianaoutCltpctxt> {
    using Requests = List<Request<&Svrp::setValue, Field<&Context::value>>>;
    using Events = List<ValueEvent<&Cltp::cbValue, &Svrp::getValue>>;
    using State = List<Cached<&Svrp::getValue>>;
};

} // namespace

VEK_INTERFACE(ianaout, AnalogOutput);

VEK_CALL(AnalogOutput, ianaout_getValue, getValue, 1);
VEK_CALL(AnalogOutput, ianaout_setValue, setValue, 1);

VEK_EVENT(AnalogOutput, ianaout_cbValue, cbValue);

} // namespace vek
