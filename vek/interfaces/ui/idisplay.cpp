#include <vek/interfaces/kit/protocol.h>
#include <vek/interfaces/ui/idisplay.h>

namespace vek {

namespace {

using namespace kit;

struct Display : Protocol<idisplaySvrp, idisplayCltp, idisplayCltpctxt> {
    using Requests = List<Request<&Svrp::register_, Field<&Context::arg>>, // 1
                          Request<&Svrp::unregister>,                      // 2
                          Request<&Svrp::release>,                         // 3
                          Request<&Svrp::suppress>>;                       // 4
    using Events = List<LocalEvent<&Cltp::cbEnable>, LocalEvent<&Cltp::cbUpdate>>;
};

} // namespace

VEK_LOCAL_INTERFACE(idisplay, Display);

VEK_CALL(Display, idisplay_register, register_, 1);
VEK_CALL(Display, idisplay_unregister, unregister, 0);
VEK_CALL(Display, idisplay_release, release, 0);
VEK_CALL(Display, idisplay_suppress, suppress, 0);
VEK_CALL(Display, idisplay_getEnable, getEnable, 1);
VEK_CALL(Display, idisplay_getValue, getValue, 1);

VEK_EVENT(Display, idisplay_cbEnable, cbEnable);
VEK_EVENT(Display, idisplay_cbUpdate, cbUpdate);

} // namespace vek
