#include <vek/interfaces/kit/protocol.h>
#include <vek/interfaces/ui/ilistbrowser.h>

namespace vek {

namespace {

using namespace kit;

struct ListBrowser : ElementProtocol<ilistbrowserSvrp, ilistbrowserCltp, ilistbrowserCltpctxt> {
    using Answer = CallersTable<&Context::answer, &Context::reply>;

    using Requests =
        List<Request<&Svrp::register_, Field<&Context::arg>>,                                         // 1
             Request<&Svrp::unregister>,                                                              // 2
             Request<&Svrp::release>,                                                                 // 3
             Request<&Svrp::suppress, Flag<&Context::flag>>,                                          // 4
             Query<&Svrp::querystate, Answer, Field<&Context::items>, Answer>,                        // 5
             Query<&Svrp::queryvalue, Answer, Field<&Context::items>, Field<&Context::text>, Answer>, // 6
             Request<&Svrp::select, Field<&Context::text>>,                                           // 7
             Request<&Svrp::selectall, Flag<&Context::flag>>,                                         // 8
             Request<&Svrp::setCursor, Field<&Context::text>>>;                                       // 9
    using Events = List<ValueEvent<&Cltp::cbEnable, &Svrp::getEnable>,                                // 13
                        FetchedEvent<&Cltp::cbList, &Svrp::getItemlist, &Svrp::getListdiff>,          // 14
                        FetchedEvent<&Cltp::cbState, &Svrp::getStatediff>,                            // 15
                        FetchedEvent<&Cltp::cbValue, &Svrp::getValuediff>,                            // 16
                        ValueEvent<&Cltp::cbCursor, &Svrp::getCursor>>;                               // 17
    using State = List<CachedEnable<&Svrp::getEnable>, Cached<&Svrp::getValuedef>, Cached<&Svrp::getItemlist>,
                       Cached<&Svrp::getListdiff>, Cached<&Svrp::getStatediff>, Cached<&Svrp::getValuediff>,
                       Cached<&Svrp::getCursor>>;
    static constexpr Response response = Response::ResultAndCode;
};

} // namespace

VEK_INTERFACE(ilistbrowser, ListBrowser);

VEK_CALL(ListBrowser, ilistbrowser_register, register_, 1);
VEK_CALL(ListBrowser, ilistbrowser_unregister, unregister, 0);
VEK_CALL(ListBrowser, ilistbrowser_getEnable, getEnable, 1);
VEK_CALL(ListBrowser, ilistbrowser_release, release, 0);
VEK_CALL(ListBrowser, ilistbrowser_suppress, suppress, 1);
VEK_CALL(ListBrowser, ilistbrowser_querystate, querystate, 2);
VEK_CALL(ListBrowser, ilistbrowser_queryvalue, queryvalue, 3);
VEK_CALL(ListBrowser, ilistbrowser_select, select, 1);
VEK_CALL(ListBrowser, ilistbrowser_selectall, selectall, 1);
VEK_CALL(ListBrowser, ilistbrowser_getValuedef, getValuedef, 1);
VEK_CALL(ListBrowser, ilistbrowser_getItemlist, getItemlist, 1);
VEK_CALL(ListBrowser, ilistbrowser_getListdiff, getListdiff, 2);
VEK_CALL(ListBrowser, ilistbrowser_getStatediff, getStatediff, 1);
VEK_CALL(ListBrowser, ilistbrowser_getValuediff, getValuediff, 1);
VEK_CALL(ListBrowser, ilistbrowser_setCursor, setCursor, 1);
VEK_CALL(ListBrowser, ilistbrowser_getCursor, getCursor, 1);

VEK_EVENT(ListBrowser, ilistbrowser_cbEnable, cbEnable);
VEK_EVENT(ListBrowser, ilistbrowser_cbList, cbList);
VEK_EVENT(ListBrowser, ilistbrowser_cbState, cbState);
VEK_EVENT(ListBrowser, ilistbrowser_cbValue, cbValue);
VEK_EVENT(ListBrowser, ilistbrowser_cbCursor, cbCursor);

VEK_SET_RESULT(ListBrowser, ilistbrowser_querystate_result, querystate);
VEK_SET_RESULT(ListBrowser, ilistbrowser_queryvalue_result, queryvalue);

void ilistbrowser_cbResult_dflt(void*, const cltp*, void*) {}

} // namespace vek
