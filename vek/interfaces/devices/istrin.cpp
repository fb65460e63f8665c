#include <vek/interfaces/devices/istrin.h>
#include <vek/interfaces/kit/protocol.h>

namespace vek {

namespace {

using namespace kit;

struct StringInput : Protocol<istrinSvrp, istrinCltp, istrinCltpctxt> {
    using Events = List<ValueEvent<&Cltp::cbValue, &Svrp::getValue>>;
    using State = List<Cached<&Svrp::getValue>>;
};

} // namespace

VEK_INTERFACE(istrin, StringInput);

VEK_CALL(StringInput, istrin_getValue, getValue, 1);

VEK_EVENT(StringInput, istrin_cbValue, cbValue);

} // namespace vek
