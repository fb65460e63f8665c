#include <vek/interfaces/wrappers/forward.h>
#include <vek/interfaces/wrappers/idigin.h>

namespace vek {

namespace {

using Client = ClientForwarding<idiginCltp, IDiginCnctSrb>;
using Server = ServerForwarding<idiginSvrp, IDiginAcptSrb>;

constexpr auto CltPort = Client::port_with({
    .cbState = Client::tell_value<&IDiginCnctHnd::cbState, idigin_getState>,
});

constexpr auto SvrPort = Server::port_with({
    .getState = Server::getter<&IDiginAcptHnd::getState>,
});

} // namespace

constinit const idiginCltp* const IDiginCnctSrb::idiginPort = &CltPort;
constinit const idiginSvrp* const IDiginAcptSrb::idiginPort = &SvrPort;

} // namespace vek
