#include <vek/interfaces/wrappers/forward.h>
#include <vek/interfaces/wrappers/ipointer.h>

namespace vek {

namespace {

using Client = ClientForwarding<ipointerCltp, IPointerCnctSrb>;
using Server = ServerForwarding<ipointerSvrp, IPointerAcptSrb>;

constexpr auto CltPort = Client::port_with({
    .cbEnable = Client::tell_value<&IPointerCnctHnd::cbEnable, ipointer_getEnable>,
});

constexpr auto SvrPort = Server::port_with({
    .register_ = Server::request<&IPointerAcptHnd::register_>,
    .unregister = Server::request<&IPointerAcptHnd::unregister>,
    .getEnable = Server::getter<&IPointerAcptHnd::getEnable>,
    .deliver = Server::request<&IPointerAcptHnd::deliver>,
});

} // namespace

constinit const ipointerCltp* const IPointerCnctSrb::ipointerPort = &CltPort;
constinit const ipointerSvrp* const IPointerAcptSrb::ipointerPort = &SvrPort;

} // namespace vek
