#include <vek/interfaces/kit/protocol.h>
#include <vek/interfaces/ui/ipointer.h>

namespace vek {

namespace {

using namespace kit;

struct Pointer : ElementProtocol<ipointerSvrp, ipointerCltp, ipointerCltpctxt> {
    using Requests = List<Request<&Svrp::register_, Field<&Context::arg>>, // 1
                          Request<&Svrp::unregister>,                      // 2
                          Request<&Svrp::deliver, Field<&Context::text>>>; // 3
    using Events = List<ValueEvent<&Cltp::cbEnable, &Svrp::getEnable>>;
    using State = List<CachedEnable<&Svrp::getEnable>>;
};

} // namespace

VEK_INTERFACE(ipointer, Pointer);

VEK_CALL(Pointer, ipointer_register, register_, 1);
VEK_CALL(Pointer, ipointer_unregister, unregister, 0);
VEK_CALL(Pointer, ipointer_getEnable, getEnable, 1);
VEK_CALL(Pointer, ipointer_deliver, deliver, 1);

VEK_EVENT(Pointer, ipointer_cbEnable, cbEnable);

} // namespace vek
