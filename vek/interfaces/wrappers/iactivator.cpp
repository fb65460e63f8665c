#include <vek/interfaces/wrappers/forward.h>
#include <vek/interfaces/wrappers/iactivator.h>

namespace vek {

namespace {

using Client = ClientForwarding<iactivatorCltp, IActivatorCnctSrb>;
using Server = ServerForwarding<iactivatorSvrp, IActivatorAcptSrb>;

constexpr auto CltPort = Client::port_with({
    .cbEnable = Client::tell_value<&IActivatorCnctHnd::cbEnable, iactivator_getEnable>,
});

constexpr auto SvrPort = Server::port_with({
    .register_ = Server::request<&IActivatorAcptHnd::register_>,
    .unregister = Server::request<&IActivatorAcptHnd::unregister>,
    .getEnable = Server::getter<&IActivatorAcptHnd::getEnable>,
    .activate = Server::request<&IActivatorAcptHnd::activate>,
});

} // namespace

constinit const iactivatorCltp* const IActivatorCnctSrb::iactivatorPort = &CltPort;
constinit const iactivatorSvrp* const IActivatorAcptSrb::iactivatorPort = &SvrPort;

} // namespace vek
