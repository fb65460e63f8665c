#include <vek/interfaces/kit/protocol.h>
#include <vek/interfaces/ui/istrfillin.h>

namespace vek {

namespace {

using namespace kit;

struct StringFillIn : ElementProtocol<istrfillinSvrp, istrfillinCltp, istrfillinCltpctxt> {
    using Requests = List<Request<&Svrp::register_, Field<&Context::arg>>,   // 1
                          Request<&Svrp::unregister>,                        // 2
                          Request<&Svrp::release>,                           // 3
                          Request<&Svrp::suppress>,                          // 4
                          Request<&Svrp::setValue, Field<&Context::value>>>; // 5
    using Events =
        List<ValueEvent<&Cltp::cbEnable, &Svrp::getEnable>, ValueEvent<&Cltp::cbValue, &Svrp::getValue>>;
    using State = List<CachedEnable<&Svrp::getEnable>, Cached<&Svrp::getValue>, Cached<&Svrp::getInfo>>;
};

} // namespace

VEK_INTERFACE(istrfillin, StringFillIn);

VEK_CALL(StringFillIn, istrfillin_register, register_, 1);
VEK_CALL(StringFillIn, istrfillin_unregister, unregister, 0);
VEK_CALL(StringFillIn, istrfillin_getEnable, getEnable, 1);
VEK_CALL(StringFillIn, istrfillin_release, release, 0);
VEK_CALL(StringFillIn, istrfillin_suppress, suppress, 0);
VEK_CALL(StringFillIn, istrfillin_getInfo, getInfo, 1);
VEK_CALL(StringFillIn, istrfillin_getValue, getValue, 1);
VEK_CALL(StringFillIn, istrfillin_setValue, setValue, 1);

VEK_EVENT(StringFillIn, istrfillin_cbEnable, cbEnable);
VEK_EVENT(StringFillIn, istrfillin_cbValue, cbValue);

} // namespace vek
