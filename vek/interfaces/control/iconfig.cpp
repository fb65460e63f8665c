/*
 * Binds the configuration transaction to the protocol kit: two record layouts, a type that maps
 * operations to context fields, and the functions declared for both sides. The steps of the
 * transaction carry no data; update and query do, and both put their selection in the same field.
 * The state stands apart from the requests, as a cached value with an event.
 */
#include <vek/interfaces/control/iconfig.h>
#include <vek/interfaces/kit/protocol.h>

namespace vek {

VEK_RECORD(AttrSel, {"Objct", "strpair"}, {"Attr", "string"});
VEK_RECORD(QueryRes, {"Objct", "strpair"}, {"Attr", "string"}, {"Value", "mrcrd"});

constinit const rcrddscr* const iconfig_rdfAttrSel = &rcrddscr_AttrSel;
constinit const rcrddscr* const iconfig_rdfQueryRes = &rcrddscr_QueryRes;

namespace {

using namespace kit;

// The numbers are places in the list, not the order of use: update is 6 but comes before prepare,
// which is 2. cbState is tied to getState, whose value it reports.
struct Configuration : Protocol<iconfigSvrp, iconfigCltp, iconfigCltpctxt> {
    using Requests =
        List<Request<&Svrp::begin>,                                                                 // 1
             Request<&Svrp::prepare>,                                                               // 2
             Request<&Svrp::recur>,                                                                 // 3
             Request<&Svrp::commit>,                                                                // 4
             Request<&Svrp::cancel>,                                                                // 5
             Request<&Svrp::update, Field<&Context::selection>, Field<&Context::value>>,            // 6
             Query<&Svrp::query, ResultTable<&Context::query_result>, Field<&Context::selection>>>; // 7
    using Events = List<ValueEvent<&Cltp::cbState, &Svrp::getState>>;
    using State = List<Cached<&Svrp::getState>>;
    static constexpr std::array records{&record_AttrSel, &record_QueryRes};
};

} // namespace

VEK_INTERFACE(iconfig, Configuration);

// The 1 is the pointer through which the state comes back.
VEK_CALL(Configuration, iconfig_getState, getState, 1);
VEK_CALL(Configuration, iconfig_begin, begin, 0);
VEK_CALL(Configuration, iconfig_prepare, prepare, 0);
VEK_CALL(Configuration, iconfig_recur, recur, 0);
VEK_CALL(Configuration, iconfig_commit, commit, 0);
VEK_CALL(Configuration, iconfig_cancel, cancel, 0);
VEK_CALL(Configuration, iconfig_update, update, 2);
VEK_CALL(Configuration, iconfig_query, query, 1);

VEK_EVENT(Configuration, iconfig_cbState, cbState);

VEK_READ_RESULT(Configuration, iconfig_query_readres, query);
VEK_SET_RESULT(Configuration, iconfig_query_setres, query);

} // namespace vek
