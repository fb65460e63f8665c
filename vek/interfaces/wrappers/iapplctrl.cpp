#include <vek/interfaces/wrappers/forward.h>
#include <vek/interfaces/wrappers/iapplctrl.h>

namespace vek {

namespace {

using Client = ClientForwarding<iapplctrlCltp, IApplctrlCnctSrb>;
using Server = ServerForwarding<iapplctrlSvrp, IApplctrlAcptSrb>;

constexpr auto CltPort = Client::port_with({});

constexpr auto SvrPort = Server::port_with({
    .shutdown = Server::request<&IApplctrlAcptHnd::shutdown>,
    .start = Server::request<&IApplctrlAcptHnd::start>,
    .stop = Server::request<&IApplctrlAcptHnd::stop>,
    .restart = Server::request<&IApplctrlAcptHnd::restart>,
    .set_verbose = Server::request<&IApplctrlAcptHnd::set_verbose>,
    .query_class = Server::request<&IApplctrlAcptHnd::query_class>,
    .query_objct = Server::request<&IApplctrlAcptHnd::query_objct>,
    .query_attr = Server::request<&IApplctrlAcptHnd::query_attr>,
});

} // namespace

constinit const iapplctrlCltp* const IApplctrlCnctSrb::iapplctrlPort = &CltPort;
constinit const iapplctrlSvrp* const IApplctrlAcptSrb::iapplctrlPort = &SvrPort;

} // namespace vek
