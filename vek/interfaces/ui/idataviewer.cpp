#include <vek/interfaces/kit/protocol.h>
#include <vek/interfaces/ui/idataviewer.h>

namespace vek {

namespace {

using namespace kit;

struct DataViewer : Protocol<idataviewerSvrp, idataviewerCltp, idataviewerCltpctxt> {
    using Requests = List<Request<&Svrp::register_, Field<&Context::arg>>,                       // 1
                          Request<&Svrp::unregister>,                                            // 2
                          Request<&Svrp::release>,                                               // 3
                          Request<&Svrp::suppress>,                                              // 4
                          Request<&Svrp::query, Field<&Context::table>, Field<&Context::word>>>; // 5
    using Events = List<LocalEvent<&Cltp::cbData>>;
};

} // namespace

VEK_LOCAL_INTERFACE(idataviewer, DataViewer);

VEK_CALL(DataViewer, idataviewer_register, register_, 1);
VEK_CALL(DataViewer, idataviewer_unregister, unregister, 0);
VEK_CALL(DataViewer, idataviewer_release, release, 0);
VEK_CALL(DataViewer, idataviewer_suppress, suppress, 0);
VEK_CALL(DataViewer, idataviewer_query, query, 2);
VEK_CALL(DataViewer, idataviewer_getTablelist, getTablelist, 1);
VEK_CALL(DataViewer, idataviewer_getDatadiff, getDatadiff, 1);

VEK_EVENT(DataViewer, idataviewer_cbData, cbData);

} // namespace vek
