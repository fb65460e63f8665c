#include <vek/interfaces/wrappers/forward.h>
#include <vek/interfaces/wrappers/idigout.h>

namespace vek {

namespace {

using Client = ClientForwarding<idigoutCltp, IDigoutCnctSrb>;
using Server = ServerForwarding<idigoutSvrp, IDigoutAcptSrb>;

constexpr auto CltPort = Client::port_with({
    .cbState = Client::tell_value<&IDigoutCnctHnd::cbState, idigout_getState>,
});

constexpr auto SvrPort = Server::port_with({
    .getState = Server::getter<&IDigoutAcptHnd::getState>,
    .setState = Server::request<&IDigoutAcptHnd::setState>,
});

} // namespace

constinit const idigoutCltp* const IDigoutCnctSrb::idigoutPort = &CltPort;
constinit const idigoutSvrp* const IDigoutAcptSrb::idigoutPort = &SvrPort;

} // namespace vek
