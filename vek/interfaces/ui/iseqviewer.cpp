#include <vek/interfaces/kit/protocol.h>
#include <vek/interfaces/ui/iseqviewer.h>

namespace vek {

namespace {

using namespace kit;

struct SequenceViewer : Protocol<iseqviewerSvrp, iseqviewerCltp, iseqviewerCltpctxt> {
    using Requests = List<
        Request<&Svrp::register_, Field<&Context::arg>>,                                                 // 1
        Request<&Svrp::unregister>,                                                                      // 2
        Request<&Svrp::release>,                                                                         // 3
        Request<&Svrp::suppress>,                                                                        // 4
        Request<&Svrp::query, Field<&Context::first>, Field<&Context::second>, Field<&Context::third>>>; // 5
    using Events =
        List<LocalEvent<&Cltp::cbSequence>, LocalEvent<&Cltp::cbSeqinfo>, LocalEvent<&Cltp::cbData>>;
};

} // namespace

VEK_LOCAL_INTERFACE(iseqviewer, SequenceViewer);

VEK_CALL(SequenceViewer, iseqviewer_register, register_, 1);
VEK_CALL(SequenceViewer, iseqviewer_unregister, unregister, 0);
VEK_CALL(SequenceViewer, iseqviewer_release, release, 0);
VEK_CALL(SequenceViewer, iseqviewer_suppress, suppress, 0);
VEK_CALL(SequenceViewer, iseqviewer_query, query, 3);
VEK_CALL(SequenceViewer, iseqviewer_getSeqlist, getSeqlist, 1);
VEK_CALL(SequenceViewer, iseqviewer_getSeqdiff, getSeqdiff, 1);
VEK_CALL(SequenceViewer, iseqviewer_getSeqinfo, getSeqinfo, 1);
VEK_CALL(SequenceViewer, iseqviewer_getFirst, getFirst, 1);
VEK_CALL(SequenceViewer, iseqviewer_getLast, getLast, 1);

VEK_EVENT(SequenceViewer, iseqviewer_cbSequence, cbSequence);
VEK_EVENT(SequenceViewer, iseqviewer_cbSeqinfo, cbSeqinfo);
VEK_EVENT(SequenceViewer, iseqviewer_cbData, cbData);

} // namespace vek
