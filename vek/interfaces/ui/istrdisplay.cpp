#include <vek/interfaces/kit/protocol.h>
#include <vek/interfaces/ui/istrdisplay.h>

namespace vek {

namespace {

using namespace kit;

struct StringDisplay : ElementProtocol<istrdisplaySvrp, istrdisplayCltp, istrdisplayCltpctxt> {
    using Requests = List<Request<&Svrp::register_, Field<&Context::arg>>, // 1
                          Request<&Svrp::unregister>,                      // 2
                          Request<&Svrp::release>,                         // 3
                          Request<&Svrp::suppress>>;                       // 4
    using Events =
        List<ValueEvent<&Cltp::cbEnable, &Svrp::getEnable>, ValueEvent<&Cltp::cbValue, &Svrp::getValue>>;
    using State = List<CachedEnable<&Svrp::getEnable>, Cached<&Svrp::getValue>, Cached<&Svrp::getInfo>>;
};

} // namespace

VEK_INTERFACE(istrdisplay, StringDisplay);

VEK_CALL(StringDisplay, istrdisplay_register, register_, 1);
VEK_CALL(StringDisplay, istrdisplay_unregister, unregister, 0);
VEK_CALL(StringDisplay, istrdisplay_release, release, 0);
VEK_CALL(StringDisplay, istrdisplay_suppress, suppress, 0);
VEK_CALL(StringDisplay, istrdisplay_getEnable, getEnable, 1);
VEK_CALL(StringDisplay, istrdisplay_getInfo, getInfo, 1);
VEK_CALL(StringDisplay, istrdisplay_getValue, getValue, 1);

VEK_EVENT(StringDisplay, istrdisplay_cbEnable, cbEnable);
VEK_EVENT(StringDisplay, istrdisplay_cbValue, cbValue);

} // namespace vek
