#include <vek/interfaces/control/iresult.h>
#include <vek/interfaces/kit/protocol.h>

#include <cstring>

namespace vek {

namespace {

using namespace kit;

struct Results : Protocol<iresultSvrp, iresultCltp, iresultCltpctxt> {
    using Requests = List<Request<&Svrp::register_, Field<&Context::arg>>,                               // 1
                          Request<&Svrp::unregister>,                                                    // 2
                          Request<&Svrp::results_query, Field<&Context::query>, Field<&Context::param>>, // 3
                          Request<&Svrp::stats_query, Field<&Context::query>, Field<&Context::param>>>;  // 4
    using Events = List<LocalEvent<&Cltp::cbMode>, LocalEvent<&Cltp::cbResult>>;
};

/// Sends a copy of the caller's block, which may be of any type and alignment. Without one, -1.
template <auto operation>
int query_with(const iresultCltp* port, void* client, const void* query, uintptr_t param)
{
    // A request that is refused reads nothing of the caller's.
    if (!query || !cltpctxt_ready(cltp_context(port, client)))
        return -1;
    iresultQuery block;
    std::memcpy(&block, query, sizeof block);
    return call<Results, operation>(port, client, &block, param);
}

} // namespace

VEK_LOCAL_INTERFACE(iresult, Results);

VEK_CALL(Results, iresult_register, register_, 1);
VEK_CALL(Results, iresult_unregister, unregister, 0);
VEK_CALL(Results, iresult_getMode, getMode, 1);
VEK_CALL(Results, iresult_getResult, getResult, 2);

VEK_EVENT(Results, iresult_cbMode, cbMode);
VEK_EVENT(Results, iresult_cbResult, cbResult);

int iresult_results_query(const iresultCltp* port, void* client, const void* query, uintptr_t param)
{
    return query_with<&iresultSvrp::results_query>(port, client, query, param);
}

int iresult_stats_query(const iresultCltp* port, void* client, const void* query, uintptr_t param)
{
    return query_with<&iresultSvrp::stats_query>(port, client, query, param);
}

} // namespace vek
