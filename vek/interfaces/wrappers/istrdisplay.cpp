#include <vek/interfaces/wrappers/forward.h>
#include <vek/interfaces/wrappers/istrdisplay.h>

namespace vek {

namespace {

using Client = ClientForwarding<istrdisplayCltp, IStrdisplayCnctSrb>;
using Server = ServerForwarding<istrdisplaySvrp, IStrdisplayAcptSrb>;

constexpr auto CltPort = Client::port_with({
    .cbEnable = Client::tell_value<&IStrdisplayCnctHnd::cbEnable, istrdisplay_getEnable>,
    .cbValue = Client::tell_value<&IStrdisplayCnctHnd::cbValue, istrdisplay_getValue>,
});

constexpr auto SvrPort = Server::port_with({
    .register_ = Server::request<&IStrdisplayAcptHnd::register_>,
    .unregister = Server::request<&IStrdisplayAcptHnd::unregister>,
    .release = Server::request<&IStrdisplayAcptHnd::release>,
    .suppress = Server::request<&IStrdisplayAcptHnd::suppress>,
    .getEnable = Server::getter<&IStrdisplayAcptHnd::getEnable>,
    .getInfo = Server::getter<&IStrdisplayAcptHnd::getInfo>,
    .getValue = Server::getter<&IStrdisplayAcptHnd::getValue>,
});

} // namespace

constinit const istrdisplayCltp* const IStrdisplayCnctSrb::istrdisplayPort = &CltPort;
constinit const istrdisplaySvrp* const IStrdisplayAcptSrb::istrdisplayPort = &SvrPort;

} // namespace vek
