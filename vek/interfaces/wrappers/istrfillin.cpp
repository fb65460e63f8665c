/*
 * Builds the constant client and server port tables of this interface and hands them to the
 * wrapper classes' static port pointers. Each client callback pairs a handler method with the
 * getter that supplies its value, while the server entries forward requests and questions to the
 * accepting handler.
 */
#include <vek/interfaces/wrappers/forward.h>
#include <vek/interfaces/wrappers/istrfillin.h>

namespace vek {

namespace {

using Client = ClientForwarding<istrfillinCltp, IStrfillinCnctSrb>;
using Server = ServerForwarding<istrfillinSvrp, IStrfillinAcptSrb>;

constexpr auto CltPort = Client::port_with({
    .cbEnable = Client::tell_value<&IStrfillinCnctHnd::cbEnable, istrfillin_getEnable>,
    .cbValue = Client::tell_value<&IStrfillinCnctHnd::cbValue, istrfillin_getValue>,
});

constexpr auto SvrPort = Server::port_with({
    .register_ = Server::request<&IStrfillinAcptHnd::register_>,
    .unregister = Server::request<&IStrfillinAcptHnd::unregister>,
    .getEnable = Server::getter<&IStrfillinAcptHnd::getEnable>,
    .release = Server::request<&IStrfillinAcptHnd::release>,
    .suppress = Server::request<&IStrfillinAcptHnd::suppress>,
    .getInfo = Server::getter<&IStrfillinAcptHnd::getInfo>,
    .getValue = Server::getter<&IStrfillinAcptHnd::getValue>,
    .setValue = Server::request<&IStrfillinAcptHnd::setValue>,
});

} // namespace

// Both pointers are constant-initialized, so a wrapper built during another source file's static
// initialization already finds its port.
constinit const istrfillinCltp* const IStrfillinCnctSrb::istrfillinPort = &CltPort;
constinit const istrfillinSvrp* const IStrfillinAcptSrb::istrfillinPort = &SvrPort;

} // namespace vek
