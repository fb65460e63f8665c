#include <vek/interfaces/kit/protocol.h>
#include <vek/interfaces/ui/isheet.h>

namespace vek {

namespace {

using namespace kit;

struct Sheet : Protocol<isheetSvrp, isheetCltp, isheetCltpctxt> {
    using Requests = List<Request<&Svrp::register_, Field<&Context::arg>>,                             // 1
                          Request<&Svrp::unregister>,                                                  // 2
                          Request<&Svrp::release>,                                                     // 3
                          Request<&Svrp::suppress>,                                                    // 4
                          Request<&Svrp::querystate, Field<&Context::items>, Field<&Context::answer>>, // 5
                          Request<&Svrp::queryvalue, Field<&Context::items>, Field<&Context::text>,
                                  Field<&Context::answer>>,                     // 6
                          Request<&Svrp::updatevalue, Field<&Context::values>>, // 7
                          Request<&Svrp::select, Field<&Context::text>>,        // 8
                          Request<&Svrp::selectall, Flag<&Context::flag>>>;     // 9
    using Events =
        List<LocalEvent<&Cltp::cbEnable>, LocalEvent<&Cltp::cbList>, LocalEvent<&Cltp::cbState>,
             LocalEvent<&Cltp::cbValue>, LocalEvent<&Cltp::cbSheetdim>, LocalEvent<&Cltp::cbSheetoffs>>;
};

} // namespace

VEK_LOCAL_INTERFACE(isheet, Sheet);

VEK_CALL(Sheet, isheet_register, register_, 1);
VEK_CALL(Sheet, isheet_unregister, unregister, 0);
VEK_CALL(Sheet, isheet_getEnable, getEnable, 1);
VEK_CALL(Sheet, isheet_release, release, 0);
VEK_CALL(Sheet, isheet_suppress, suppress, 0);
VEK_CALL(Sheet, isheet_querystate, querystate, 2);
VEK_CALL(Sheet, isheet_queryvalue, queryvalue, 3);
VEK_CALL(Sheet, isheet_updatevalue, updatevalue, 1);
VEK_CALL(Sheet, isheet_select, select, 1);
VEK_CALL(Sheet, isheet_selectall, selectall, 1);
VEK_CALL(Sheet, isheet_getItemlist, getItemlist, 1);
VEK_CALL(Sheet, isheet_getStatediff, getStatediff, 1);
VEK_CALL(Sheet, isheet_getValuediff, getValuediff, 1);
VEK_CALL(Sheet, isheet_getSheetdim, getSheetdim, 1);
VEK_CALL(Sheet, isheet_getSheetoffs, getSheetoffs, 1);
VEK_CALL(Sheet, isheet_getCylwidth, getCylwidth, 1);

VEK_EVENT(Sheet, isheet_cbEnable, cbEnable);
VEK_EVENT(Sheet, isheet_cbList, cbList);
VEK_EVENT(Sheet, isheet_cbState, cbState);
VEK_EVENT(Sheet, isheet_cbValue, cbValue);
VEK_EVENT(Sheet, isheet_cbSheetdim, cbSheetdim);
VEK_EVENT(Sheet, isheet_cbSheetoffs, cbSheetoffs);

} // namespace vek
