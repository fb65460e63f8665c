#include <vek/interfaces/kit/protocol.h>
#include <vek/interfaces/ui/iactivator.h>

namespace vek {

namespace {

using namespace kit;

struct Activator : ElementProtocol<iactivatorSvrp, iactivatorCltp, iactivatorCltpctxt> {
    using Requests = List<Request<&Svrp::register_, Field<&Context::arg>>, // 1
                          Request<&Svrp::unregister>,                      // 2
                          Request<&Svrp::activate>>;                       // 3
    using Events = List<ValueEvent<&Cltp::cbEnable, &Svrp::getEnable>>;
    using State = List<CachedEnable<&Svrp::getEnable>>;
};

} // namespace

VEK_INTERFACE(iactivator, Activator);

VEK_CALL(Activator, iactivator_register, register_, 1);
VEK_CALL(Activator, iactivator_unregister, unregister, 0);
VEK_CALL(Activator, iactivator_getEnable, getEnable, 1);
VEK_CALL(Activator, iactivator_activate, activate, 0);

VEK_EVENT(Activator, iactivator_cbEnable, cbEnable);

} // namespace vek
