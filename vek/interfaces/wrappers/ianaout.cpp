#include <vek/interfaces/wrappers/forward.h>
#include <vek/interfaces/wrappers/ianaout.h>

namespace vek {

namespace {

using Client = ClientForwarding<ianaoutCltp, IAnaoutCnctSrb>;
using Server = ServerForwarding<ianaoutSvrp, IAnaoutAcptSrb>;

constexpr auto CltPort = Client::port_with({
    .cbValue = Client::tell_value<&IAnaoutCnctHnd::cbValue, ianaout_getValue>,
});

constexpr auto SvrPort = Server::port_with({
    .getValue = Server::getter<&IAnaoutAcptHnd::getValue>,
    .setValue = Server::request<&IAnaoutAcptHnd::setValue>,
});

} // namespace

constinit const ianaoutCltp* const IAnaoutCnctSrb::ianaoutPort = &CltPort;
constinit const ianaoutSvrp* const IAnaoutAcptSrb::ianaoutPort = &SvrPort;

} // namespace vek
